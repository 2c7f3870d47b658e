#pragma once

#include "nmea/nmeahandler.h"

// GLL: a position with status "A" and mode "A" or "D" goes into the navigation
// data and is kept for sending on unchanged; any other changes nothing.
class HandlerGll : public NmeaHandler
{
    Q_OBJECT

public:
    HandlerGll(QObject *dataObject, QObject *parent);

    void handleReceivedMessage(NmeaMessage *received) override;
};
