#pragma once

#include "nmea/nmeamessage.h"

// RMC: recommended minimum GNSS data: position, speed and course over ground, date.
class MsgRmc : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgRmc(const QString &talker, QObject *parent = nullptr);

    // The fields in wire order, shared with the records that keep this sentence.
    static const NmeaFieldTable &fields();
};
