#pragma once

#include "nmea/nmeamessage.h"

// VLW: distance travelled through the water and over the ground, in nautical miles.
class MsgVlw : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgVlw(const QString &talker, QObject *parent = nullptr);
};
