/*
 * Holds the live figures of a sea trial leg as Qt properties, each with a text of class info that
 * gives its unit. A writer calls a setter, which stores the value and then emits the change signal
 * with it, so a directly connected slot that reads back gets the new value. The setters compare
 * nothing, so writing an equal value signals again.
 */
#pragma once

#include "settings/runtimeserializableclass.h"

#include <QString>

// Sea trial: distances over ground and through the water, and the
// acceleration, while a leg runs.
class SeaTestRuntime : public RuntimeSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("GpsDistance", "type=runtime name=GpsDistance nameToDisplay=Gps_Distance unit=NM numberOfDecimals=3")
    Q_CLASSINFO("WaterDistance", "type=runtime name=WaterDistance nameToDisplay=Water_Distance unit=NM numberOfDecimals=3")
    Q_CLASSINFO("Acceleration", "type=runtime name=Acceleration unit=kn/min measurement=other changeable=false")
    Q_PROPERTY(QString GpsDistance READ getGpsDistance WRITE setGpsDistance NOTIFY GpsDistanceChanged)
    Q_PROPERTY(QString WaterDistance READ getWaterDistance WRITE setWaterDistance NOTIFY WaterDistanceChanged)
    Q_PROPERTY(double Acceleration READ getAcceleration WRITE setAcceleration NOTIFY AccelerationChanged)

public:
    explicit SeaTestRuntime(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));

    QString getGpsDistance() const { return m_gpsDistance; }
    // The distance is held as text, so the three decimals named in the class info are not applied
    // here.
    void setGpsDistance(const QString &value) { m_gpsDistance = value; emit GpsDistanceChanged(value); }
    QString getWaterDistance() const { return m_waterDistance; }
    void setWaterDistance(const QString &value) { m_waterDistance = value; emit WaterDistanceChanged(value); }
    double getAcceleration() const { return m_acceleration; }
    void setAcceleration(double value) { m_acceleration = value; emit AccelerationChanged(value); }

signals:
    void GpsDistanceChanged(QString value);
    void WaterDistanceChanged(QString value);
    void AccelerationChanged(double value);

private:
    QString m_gpsDistance;
    QString m_waterDistance;
    double m_acceleration = 0.0;
};
