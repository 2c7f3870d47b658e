#pragma once

#include "nmea/nmeahandler.h"

// NAK: the EPV handler sends its negative acknowledgements through this
// handler; a received NAK is taken and dropped.
class HandlerNak : public NmeaHandler
{
public:
    explicit HandlerNak(QObject *parent = nullptr);
};
