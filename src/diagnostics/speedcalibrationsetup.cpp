/*
 * Builds the five points and gives each a real and a measured default speed that are equal, for
 * example 3.0 and 3.0 for the first.
 */
#include "diagnostics/speedcalibrationsetup.h"

SpeedCalibrationSetup::SpeedCalibrationSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
    // Names count from 1 and the array from 0, so m_points[0] is SpeedCalibPoint1, as in the
    // header's properties.
    for (int i = 0; i < 5; ++i)
        m_points[i] = new SpeedCalibrationPoint(this, QStringLiteral("SpeedCalibPoint%1").arg(i + 1));
}

void SpeedCalibrationSetup::setCustomDefaults()
{
    static const double Speeds[5] = {3.0, 8.0, 13.0, 18.0, 23.0};
    for (int i = 0; i < 5; ++i) {
        m_points[i]->setDefRealStw(Speeds[i]);
        m_points[i]->setDefMeasStw(Speeds[i]);
    }
}
