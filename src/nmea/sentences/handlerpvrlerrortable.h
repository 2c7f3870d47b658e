#pragma once

#include "nmea/nmeahandler.h"

// ERRORTABLE answers a VMPCGTER with every communication error counter; it
// always goes out over UDP.
class HandlerPvrlErrortable : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlErrortable(QObject *parent = nullptr);
};
