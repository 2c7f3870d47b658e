#pragma once

#include "nmea/nmeamessage.h"

// REBOOT: Reboot exchange: the sender's SFI and "C" (command) or "R" (reply).
// Proprietary: the talker is always "PVRL".
class MsgPvrlReboot : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlReboot(const QString &talker = QString(), QObject *parent = nullptr);
};
