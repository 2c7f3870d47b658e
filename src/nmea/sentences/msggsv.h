#pragma once

#include "nmea/nmeamessage.h"

#include <QList>

// GSV: one part of the satellites in view, up to four satellite blocks (id,
// elevation, azimuth, SNR) and, where the sender adds it, a signal id.
class MsgGsv : public NmeaMessage
{
    Q_OBJECT

public:
    explicit MsgGsv(const QString &talker, QObject *parent = nullptr);

    // Id, elevation, azimuth, SNR and signal id of every block with a valid
    // satellite id, in block order. On a received part with fewer than four
    // blocks the signal id, which the fields put in the first missing block,
    // is first moved to its own field and the missing blocks made invalid; a
    // part without received text (a stored copy) is taken as it stands.
    QList<int> satelliteValues();
};
