#pragma once

#include "nmea/nmeamessage.h"

// GCF: Request for the configuration report.
// Proprietary: the talker is always "PVRL".
class MsgPvrlGcf : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlGcf(const QString &talker = QString(), QObject *parent = nullptr);
};
