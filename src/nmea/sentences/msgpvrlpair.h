#pragma once

#include "nmea/nmeamessage.h"

// PAIR: Pairing request of a control unit: its SFI, the junction box addressed and
// "P" to pair or "U" to unpair.
// Proprietary: the talker is always "PVRL".
class MsgPvrlPair : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlPair(const QString &talker = QString(), QObject *parent = nullptr);
};
