/*
 * Fills the bottom-bar tree with setup infos that already exist elsewhere, looked up through
 * SetupInformationList in the setup and local trees. The constructor runs the base's
 * createPropertyInfos first and then stores each resolved info under its property name. The two
 * create overrides throw, so a descriptor that led to either would end construction.
 */
#include "presentation/bottombarsdatainfo.h"

#include "presentation/setupdatainfo.h"
#include "presentation/setupinformationlist.h"
#include "presentation/setuppropertyinfo.h"

#include <QDebug>

BottomBarsDataInfo::BottomBarsDataInfo() = default;

BottomBarsDataInfo::BottomBarsDataInfo(SerializableClass *source, SetupDataInfo *setupTree,
                                       SetupDataInfo *localTree, QObject *parent)
    : SerializableClassInfo(source, parent)
    , m_setupTree(setupTree)
    , m_localTree(localTree)
{
    createPropertyInfos();
    insertSetupProperties();
}

void BottomBarsDataInfo::createChildProperty(SerializableClass *, const QString &)
{
    qDebug() << "BottomBarsDataInfo::createChildProperty not implemented";
    throw "BottomBarsDataInfo::createChildProperty not implemented";
}

void BottomBarsDataInfo::createSimpleProperty(const QString &)
{
    qDebug() << "BottomBarsDataInfo::createSimpleProperty not implemented";
    throw "BottomBarsDataInfo::createSimpleProperty not implemented";
}

void BottomBarsDataInfo::insertSetupProperties()
{
    for (const SetupInformationList::Item &item : SetupInformationList::resolve(source(), m_setupTree, m_localTree)) {
        // One unresolved name stops the whole construction, as this runs from the constructor; the
        // name and its object are logged before the throw.
        if (!item.info) {
            qDebug().noquote() << item.propertyName + QStringLiteral(" from: ") + item.objectName;
            throw "No such property in setup_info_source_class. (BottomBarsDataInfo::insertSetupProperties())";
        }
        storeEntry(item.propertyName, item.info);
    }
}
