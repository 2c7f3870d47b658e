#pragma once

#include "nmea/nmeahandler.h"

// HDT: every received true heading is stored and reported valid; an outgoing
// HDT carries the output heading.
class HandlerHdt : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerHdt(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
