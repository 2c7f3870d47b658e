/*
 * Registers the ARC handler during static initialisation; the handler has no data object and only
 * turns alert forwarding on.
 */
#include "nmea/sentences/handlerarc.h"

#include "nmea/nmeahandlerregistration.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "ARC",
                                           &NmeaHandlerRegistration::create<HandlerArc>);

} // namespace

HandlerArc::HandlerArc(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("ARC"), false, parent)
{
    setAlertForwarding(true);
}
