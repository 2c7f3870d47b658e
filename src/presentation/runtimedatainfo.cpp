/*
 * Builds the property infos for one runtime object and keeps them in a tree that also takes in
 * settings from two setup trees. Values marked as not shown in the side information go into a
 * separate map, so stepping through the entries skips them while a lookup by name still finds
 * them. Once the object's own infos exist, those that depend on an angle are linked to it, and the
 * settings are added last. A description or name that cannot be resolved throws a C string out of
 * the constructor.
 */
#include "presentation/runtimedatainfo.h"

#include "presentation/runtimepropertyinfo.h"
#include "presentation/runtimepropertywithangleinfo.h"
#include "presentation/setupdatainfo.h"
#include "presentation/setupinformationlist.h"
#include "presentation/setuppropertyinfo.h"
#include "settings/serializableclass.h"

#include <QDebug>

RuntimeDataInfo::RuntimeDataInfo() = default;

RuntimeDataInfo::RuntimeDataInfo(SerializableClass *source, SetupDataInfo *setupTree, SetupDataInfo *localTree,
                                 QObject *parent)
    : SerializableClassInfo(source, parent)
    , m_setupTree(setupTree)
    , m_localTree(localTree)
{
    // Runs in this constructor's body, where virtual calls reach this class's own create methods.
    // Linking angles looks infos up by name, so it has to follow their creation.
    createPropertyInfos();
    connectAngleProperties();
    insertSetupProperties();
}

void RuntimeDataInfo::createChildProperty(SerializableClass *child, const QString &property_name)
{
    // The child gets the same two setup trees and runs the full construction for its own source.
    storeEntry(property_name, new RuntimeDataInfo(child, m_setupTree, m_localTree, this));
}

void RuntimeDataInfo::createSimpleProperty(const QString &property_name)
{
    const QString description = descriptionOf(property_name);
    const QString type = propertyInfoType(description);
    const QString shortened = descriptionWithoutType(description);
    if (!type.contains(QLatin1String("runtime"), Qt::CaseInsensitive)) {
        qDebug() << "wrong type of property info RuntimeDataInfo::createSimpleProperty()";
        throw "wrong type of property info RuntimeDataInfo::createSimpleProperty()";
    }
    // The angle variant is chosen by the description alone; its partner is linked later, since it
    // may not have been created yet.
    RuntimePropertyInfo *info = shortened.contains(QLatin1String("angleProperty="))
                                    ? new RuntimePropertyWithAngleInfo(shortened, source())
                                    : new RuntimePropertyInfo(shortened, source());
    // Hidden infos are keyed by the name parsed from the description, whereas visible entries use
    // the property name passed in.
    if (shortened.contains(QLatin1String("shownOnSideInfo=false")))
        m_hiddenPropertyInfos.insert(info->name(), info);
    else
        storeEntry(property_name, info);
}

PropertyInfo *RuntimeDataInfo::getPropertyInfo(const QString &property_name, const QString &object_name)
{
    // Visible entries are tried first. The hidden map ignores the object name.
    if (PropertyInfo *info = SerializableClassInfo::getPropertyInfo(property_name, object_name))
        return info;
    return m_hiddenPropertyInfos.value(property_name, nullptr);
}

RuntimePropertyInfo *RuntimeDataInfo::getRuntimePropertyInfo(const QString &property_name)
{
    // Gives null when the name belongs to a setting, because the cast accepts runtime infos alone.
    return qobject_cast<RuntimePropertyInfo *>(getPropertyInfo(property_name, source() ? source()->objectName() : objectName()));
}

PropertyInfo *RuntimeDataInfo::nextPropertyInfo(const QString &property_name)
{
    const QStringList names = entryNames();
    if (names.isEmpty())
        return nullptr;
    const int index = names.indexOf(property_name);
    // With three names, index 2 gives (2 + 1) % 3 = 0, back to the first. An entry that is not a
    // property info, such as a child tree, yields null from the cast below.
    const QString next = index < 0 ? names.first() : names.at((index + 1) % names.size());
    return qobject_cast<PropertyInfo *>(entry(next));
}

void RuntimeDataInfo::connectAngleProperties()
{
    for (const QString &name : entryNames()) {
        if (auto *info = qobject_cast<RuntimePropertyWithAngleInfo *>(entry(name)))
            connectAngleProperty(info);
    }
    // Hidden infos are missing from entryNames(), so they need their own pass to get their angle.
    for (RuntimePropertyInfo *hidden : qAsConst(m_hiddenPropertyInfos)) {
        if (auto *info = qobject_cast<RuntimePropertyWithAngleInfo *>(hidden))
            connectAngleProperty(info);
    }
}

void RuntimeDataInfo::connectAngleProperty(RuntimePropertyWithAngleInfo *info)
{
    RuntimePropertyInfo *angle = getRuntimePropertyInfo(info->anglePropertyName());
    if (!angle) {
        qDebug().noquote() << QStringLiteral("No such property in ES Runtime class: ") + info->anglePropertyName();
        throw "No such property in ES Runtime class: ";
    }
    info->setAngleProperty(angle);
}

void RuntimeDataInfo::insertSetupProperties()
{
    for (const SetupInformationList::Item &item : SetupInformationList::resolve(source(), m_setupTree, m_localTree)) {
        if (!item.info) {
            qDebug().noquote() << item.propertyName;
            throw "No such property in setup_info_source_class. (RuntimeDataInfo::insertSetupProperties())";
        }
        storeEntry(item.propertyName, item.info);
    }
}
