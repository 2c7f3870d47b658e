#pragma once

#include "nmea/nmeahandler.h"

class NmeaMessage;
class QTimer;
class RemoteDimmingSetup;

// DDC: takes part in the bridge's common dimming as the remote-dimming
// settings say: received commands are applied (RX, RX/TX), the display's own
// brightness changes are announced as commands (RX/TX, TX), and every command
// received is answered with a report. For 3000 ms after a command sent or
// received, further commands are only answered, so that two transmitting
// displays do not keep answering each other.
class HandlerDdc : public NmeaHandler
{
    Q_OBJECT

public:
    // Null settings: the remote-dimming settings of the local setup root.
    explicit HandlerDdc(QObject *parent = nullptr, RemoteDimmingSetup *settings = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;

    // An own command with the settings' preset and palette; percentage -1
    // stands for the current brightness.
    void sendDdcCommand(int percentage);
    void sendDdcReply(NmeaMessage *received);

    QTimer *holdOffTimer() const { return m_holdOffTimer; }

    int holdOffMs() const { return m_holdOffMs; }
    void setHoldOffMs(int value);

private:
    void currentBrightnessChanged(int percentage);
    void send(NmeaMessage *message);

    RemoteDimmingSetup *m_settings;
    QTimer *m_holdOffTimer;
    int m_holdOffMs = 3000;
};
