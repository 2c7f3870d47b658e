#pragma once

#include "nmea/nmeahandler.h"

// ALC: a received alert list is taken and dropped; outgoing ones are
// assembled from alert management's field texts.
class HandlerAlc : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerAlc(QObject *parent = nullptr);
};
