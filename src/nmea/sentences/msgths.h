#pragma once

#include "nmea/nmeamessage.h"

// THS: true heading with the mode of the heading sensor.
class MsgThs : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgThs(const QString &talker, QObject *parent = nullptr);
};
