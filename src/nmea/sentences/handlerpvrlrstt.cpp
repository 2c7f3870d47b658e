/*
 * Turns the arrival of an RSTT into tripSetSignal(0.0f) on the shared NmeaData object. It works
 * like RSTO but for the trip, and does not read the message.
 */
#include "nmea/sentences/handlerpvrlrstt.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/sentences/nmeadata.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "RSTT",
                                           &NmeaHandlerRegistration::create<HandlerPvrlRstt>);

} // namespace

HandlerPvrlRstt::HandlerPvrlRstt(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("RSTT"), false, parent, true)
{
}

void HandlerPvrlRstt::handleReceivedMessage(NmeaMessage *received)
{
    Q_UNUSED(received)
    emit NmeaData::getInstance()->tripSetSignal(0.0f);
}
