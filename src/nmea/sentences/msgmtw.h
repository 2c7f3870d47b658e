#pragma once

#include "nmea/nmeamessage.h"

// MTW: water temperature in degrees Celsius.
class MsgMtw : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgMtw(const QString &talker, QObject *parent = nullptr);
};
