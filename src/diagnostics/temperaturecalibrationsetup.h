/*
 * Holds three temperature figures as Qt properties, each described by a class-info string with its
 * range and default. Every setter stores its value and signals it; none calculates another figure.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Water-temperature calibration: a real and a measured temperature and the
// offset between them, as the speed log reports them.
class TemperatureCalibrationSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("RealTemp", "type=value name=RealTemp nameToDisplay=Real_Temperature unit=° measurement=other changeable=false validator=float;0.0;100.0 isProtected=false defaultValue=15.0")
    Q_CLASSINFO("MeasTemp", "type=value name=MeasTemp nameToDisplay=Measured_Temperature unit=° measurement=other changeable=false validator=float;0.0;100.0 isProtected=false defaultValue=15.0")
    Q_CLASSINFO("Offset", "type=value name=Offset nameToDisplay=Temperature_Offset unit=°C measurement=other changeable=false validator=float;-100.0;100.0 isProtected=false defaultValue=0.0")
    Q_PROPERTY(double RealTemp READ getRealTemp WRITE setRealTemp NOTIFY RealTempChanged)
    Q_PROPERTY(double MeasTemp READ getMeasTemp WRITE setMeasTemp NOTIFY MeasTempChanged)
    Q_PROPERTY(double Offset READ getOffset WRITE setOffset NOTIFY OffsetChanged)

public:
    explicit TemperatureCalibrationSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));

    double getRealTemp() const { return m_realTemp; }
    // Signals on every call, even for an unchanged value, so a connected slot must not write the
    // same property back unconditionally. The class-info range is not checked here.
    void setRealTemp(double value) { m_realTemp = value; emit RealTempChanged(value); }
    double getMeasTemp() const { return m_measTemp; }
    void setMeasTemp(double value) { m_measTemp = value; emit MeasTempChanged(value); }
    double getOffset() const { return m_offset; }
    // Stored as given: setting the temperatures to 16.0 and 15.0 leaves the offset as it was.
    void setOffset(double value) { m_offset = value; emit OffsetChanged(value); }

signals:
    void RealTempChanged(double value);
    void MeasTempChanged(double value);
    void OffsetChanged(double value);

private:
    // The constructor leaves 0.0 here; the 15.0 in the class info is not applied by it.
    double m_realTemp = 0.0;
    double m_measTemp = 0.0;
    double m_offset = 0.0;
};
