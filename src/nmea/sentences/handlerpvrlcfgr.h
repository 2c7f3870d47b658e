#pragma once

#include "nmea/nmeahandler.h"

// CFGR, the configuration report: sent over UDP in answer to GCF; a received
// one changes nothing.
class HandlerPvrlCfgr : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlCfgr(QObject *parent = nullptr);
};
