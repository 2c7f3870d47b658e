#pragma once

#include "nmea/nmeamessage.h"

// VTG: course and speed over ground.
class MsgVtg : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgVtg(const QString &talker, QObject *parent = nullptr);
};
