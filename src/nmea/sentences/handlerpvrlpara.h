#pragma once

#include "nmea/nmeahandler.h"

// PARA: a system type; received ones change nothing.
class HandlerPvrlPara : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlPara(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
