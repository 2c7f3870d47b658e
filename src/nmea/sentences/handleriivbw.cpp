/*
 * Adds no handling of its own: it passes the fixed address to HandlerVbw, which does the work, and
 * registers the class under it.
 */
#include "nmea/sentences/handleriivbw.h"

#include "nmea/nmeahandlerregistration.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "IIVBW",
                                           &NmeaHandlerRegistration::create<HandlerIivbw>);

} // namespace

HandlerIivbw::HandlerIivbw(QObject *parent)
    : HandlerVbw(QStringLiteral("IIVBW"), true, parent)
{
}
