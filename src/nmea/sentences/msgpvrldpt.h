#pragma once

#include "nmea/nmeamessage.h"

// Proprietary DPT: a depth record with bottom echo strength, transducer
// frequency and position.
class MsgPvrlDpt : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlDpt(const QString &talker, QObject *parent = nullptr);
};
