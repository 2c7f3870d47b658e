#pragma once

#include "nmea/nmeamessage.h"

// SCF: Set configuration: system name, IP address in four parts, own and paired SFI
// without their talker, and the NMEA group 1 to 8.
// Proprietary: the talker is always "PVRL".
class MsgPvrlScf : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlScf(const QString &talker = QString(), QObject *parent = nullptr);
};
