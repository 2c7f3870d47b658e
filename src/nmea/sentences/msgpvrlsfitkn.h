#pragma once

#include "nmea/nmeamessage.h"

// SFITKN: SFI-taken notice.
// Proprietary: the talker is always "PVRL".
class MsgPvrlSfiTkn : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlSfiTkn(const QString &talker = QString(), QObject *parent = nullptr);
};
