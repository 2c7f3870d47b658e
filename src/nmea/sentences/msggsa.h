#pragma once

#include "nmea/nmeamessage.h"

// GSA: receiver mode, satellites used in the fix and dilution of precision.
class MsgGsa : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgGsa(const QString &talker, QObject *parent = nullptr);
};
