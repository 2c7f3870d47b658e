#pragma once

#include "nmea/nmeamessage.h"

// GLL: geographic position with its time and status.
class MsgGll : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgGll(const QString &talker, QObject *parent = nullptr);
};
