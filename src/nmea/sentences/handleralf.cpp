/*
 * Registers the ALF handler during static initialisation; the handler has no data object and only
 * turns alert forwarding on.
 */
#include "nmea/sentences/handleralf.h"

#include "nmea/nmeahandlerregistration.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "ALF",
                                           &NmeaHandlerRegistration::create<HandlerAlf>);

} // namespace

HandlerAlf::HandlerAlf(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("ALF"), false, parent)
{
    setAlertForwarding(true);
}
