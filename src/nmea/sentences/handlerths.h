#pragma once

#include "nmea/nmeahandler.h"

// THS: a heading of mode "A" (autonomous) is stored; any other mode is
// reported not valid and changes nothing. Over the navigation data the result
// is reported through thsReceived, as for HDT.
class HandlerThs : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerThs(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
