#pragma once

#include "nmea/nmeamessage.h"

// The proprietary depth record under the key "DPT1"; sent and handled as "DPT".
class MsgPvrlDpt1 : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlDpt1(const QString &talker, QObject *parent = nullptr);
};
