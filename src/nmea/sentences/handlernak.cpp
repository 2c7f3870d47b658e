/*
 * Registers a handler without a data object of its own; senders hand it a finished sentence, and
 * the rest is base class behaviour.
 */
#include "nmea/sentences/handlernak.h"

#include "nmea/nmeahandlerregistration.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "NAK",
                                           &NmeaHandlerRegistration::create<HandlerNak>);

} // namespace

HandlerNak::HandlerNak(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("NAK"), false, parent)
{
}
