#pragma once

#include "nmea/nmeahandler.h"

// VBWF: the speed sensor's speeds into the navigation data. A pair of speeds
// whose status is "V" is not taken; a water status "V" also ends the validity
// of the water speeds already held. Sent from the output data.
class HandlerPvrlVbwf : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlVbwf(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;

    // When the status field reads exactly "V", marks the speeds it vouches
    // for not valid in the received sentence and returns true.
    static bool dropSpeedsOfStatusV(NmeaMessage *received, const char *status, const char *speed,
                                    const char *otherSpeed = nullptr);
};
