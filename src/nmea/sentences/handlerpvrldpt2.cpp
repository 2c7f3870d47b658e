/*
 * Registers the key "DPT2" during static initialisation. It differs from the "DPT1" handler only
 * in its key: both are bound to the same pvrlDptData() object.
 */
#include "nmea/sentences/handlerpvrldpt2.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/pvrldptdata.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "DPT2",
                                           &NmeaHandlerRegistration::create<HandlerPvrlDpt2>);

} // namespace

HandlerPvrlDpt2::HandlerPvrlDpt2(QObject *parent)
    : NmeaHandler(NmeaData::getInstance()->pvrlDptData(), QStringLiteral("DPT2"), true, parent, true)
{
}

void HandlerPvrlDpt2::handleReceivedMessage(NmeaMessage *)
{
}
