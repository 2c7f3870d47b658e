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
    // How long after a pair sentence an SFIACK answers it.
    int answerWindowMs() const { return m_answerWindowMs; }
    void setAnswerWindowMs(int value)
    {
        m_answerWindowMs = value;
        answerWindow.setInterval(value);
    }

    explicit HandlerPvrlPair(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;

    // One pair sentence, outside the series; for the settings dispatcher. It
    // goes out at once unless a pair sentence went out less than a repeat
    // interval ago: then it waits for the interval's end (a running series
    // sends it with its next step), and requests meanwhile join it.
    void sendPairRequest();
    void setPairAcknowledged();
    void setUnpairAcknowledged();
    // Whether a pair sentence went out within the answer window.
    bool isPairAnswerDue() const { return answerWindow.isActive(); }

    int getPairSendCount() const { return pairSendCount; }
    int getUnpairSendCount() const { return unpairSendCount; }
    // Runs for a repeat interval after every pair sentence sent, of the
    // series or asked for: the series steps and waiting requests go at its
    // end, so that pair sentences go no faster than one an interval.
    QTimer *getPairTimer() { return &pairTimer; }
    QTimer *getUnpairTimer() { return &unpairTimer; }
    QTimer *getAnswerWindow() { return &answerWindow; }
    bool isPairRequestWaiting() const { return pairRequestWaiting; }

signals:
    void aboutToSendPairMsg();
    // A pair sentence is about to go to this junction box: a new connection
    // with it begins, and its next text begins its order afresh.
    void connectionStarting(QString sfi);

private slots:
    void pairedSfiChanged();
    void sendPairMessage();
    void sendUnpairMessage();
    void pairIntervalEnded();

private:
    static QString pairSentence(const QString &source, const QString &destination, const QString &pairDevices);
    void sendPairRequestNow();
    void sendPair(const QString &sentence, const QString &destination);

    QString pairMessage;
    QString unpairMessage;
    QTimer pairTimer;
    QTimer unpairTimer;
    QTimer answerWindow;
    bool pairRequestWaiting = false;
    // A pair series was begun and has not come to rest.
    bool pairSeriesRunning = false;
    QString pairDestination;
    bool pairAcknowledged = false;
    int pairSendCount = 0;
    bool unpairAcknowledged = false;
    int unpairSendCount = 0;
    int m_repeatIntervalMs = 1000;
    int m_maximumSends = 10;
    int m_answerWindowMs = 5000;
};
