#pragma once

#include "nmea/nmeamessage.h"

// SRP: a unit's instance number, MAC and IP address; all empty asks for them.
class MsgSrp : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgSrp(const QString &talker, QObject *parent = nullptr);
};
