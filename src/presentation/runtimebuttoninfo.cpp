/*
 * Ties a runtime page button to the property its selector currently names, and announces presses
 * and releases through the shared signal emitter with this object as argument.
 */
#include "presentation/runtimebuttoninfo.h"

#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "settings/signalemitter.h"

#include <QDebug>

RuntimeButtonInfo::RuntimeButtonInfo(RuntimeScreenButton *button, EnumPropertyInfo *selector, QObject *parent)
    : AbstractButtonInfo(button, selector, parent)
{
    bindInitialProperty();
}

PropertyInfo *RuntimeButtonInfo::resolveProperty() const
{
    // A runtime value wins over a setting of the same name. Settings are then searched under "es"
    // before "ls", both with the source object name; null means neither had it.
    if (!selector())
        return nullptr;
    const QString item = selector()->currentValue();
    ESDataInfoClass *dataInfo = ESDataInfoClass::getInstance();
    if (PropertyInfo *runtime = dataInfo->getESRuntimePropertyInfo(item))
        return runtime;
    const QString object = sourceObjectName();
    if (PropertyInfo *setup = dataInfo->getSetupPropertyInfo(QStringLiteral("es"), item, object))
        return setup;
    return dataInfo->getSetupPropertyInfo(QStringLiteral("ls"), item, object);
}

void RuntimeButtonInfo::reportMissingProperty(const QString &item) const
{
    qDebug() << "Property name, runtime setup name:   " << item << ", " << sourceObjectName();
}

const char *RuntimeButtonInfo::missingPropertyText() const
{
    return "runtime_setup_property_info not initialized (RuntimeButtonInfo::RuntimeButtonInfo())";
}

void RuntimeButtonInfo::changePropertyInfo(QString)
{
    rebind();
}

void RuntimeButtonInfo::buttonPressed(ButtonType button_type)
{
    // Stored before the signal goes out, because the release handling reads it to tell a step up
    // from a step down.
    m_lastButtonType = button_type;
    emit signalEmitter()->signalRuntimeButtonPressed(this);
}

void RuntimeButtonInfo::buttonReleased()
{
    emit signalEmitter()->signalRuntimeButtonReleased(this);
}
