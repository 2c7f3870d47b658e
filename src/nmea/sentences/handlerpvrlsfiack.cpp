#include "nmea/sentences/handlerpvrlsfiack.h"

#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/port.h"
#include "nmea/sentences/handlerpvrlpair.h"
#include "nmea/sentences/unitsettings.h"
#include "settings/listofsfisonnetwork.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "SFIACK",
                                           &NmeaHandlerRegistration::create<HandlerPvrlSfiAck>);

} // namespace

HandlerPvrlSfiAck::HandlerPvrlSfiAck(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("SFIACK"), false, parent, true)
{
    addExtraOutputPort(UDP);
}

void HandlerPvrlSfiAck::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    if (UnitSettings::text(received, "DestinationSfi") != ListOfSfisOnNetwork::getInstance()->pairedSourceSfi())
        return;
    if (UnitSettings::text(received, "MessageTypeToAck") != QLatin1String("PAIR"))
        return;
    auto *pair = qobject_cast<HandlerPvrlPair *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("PAIR")));
    if (!pair)
        return;
    const QString description = UnitSettings::text(received, "OptionalDescription");
    if (description == QLatin1String("P")) {
        pair->setPairAcknowledged();
        if (!received->getSourceSfi().isEmpty())
            emit pairAcknowledgedBy(received->getSourceSfi());
    } else if (description == QLatin1String("U")) {
        pair->setUnpairAcknowledged();
    }
}
