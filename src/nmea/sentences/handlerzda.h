#pragma once

#include "nmea/nmeahandler.h"

// ZDA: a received time and date become the current record and the record of
// their GNSS source; a zone of 00:00 counts as no zone and leaves the stored
// zone as it was. An outgoing ZDA carries the application clock's UTC.
class HandlerZda : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerZda(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
    void prepareOutgoingMessage(NmeaMessage *message) override;
};
