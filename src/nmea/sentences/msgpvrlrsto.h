#pragma once

#include "nmea/nmeamessage.h"

// RSTO: resets the total distance; its one field only fills the sentence.
class MsgPvrlRsto : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgPvrlRsto(const QString &talker, QObject *parent = nullptr);
};
