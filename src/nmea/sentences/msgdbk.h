#pragma once

#include "nmea/nmeamessage.h"

// DBK: depth below the keel in feet, metres and fathoms.
class MsgDbk : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgDbk(const QString &talker, QObject *parent = nullptr);
};
