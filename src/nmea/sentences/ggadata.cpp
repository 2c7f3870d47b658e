/*
 * Takes its fields from MsgGga's own table, so both change together.
 */
#include "nmea/sentences/ggadata.h"

#include "nmea/sentences/msggga.h"

GgaData::GgaData(QObject *parent)
    : QObject(parent)
{
    NmeaMessage::initializeProperties(this, MsgGga::fields());
}
