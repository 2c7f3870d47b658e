#pragma once

#include "nmea/nmeahandler.h"

// SYC: a system command number; received ones change nothing.
class HandlerPvrlSyc : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlSyc(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
