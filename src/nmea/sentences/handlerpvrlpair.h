#pragma once

#include "nmea/nmeahandler.h"

#include <QTimer>

// Pairing of a control unit with its junction box. On a CU a change of
// PairedSFI sends "P" to the new junction box and "U" to the previous one,
// each repeated every second until acknowledged, at most 10 times. On a JB a
// PAIR addressed to it connects or disconnects the sender, is acknowledged
// with SFIACK, and a "P" is answered with the complete setup.
class HandlerPvrlPair : public NmeaHandler
{
    Q_OBJECT

public:
    int repeatIntervalMs() const { return m_repeatIntervalMs; }
    void setRepeatIntervalMs(int value)
    {
        m_repeatIntervalMs = value;
        pairTimer.setInterval(value);
        unpairTimer.setInterval(value);
    }
    int maximumSends() const { return m_maximumSends; }
    void setMaximumSends(int value) { m_maximumSends = value; }

    explicit HandlerPvrlPair(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;

    // One pair sentence, outside the series; for the settings dispatcher.
    void sendPairRequest();
    void setPairAcknowledged();
    void setUnpairAcknowledged();

    int getPairSendCount() const { return pairSendCount; }
    int getUnpairSendCount() const { return unpairSendCount; }
    QTimer *getPairTimer() { return &pairTimer; }
    QTimer *getUnpairTimer() { return &unpairTimer; }

signals:
    void aboutToSendPairMsg();

private slots:
    void pairedSfiChanged();
    void sendPairMessage();
    void sendUnpairMessage();

private:
    static QString pairSentence(const QString &source, const QString &destination, const QString &pairDevices);

    QString pairMessage;
    QString unpairMessage;
    QTimer pairTimer;
    QTimer unpairTimer;
    bool pairAcknowledged = false;
    int pairSendCount = 0;
    bool unpairAcknowledged = false;
    int unpairSendCount = 0;
    int m_repeatIntervalMs = 1000;
    int m_maximumSends = 10;
};
