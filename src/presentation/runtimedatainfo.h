#pragma once

#include "presentation/serializableclassinfo.h"

#include <QMap>

class RuntimePropertyInfo;
class RuntimePropertyWithAngleInfo;
class SetupDataInfo;

// A data-info tree over runtime values. Values not offered in the side
// information are kept apart and reachable by name only.
class RuntimeDataInfo : public SerializableClassInfo
{
    Q_OBJECT

public:
    RuntimeDataInfo();
    RuntimeDataInfo(SerializableClass *source, SetupDataInfo *setupTree, SetupDataInfo *localTree,
                    QObject *parent);

    PropertyInfo *getPropertyInfo(const QString &property_name, const QString &object_name) override;
    RuntimePropertyInfo *getRuntimePropertyInfo(const QString &property_name);
    // The entry after the named one, cyclically; the first for an unknown name.
    PropertyInfo *nextPropertyInfo(const QString &property_name);
    QStringList propertyNames() const { return entryNames(); }

protected:
    void createChildProperty(SerializableClass *child, const QString &property_name) override;
    void createSimpleProperty(const QString &property_name) override;

private:
    void connectAngleProperties();
    void connectAngleProperty(RuntimePropertyWithAngleInfo *info);
    void insertSetupProperties();

    SetupDataInfo *m_setupTree = nullptr;
    SetupDataInfo *m_localTree = nullptr;
    QMap<QString, RuntimePropertyInfo *> m_hiddenPropertyInfos;
};
