#pragma once

#include "nmea/nmeahandler.h"

// HBT: the unit's heartbeat, every 30 periods on the network port, with a
// sentence identifier that starts at 9 and then cycles 0 to 9. Received
// heartbeats reach the heartbeat monitoring before any handler.
class HandlerHbt : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerHbt(QObject *parent = nullptr);

    void prepareOutgoingMessage(NmeaMessage *message) override;

private:
    int m_sequenceIdentifier = 9;
};
