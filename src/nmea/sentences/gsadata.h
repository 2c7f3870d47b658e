#pragma once

#include "nmea/nmeafieldtable.h"

#include <QObject>

// The last GSA of one GNSS source: mode, satellites used and dilution of
// precision, under the sentence's names and schemas.
class GsaData : public QObject
{
    Q_OBJECT

public:
    explicit GsaData(QObject *parent = nullptr);

    // The GSA fields in wire order, for the GSA sentence class to share.
    static const NmeaFieldTable &fields();
};
