#pragma once

#include "nmea/nmeamessage.h"

// DDC: display dimming preset, brightness and colour palette, as a command (C) or the report (R) that answers one.
class MsgDdc : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgDdc(const QString &talker, QObject *parent = nullptr);
};
