#pragma once

#include "nmea/nmeamessage.h"

// SLP: Standby command: the junction box addressed and whether it goes to sleep.
// Proprietary: the talker is always "PVRL".
class MsgPvrlSlp : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlSlp(const QString &talker = QString(), QObject *parent = nullptr);
};
