#pragma once

#include "nmea/nmeamessage.h"

// DPT: depth below the transducer, transducer offset and maximum range scale.
class MsgDpt : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgDpt(const QString &talker, QObject *parent = nullptr);
};
