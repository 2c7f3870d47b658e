#pragma once

#include "nmea/nmeahandler.h"

// ACK: a received acknowledgement leaves as complete sentence text with
// its source through forwardMessage.
class HandlerAck : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerAck(QObject *parent = nullptr);
};
