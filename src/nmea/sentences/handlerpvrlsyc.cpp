/*
 * Registers a handler for SYC, so the sentence has one although its content is not used.
 */
#include "nmea/sentences/handlerpvrlsyc.h"

#include "nmea/nmeahandlerregistration.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "SYC",
                                           &NmeaHandlerRegistration::create<HandlerPvrlSyc>);

} // namespace

HandlerPvrlSyc::HandlerPvrlSyc(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("SYC"), false, parent, true)
{
}

// Empty, and the base class's handling is not called.
void HandlerPvrlSyc::handleReceivedMessage(NmeaMessage *)
{
}
