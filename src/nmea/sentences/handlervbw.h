#pragma once

#include "nmea/nmeahandler.h"

// VBW: each status letter "V" makes its own speeds not valid, so the
// navigation data keeps their previous values; the four letters are stored as
// received and vbwReceived reports whether all four were "A".
class HandlerVbw : public NmeaHandler
{
    Q_OBJECT

public:
    explicit HandlerVbw(QObject *parent = nullptr);

    void handleReceivedMessage(NmeaMessage *received) override;

protected:
    // For the variants that send the VBW fields under another address.
    HandlerVbw(const QString &formatter, bool noTalker, QObject *parent);
};
