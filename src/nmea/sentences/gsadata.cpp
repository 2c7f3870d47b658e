/*
 * Holds the GSA field table and builds the data object from it. The constructor uses the same
 * table that fields() hands out, so a changed name or schema reaches this object and any class
 * sharing the table.
 */
#include "nmea/sentences/gsadata.h"

#include "nmea/nmeamessage.h"

GsaData::GsaData(QObject *parent)
    : QObject(parent)
{
    NmeaMessage::initializeProperties(this, fields());
}

const NmeaFieldTable &GsaData::fields()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const NmeaFieldTable table{
        {"GSA_Mode", "type=string validator=[AM]{1,1} fixedLength=1"},
        {"GSA_ModeNumber", "type=int validator=1;3"},
        {"GSA_SatelliteID_1", "type=int validator=1;99"},
        {"GSA_SatelliteID_2", "type=int validator=1;99"},
        {"GSA_SatelliteID_3", "type=int validator=1;99"},
        {"GSA_SatelliteID_4", "type=int validator=1;99"},
        {"GSA_SatelliteID_5", "type=int validator=1;99"},
        {"GSA_SatelliteID_6", "type=int validator=1;99"},
        {"GSA_SatelliteID_7", "type=int validator=1;99"},
        {"GSA_SatelliteID_8", "type=int validator=1;99"},
        {"GSA_SatelliteID_9", "type=int validator=1;99"},
        {"GSA_SatelliteID_10", "type=int validator=1;99"},
        {"GSA_SatelliteID_11", "type=int validator=1;99"},
        {"GSA_SatelliteID_12", "type=int validator=1;99"},
        {"GSA_PDOP", "type=float"},
        {"GSA_HDOP", "type=float"},
        {"GSA_VDOP", "type=float"},
    };
    return table;
}
