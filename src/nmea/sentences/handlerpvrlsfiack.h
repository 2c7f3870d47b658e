#pragma once

#include "nmea/nmeahandler.h"

// SFIACK addressed to this unit that acknowledges its PAIR ("P") or unpair
// ("U") request stops the repeats of that request. Whoever acknowledges counts,
// but a "P" counts only within a few seconds of a pair sentence sent, and
// begins a new connection only from the unit that sentence went to.
class HandlerPvrlSfiAck : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlSfiAck(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;

signals:
    // The unit of this SFI acknowledged the pair request just sent to it: a
    // new connection with it begins.
    void pairAcknowledgedBy(QString sfi);
};
