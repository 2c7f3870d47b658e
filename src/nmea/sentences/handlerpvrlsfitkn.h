#pragma once

#include "nmea/nmeahandler.h"

// SFITKN (an SFI-taken notice) is recognised and parsed; with no data object
// the base handling changes nothing.
class HandlerPvrlSfiTkn : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlSfiTkn(QObject *parent = nullptr);
};
