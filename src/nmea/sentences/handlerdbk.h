#pragma once

#include "nmea/nmeahandler.h"

// DBK: a received depth below the keel goes into the navigation data by
// field name, in the unit it came in; an outgoing one is built from there.
class HandlerDbk : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerDbk(QObject *parent = nullptr);
};
