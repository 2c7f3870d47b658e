#pragma once

#include "nmea/nmeamessage.h"

// VMPCGTER: Request for the communication error counters: 0 last error code, 1 table,
// 9 table and reset.
// Proprietary: the talker is always "PVRL".
class MsgPvrlVmpcgter : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlVmpcgter(const QString &talker = QString(), QObject *parent = nullptr);
};
