/*
 * Takes one value out of a received DPT, the depth below the transducer, and copies it straight
 * into a navigation field reserved for the log. It does not go through copyMessageToData, so
 * nothing else of the sentence is stored.
 */
#include "nmea/sentences/handlerdpt.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/validatedproperty.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "DPT",
                                           &NmeaHandlerRegistration::create<HandlerDpt>);

} // namespace

HandlerDpt::HandlerDpt(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("DPT"), true, parent)
{
}

void HandlerDpt::handleReceivedMessage(NmeaMessage *received)
{
    if (!received || received->getTalker() != QLatin1String("II"))
        return;
    ValidatedProperty *depth = received->field(QByteArrayLiteral("DepthBlwTransducerMeters"));
    // A missing or invalid depth is skipped, so the depth stored earlier stays in place.
    if (depth && depth->isValid())
        NmeaData::getInstance()->field("DepthBlwTransducerMetersFromLOG")->copyValueFrom(depth);
}
