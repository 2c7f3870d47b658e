#pragma once

#include "nmea/nmeamessage.h"

// DEVSTART: The announcement a unit sends once it has started.
// Proprietary: the talker is always "PVRL".
class MsgPvrlDevStart : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlDevStart(const QString &talker = QString(), QObject *parent = nullptr);
};
