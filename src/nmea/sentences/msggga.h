#pragma once

#include "nmea/nmeamessage.h"

// GGA: time, position and fix quality of a GNSS receiver.
class MsgGga : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgGga(const QString &talker, QObject *parent = nullptr);

    // The fields in wire order, shared with the records that keep this sentence.
    static const NmeaFieldTable &fields();
};
