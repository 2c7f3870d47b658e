#pragma once

#include "nmea/nmeafieldtable.h"

#include <QObject>

// One depth record of the echo sounder for the proprietary depth sentence:
// depth and offset in metres, range scale, bottom echo strength, transducer
// frequency and position. Nothing in the unit writes it; its properties are
// the interface for whatever produces depth records.
class PvrlDptData : public QObject
{
    Q_OBJECT

public:
    explicit PvrlDptData(QObject *parent = nullptr);

    // The six fields in wire order, for the proprietary depth sentence classes to share.
    static const NmeaFieldTable &fields();
};
