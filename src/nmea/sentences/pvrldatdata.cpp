/*
 * Gives a speed log record its eight properties from a table. No pointers to them are kept, so
 * users find them on the object by name.
 */
#include "nmea/sentences/pvrldatdata.h"

#include "nmea/nmeamessage.h"

PvrlDatData::PvrlDatData(QObject *parent)
    : QObject(parent)
{
    static const NmeaFieldTable table{
        {"FwdSpeed", "type=float"},
        {"FwdSignalQuality", "type=int validator=1;8"},
        {"AftSpeed", "type=float"},
        {"AftSignalQuality", "type=int validator=1;8"},
        {"Temperature", "type=float"},
        {"TiltDegX", "type=float"},
        {"TiltDegY", "type=float"},
        {"TiltDegZ", "type=float"},
    };
    NmeaMessage::initializeProperties(this, table);
}
