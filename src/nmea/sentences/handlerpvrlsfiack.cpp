/*
 * Hands a received acknowledgement on to the PAIR handler, which holds the state of the pair and
 * unpair requests; none is kept here. Destination and acknowledged type are filtered first, then
 * the description decides which request is ended. Descriptions other than "P" and "U" do nothing.
 */
#include "nmea/sentences/handlerpvrlsfiack.h"

#include "net450/receivedtext.h"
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
    // The cast gives null both for a missing handler and for one of another type; the
    // acknowledgement is then dropped.
    auto *pair = qobject_cast<HandlerPvrlPair *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("PAIR")));
    if (!pair)
        return;
    const QString description = UnitSettings::text(received, "OptionalDescription");
    if (description == QLatin1String("P")) {
        // An acknowledgement no pair sentence of this unit asked for ends no series.
        if (!pair->isPairAnswerDue()) {
            // Dividing by 1000.0 keeps the fraction: a window of 2500 ms is logged as 2.5 s.
            received->logReceived(QStringLiteral("SFIACK answering no PAIR"),
                                  QStringLiteral("SFIACK for PAIR P from %1 answers no PAIR sent in the last %2 s; "
                                                 "ignored")
                                      .arg(ReceivedText::excerpt(UnitSettings::sender(received)))
                                      .arg(pair->answerWindowMs() / 1000.0));
            return;
        }
        pair->setPairAcknowledged();
    } else if (description == QLatin1String("U")) {
        // An unpair acknowledgement is passed on at any time, with no answer window checked.
        pair->setUnpairAcknowledged();
    }
}
