#pragma once

#include "nmea/nmeamessage.h"

// DAT: depths, speeds, heading, rate of turn and the speed log's depth in one
// record, named as the runtime values they feed.
class MsgDat : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgDat(const QString &talker, QObject *parent = nullptr);
};
