/*
 * Gives a depth record its properties from a table that other classes can share.
 */
#include "nmea/sentences/pvrldptdata.h"

#include "nmea/nmeamessage.h"

PvrlDptData::PvrlDptData(QObject *parent)
    : QObject(parent)
{
    NmeaMessage::initializeProperties(this, fields());
}

// Being local to the function, the table exists before its first user, even during static
// initialisation.
const NmeaFieldTable &PvrlDptData::fields()
{
    static const NmeaFieldTable table{
        {"DepthBlwTransducerMeters", "type=float"},
        {"OffsetFromTransducerMeters", "type=float"},
        {"MaximumRangeScale", "type=float"},
        {"BottomEchoStrength", "type=int"},
        {"TransducerFrequency", "type=int"},
        {"TransducerPosition", "type=string"},
    };
    return table;
}
