#pragma once

#include "nmea/nmeahandler.h"

// The single-record form of the proprietary DPT under the key "DPT2": sends
// the navigation data's depth record as "PVRLDPT" and takes nothing in.
class HandlerPvrlDpt2 : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlDpt2(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
