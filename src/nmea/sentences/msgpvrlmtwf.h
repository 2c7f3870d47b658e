#pragma once

#include "nmea/nmeamessage.h"

// MTWF: the water temperature measured by the speed sensor, in degrees Celsius.
class MsgPvrlMtwf : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlMtwf(const QString &talker, QObject *parent = nullptr);
};
