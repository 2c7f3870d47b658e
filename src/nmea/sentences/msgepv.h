#pragma once

#include "nmea/nmeamessage.h"

// EPV: sets ("C") or reports ("R") one property of the unit named by
// equipment type and unique identifier, which together spell its SFI.
class MsgEpv : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgEpv(const QString &talker, QObject *parent = nullptr);
};
