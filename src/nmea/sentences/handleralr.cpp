/*
 * Registers the ALR handler during static initialisation; the handler has no data object and only
 * turns alert forwarding on.
 */
#include "nmea/sentences/handleralr.h"

#include "nmea/nmeahandlerregistration.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "ALR",
                                           &NmeaHandlerRegistration::create<HandlerAlr>);

} // namespace

HandlerAlr::HandlerAlr(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("ALR"), false, parent)
{
    setAlertForwarding(true);
}
