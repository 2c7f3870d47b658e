#pragma once

#include "devices/spi_device.h"

#include <QByteArray>
#include <QList>

// The echo-sounder transceiver's command set over SPI. Every command is one
// frame of two-byte words, and the transceiver answers in the same exchange
// with fixed marker words. Commands are synchronous; nothing retries, the
// caller decides what a failure means.
class TQ517_SPI_Device : public SPI_Device
{
    Q_OBJECT

public:
    TQ517_SPI_Device(int device_number, const QString &device_path, QObject *parent = nullptr);

    int esChannel() const { return m_esChannel; }
    void setEsChannel(int channel);

    // 0 pings channel 1, 1 channel 2, anything else (-1) both together.
    bool startPing(int channel);
    // 0 writes channel 1, anything else channel 2.
    bool setParameters(int channel, int frequency, int pulseWidth, int outputPower, int gain, int startingPosition,
                       int numberOfPoints, int samplingResolution, int ultrasonicSpeed, int capacitor);
    // 1 reads channel 2, anything else channel 1. Always 2 x points bytes long:
    // an invalid reply reads as zeros.
    QByteArray readMeasurement(int channel, bool *ok = nullptr);
    QByteArray readAdditionalData(bool *ok = nullptr);
    bool resetTransceiver();

    int pointsChannel1() const { return m_pointsCh1; }
    int startChannel1() const { return m_startCh1; }
    int pointsChannel2() const { return m_pointsCh2; }
    int startChannel2() const { return m_startCh2; }
    int additionalWords() const { return m_additionalWords; }

private:
    enum Command { Filler, PingCh1, ParamsCh1, ReadCh1, PingCh2, ParamsCh2, ReadCh2, ReadAdditional, Reset };
    enum Reply { Ack, Unused, MeasurementEnd, MeasurementStart, AdditionalEnd, AdditionalStart };

    bool exchange(QList<QByteArray> &frame);
    QByteArray readBlock(Command command, int words, Reply start, Reply end, bool logInvalid, bool *ok);

    int m_esChannel = 1;
    int m_pointsCh1 = 2500;
    int m_startCh1 = 0;
    int m_pointsCh2 = 2500;
    int m_startCh2 = 0;
    int m_additionalWords = 5;
    QList<QByteArray> m_commands;
    QList<QByteArray> m_replies;
};
