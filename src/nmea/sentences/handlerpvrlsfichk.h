#pragma once

#include "nmea/nmeahandler.h"

// SFICHK (an SFI check) is recognised and parsed; nothing is done with it.
class HandlerPvrlSfiChk : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlSfiChk(QObject *parent = nullptr);
    void handleReceivedMessage(NmeaMessage *received) override;
};
