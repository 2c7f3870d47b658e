#pragma once

#include "nmea/nmeahandler.h"

// GSA: kept whole in the record of its GNSS source (1 on "Serial_1", 2 on any
// other port), with its dilution of precision also in the navigation data,
// and sent on unchanged.
class HandlerGsa : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerGsa(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
