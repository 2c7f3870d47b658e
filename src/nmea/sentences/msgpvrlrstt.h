#pragma once

#include "nmea/nmeamessage.h"

// RSTT: resets the trip distance; its one field only fills the sentence.
class MsgPvrlRstt : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlRstt(const QString &talker, QObject *parent = nullptr);
};
