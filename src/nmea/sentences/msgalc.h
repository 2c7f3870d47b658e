#pragma once

#include "nmea/nmeamessage.h"

// ALC: one sentence of the cyclic alert list, carrying one alert entry.
class MsgAlc : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgAlc(const QString &talker, QObject *parent = nullptr);
};
