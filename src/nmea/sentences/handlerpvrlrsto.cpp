/*
 * Turns the arrival of an RSTO into totalSetSignal(0.0f) on the shared NmeaData object. The
 * message's content is not read; the reset itself is left to the connected slots.
 */
#include "nmea/sentences/handlerpvrlrsto.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/sentences/nmeadata.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "RSTO",
                                           &NmeaHandlerRegistration::create<HandlerPvrlRsto>);

} // namespace

HandlerPvrlRsto::HandlerPvrlRsto(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("RSTO"), false, parent, true)
{
}

void HandlerPvrlRsto::handleReceivedMessage(NmeaMessage *received)
{
    Q_UNUSED(received)
    emit NmeaData::getInstance()->totalSetSignal(0.0f);
}
