/*
 * Carries a list of integers and a flag as Qt properties with change signals. The two are
 * independent: the list is stored and announced whatever the flag says, so honouring the flag is
 * up to the code that reads both.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QList>

// Satellite position values and whether to show them.
class SatelliteInfoSerializableData : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("SatellitePosInfo", "type=runtime name=SatellitePosInfo nameToDisplay=SAT_POS")
    Q_CLASSINFO("ShowFlag", "type=enum name=ShowFlag nameToDisplay=ShowFlag")
    Q_PROPERTY(QList<int> SatellitePosInfo READ getSatellitePosInfo WRITE setSatellitePosInfo NOTIFY SatellitePosInfoChanged)
    Q_PROPERTY(int ShowFlag READ getShowFlag WRITE setShowFlag NOTIFY ShowFlagChanged)

public:
    // Both arguments are required, so the class cannot be default-constructed.
    SatelliteInfoSerializableData(QObject *parent, const QString &name);

    // Returns a copy, cheap through Qt's implicit sharing; changing it does not alter the stored
    // list.
    QList<int> getSatellitePosInfo() const { return m_satellitePosInfo; }
    void setSatellitePosInfo(const QList<int> &value);
    int getShowFlag() const { return m_showFlag; }
    void setShowFlag(int value);

signals:
    void SatellitePosInfoChanged(QList<int> value);
    void ShowFlagChanged(int value);

private:
    QList<int> m_satellitePosInfo;
    int m_showFlag = 0;
};
