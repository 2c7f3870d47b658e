#pragma once

#include "nmea/nmeahandler.h"

// GGA: a position of quality 1 to 5 (fix, differential, precise, RTK, float
// RTK) goes into the navigation data and is kept for sending on unchanged;
// no fix and estimated, manual or simulated fixes change nothing.
class HandlerGga : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerGga(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
