#pragma once

#include "nmea/nmeahandler.h"

// DPT: only a speed log's depth (talker "II") is taken, and kept apart from the
// echo sounder's own depths; an outgoing DPT is built from the navigation data.
class HandlerDpt : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerDpt(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
