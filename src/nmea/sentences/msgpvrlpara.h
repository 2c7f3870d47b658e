#pragma once

#include "nmea/nmeamessage.h"

// PARA: carries a system type.
class MsgPvrlPara : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlPara(const QString &talker, QObject *parent = nullptr);
};
