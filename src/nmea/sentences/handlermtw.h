#pragma once

#include "nmea/nmeahandler.h"

// MTW: a received water temperature is only logged; an outgoing MTW carries
// the output temperature.
class HandlerMtw : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerMtw(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
