/*
 * Builds the info tree for settings, choosing the class of each property info from the type word
 * in its description. Construction is recursive: a child node completes its own subtree and
 * pairing before its parent stores it. The typed getters wrap getPropertyInfo() and give null when
 * the info is of another kind.
 */
#include "presentation/setupdatainfo.h"

#include "presentation/enumpropertyinfo.h"
#include "presentation/enumwithdifferentunitspropertyinfo.h"
#include "presentation/runtimeenumpropertyinfo.h"
#include "presentation/valuefromenumpropertyinfo.h"
#include "presentation/valuepropertyinfo.h"
#include "settings/serializableclass.h"

#include <QDebug>

SetupDataInfo::SetupDataInfo() = default;

SetupDataInfo::SetupDataInfo(SerializableClass *source, QObject *parent)
    : SerializableClassInfo(source, parent)
{
    // All entries must exist before the pairing, because a value may be declared ahead of the
    // choice it follows.
    createPropertyInfos();
    connectAppropriateEnumAndValuePropertyInfos();
}

void SetupDataInfo::createChildProperty(SerializableClass *child, const QString &property_name)
{
    // The child is parented to this node, which gives it an owner and lets the recursive lookups
    // find it.
    storeEntry(property_name, new SetupDataInfo(child, this));
}

void SetupDataInfo::createSimpleProperty(const QString &property_name)
{
    const QString description = descriptionOf(property_name);
    const QString type = propertyInfoType(description);
    const QString shortened = descriptionWithoutType(description);
    // Matches part of the type, so the order of the tests below matters: "valueFromEnum" also
    // contains "value" and "enum", and "enumWithDifferentUnits" contains "enum". The longer words
    // must stay ahead of the two short ones.
    const auto is = [&type](const char *word) { return type.contains(QLatin1String(word), Qt::CaseInsensitive); };

    PropertyInfo *info = nullptr;
    if (is("valueFromEnum"))
        info = new ValueFromEnumPropertyInfo(shortened, source());
    else if (is("enumWithDifferentUnits"))
        info = new EnumWithDifferentUnitsPropertyInfo(shortened, source());
    else if (is("runtimeSetupInfoEnum"))
        info = new RuntimeEnumPropertyInfo(shortened, source());
    else if (is("value"))
        info = new ValuePropertyInfo(shortened, source());
    else if (is("enum"))
        info = new EnumPropertyInfo(shortened, source());
    // An unknown type word aborts the build with a C string instead of leaving a property without
    // an entry.
    if (!info) {
        qDebug().noquote() << type;
        throw "wrong type of property info SetupDataInfo::createSimpleProperty";
    }
    storeEntry(property_name, info);
}

void SetupDataInfo::connectAppropriateEnumAndValuePropertyInfos()
{
    for (const QString &name : entryNames()) {
        // Passing this node's own name keeps the lookup on this node. Child nodes and other kinds
        // of info give null here and are skipped.
        auto *value = qobject_cast<ValueFromEnumPropertyInfo *>(getPropertyInfo(name, objectName()));
        if (!value)
            continue;
        QString partnerName = name;
        // The pairing rests on naming: "gainValue" looks for a choice named "gain" in the same
        // settings object. The match is case-sensitive, and a missing partner is a build error.
        partnerName.remove(QStringLiteral("Value"));
        auto *partner = qobject_cast<EnumPropertyInfo *>(getPropertyInfo(partnerName, objectName()));
        if (!partner) {
            qDebug() << "wrong ValueFromEnum and Enum pair in SetupDataInfo::connectAppropriateEnumAndValuePropertyInfos()";
            throw "wrong ValueFromEnum and Enum pair in SetupDataInfo::connectAppropriateEnumAndValuePropertyInfos()";
        }
        value->setEnumPartner(partner);
    }
}

EnumPropertyInfo *SetupDataInfo::getEnumPropertyInfo(const QString &property_name, const QString &object_name)
{
    return qobject_cast<EnumPropertyInfo *>(getPropertyInfo(property_name, object_name));
}

ValuePropertyInfo *SetupDataInfo::getValuePropertyInfo(const QString &property_name, const QString &object_name)
{
    return qobject_cast<ValuePropertyInfo *>(getPropertyInfo(property_name, object_name));
}

SetupPropertyInfo *SetupDataInfo::getSetupPropertyInfo(const QString &property_name, const QString &object_name)
{
    return qobject_cast<SetupPropertyInfo *>(getPropertyInfo(property_name, object_name));
}
