#pragma once

#include "nmea/nmeahandler.h"

// The single-record form of the proprietary DPT under the key "DPT1": sends
// the navigation data's depth record as "PVRLDPT" and takes nothing in.
class HandlerPvrlDpt1 : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlDpt1(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
