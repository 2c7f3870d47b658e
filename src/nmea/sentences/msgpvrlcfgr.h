#pragma once

#include "nmea/nmeamessage.h"

// CFGR: One of the two sentences of the configuration report.
// Proprietary: the talker is always "PVRL".
class MsgPvrlCfgr : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlCfgr(const QString &talker = QString(), QObject *parent = nullptr);
};
