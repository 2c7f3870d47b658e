#pragma once

#include "nmea/nmeamessage.h"

// VBWX: VBWF extended by the longitudinal water speed of the Doppler log.
class MsgPvrlVbwx : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlVbwx(const QString &talker, QObject *parent = nullptr);
};
