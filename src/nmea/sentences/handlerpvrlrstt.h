#pragma once

#include "nmea/nmeahandler.h"

// RSTT: a received one resets the trip distance through the navigation
// data's trip signal.
class HandlerPvrlRstt : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlRstt(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
