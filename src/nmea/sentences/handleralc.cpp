/*
 * Registers the ALC handler during static initialisation; the handler has no data object and only
 * turns alert forwarding on.
 */
#include "nmea/sentences/handleralc.h"

#include "nmea/nmeahandlerregistration.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "ALC",
                                           &NmeaHandlerRegistration::create<HandlerAlc>);

} // namespace

HandlerAlc::HandlerAlc(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("ALC"), false, parent)
{
    setAlertForwarding(true);
}
