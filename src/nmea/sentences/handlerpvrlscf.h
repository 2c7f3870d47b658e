#pragma once

#include "nmea/nmeahandler.h"

// SCF sets the unit's network identity: system name, IP address, own SFI,
// paired SFI (CU only) and NMEA group. Empty fields leave their setting as it
// is; a JB also sends the values to its control units.
class HandlerPvrlScf : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerPvrlScf(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
