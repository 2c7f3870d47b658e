/*
 * Reads a list of settings from a class-info text and finds the property info for each. Pairs are
 * separated by semicolons and their two fields by a comma, so "gain,radar;mode,display" yields two
 * items in that order. A missing source or entry gives an empty list.
 */
#include "presentation/setupinformationlist.h"

#include "presentation/propertydescription.h"
#include "presentation/setupdatainfo.h"
#include "settings/serializableclass.h"

#include <QMetaClassInfo>
#include <QMetaObject>

QVector<SetupInformationList::Item> SetupInformationList::resolve(const SerializableClass *source,
                                                                   SetupDataInfo *setupTree,
                                                                   SetupDataInfo *localTree)
{
    QVector<Item> items;
    if (!source)
        return items;
    const QMetaObject *meta = source->metaObject();
    const int index = meta->indexOfClassInfo("SetupInformation");
    if (index < 0)
        return items;
    const QString text = PropertyDescription::classInfoValue(meta->classInfo(index));
    for (const QString &part : text.split(QLatin1Char(';'), Qt::KeepEmptyParts)) {
        const QStringList fields = part.split(QLatin1Char(','), Qt::KeepEmptyParts);
        // value() returns an empty string for a missing field, so a part without a comma still
        // yields an item.
        Item item{fields.value(0), fields.value(1), nullptr};
        if (setupTree)
            item.info = setupTree->getSetupPropertyInfo(item.propertyName, item.objectName);
        // The local tree is asked only when the first one is absent or has no match.
        if (!item.info && localTree)
            item.info = localTree->getSetupPropertyInfo(item.propertyName, item.objectName);
        items.append(item);
    }
    return items;
}
