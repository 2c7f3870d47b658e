#include "diagnostics/estestscreensetup.h"

ESTestScreenSetup::ESTestScreenSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
    m_dateTimeFormat = QStringLiteral("dd-MM-yyyy-hh-mm");
    setNmea1MirrorToOutput(0);
    setNmea2MirrorToOutput(0);
    setNmea3MirrorToOutput(0);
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
