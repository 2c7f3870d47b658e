#pragma once

#include "nmea/nmeamessage.h"

// DBS: depth below the surface in feet, metres and fathoms.
class MsgDbs : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgDbs(const QString &talker, QObject *parent = nullptr);
};
