#pragma once

#include "nmea/nmeahandler.h"

// ARC: a received refusal is taken and dropped; outgoing ones are
// assembled from alert management's field texts.
class HandlerArc : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerArc(QObject *parent = nullptr);
};
