#pragma once

#include "presentation/abstractdatainfoclass.h"

#include <QString>
#include <QStringList>

class BottomBarsDataInfo;
class PropertyInfo;
class RuntimeDataInfo;
class SetupDataInfo;
class SetupPropertyInfo;

// The echo sounder's four data-info trees (ES settings, local settings,
// runtime values, bottom bars), built on the first getInstance and kept for
// the whole run. Build errors leave getInstance by their C string.
class ESDataInfoClass : public AbstractDataInfoClass
{
    Q_OBJECT

public:
    static ESDataInfoClass *getInstance();

    void createDataInfos() override;

    SetupDataInfo *setupDataInfo() const { return m_setupDataInfo; }
    SetupDataInfo *localSetupDataInfo() const { return m_localSetupDataInfo; }
    RuntimeDataInfo *runtimeDataInfo() const { return m_runtimeDataInfo; }
    BottomBarsDataInfo *bottomBarsDataInfo() const { return m_bottomBarsDataInfo; }

    // prefix: the first field of a form button's name, "ls" for the local
    // settings, anything else for the ES settings.
    SetupPropertyInfo *getSetupPropertyInfo(const QString &prefix, const QString &property_name,
                                            const QString &object_name) const;
    PropertyInfo *getESRuntimePropertyInfo(const QString &property_name) const;
    PropertyInfo *nextRuntimePropertyInfo(const QString &property_name) const;
    QStringList runtimePropertyNames() const;
    PropertyInfo *getBottomBarsPropertyInfo(const QString &property_name, const QString &object_name) const;

private:
    explicit ESDataInfoClass(QObject *parent = nullptr);
    // The unit text of a choice of the unit settings, read without selecting
    // it: selecting would send a change received from the peer straight back.
    QString unitText(const QString &scalesName, int index) const;

    SetupDataInfo *m_setupDataInfo = nullptr;
    RuntimeDataInfo *m_runtimeDataInfo = nullptr;
    SetupDataInfo *m_localSetupDataInfo = nullptr;
    BottomBarsDataInfo *m_bottomBarsDataInfo = nullptr;
};
