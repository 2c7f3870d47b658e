/*
 * Registers the ACK handler during static initialisation; the handler has no data object and only
 * turns alert forwarding on.
 */
#include "nmea/sentences/handlerack.h"

#include "nmea/nmeahandlerregistration.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "ACK",
                                           &NmeaHandlerRegistration::create<HandlerAck>);

} // namespace

HandlerAck::HandlerAck(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("ACK"), false, parent)
{
    setAlertForwarding(true);
}
