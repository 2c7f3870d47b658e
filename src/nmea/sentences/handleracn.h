#pragma once

#include "nmea/nmeahandler.h"

// ACN: a received alert command leaves as complete sentence text with
// its source through forwardMessage, unless it comes from a cluster other
// than "Nav".
class HandlerAcn : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerAcn(QObject *parent = nullptr);
};
