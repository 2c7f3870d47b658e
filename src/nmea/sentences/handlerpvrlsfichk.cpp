/*
 * Registers a handler for SFICHK, with UDP as an extra output port, whose receive method is empty.
 */
#include "nmea/sentences/handlerpvrlsfichk.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/port.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "SFICHK",
                                           &NmeaHandlerRegistration::create<HandlerPvrlSfiChk>);

} // namespace

HandlerPvrlSfiChk::HandlerPvrlSfiChk(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("SFICHK"), false, parent, true)
{
    addExtraOutputPort(UDP);
}

// Overrides without calling the base class, so the base handling does not run either.
void HandlerPvrlSfiChk::handleReceivedMessage(NmeaMessage *received)
{
    Q_UNUSED(received)
}
