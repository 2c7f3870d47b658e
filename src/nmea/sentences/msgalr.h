#pragma once

#include "nmea/nmeamessage.h"

// ALR: the state of one alarm.
class MsgAlr : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgAlr(const QString &talker, QObject *parent = nullptr);
};
