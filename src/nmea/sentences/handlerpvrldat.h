#pragma once

#include "nmea/nmeahandler.h"

// Proprietary DAT: the record of sensor system 1 into the sensor record of
// the navigation data, on the products that keep one; other systems and
// other products drop it.
class HandlerPvrlDat : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlDat(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
