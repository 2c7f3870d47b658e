#pragma once

#include "nmea/nmeahandler.h"

// SFIACK addressed to this unit that acknowledges its PAIR ("P") or unpair
// ("U") request stops the repeats of that request. Whoever acknowledges counts.
class HandlerPvrlSfiAck : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlSfiAck(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;

signals:
    // The unit of this SFI acknowledged a pair request: a new connection with it begins.
    void pairAcknowledgedBy(QString sfi);
};
