#pragma once

#include "nmea/nmeamessage.h"

// ICM: A numbered command; version 0, command 98 wakes the system up.
// Proprietary: the talker is always "PVRL".
class MsgPvrlIcm : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlIcm(const QString &talker = QString(), QObject *parent = nullptr);
};
