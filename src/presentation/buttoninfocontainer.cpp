/*
 * Stores button infos as dynamic properties of a QObject and finds them again from a widget's
 * object name. addButtonInfo files an info under its own key, and buttonInfo derives the key from
 * the widget, so both must yield the same text. The typed getters narrow that result and give null
 * for another kind of info.
 */
#include "presentation/buttoninfocontainer.h"

#include "presentation/bottombarinfo.h"
#include "presentation/runtimebuttoninfo.h"

#include <QVariant>

Q_DECLARE_METATYPE(AbstractButtonInfo *)
Q_DECLARE_METATYPE(RuntimeButtonInfo *)
Q_DECLARE_METATYPE(BottomBarInfo *)

ButtonInfoContainer::ButtonInfoContainer(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<AbstractButtonInfo *>("AbstractButtonInfo *");
    qRegisterMetaType<RuntimeButtonInfo *>("RuntimeButtonInfo *");
    qRegisterMetaType<BottomBarInfo *>("BottomBarInfo *");
}

void ButtonInfoContainer::addButtonInfo(AbstractButtonInfo *info)
{
    if (!info || info->key().isEmpty())
        return;
    // Stored as QObject pointer, the type buttonInfo reads back first. A second info with the same
    // key replaces the first.
    setProperty(info->key().toLatin1().constData(), QVariant::fromValue<QObject *>(info));
}

AbstractButtonInfo *ButtonInfoContainer::buttonInfo(QObject *widget) const
{
    if (!widget)
        return nullptr;
    const QString key = AbstractButtonInfo::keyFromObjectName(widget->objectName());
    if (key.isEmpty())
        return nullptr;
    const QVariant value = property(key.toLatin1().constData());
    if (!value.isValid())
        return nullptr;
    if (QObject *object = value.value<QObject *>())
        return qobject_cast<AbstractButtonInfo *>(object);
    return value.value<AbstractButtonInfo *>();
}

RuntimeButtonInfo *ButtonInfoContainer::runtimeButtonInfo(QObject *widget) const
{
    return qobject_cast<RuntimeButtonInfo *>(buttonInfo(widget));
}

BottomBarInfo *ButtonInfoContainer::bottomBarInfo(QObject *widget) const
{
    return qobject_cast<BottomBarInfo *>(buttonInfo(widget));
}
