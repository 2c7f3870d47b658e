#pragma once

#include "nmea/nmeamessage.h"

// TST: switches a speed sensor's simulation on or off, with the simulated speed.
class MsgPvrlTst : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlTst(const QString &talker, QObject *parent = nullptr);
};
