#pragma once

#include "nmea/nmeahandler.h"

// DBT: a received depth below the transducer goes into the navigation data by
// field name, in the unit it came in; an outgoing one is built from there.
class HandlerDbt : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerDbt(QObject *parent = nullptr);
};
