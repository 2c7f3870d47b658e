#pragma once

#include "nmea/nmeamessage.h"

// SFICHANGE: Announcement that a unit's own SFI has changed.
// Proprietary: the talker is always "PVRL".
class MsgPvrlSfiChange : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlSfiChange(const QString &talker = QString(), QObject *parent = nullptr);
};
