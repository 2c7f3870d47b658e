#pragma once

#include "nmea/nmeamessage.h"

// VBW: longitudinal and transverse speeds through the water and over the
// ground, bow and stern, each pair with its status letter.
class MsgVbw : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgVbw(const QString &talker, QObject *parent = nullptr);

protected:
    // For the variants that send the VBW fields under another address.
    MsgVbw(const QString &talker, const QString &formatter, QObject *parent = nullptr);
};
