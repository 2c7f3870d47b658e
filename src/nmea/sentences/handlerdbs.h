#pragma once

#include "nmea/nmeahandler.h"

// DBS: a received depth below the surface goes into the navigation data by
// field name, in the unit it came in; an outgoing one is built from there.
class HandlerDbs : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerDbs(QObject *parent = nullptr);
};
