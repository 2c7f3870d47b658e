#pragma once

#include "nmea/nmeahandler.h"

// MTWF: the speed sensor's water temperature into the navigation data, kept
// apart from the standard MTW temperature. Sent from the output data.
class HandlerPvrlMtwf : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlMtwf(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
