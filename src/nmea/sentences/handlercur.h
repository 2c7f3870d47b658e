#pragma once

#include "nmea/nmeahandler.h"

// CUR: understood and sent, but the navigation data keeps no current, so a
// received one changes nothing.
class HandlerCur : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerCur(QObject *parent = nullptr);
};
