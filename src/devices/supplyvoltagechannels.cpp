/*
 * Sets up the constants for the three supply channels and offers them through the getters. The
 * readings and conversions do not use them. A subclass supplies real values by overriding the
 * virtual methods.
 */
#include "devices/supplyvoltagechannels.h"

// The scale turns the count 4095 into 3.3. channelPath puts the channel between prefix and suffix,
// so channel "10" gives a name ending in in_voltage10_raw.
SupplyVoltageChannels::SupplyVoltageChannels()
    : m_scale(3.3f / 4095.0f),
      m_channel24V(QStringLiteral("11")),
      m_divider24V(12.020409f),
      m_channel5V(QStringLiteral("10")),
      m_divider5V(2.0f),
      m_channel3V3(QStringLiteral("6")),
      m_divider3V3(1.3316327f),
      m_pathPrefix(QStringLiteral("/sys/bus/iio/devices/iio:device0/in_voltage")),
      m_pathSuffix(QStringLiteral("_raw"))
{
}

// VoltageMonitor calls this before it reads the three voltages, so an override can sample them
// together here.
void SupplyVoltageChannels::update()
{
}

float SupplyVoltageChannels::voltage24V()
{
    return 0.0f;
}

float SupplyVoltageChannels::voltage5V()
{
    return 0.0f;
}

float SupplyVoltageChannels::voltage3V3()
{
    return 0.0f;
}

float SupplyVoltageChannels::rawValue(const QString &channel)
{
    Q_UNUSED(channel)
    return 0.0f;
}

float SupplyVoltageChannels::channelVoltage(const QString &channel)
{
    Q_UNUSED(channel)
    return 0.0f;
}

float SupplyVoltageChannels::voltage24VFromRaw(float raw)
{
    Q_UNUSED(raw)
    return 0.0f;
}

float SupplyVoltageChannels::voltage5VFromRaw(float raw)
{
    Q_UNUSED(raw)
    return 0.0f;
}

float SupplyVoltageChannels::voltage3V3FromRaw(float raw)
{
    Q_UNUSED(raw)
    return 0.0f;
}

bool SupplyVoltageChannels::isChannelReadable(const QString &channel)
{
    Q_UNUSED(channel)
    return true;
}
