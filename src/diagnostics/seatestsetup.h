/*
 * Keeps two sea trial choices as plain integers, each open to Qt's property system through a
 * getter, a setter and a signal. A setter stores first and emits after, even for an equal value,
 * and takes an int outside the enum list without a check.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Sea trial: whether GPS decides the stop of a leg and whether GPS is there.
class SeaTestSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("GpsForStop", "type=enum name=GpsForStop nameToDisplay=Gps_For_Stop enumList=Yes;No")
    Q_CLASSINFO("GpsAvailable", "type=enum name=GpsAvailable nameToDisplay=Gps_Available enumList=Yes;No")
    Q_PROPERTY(int GpsForStop READ getGpsForStop WRITE setGpsForStop NOTIFY GpsForStopChanged)
    Q_PROPERTY(int GpsAvailable READ getGpsAvailable WRITE setGpsAvailable NOTIFY GpsAvailableChanged)

public:
    explicit SeaTestSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));

    int getGpsForStop() const { return m_gpsForStop; }
    void setGpsForStop(int value) { m_gpsForStop = value; emit GpsForStopChanged(value); }
    int getGpsAvailable() const { return m_gpsAvailable; }
    void setGpsAvailable(int value) { m_gpsAvailable = value; emit GpsAvailableChanged(value); }

signals:
    void GpsForStopChanged(int value);
    void GpsAvailableChanged(int value);

private:
    // Both choices start at 0 until a setter is called.
    int m_gpsForStop = 0;
    int m_gpsAvailable = 0;
};
