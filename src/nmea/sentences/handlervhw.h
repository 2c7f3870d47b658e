#pragma once

#include "nmea/nmeahandler.h"

// VHW: a received speed through the water is stored where VBW stores it (the
// headings are not); an outgoing VHW adds its unit letters and the speed in
// kilometres per hour.
class HandlerVhw : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerVhw(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
    void prepareOutgoingMessage(NmeaMessage *message) override;
};
