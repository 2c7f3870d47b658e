/*
 * Static initialisation registers the key "DPT1". The handler is bound to the same pvrlDptData()
 * object as "DPT" and "DPT2", passed directly instead of in a list.
 */
#include "nmea/sentences/handlerpvrldpt1.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/pvrldptdata.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "DPT1",
                                           &NmeaHandlerRegistration::create<HandlerPvrlDpt1>);

} // namespace

HandlerPvrlDpt1::HandlerPvrlDpt1(QObject *parent)
    : NmeaHandler(NmeaData::getInstance()->pvrlDptData(), QStringLiteral("DPT1"), true, parent, true)
{
}

void HandlerPvrlDpt1::handleReceivedMessage(NmeaMessage *)
{
}
