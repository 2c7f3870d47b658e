#pragma once

#include "nmea/nmeamessage.h"

// ACN: an alert command (acknowledge, request, responsibility, silence).
class MsgAcn : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgAcn(const QString &talker, QObject *parent = nullptr);
};
