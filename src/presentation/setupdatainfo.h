#pragma once

#include "presentation/serializableclassinfo.h"

class EnumPropertyInfo;
class SetupPropertyInfo;
class ValuePropertyInfo;

// A data-info tree over settings: choices, values and the values that follow
// a choice, each paired with its partner after the walk.
class SetupDataInfo : public SerializableClassInfo
{
    Q_OBJECT

public:
    SetupDataInfo();
    SetupDataInfo(SerializableClass *source, QObject *parent);

    EnumPropertyInfo *getEnumPropertyInfo(const QString &property_name, const QString &object_name);
    ValuePropertyInfo *getValuePropertyInfo(const QString &property_name, const QString &object_name);
    SetupPropertyInfo *getSetupPropertyInfo(const QString &property_name, const QString &object_name);

protected:
    void createChildProperty(SerializableClass *child, const QString &property_name) override;
    void createSimpleProperty(const QString &property_name) override;

private:
    void connectAppropriateEnumAndValuePropertyInfos();
};
