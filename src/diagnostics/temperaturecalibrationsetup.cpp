/*
 * Hands parent and name to the base; values start from the header's initialisers.
 */
#include "diagnostics/temperaturecalibrationsetup.h"

TemperatureCalibrationSetup::TemperatureCalibrationSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}
