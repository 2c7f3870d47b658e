#pragma once

#include "nmea/nmeamessage.h"

// STL: sets the trip and the total distance.
class MsgPvrlStl : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlStl(const QString &talker, QObject *parent = nullptr);
};
