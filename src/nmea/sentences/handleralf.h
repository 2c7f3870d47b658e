#pragma once

#include "nmea/nmeahandler.h"

// ALF: a received alert report is taken and dropped; outgoing ones are
// assembled from alert management's field texts.
class HandlerAlf : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerAlf(QObject *parent = nullptr);
};
