#pragma once

#include "nmea/nmeahandler.h"

// DEVSTART: sent once at start with this unit's SFI; received from the paired
// junction box it makes the unit pair again, as after a change of PairedSFI.
class HandlerPvrlDevStart : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlDevStart(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
    void prepareOutgoingMessage(NmeaMessage *message) override;

signals:
    // A received DEVSTART in which its sender announces its own start.
    void unitStarted(QString sfi);
};
