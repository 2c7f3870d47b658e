/*
 * Creates the calibration child setups once, in the constructor, so that the getters hand out
 * pointers that stay the same afterwards.
 */
#include "diagnostics/calibrationsetup.h"

CalibrationSetup::CalibrationSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
    m_speedCalibSetup = new SpeedCalibrationSetup(this, QStringLiteral("SpeedCalibSetup"));
    m_tempCalibSetup = new TemperatureCalibrationSetup(this, QStringLiteral("TempCalibSetup"));
    m_tempHistory = new TemperatureHistory(this, QStringLiteral("TempHistory"));
    m_seaTestContainerStp = new SeaTestContainer(this, QStringLiteral("SeaTestContainerStp"));
}
