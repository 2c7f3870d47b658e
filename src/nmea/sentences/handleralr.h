#pragma once

#include "nmea/nmeahandler.h"

// ALR: a received alarm state is taken and dropped; outgoing ones are
// assembled from alert management's field texts.
class HandlerAlr : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerAlr(QObject *parent = nullptr);
};
