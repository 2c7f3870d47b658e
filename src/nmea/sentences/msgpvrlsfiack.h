#pragma once

#include "nmea/nmeamessage.h"

// SFIACK: Acknowledgement of a proprietary request: who acknowledges, whose request,
// its formatter and its own discriminator ("P" or "U" for PAIR).
// Proprietary: the talker is always "PVRL".
class MsgPvrlSfiAck : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlSfiAck(const QString &talker = QString(), QObject *parent = nullptr);
};
