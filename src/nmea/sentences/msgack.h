#pragma once

#include "nmea/nmeamessage.h"

// ACK: acknowledgement of one alarm by its number.
class MsgAck : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgAck(const QString &talker, QObject *parent = nullptr);
};
