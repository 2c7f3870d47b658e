#pragma once

#include "nmea/nmeahandler.h"

// MACA sets the unit's MAC address (its schema has already checked the form);
// a JB also sends it to its control units.
class HandlerPvrlMaca : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlMaca(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
