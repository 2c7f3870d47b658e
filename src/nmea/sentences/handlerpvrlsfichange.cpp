/*
 * Repeats an announcement of a changed SFI and applies such announcements from other units.
 * sendSfiChange builds the sentence once and calls the timer's slot directly for the first send;
 * the slot then restarts the timer until the count is reached, so the repeats need a running event
 * loop.
 */
#include "nmea/sentences/handlerpvrlsfichange.h"

#include "net450/receivedtext.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/port.h"
#include "nmea/sentences/msgpvrlsfichange.h"
#include "nmea/sentences/unitsettings.h"
#include "settings/listofsfisonnetwork.h"

#include <QDebug>

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "SFICHANGE",
                                           &NmeaHandlerRegistration::create<HandlerPvrlSfiChange>);

} // namespace

HandlerPvrlSfiChange::HandlerPvrlSfiChange(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("SFICHANGE"), false, parent, true)
    , repeatTimer(this)
{
    addExtraOutputPort(UDP);
    // Single shot, because sendMessage_timeout decides after each send whether another one
    // follows.
    repeatTimer.setSingleShot(true);
    repeatTimer.setInterval(m_repeatIntervalMs);
    connect(&repeatTimer, &QTimer::timeout, this, &HandlerPvrlSfiChange::sendMessage_timeout);
}

void HandlerPvrlSfiChange::sendSfiChange(const QString &newSfi, const QString &oldSfi)
{
    MsgPvrlSfiChange message;
    UnitSettings::setText(&message, "NewSfi", newSfi);
    UnitSettings::setText(&message, "OldSfi", oldSfi);
    // Kept as finished text, so the repeats do not depend on the message object, which ends with
    // this call.
    keptSentence = message.getCompleteSentence();
    sendMessage_timeout();
}

void HandlerPvrlSfiChange::sendMessage_timeout()
{
    sendPreparedMessageOverEnabledPorts(keptSentence);
    ++sendCount;
    // With a maximum of 5 the timer is started after sends 1 to 4; the fifth sets the count back
    // to 0 for the next series.
    if (sendCount < m_maximumSends)
        repeatTimer.start();
    else
        sendCount = 0;
}

void HandlerPvrlSfiChange::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    const QString newSfi = UnitSettings::text(received, "NewSfi");
    const QString oldSfi = UnitSettings::text(received, "OldSfi");
    // Moving an entry to no SFI would drop the old one, the connected junction
    // box included, and leave an empty name in the lists.
    if (newSfi.isEmpty()) {
        received->logReceived(QStringLiteral("SFICHANGE without a new SFI"),
                              QStringLiteral("SFICHANGE from ") + UnitSettings::sender(received)
                                  + QStringLiteral(" without a new SFI for \"") + ReceivedText::excerpt(oldSfi)
                                  + QStringLiteral("\" ignored"));
        return;
    }
    // The new SFI comes first, as in sendSfiChange. Both are strings, so the compiler would not
    // notice a swap.
    ListOfSfisOnNetwork::getInstance()->deviceOnNetworkChangedLocalSfi(newSfi, oldSfi);
}
