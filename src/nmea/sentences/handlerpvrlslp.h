#pragma once

#include "nmea/nmeahandler.h"

// SLP puts the system into standby or back to normal operation when it is
// addressed to the junction box this unit is (JB) or is paired with (CU). The
// mode is sent to the peer unit every time, changed or not.
class HandlerPvrlSlp : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlSlp(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
