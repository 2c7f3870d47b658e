/*
 * Registers a handler for the proprietary key "PARA" without a data object. Its empty override
 * replaces the base class's reception, so nothing is copied.
 */
#include "nmea/sentences/handlerpvrlpara.h"

#include "nmea/nmeahandlerregistration.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "PARA",
                                           &NmeaHandlerRegistration::create<HandlerPvrlPara>);

} // namespace

HandlerPvrlPara::HandlerPvrlPara(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("PARA"), false, parent, true)
{
}

void HandlerPvrlPara::handleReceivedMessage(NmeaMessage *)
{
}
