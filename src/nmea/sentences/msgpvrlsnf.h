#pragma once

#include "nmea/nmeamessage.h"

// SNF: a speed sensor's identity and calibration.
class MsgPvrlSnf : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlSnf(const QString &talker, QObject *parent = nullptr);
};
