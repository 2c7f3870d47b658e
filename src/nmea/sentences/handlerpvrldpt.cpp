/*
 * Static initialisation registers the factory for the proprietary key "DPT". The constructor hands
 * the shared depth data to the multi-object base as a one-element list.
 */
#include "nmea/sentences/handlerpvrldpt.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/pvrldptdata.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "DPT",
                                           &NmeaHandlerRegistration::create<HandlerPvrlDpt>);

} // namespace

HandlerPvrlDpt::HandlerPvrlDpt(QObject *parent)
    : NmeaMultiObjectHandler({NmeaData::getInstance()->pvrlDptData()}, QStringLiteral("DPT"), true, parent, true)
{
}

void HandlerPvrlDpt::handleReceivedMessage(NmeaMessage *)
{
}
