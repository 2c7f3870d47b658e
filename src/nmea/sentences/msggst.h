#pragma once

#include "nmea/nmeamessage.h"

// GST: pseudorange error statistics of a GNSS receiver.
class MsgGst : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgGst(const QString &talker, QObject *parent = nullptr);
};
