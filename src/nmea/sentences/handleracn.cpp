/*
 * Registers the ACN handler during static initialisation; the handler has no data object and only
 * turns alert forwarding on.
 */
#include "nmea/sentences/handleracn.h"

#include "nmea/nmeahandlerregistration.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "ACN",
                                           &NmeaHandlerRegistration::create<HandlerAcn>);

} // namespace

HandlerAcn::HandlerAcn(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("ACN"), false, parent)
{
    setAlertForwarding(true);
}
