#pragma once

#include "nmea/nmeamessage.h"

// ZDA: UTC time, date and the local zone (what to add to local time to get UTC).
class MsgZda : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgZda(const QString &talker, QObject *parent = nullptr);
};
