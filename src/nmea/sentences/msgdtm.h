#pragma once

#include "nmea/nmeamessage.h"

// DTM: the geodetic datum of the positions a GNSS receiver sends; offsets kept as text.
class MsgDtm : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgDtm(const QString &talker, QObject *parent = nullptr);

    // The fields in wire order, shared with the records that keep this sentence.
    static const NmeaFieldTable &fields();
};
