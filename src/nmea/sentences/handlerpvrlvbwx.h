#pragma once

#include "nmea/nmeahandler.h"

// VBWX: VBWF with the Doppler log's longitudinal water speed. Speeds whose
// status is "V" are not taken, and any status "V" makes the sentence count
// as not valid. Sent from the output data.
class HandlerPvrlVbwx : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlVbwx(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
