#pragma once

#include "nmea/nmeahandler.h"

// VMPCGTER asks for the communication error counters: command 0 is answered
// with ERRORCODE, 1 with the ERRORTABLE sentences, 9 with the table after which
// the counters are reset. Other commands are ignored.
class HandlerPvrlVmpcgter : public NmeaHandler
{
    Q_OBJECT

public:
    static constexpr int TableChunk = 8;

    explicit HandlerPvrlVmpcgter(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
    void sendErrorCode();
    void sendErrorTable();
};
