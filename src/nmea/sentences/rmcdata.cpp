/*
 * Builds the RMC record from the sentence's own field table.
 */
#include "nmea/sentences/rmcdata.h"

#include "nmea/sentences/msgrmc.h"

RmcData::RmcData(QObject *parent)
    : QObject(parent)
{
    NmeaMessage::initializeProperties(this, MsgRmc::fields());
}
