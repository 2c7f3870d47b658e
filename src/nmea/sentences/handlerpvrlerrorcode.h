#pragma once

#include "nmea/nmeahandler.h"

// ERRORCODE answers a VMPCGTER with the last sentence-datagram error code and
// its count; it always goes out over UDP.
class HandlerPvrlErrorcode : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlErrorcode(QObject *parent = nullptr);
};
