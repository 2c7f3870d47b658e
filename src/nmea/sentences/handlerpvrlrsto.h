#pragma once

#include "nmea/nmeahandler.h"

// RSTO: a received one resets the total distance through the navigation
// data's total signal.
class HandlerPvrlRsto : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlRsto(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
