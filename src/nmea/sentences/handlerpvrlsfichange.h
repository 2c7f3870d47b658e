#pragma once

#include "nmea/nmeahandler.h"

#include <QTimer>

// SFICHANGE announces that this unit's own SFI changed: the same sentence five
// times, a second apart, unacknowledged. Received from any unit, it moves the
// old SFI's entry in the list of SFIs on the network to the new one.
class HandlerPvrlSfiChange : public NmeaHandler
{
    Q_OBJECT

public:
    int maximumSends() const { return m_maximumSends; }
    void setMaximumSends(int value) { m_maximumSends = value; }
    int repeatIntervalMs() const { return m_repeatIntervalMs; }
    void setRepeatIntervalMs(int value)
    {
        m_repeatIntervalMs = value;
        repeatTimer.setInterval(value);
    }

    explicit HandlerPvrlSfiChange(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
    // Starts a series; a call during a series replaces the sentence, sends it
    // at once and goes on with the same count.
    void sendSfiChange(const QString &newSfi, const QString &oldSfi);

    int getSendCount() const { return sendCount; }
    QTimer *getRepeatTimer() { return &repeatTimer; }

public slots:
    void sendMessage_timeout();

private:
    QString keptSentence;
    int sendCount = 0;
    QTimer repeatTimer;
    int m_maximumSends = 5;
    int m_repeatIntervalMs = 1000;
};
