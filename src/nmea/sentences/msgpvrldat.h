#pragma once

#include "nmea/nmeamessage.h"

// Proprietary DAT: a speed sensor's record of forward and aft speeds with
// their signal quality, temperature and tilt about three axes.
class MsgPvrlDat : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlDat(const QString &talker, QObject *parent = nullptr);
};
