#pragma once

#include "nmea/nmeamessage.h"

// NAK: negative acknowledgement of a sentence another unit sent.
class MsgNak : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgNak(const QString &talker, QObject *parent = nullptr);
};
