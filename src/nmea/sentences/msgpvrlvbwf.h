#pragma once

#include "nmea/nmeamessage.h"

// VBWF: the speed sensor's water and ground speeds in the layout of VBW.
class MsgPvrlVbwf : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlVbwf(const QString &talker, QObject *parent = nullptr);
};
