#pragma once

#include "nmea/nmeamessage.h"

// ARC: an alert command that this unit refused.
class MsgArc : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgArc(const QString &talker, QObject *parent = nullptr);
};
