#pragma once

#include "nmea/nmeahandler.h"

// SFIACK addressed to this unit that acknowledges its PAIR ("P") or unpair
// ("U") request stops the repeats of that request. Whoever acknowledges counts,
// but a "P" counts only within a few seconds of a pair sentence sent. It
// begins nothing anew: a repeated one, as a network may deliver, changes
// nothing more.
class HandlerPvrlSfiAck : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlSfiAck(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
