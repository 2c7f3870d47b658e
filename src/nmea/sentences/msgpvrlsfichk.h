#pragma once

#include "nmea/nmeamessage.h"

// SFICHK: SFI check: new SFI, old SFI and confirmation.
// Proprietary: the talker is always "PVRL".
class MsgPvrlSfiChk : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlSfiChk(const QString &talker = QString(), QObject *parent = nullptr);
};
