/*
 * Takes its fields from MsgDtm's own table, so both change together.
 */
#include "nmea/sentences/dtmdata.h"

#include "nmea/sentences/msgdtm.h"

DtmData::DtmData(QObject *parent)
    : QObject(parent)
{
    NmeaMessage::initializeProperties(this, MsgDtm::fields());
}
