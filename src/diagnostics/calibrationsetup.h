/*
 * Groups four calibration setups under one setup object and exposes them to Qt's property system
 * as read-only pointers. The properties are CONSTANT because the constructor fills the pointers in
 * and no setter replaces them; what may change is the content of a child, not which child is held.
 */
#pragma once

#include "diagnostics/seatestcontainer.h"
#include "diagnostics/speedcalibrationsetup.h"
#include "diagnostics/temperaturecalibrationsetup.h"
#include "diagnostics/temperaturehistory.h"
#include "settings/setupserializableclass.h"

#include <QString>

// The calibration settings of a speed log: speed points, water temperature,
// temperature history and the sea trial, each child named after the property
// that holds it.
class CalibrationSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(SpeedCalibrationSetup *SpeedCalibSetup READ getSpeedCalibSetup CONSTANT)
    Q_PROPERTY(TemperatureCalibrationSetup *TempCalibSetup READ getTempCalibSetup CONSTANT)
    Q_PROPERTY(TemperatureHistory *TempHistory READ getTempHistory CONSTANT)
    Q_PROPERTY(SeaTestContainer *SeaTestContainerStp READ getSeaTestContainerStp CONSTANT)

public:
    // The placeholder name is used when a caller gives none; parent and name both go on to the
    // base class.
    explicit CalibrationSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));

    SpeedCalibrationSetup *getSpeedCalibSetup() const { return m_speedCalibSetup; }
    TemperatureCalibrationSetup *getTempCalibSetup() const { return m_tempCalibSetup; }
    TemperatureHistory *getTempHistory() const { return m_tempHistory; }
    SeaTestContainer *getSeaTestContainerStp() const { return m_seaTestContainerStp; }

private:
    SpeedCalibrationSetup *m_speedCalibSetup = nullptr;
    TemperatureCalibrationSetup *m_tempCalibSetup = nullptr;
    TemperatureHistory *m_tempHistory = nullptr;
    SeaTestContainer *m_seaTestContainerStp = nullptr;
};
