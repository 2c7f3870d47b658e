#include "diagnostics/estestscreensetup.h"

ESTestScreenSetup::ESTestScreenSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
    m_dateTimeFormat = QStringLiteral("dd-MM-yyyy-hh-mm");
    setNmea1MirrorToOutput(0);
    setNmea2MirrorToOutput(0);
    setNmea3MirrorToOutput(0);
}

// A negative count of hours is the junction box's "not known" (and the count's
// default until it sends one): the value is no longer valid, so that it is shown
// as not known rather than as a figure. A figure read from a text is valid again.
void ESTestScreenSetup::setHoursSinceCounterReset(double value)
{
    m_hoursSinceCounterReset = value;
    if (value < 0.0)
        setPropertyValid(QStringLiteral("HoursSinceCounterReset"), false);
    emit HoursSinceCounterResetChanged(value);
}

void ESTestScreenSetup::setHoursSinceTransceiverReboot(double value)
{
    m_hoursSinceTransceiverReboot = value;
    if (value < 0.0)
        setPropertyValid(QStringLiteral("HoursSinceTransceiverReboot"), false);
    emit HoursSinceTransceiverRebootChanged(value);
}

// Muting or unmuting changes what both pinging switches mean to their readers.
void ESTestScreenSetup::setSensorMute(int value)
{
    m_sensorMute = value;
    emit SensorMuteChanged(value);
    emit Ch1PingingOnChanged(m_ch1PingingOn);
    emit Ch2PingingOnChanged(m_ch2PingingOn);
}

// The state before standby follows every choice made outside standby.
void ESTestScreenSetup::setCh1PingingOn(int value)
{
    m_ch1PingingOn = value;
    m_ch1PingingOnBeforeStandby = value;
    emit Ch1PingingOnChanged(value);
}

void ESTestScreenSetup::setCh2PingingOn(int value)
{
    m_ch2PingingOn = value;
    m_ch2PingingOnBeforeStandby = value;
    emit Ch2PingingOnChanged(value);
}
