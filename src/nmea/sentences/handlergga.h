#pragma once

#include "nmea/nmeahandler.h"

// GGA: a position of quality 1 to 5 (fix, differential, precise, RTK, float
// RTK) goes into the navigation data and is kept for sending on unchanged;
// estimated, manual and simulated fixes and no fix change nothing.
class HandlerGga : public NmeaHandler
{
    Q_OBJECT

public:
    HandlerGga(QObject *dataObject, QObject *parent);

    void handleReceivedMessage(NmeaMessage *received) override;
};
