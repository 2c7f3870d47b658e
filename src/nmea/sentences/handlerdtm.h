#pragma once

#include "nmea/nmeahandler.h"

// DTM: every datum sentence is kept in its GNSS source's record and sent on
// unchanged. It is not copied into the navigation data, whose hemisphere
// fields belong to the position, not to the datum offsets.
class HandlerDtm : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerDtm(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
