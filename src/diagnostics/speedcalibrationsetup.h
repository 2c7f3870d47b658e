/*
 * Groups five calibration points under one settings object and exposes each as a read-only
 * property. The constructor fills the pointer array, the getters index it, and setCustomDefaults
 * writes into the existing points instead of replacing them.
 */
#pragma once

#include "diagnostics/speedcalibrationpoint.h"
#include "settings/setupserializableclass.h"

#include <QString>

// The five speed calibration points of a speed log.
class SpeedCalibrationSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(SpeedCalibrationPoint *SpeedCalibPoint1 READ getSpeedCalibPoint1 CONSTANT)
    Q_PROPERTY(SpeedCalibrationPoint *SpeedCalibPoint2 READ getSpeedCalibPoint2 CONSTANT)
    Q_PROPERTY(SpeedCalibrationPoint *SpeedCalibPoint3 READ getSpeedCalibPoint3 CONSTANT)
    Q_PROPERTY(SpeedCalibrationPoint *SpeedCalibPoint4 READ getSpeedCalibPoint4 CONSTANT)
    Q_PROPERTY(SpeedCalibrationPoint *SpeedCalibPoint5 READ getSpeedCalibPoint5 CONSTANT)

public:
    explicit SpeedCalibrationSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));

    // Getter numbers are one above the array index: point 5 is m_points[4].
    SpeedCalibrationPoint *getSpeedCalibPoint1() const { return m_points[0]; }
    SpeedCalibrationPoint *getSpeedCalibPoint2() const { return m_points[1]; }
    SpeedCalibrationPoint *getSpeedCalibPoint3() const { return m_points[2]; }
    SpeedCalibrationPoint *getSpeedCalibPoint4() const { return m_points[3]; }
    SpeedCalibrationPoint *getSpeedCalibPoint5() const { return m_points[4]; }

    // Default pairs of 3, 8, 13, 18 and 23 kn, real equal to measured.
    void setCustomDefaults() override;

private:
    // Null only until the constructor body runs. The pointers must not be replaced later, because
    // CONSTANT properties have no change signal to tell bindings.
    SpeedCalibrationPoint *m_points[5] = {};
};
