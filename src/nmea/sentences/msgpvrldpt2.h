#pragma once

#include "nmea/nmeamessage.h"

// The proprietary depth record under the key "DPT2"; sent and handled as "DPT".
class MsgPvrlDpt2 : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlDpt2(const QString &talker, QObject *parent = nullptr);
};
