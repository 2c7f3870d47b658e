#pragma once

#include "nmea/nmeahandler.h"

#include <QTimer>

// REBOOT: a command ("C") and reply ("R") exchange with the paired unit after
// which both restart the application. The commanding unit repeats the command
// every second until the reply comes, and restarts 2 s after the reply or
// after its last repeat; the commanded unit replies once and restarts 2 s later.
class HandlerPvrlReboot : public NmeaHandler
{
    Q_OBJECT

public:
    int repeatIntervalMs() const { return m_repeatIntervalMs; }
    void setRepeatIntervalMs(int value) { m_repeatIntervalMs = value; }
    int answeredIntervalMs() const { return m_answeredIntervalMs; }
    void setAnsweredIntervalMs(int value) { m_answeredIntervalMs = value; }
    int maximumRepeats() const { return m_maximumRepeats; }
    void setMaximumRepeats(int value) { m_maximumRepeats = value; }

    explicit HandlerPvrlReboot(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
    // Sends one REBOOT with this unit's SFI and starts the repeat timer.
    void sendReboot(const QString &description);

    bool isAnswered() const { return answered; }
    int getSendCount() const { return sendCount; }
    QTimer *getRepeatTimer() { return &repeatTimer; }

private slots:
    void timerTimeout();

private:
    void restart();

    bool answered = false;
    int sendCount = 0;
    QTimer repeatTimer;
    int m_repeatIntervalMs = 1000;
    int m_answeredIntervalMs = 2000;
    int m_maximumRepeats = 10;
};
