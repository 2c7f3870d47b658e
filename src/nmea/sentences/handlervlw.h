#pragma once

#include "nmea/nmeahandler.h"

// VLW: received distances go into the navigation data under their VLW names;
// an outgoing VLW carries the output distances.
class HandlerVlw : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerVlw(QObject *parent = nullptr);
};
