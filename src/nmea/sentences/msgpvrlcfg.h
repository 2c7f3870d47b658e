#pragma once

#include "nmea/nmeamessage.h"

// CFG: a speed sensor's configuration.
class MsgPvrlCfg : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlCfg(const QString &talker, QObject *parent = nullptr);
};
