#pragma once

#include <QPair>
#include <QString>
#include <QVector>

class SerializableClass;
class SetupDataInfo;
class SetupPropertyInfo;

// The (property, settings object) pairs of a class's "SetupInformation"
// entry, looked up in the ES settings tree first and then in the local one.
class SetupInformationList
{
public:
    struct Item
    {
        QString propertyName;
        QString objectName;
        SetupPropertyInfo *info;
    };

    SetupInformationList() = delete;
    // Items whose info is in neither tree carry a null info.
    static QVector<Item> resolve(const SerializableClass *source, SetupDataInfo *setupTree,
                                 SetupDataInfo *localTree);
};
