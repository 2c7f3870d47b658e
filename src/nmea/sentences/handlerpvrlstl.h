#pragma once

#include "nmea/nmeahandler.h"

// STL: a received trip and total distance leave as the navigation data's
// trip and total signals; an empty field sends nothing, so it never resets
// a distance.
class HandlerPvrlStl : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlStl(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
