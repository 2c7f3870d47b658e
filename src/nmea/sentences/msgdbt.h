#pragma once

#include "nmea/nmeamessage.h"

// DBT: depth below the transducer in feet, metres and fathoms.
class MsgDbt : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgDbt(const QString &talker, QObject *parent = nullptr);
};
