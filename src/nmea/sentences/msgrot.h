#pragma once

#include "nmea/nmeamessage.h"

// ROT: rate of turn, negative to port.
class MsgRot : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgRot(const QString &talker, QObject *parent = nullptr);
};
