#pragma once

#include "nmea/nmeamessage.h"

// ERRORCODE: The last sentence-datagram error code and how often it occurred.
// Proprietary: the talker is always "PVRL".
class MsgPvrlErrorcode : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlErrorcode(const QString &talker = QString(), QObject *parent = nullptr);
};
