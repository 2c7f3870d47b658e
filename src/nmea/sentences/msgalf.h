#pragma once

#include "nmea/nmeamessage.h"

// ALF: one sentence of an alert report, with its state, priority and text.
class MsgAlf : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgAlf(const QString &talker, QObject *parent = nullptr);
};
