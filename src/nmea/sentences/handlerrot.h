#pragma once

#include "nmea/nmeahandler.h"

// ROT: a rate of turn with status "A" or no status is stored; status "V" is
// reported not valid and changes nothing.
class HandlerRot : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerRot(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
