#pragma once

#include "nmea/nmeamessage.h"

// SYC: carries a system command number.
class MsgPvrlSyc : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlSyc(const QString &talker, QObject *parent = nullptr);
};
