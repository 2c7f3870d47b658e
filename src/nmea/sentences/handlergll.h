#pragma once

#include "nmea/nmeahandler.h"

// GLL: a position with status "A" and mode "A" or "D" goes into the navigation
// data and is kept for sending on unchanged; any other changes nothing.
class HandlerGll : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerGll(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
