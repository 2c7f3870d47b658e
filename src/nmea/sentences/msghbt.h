#pragma once

#include "nmea/nmeamessage.h"

// HBT: heartbeat, with its repeat interval and a cycling sentence identifier.
class MsgHbt : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgHbt(const QString &talker, QObject *parent = nullptr);
};
