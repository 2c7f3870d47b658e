#pragma once

#include "nmea/nmeahandler.h"

// RMC: a sentence with status "A", a navigational status other than "V" and a
// mode of a real fix ("A", "D", "F", "P", "R") is kept in its GNSS source's
// record and in the navigation data, and is sent on unchanged; any other is
// refused and changes nothing.
class HandlerRmc : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerRmc(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;
};
