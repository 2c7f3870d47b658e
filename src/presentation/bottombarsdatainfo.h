#pragma once

#include "presentation/serializableclassinfo.h"

class SetupDataInfo;

// The data-info tree over the bottom-bar descriptor, which declares no values
// of its own; it only takes over setup infos that its class names.
class BottomBarsDataInfo : public SerializableClassInfo
{
    Q_OBJECT

public:
    BottomBarsDataInfo();
    BottomBarsDataInfo(SerializableClass *source, SetupDataInfo *setupTree, SetupDataInfo *localTree,
                       QObject *parent);

protected:
    void createChildProperty(SerializableClass *child, const QString &property_name) override;
    void createSimpleProperty(const QString &property_name) override;

private:
    void insertSetupProperties();

    SetupDataInfo *m_setupTree = nullptr;
    SetupDataInfo *m_localTree = nullptr;
};
