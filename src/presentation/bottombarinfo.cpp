/*
 * Ties a bottom-bar button to the setup property that its selector's current value names, and
 * announces presses and releases with itself as the argument. The selector is read afresh at each
 * lookup, so changePropertyInfo can ignore its text and just rebind.
 */
#include "presentation/bottombarinfo.h"

#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "settings/signalemitter.h"

#include <QDebug>

BottomBarInfo::BottomBarInfo(RuntimeScreenButton *button, EnumPropertyInfo *selector, QObject *parent)
    : AbstractButtonInfo(button, selector, parent)
{
    // Called here because, during the base constructor, virtual calls would not yet reach this
    // class's overrides.
    bindInitialProperty();
}

PropertyInfo *BottomBarInfo::resolveProperty() const
{
    if (!selector())
        return nullptr;
    const QString item = selector()->currentValue();
    const QString object = sourceObjectName();
    ESDataInfoClass *dataInfo = ESDataInfoClass::getInstance();
    // "es" is asked first and wins; "ls" counts only when that gives null.
    if (PropertyInfo *setup = dataInfo->getSetupPropertyInfo(QStringLiteral("es"), item, object))
        return setup;
    return dataInfo->getSetupPropertyInfo(QStringLiteral("ls"), item, object);
}

void BottomBarInfo::reportMissingProperty(const QString &item) const
{
    qDebug() << item;
}

const char *BottomBarInfo::missingPropertyText() const
{
    return "runtime_setup_property_info not initialized (BottomBarInfo::BottomBarInfo())";
}

void BottomBarInfo::changePropertyInfo(QString)
{
    rebind();
}

void BottomBarInfo::buttonPressed(ButtonType button_type)
{
    m_lastButtonType = button_type;
    emit signalEmitter()->signalBottomBarPressed(this);
}

void BottomBarInfo::buttonReleased()
{
    emit signalEmitter()->signalBottomBarReleased(this);
}
