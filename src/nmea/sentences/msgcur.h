#pragma once

#include "nmea/nmeamessage.h"

// CUR: water current in one layer of one data set.
class MsgCur : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgCur(const QString &talker, QObject *parent = nullptr);
};
