#pragma once

#include "nmea/nmeamessage.h"

// MACA: Sets the MAC address: six upper-case hex pairs joined by ":" or "-".
// Proprietary: the talker is always "PVRL".
class MsgPvrlMaca : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlMaca(const QString &talker = QString(), QObject *parent = nullptr);
};
