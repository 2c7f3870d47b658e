#pragma once

#include <QString>

// The three converter channels on which the display board measures its own
// 24 V, 5 V and 3.3 V supplies. This unit leaves the converter reads out:
// every reading is 0.0. The readings are virtual so that another source can
// stand in for the converter.
class SupplyVoltageChannels
{
public:
    SupplyVoltageChannels();
    virtual ~SupplyVoltageChannels() = default;

    virtual void update();
    virtual float voltage24V();
    virtual float voltage5V();
    virtual float voltage3V3();

    float rawValue(const QString &channel);
    float channelVoltage(const QString &channel);
    float voltage24VFromRaw(float raw);
    float voltage5VFromRaw(float raw);
    float voltage3V3FromRaw(float raw);
    bool isChannelReadable(const QString &channel);

    // The file that holds a channel's raw count.
    QString channelPath(const QString &channel) const { return m_pathPrefix + channel + m_pathSuffix; }
    float scale() const { return m_scale; }
    QString channel24V() const { return m_channel24V; }
    float divider24V() const { return m_divider24V; }
    QString channel5V() const { return m_channel5V; }
    float divider5V() const { return m_divider5V; }
    QString channel3V3() const { return m_channel3V3; }
    float divider3V3() const { return m_divider3V3; }

private:
    float m_scale;
    QString m_channel24V;
    float m_divider24V;
    QString m_channel5V;
    float m_divider5V;
    QString m_channel3V3;
    float m_divider3V3;
    QString m_pathPrefix;
    QString m_pathSuffix;
};
