#pragma once

#include "nmea/nmeahandler.h"

// GCF asks every unit that receives it for its configuration report: two CFGR
// sentences with build code, system name, serial number, software version,
// transceiver data (JB), IP and MAC address, own and paired SFI and group.
class HandlerPvrlGcf : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlGcf(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
