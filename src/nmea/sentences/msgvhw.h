#pragma once

#include "nmea/nmeamessage.h"

// VHW: speed through the water with the heading.
class MsgVhw : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgVhw(const QString &talker, QObject *parent = nullptr);
};
