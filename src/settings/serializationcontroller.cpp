/*
 * Routes comma-separated settings texts by their header, and follows this unit's own texts from
 * sending to acknowledgement, placing both in one order through receivedOrder. Where it is in
 * doubt what the junction box holds, notePairReason stores a line, requestPairing asks the PAIR
 * handler, and setConnectingToJb, run as the PAIR goes out, writes that line and starts the wait
 * for a setup. A complete setup that applies can end the wait and brings a lost link back, while
 * timerTimeout counts the ticks that lose it. NMEA times set the application clock and are passed
 * on as runtime values and settings.
 */
#include "settings/serializationcontroller.h"

#include "alerts/timeoutconditionevaluator.h"
#include "app/applicationclock.h"
#include "app/ratelimitedlog.h"
#include "echogram/markclass.h"
#include "instrument/datasingleton.h"
#include "instrument/es_alerts.h"
#include "instrument/escommunicationinformation.h"
#include "instrument/esdataclass.h"
#include "net450/receivedtext.h"
#include "nmea/nmeaparserclass.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/zdadata.h"
#include "settings/abstractdataclass.h"
#include "settings/explicitwrite.h"
#include "settings/runtimeserializableclass.h"
#include "settings/setupserializableclass.h"
#include "settings/unconfirmedchanges.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"

#include <QDebug>

#include <optional>

namespace {

// The 10 s are SilentTickLimit ticks of LinkTimerIntervalMs, 10 x 1000 ms. Change either constant
// and this text has to follow.
const QString SilenceCause = QStringLiteral("nothing received from it for more than 10 s");
const QString NoSetupCause = QStringLiteral("no complete setup from it since the start");

} // namespace

SerializationController *SerializationController::getInstance()
{
    // Made at the first call, with no parent and never deleted, so the destructor does not run for
    // this instance.
    static SerializationController *const instance = new SerializationController();
    return instance;
}

SerializationController::SerializationController(QObject *parent)
    : QObject(parent)
    , linkTimer(this)
{
    // The timer is only prepared here. No tick is counted, and so no link is lost for silence,
    // until startLinkTimer is called.
    linkTimer.setInterval(LinkTimerIntervalMs);
    connect(&linkTimer, &QTimer::timeout, this, &SerializationController::timerTimeout);
}

SerializationController::~SerializationController()
{
    // The evaluator is the one object owned by plain pointer. The targets given to setTargets stay
    // their giver's.
    delete timeoutEvaluator;
}

void SerializationController::startLinkTimer()
{
    linkTimer.start();
}

void SerializationController::setPairHandler(PairHandlerLookup lookup, PairRequestSender sender)
{
    pairHandlerLookup = std::move(lookup);
    pairRequestSender = std::move(sender);
}

void SerializationController::setPeerSfiLookup(PeerSfiLookup lookup)
{
    peerSfiLookup = std::move(lookup);
}

QString SerializationController::peerSfi() const
{
    // For log lines only: the placeholder stands in for an empty SFI, so comparisons must use
    // peerSfiLookup itself.
    const QString sfi = peerSfiLookup ? peerSfiLookup() : QString();
    return sfi.isEmpty() ? QStringLiteral("(no SFI)") : sfi;
}

bool SerializationController::isFromPeer(const QString &source_sfi) const
{
    // Stricter than isFromPairedBox: with no peer named this is false, where the other is true. A
    // text is therefore taken as a command only from a sender that is positively known to be the
    // box.
    return !source_sfi.isEmpty() && peerSfiLookup && source_sfi == peerSfiLookup();
}

void SerializationController::logLink(const char *state, const QString &cause) const
{
    // A peer whose setups fail and apply in turn would say this as often as it sends.
    RateLimitedLog::instance()->report(QStringLiteral("Link to the junction box ") + QLatin1String(state), peerSfi(),
                                       QStringLiteral("Link to the junction box %1 %2 at %3: %4")
                                           .arg(peerSfi(), QLatin1String(state),
                                                ApplicationClock::recordUtc().toString(Qt::ISODate), cause));
}

void SerializationController::connectToPairHandler()
{
    // Needs setPairHandler first; without a handler it does nothing and can be called again later.
    // The unique connection keeps repeated calls from running setConnectingToJb twice for one
    // PAIR.
    QObject *handler = pairHandlerLookup ? pairHandlerLookup() : nullptr;
    if (!handler)
        return;
    connect(handler, SIGNAL(aboutToSendPairMsg()), this, SLOT(setConnectingToJb()), Qt::UniqueConnection);
}

void SerializationController::setTargets(AbstractDataClass *data_root, SerializableClass *alerts,
                                         SerializableClass *mark, SerializableClass *comms_info)
{
    // A flag rather than a null test decides whether these targets count: a null given here means
    // that such texts go nowhere, not that they fall back to the echo sounder's own objects.
    targetsSet = true;
    targetDataRoot = data_root;
    targetAlerts = alerts;
    targetMark = mark;
    targetCommsInfo = comms_info;
}

void SerializationController::setTimeoutEvaluator(TimeoutConditionEvaluator *evaluator)
{
    // Setting the same evaluator again must return early, or the delete below would leave the
    // member pointing at a destroyed object. Null is accepted and just removes the present one.
    if (evaluator == timeoutEvaluator)
        return;
    delete timeoutEvaluator;
    timeoutEvaluator = evaluator;
}

AbstractDataClass *SerializationController::dataRoot() const
{
    return targetsSet ? targetDataRoot : DataSingleton::getInstance()->getData();
}

SerializableClass *SerializationController::alertList() const
{
    return targetsSet ? targetAlerts : ESDataClass::getInstance()->esAlerts;
}

SerializableClass *SerializationController::markObject() const
{
    return targetsSet ? targetMark : ESDataClass::getInstance()->getMarkObject();
}

SerializableClass *SerializationController::communicationInformation() const
{
    return targetsSet ? targetCommsInfo : ESDataClass::getInstance()->communicationInformation;
}

SerializableClass *SerializationController::otherSettings() const
{
    AbstractDataClass *root = dataRoot();
    SetupSerializableClass *setup = root ? root->getSetupData() : nullptr;
    // Looked up anew at each use, by object name among the setup root's descendants. Null when
    // there is no root, no setup or no such child, so callers have to test it.
    return setup ? setup->findChild<SerializableClass *>(QStringLiteral("OtherSettings")) : nullptr;
}

void SerializationController::deserializeData(QString data, QString source_sfi, qint64 order)
{
    // Another unit's texts say nothing of whether the junction box is there.
    const QString peer = peerSfiLookup ? peerSfiLookup() : QString();
    // Until a complete setup has been applied, texts do not restart the count, so a box that sends
    // only single settings is still asked to pair. An unknown sender or an unnamed peer counts as
    // the box here.
    if (completeSetupAccepted && (source_sfi.isEmpty() || peer.isEmpty() || source_sfi == peer))
        silentTicks = 0;
    // Neither this nor the order object below is passed to the apply calls. They work by being
    // alive while values are written, so both must stay in scope until the method returns.
    const SerializableClass::ValueOrigin origin(SerializableClass::ValueOrigin::Sender, source_sfi);
    const ReceivedOrder placed(receivedOrder, source_sfi, order);

    const auto unknownHeader = [&data, &source_sfi, this] {
        const QString sender = source_sfi.isEmpty() ? peerSfi() : source_sfi;
        RateLimitedLog::instance()->report(QStringLiteral("Settings text with no known header"), sender,
                                           QStringLiteral("Settings text from %1 with no known header ignored: %2")
                                               .arg(ReceivedText::excerpt(sender), ReceivedText::excerpt(data)));
    };
    // Empty parts are kept so that positions hold: part 1 decides between a single property and a
    // whole object. A text without a comma gives one part and is reported as unknown.
    const QStringList parts = data.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() < 2) {
        unknownHeader();
        return;
    }
    QString header = parts.at(0);
    // "Type_SetupNoAck" is routed as "Type_Setup". Only this copy is shortened; the target still
    // gets the text as it came.
    if (header.endsWith(QLatin1String("NoAck")))
        header.remove(QStringLiteral("NoAck"));

    AbstractDataClass *root = dataRoot();
    // A missing target drops the text silently, which is not the same as an unknown header.
    const auto apply = [&data](SerializableClass *target, bool single) {
        if (!target)
            return;
        if (single)
            target->deserializeSingleProperty(data);
        else
            target->deserialize(data);
    };

    if (parts.at(1) == QLatin1String("SingleProperty")) {
        // Only what the paired junction box writes singly can be a command.
        const ExplicitWrite written(isFromPeer(source_sfi) ? data : QString());
        if (header == QLatin1String("Type_Runtime")) {
            apply(root ? root->getRuntimeData() : nullptr, true);
        } else if (header == QLatin1String("Type_Setup")) {
            // This only writes a log line; the text is applied like any other single setup
            // property.
            if (data.contains(QLatin1String("NewFileReady")))
                RateLimitedLog::instance()->report(QStringLiteral("NEW FILE READY"), peerSfi(),
                                                   QStringLiteral("NEW FILE READY: ") + ReceivedText::excerpt(data));
            apply(root ? root->getSetupData() : nullptr, true);
            // Has to follow the apply, since the settings whose order is in doubt are found while
            // the values are being read.
            askWhereOrderUnknown(placed);
            if (isFromPairedBox(source_sfi))
                emit settingsTextOfJunctionBoxApplied();
        } else if (header == QLatin1String("Type_Alert")) {
            apply(alertList(), true);
        } else if (header == QLatin1String("Type_SetupCommsInfo")) {
            apply(communicationInformation(), true);
        } else if (header != QLatin1String("Type_Mark")) {
            // A single-property Type_Mark text is known but has no effect, so it ends here without
            // a log line.
            unknownHeader();
        }
        return;
    }

    if (header == QLatin1String("Type_Runtime")) {
        apply(root ? root->getRuntimeData() : nullptr, false);
    } else if (header == QLatin1String("Type_Setup")) {
        // A whole setup text that names Set_Mark is skipped altogether; it neither counts as a
        // complete setup nor changes the link state.
        if (!data.contains(QLatin1String("Set_Mark")))
            deserializeCompleteSetup(data, source_sfi, order);
    } else if (header == QLatin1String("Type_Alert")) {
        apply(alertList(), false);
    } else if (header == QLatin1String("Type_Mark")) {
        // A mark is an event of its own, not a value in force.
        const ReceivedOrder event;
        SerializableClass *mark = markObject();
        apply(mark, false);
        // What the text leaves out the object keeps from the mark before:
        // the evidence is this text's own.
        const auto named = [&parts](const QLatin1String &name) {
            // Matches at the start of a part, so "Time=12:30" gives "12:30". A name with nothing
            // after it gives an empty but present value, while an absent name gives no value at
            // all.
            for (const QString &part : parts) {
                if (part.startsWith(name))
                    return std::optional<QString>(part.mid(name.size()));
            }
            return std::optional<QString>();
        };
        // MarkData has to be in this text as well as in the object: a later mark text without it
        // would otherwise find "Manual Mark" left from the one before and be announced as manual
        // again.
        if (mark && isFromPairedBox(source_sfi) && named(QLatin1String("MarkData="))
            && mark->property("MarkData").toString() == QLatin1String("Manual Mark"))
            emit manualMarkMadeByJunctionBox(MarkClass::madeAt(named(QLatin1String("Date=")).value_or(QString()),
                                                               named(QLatin1String("Time=")).value_or(QString())));
    } else if (header == QLatin1String("Type_SetupCommsInfo")) {
        apply(communicationInformation(), false);
    } else {
        unknownHeader();
    }
}

bool SerializationController::isFromPairedBox(const QString &source_sfi) const
{
    const QString peer = peerSfiLookup ? peerSfiLookup() : QString();
    // With no peer named, any sender passes, an empty one included. Callers that need a known
    // sender test for that themselves.
    return peer.isEmpty() || source_sfi == peer;
}

void SerializationController::textForAnotherUnitHeard(QString source_sfi, QStringList destination_sfis,
                                                      QString message_tag, QStringList sentences)
{
    // "Type_Setup,SingleProperty,<path>,OtherSettings,Mark[(stamp)]=<value>"
    // to the box paired: the box makes a mark of it as of one of this unit's.
    const QString peer = peerSfiLookup ? peerSfiLookup() : QString();
    // A text of unknown origin, or one from the box itself, is no other unit's order. When a peer
    // is named it must be among the receivers; with none named the receivers are not looked at.
    if (source_sfi.isEmpty() || source_sfi == peer || (!peer.isEmpty() && !destination_sfis.contains(peer)))
        return;
    for (const QString &sentence : qAsConst(sentences)) {
        // One damaged sentence discards the whole text, since an order must not be read from a
        // partly wrong one.
        if (NmeaParserClass::damageOf(sentence) != NmeaParserClass::Damage::None)
            return;
    }
    const QStringList fields = NmeaParserClass::textOf(sentences).split(QLatin1Char(','));
    // "Mark(stamp)=1" is cut at '=' to "Mark(stamp)" and then at '(' to "Mark". The separate test
    // for '=' is needed because section returns the whole string when the separator is absent, so
    // a bare "Mark" would pass the name test.
    if (fields.size() < 5 || fields.first() != QLatin1String("Type_Setup")
        || fields.at(1) != QLatin1String("SingleProperty") || fields.at(fields.size() - 2) != QLatin1String("OtherSettings")
        || fields.last().section(QLatin1Char('='), 0, 0).section(QLatin1Char('('), 0, 0) != QLatin1String("Mark")
        || !fields.last().contains(QLatin1Char('=')))
        return;
    emit markOrderOfAnotherUnitHeard(source_sfi, message_tag);
}

void SerializationController::deserializeCompleteSetup(const QString &data, const QString &source_sfi, qint64 order)
{
    AbstractDataClass *root = dataRoot();
    SetupSerializableClass *setup = root ? root->getSetupData() : nullptr;
    if (!setup) {
        qDebug() << "No setup root to apply a complete setup to";
        return;
    }
    const bool fromBox = isFromPairedBox(source_sfi);
    // The junction box's setup that answers the request made for a refused
    // one is applied whole: the places it would be refused by were given
    // before the box was asked, and may be of a life of it that has ended.
    // Sent after the request, it lies beyond every text taken up then; an
    // older setup completing meanwhile is ordered as any text.
    const bool answer = fromBox && wholeAnswerDue && (order < 0 || order > answerAfter);
    // Cleared before the setup is read, so one setup at most is applied as the answer to a
    // request. With answerAfter at 40, a setup at place 38 is ordinary text and leaves the wait
    // standing, while one at 41, or at an unknown place, is the answer.
    if (answer)
        wholeAnswerDue = false;
    ReceivedOrder placed(receivedOrder, source_sfi, order,
                         answer ? ReceivedOrder::Kind::Answer : ReceivedOrder::Kind::Text);
    // A setup asked for shows what the box holds; one it sends by itself
    // (a saved setup restored) is a change of its own.
    placed.setAskedFor(fromBox && (answer || pairingUnanswered));
    // Said for failing setups too, whereas finishedDeserializingCompleteSetup follows only on
    // success. A listener that suspends something here cannot rely on the second signal to resume
    // it.
    emit aboutToDeserializeCompleteSetup();
    const bool ok = setup->deserialize(data);
    // Set before any pairing is asked for, because timerTimeout and deserializeData read it to
    // judge silence.
    completeSetupAccepted = ok;
    askWhereOrderUnknown(placed);
    // A setup of the box refused in part leaves the unit unlike the box, for
    // as long as nothing newer comes: the box is asked for its setup again.
    const bool askedAgain = fromBox && placed.refused() > 0;
    if (askedAgain) {
        notePairReason(QStringLiteral("Complete setup from %1 not applied in %2 value(s) sent before those in force, "
                                      "sending new PAIR message...")
                           .arg(ReceivedText::excerpt(source_sfi.isEmpty() ? peerSfi() : source_sfi))
                           .arg(placed.refused()));
        // Both fields must be set before requestPairing: the handler's signal can run
        // setConnectingToJb inside that call, and it is there that they are turned into
        // wholeAnswerDue and answerAfter.
        refusedSetupPairDue = true;
        refusedSetupSource = source_sfi;
        requestPairing();
    }
    if (ok) {
        // Applied, yet unlike the box where refused: should the pairing just
        // asked for go unanswered, it is asked for again; so too where the
        // setup was sent before the last PAIR went out.
        pairingUnanswered = askedAgain || (pairingUnanswered && fromBox && order >= 0 && order <= pairedAfter);
        if (!linkOk) {
            // Changed before the signal, so that a slot asking isCommsToTH35Ok gets the new state.
            // Later setups on a working link skip this block and announce nothing.
            linkOk = true;
            logLink("back", QStringLiteral("its complete setup was applied"));
            emit commsToTH35StateChanged(true);
        }
        if (fromBox)
            emit junctionBoxSetupPlaced(order);
        // newConnection is cleared only after the signal, so directly connected slots that call
        // isNewConnection see the same value as the argument.
        emit finishedDeserializingCompleteSetup(newConnection);
        newConnection = false;
        return;
    }
    // A failed setup does not wait for silence: this drives timerTimeout straight into its loss
    // branch.
    failedSetupStep(QStringLiteral("Deserialization of setups failed, sending new PAIR message..."),
                    QStringLiteral("its complete setup could not be applied"));
}

void SerializationController::askWhereOrderUnknown(const ReceivedOrder &placed)
{
    const QList<QPair<const QObject *, QString>> unknown = placed.orderUnknown();
    if (unknown.isEmpty())
        return;
    // Each own text in doubt is named by its sequence number. The reason below names just the
    // first setting, which is enough because the setup asked for covers them all.
    for (const quint64 own : placed.ownOrderUnknown())
        emit ownTextOrderUnknown(own);
    notePairReason(QStringLiteral("%1 set %2 itself while this unit's change of it waited, sending new PAIR message...")
                       .arg(peerSfi(), unknown.first().first->objectName() + QLatin1Char('.') + unknown.first().second));
    requestPairing();
}

void SerializationController::receivedDataDropped()
{
    // What was dropped is not known here, so no sender is tested and the complete setup is asked
    // for in any case.
    notePairReason(QStringLiteral("Received settings text was dropped, sending new PAIR message..."));
    requestPairing();
}

void SerializationController::sentTextNotAcknowledged(QString sfi, QStringList sentences, quint64 sequence)
{
    // "Type_Setup,SingleProperty,<path>,<object>,<name>[(stamp)]=<value>": the
    // object and the setting; a whole-object text by its header.
    const QString text = NmeaParserClass::textOf(sentences);
    const QStringList fields = text.split(QLatin1Char(','));
    QString what = QStringLiteral("Settings text ") + fields.first();
    // Works on a copy, as remove changes the string it is called on and the header is still needed
    // as sent.
    bool mark = QString(fields.first()).remove(QStringLiteral("NoAck")) == QLatin1String("Type_Mark");
    if (fields.size() >= 4 && fields.at(1) == QLatin1String("SingleProperty")) {
        int last = int(fields.size()) - 1;
        // A value may hold commas itself. For "Type_Setup,SingleProperty,P,Obj,Name=a,b" the
        // search starts at "b", steps back to "Name=a", and the join restores "Obj.Name=a,b". The
        // floor of 3 keeps last - 1 from reaching the header or "SingleProperty".
        while (last > 3 && !fields.at(last).contains(QLatin1Char('=')))
            --last;
        what = QStringLiteral("Setting ") + fields.at(last - 1) + QLatin1Char('.') + fields.mid(last).join(QLatin1Char(','));
        mark = mark
               || (fields.at(last - 1) == QLatin1String("OtherSettings")
                   && fields.at(last).section(QLatin1Char('='), 0, 0).section(QLatin1Char('('), 0, 0)
                          == QLatin1String("Mark"));
    }
    const QString peer = peerSfiLookup ? peerSfiLookup() : QString();
    const bool fromPeer = peer.isEmpty() || sfi == peer;
    const QString to = ReceivedText::excerpt(sfi);
    if (mark) {
        // A mark is of its moment: no setup of the box's brings it back.
        RateLimitedLog::instance()->report(
            QStringLiteral("Manual mark not acknowledged"), to,
            QStringLiteral("Manual mark sent to %1 was not acknowledged; it may not have been made").arg(to));
        // Only the box's failure is signalled, and no pairing follows for a mark. For other units
        // the log line is all that happens.
        if (fromPeer)
            emit textNotTakenByJunctionBox(text, sequence);
        return;
    }
    RateLimitedLog::instance()->report(
        QStringLiteral("Settings text not acknowledged"), to + QLatin1Char(' ') + ReceivedText::excerpt(what, 80),
        QStringLiteral("%1 sent to %2 was not acknowledged; it may not be in force there%3")
            .arg(ReceivedText::excerpt(what), to,
                 fromPeer ? QStringLiteral(", asking for its complete setup") : QString()));
    if (!fromPeer)
        return;
    emit textNotTakenByJunctionBox(text, sequence);
    requestPairing();
}

QList<QPair<const QObject *, QString>> SerializationController::walkOwnText(const QString &text, const QString &sfi, qint64 place,
                                          ReceivedOrder::Kind kind, quint64 sequence, qint64 from)
{
    const QStringList parts = text.split(QLatin1Char(','));
    AbstractDataClass *root = dataRoot();
    SetupSerializableClass *setup = root ? root->getSetupData() : nullptr;
    // Only texts headed exactly "Type_Setup" take a place in the order; one headed
    // "Type_SetupNoAck" does not. The empty list reads to callers as nothing in doubt.
    if (parts.size() < 2 || parts.first() != QLatin1String("Type_Setup") || !setup || text.contains(QLatin1String("Set_Mark")))
        return {};
    const ReceivedOrder placed(receivedOrder, sfi, place, kind, sequence, from);
    // A later single text of a setting withdraws the earlier ones from their
    // resends; the changes of the operator's the box takes out of order are
    // followed by their own answers.
    if (parts.at(1) == QLatin1String("SingleProperty")) {
        // The text is read again by the ordinary setup reader while placed is alive, and the
        // results are then taken from placed. So placed must be made before the reading and asked
        // after it.
        setup->deserializeSingleProperty(text);
        return placed.orderUnknown();
    }
    // The result is not tested: what matters here is what placed collected, not whether the whole
    // text could be read.
    setup->deserialize(text);
    // A whole text resent after a drop undoes a change sent after it.
    const QList<QPair<const QObject *, QString>> undone = placed.undone();
    for (const auto &setting : undone)
        emit ownTextUndone(setting.first, setting.second);
    if (!undone.isEmpty())
        ownChangesTakenOutOfOrder(undone.first().first->objectName() + QLatin1Char('.') + undone.first().second);
    return placed.orderUnknown();
}

void SerializationController::sentTextAcknowledged(QString sfi, QStringList sentences, qint64 place, quint64 sequence,
                                                   bool resent)
{
    // The empty test is needed besides isFromPairedBox, which would accept an unnamed sender
    // whenever no peer is named.
    if (sfi.isEmpty() || !isFromPairedBox(sfi))
        return;
    const QString text = NmeaParserClass::textOf(sentences);
    emit textTakenByJunctionBox(text, sequence);
    // The box holds this unit's change from its acknowledgement on: what the
    // box sent before it does not undo the change, what it sent after does.
    // A box acknowledges a resend of what it took before without taking it
    // again: then the change was taken anywhere since it first went out.
    const auto sentAfter = firstSentAfter.constFind(sequence);
    // From is the earliest point at which the box can have taken the text. Acknowledged at place
    // 70 on its first send it is 70; resent, and first sent when 64 was the highest place, it is
    // 64; resent with that entry forgotten it is 0, so the whole span is open. An unknown place
    // gives -1.
    const qint64 from = place < 0 ? -1 : !resent ? place : sentAfter != firstSentAfter.constEnd() ? *sentAfter : 0;
    // Must come after from is worked out, since removing the entry invalidates the iterator read
    // above.
    firstSentAfter.remove(sequence);
    QList<QPair<const QObject *, QString>> unknown;
    // Without a place the text cannot be ordered, so nothing is walked. The signals before and
    // after this still go out, the latter with -1.
    if (place >= 0)
        unknown = walkOwnText(text, sfi, place, ReceivedOrder::Kind::Own, sequence, from);
    emit textPlacedByJunctionBox(text, sequence, place, from, resent);
    if (unknown.isEmpty())
        return;
    emit ownTextOrderUnknown(sequence);
    notePairReason(QStringLiteral("%1 set %2 itself while this unit's change of it waited, sending new PAIR message...")
                       .arg(peerSfi(), unknown.first().first->objectName() + QLatin1Char('.') + unknown.first().second));
    requestPairing();
}

void SerializationController::sentTextRefused(QStringList sentences)
{
    // A refused text has no sequence number, as it was not sent; listeners have to recognise it by
    // its content.
    emit ownTextNotSent(NmeaParserClass::textOf(sentences));
}

void SerializationController::textSent(QStringList sentences, quint64 sequence)
{
    // Recorded at the first send because later texts of the box raise the highest place, and a
    // resend's acknowledgement needs the value from before them.
    firstSentAfter.insert(sequence, receivedOrder.highest(peerSfiLookup ? peerSfiLookup() : QString()));
    // The map is sorted by sequence, so its beginning is the oldest text. The 257th entry pushes
    // out the first, whose resent acknowledgement then falls back to a from of 0.
    while (firstSentAfter.size() > MaxTextsSentKept)
        firstSentAfter.erase(firstSentAfter.begin());
    const QString text = NmeaParserClass::textOf(sentences);
    // No place in the box's order exists yet, hence the empty SFI and place 0. The list returned
    // is not needed at this stage.
    walkOwnText(text, QString(), 0, ReceivedOrder::Kind::Sent, sequence);
    // The box applies texts in the order they come: an earlier value of the
    // setting resent after this one would undo it. A one-shot order stands alone.
    QStringList path;
    QString name;
    ExplicitWrite::settingOf(text, path, name);
    // Texts that give no setting name are left out, and so are orders and commands: two of those
    // to the same setting are two events, and the second must not cancel the first.
    if (!name.isEmpty() && !UnconfirmedChanges::OperatorChange::isOrderUnderWay()
        && !ExplicitWrite::isCommandText(text)) {
        const QString setting = text.section(QLatin1Char(','), 0, 0) + QLatin1Char(',') + path.join(QLatin1Char(','))
                                + QLatin1Char(',') + name;
        // A setting not sent before gives 0, which stands for no earlier text; sequence numbers
        // must therefore start above 0. The new number is stored before the signal, so a slot that
        // sends again finds it in place.
        const quint64 earlier = lastOwnTextOf.value(setting);
        lastOwnTextOf.insert(setting, sequence);
        if (earlier != 0)
            emit ownTextWithdrawn(earlier);
    }
    emit ownTextSent(text, sequence);
}

void SerializationController::ownChangesTakenOutOfOrder(const QString &what)
{
    notePairReason(QStringLiteral("%1 took changes of %2 in an order that leaves its value unknown, sending new PAIR "
                                  "message...")
                       .arg(peerSfi(), ReceivedText::excerpt(what)));
    requestPairing();
}

void SerializationController::sentTextUnanswered(const QString &what)
{
    notePairReason(QStringLiteral("No answer from %1 to %2, sending new PAIR message...")
                       .arg(peerSfi(), ReceivedText::excerpt(what)));
    requestPairing();
}

void SerializationController::acknowledgedTextLost(QString source_sfi)
{
    // Only the junction box's own setup can stand in for what it sent; one
    // already asked for brings it (and if it does not come, the link rule
    // asks again).
    const QString peer = peerSfiLookup ? peerSfiLookup() : QString();
    // An empty source counts as the box. When a setup is already awaited, a further PAIR would
    // bring nothing more.
    if ((!peer.isEmpty() && !source_sfi.isEmpty() && source_sfi != peer) || pairingUnanswered)
        return;
    notePairReason(QStringLiteral("Settings acknowledged to %1 were lost, sending new PAIR message...")
                       .arg(ReceivedText::excerpt(source_sfi.isEmpty() ? peerSfi() : source_sfi)));
    requestPairing();
}

// Keeps only the first reason until it is written; later ones are counted. It sends nothing, so it
// has to be followed by requestPairing, directly or through timerTimeout.
void SerializationController::notePairReason(const QString &reason)
{
    // The PAIR handler sends at most one a second; a peer whose texts fail as
    // fast as they come must not write a line for each.
    if (pendingPairReason.isEmpty())
        pendingPairReason = reason;
    else
        ++joinedPairRequests;
}

void SerializationController::failedSetupStep(const QString &reason, const QString &cause)
{
    notePairReason(reason);
    linkLossCause = cause;
    // Set to the limit so that the increment in timerTimeout goes past it at once: 10 becomes 11.
    // The cause is stored beforehand because the log line is written in that call.
    silentTicks = SilentTickLimit;
    timerTimeout();
}

void SerializationController::timerTimeout()
{
    // Ticks 1 to 10 are tolerated and the 11th goes on to the loss branch below. The second count,
    // inside, runs only while a pairing is unanswered on an accepted setup, and starts anew
    // whenever a PAIR goes out.
    if (++silentTicks <= SilentTickLimit) {
        // The setup of a pairing that does not come is asked for again; the
        // texts that keep coming keep the link.
        if (pairingUnanswered && completeSetupAccepted && ++unansweredTicks > SilentTickLimit) {
            unansweredTicks = 0;
            RateLimitedLog::instance()->report(
                QStringLiteral("No setup since the unit paired again"), peerSfi(),
                QStringLiteral("No complete setup from %1 since the unit paired again, sending new PAIR message...")
                    .arg(peerSfi()));
            requestPairing();
        }
        return;
    }
    // Entered once per loss. While the link stays lost, later rounds skip it and only ask for
    // pairing again, every 11 ticks.
    if (linkOk) {
        logLink("lost", !linkLossCause.isEmpty() ? linkLossCause
                        : completeSetupAccepted  ? SilenceCause
                                                 : NoSetupCause);
        emit commsToTH35StateChanged(false);
        AbstractDataClass *root = dataRoot();
        if (RuntimeSerializableClass *runtime = root ? root->getRuntimeData() : nullptr) {
            // The values are marked invalid before the signals are sent, so whoever reads a
            // property on its notification already sees it as invalid.
            runtime->setAllPropertiesValid(false);
            runtime->emitAllPropertyNotifySignals();
        }
        linkOk = false;
        completeSetupAccepted = false;
    }
    // Cleared even if the link was lost already, or the cause of one failed setup would be given
    // for a later loss through silence.
    linkLossCause.clear();
    requestPairing();
    // A full count has to pass before the next request, which gives the box time to answer.
    silentTicks = 0;
}

void SerializationController::requestPairing()
{
    QObject *handler = pairHandlerLookup ? pairHandlerLookup() : nullptr;
    if (handler && pairRequestSender) {
        // The reason stays pending here; setConnectingToJb writes it when the handler really
        // sends. A handler that holds the request back therefore loses no reason.
        pairRequestSender(handler);
    } else if (!pendingPairReason.isEmpty()) {
        // No PAIR goes out to say it.
        RateLimitedLog::instance()->report(pendingPairReason, peerSfi(), pendingPairReason);
        pendingPairReason.clear();
        joinedPairRequests = 0;
    }
}

void SerializationController::setConnectingToJb()
{
    // A PAIR sent for whatever reason starts a new connection, so the next complete setup that
    // applies is reported with true.
    newConnection = true;
    receivedOrder.pairingAgain();
    pairedAfter = receivedOrder.highest(peerSfiLookup ? peerSfiLookup() : QString());
    // Any PAIR serves a refused setup, even one asked for on other grounds. The limit is taken now
    // and not at the refusal, so that texts the box sent in between are not mistaken for its
    // answer.
    if (refusedSetupPairDue) {
        refusedSetupPairDue = false;
        wholeAnswerDue = true;
        answerAfter = receivedOrder.highest(refusedSetupSource);
    }
    // The silence count runs on: pairing is no sign of the junction box.
    pairingUnanswered = true;
    unansweredTicks = 0;
    if (pendingPairReason.isEmpty())
        return;
    // Three requests before one PAIR give the first reason followed by "(2 more requests joined
    // it)".
    QString line = pendingPairReason;
    if (joinedPairRequests > 0)
        line += QStringLiteral(" (%1 more requests joined it)").arg(joinedPairRequests);
    // A stranger under the junction box's SFI can make the unit pair every
    // second: each reason is a kind of its own, its counts not telling kinds apart.
    QString kind = pendingPairReason;
    // Digits are levelled so that changing counts do not make new kinds: "3 value(s)" and "5
    // value(s)" both become "N value(s)". The line itself keeps its real numbers.
    for (QChar &c : kind) {
        if (c.isDigit())
            c = QLatin1Char('N');
    }
    RateLimitedLog::instance()->report(kind, peerSfi(), line);
    pendingPairReason.clear();
    joinedPairRequests = 0;
}

void SerializationController::setRuntimeValue(const char *name, const QVariant &value)
{
    AbstractDataClass *root = dataRoot();
    if (RuntimeSerializableClass *runtime = root ? root->getRuntimeData() : nullptr)
        runtime->setProperty(name, value);
}

void SerializationController::sendOtherSetting(const char *name, const QVariant &value)
{
    SerializableClass *other = otherSettings();
    if (!other)
        return;
    // The property is set first because serializeSingleProperty is given only the name and takes
    // the value from the object.
    other->setProperty(name, value);
    other->serializeSingleProperty(QString::fromLatin1(name));
}

void SerializationController::utcAndLocaDatelTimeUpdated()
{
    const ZdaData *zda = NmeaData::getInstance()->zdaData();
    // Without a valid ZDA time nothing is touched; utcTimeUpdated then covers the time from the
    // position sentence.
    if (!zda->getUtc()->isValid())
        return;
    // Date and zone are judged apart from the time: both are needed for local time, and if either
    // is missing only UTC is set, with dateValid telling the clock whether the date counts.
    const bool dateValid = zda->getYear()->isValid() && zda->getMonth()->isValid() && zda->getDay()->isValid();
    const bool zoneValid = zda->getLocalHoursOffset()->isValid() && zda->getLocalMinutesOffset()->isValid();

    bool localChanged = false;
    bool utcChanged = false;
    bool zoneStep = false;
    bool checkStep = true;
    if (zoneValid && dateValid) {
        const QDateTime local = zda->toLocalDateTime();
        // A day the calendar does not have must not move the clock.
        if (!local.isValid()) {
            qDebug() << "ZDA date, time or zone does not exist, clock not set";
            return;
        }
        qDebug() << "Local and UTC are valid";
        // The branches below pick the first thing that is new: local time becoming valid, a
        // changed or first local time, UTC becoming valid, or the first UTC. If none applies, the
        // sentence brought no news and the method returns.
        localChanged = ApplicationClock::setUtcAndLocal(local);
        if (!ApplicationClock::isLocalTimeValid()) {
            ApplicationClock::setLocalTimeValid(true);
            localChanged = true;
            zoneStep = true;
        } else if (localChanged || firstLocalUpdate) {
            zoneStep = true;
        } else if (!ApplicationClock::isUtcValid()) {
            ApplicationClock::setUtcValid(true);
            checkStep = false;
        } else if (firstUtcUpdate) {
            checkStep = false;
        } else {
            return;
        }
        // The offset is written even when the clock itself did not move. In that case the check
        // further down may still end the method before UtcDateTime is written.
        if (zoneStep) {
            firstLocalUpdate = false;
            setRuntimeValue("UtcToLocalDateTimeSecsOffset", ApplicationClock::localOffsetSecs());
            utcChanged = false;
        }
    } else {
        const QDateTime utc = zda->toDateTime();
        if (!utc.isValid()) {
            qDebug() << "ZDA date, time or zone does not exist, clock not set";
            return;
        }
        // Reached also when the zone is known but the date is not; local validity is left as it
        // was.
        utcChanged = ApplicationClock::setUtc(utc, dateValid);
        qDebug() << "Only UTC is valid";
        localChanged = false;
    }

    if (checkStep) {
        if (ApplicationClock::isUtcValid()) {
            // With UTC already valid, only a change or the first update passes, so repeated
            // identical times do not send settings each time. A UTC not yet valid is made valid
            // and passed on even if unchanged.
            if (!localChanged && !utcChanged && !firstUtcUpdate)
                return;
        } else {
            ApplicationClock::setUtcValid(true);
        }
    }

    firstUtcUpdate = false;
    const QString now = ApplicationClock::currentUtc().toString(Qt::ISODate);
    setRuntimeValue("UtcDateTime", now);
    qDebug().noquote() << QStringLiteral("utcAndLocaDatelTimeUpdated - time changed: ") + now;
    SerializableClass *other = otherSettings();
    if (!other)
        return;
    // The counter is read from the object and raised by one, an unset property counting as 0, and
    // is sent only if the clock already reports a received time.
    if (ApplicationClock::isTimeReceived())
        sendOtherSetting("DateTimeReceivedCounter", other->property("DateTimeReceivedCounter").toInt() + 1);
    sendOtherSetting("TimeReceived", 1);
}

void SerializationController::utcTimeUpdated()
{
    const ValidatedFloatProperty *position = NmeaData::getInstance()->getUtcOfPosition();
    // ZDA takes precedence: while it has a valid UTC, the time of the position is ignored, so the
    // two sources do not set the clock in turn.
    if (!position->isValid() || NmeaData::getInstance()->zdaData()->getUtc()->isValid())
        return;
    const qint64 hhmmss = qint64(position->value());
    // The number is read as hhmmss with fractions cut off: 123519.4 gives 123519, split into 12,
    // 35 and 19. A number such as 246000 makes no valid QTime and is refused below.
    const QTime time(int(hhmmss / 10000), int((hhmmss % 10000) / 100), int(hhmmss % 100), 0);
    if (!time.isValid()) {
        qDebug() << "Position UTC is not a time of day, clock not set";
        return;
    }
    QDateTime utc = ApplicationClock::currentUtc();
    // The position carries no date, so the clock's own date is kept and setUtc is told that the
    // date is not valid.
    utc.setTime(time);

    const bool changed = ApplicationClock::setUtc(utc, false);
    // The first valid time is passed on even if the clock did not change; after that only a change
    // is.
    if (!ApplicationClock::isUtcValid())
        ApplicationClock::setUtcValid(true);
    else if (!changed)
        return;

    const QString text = utc.toString(Qt::ISODate);
    setRuntimeValue("UtcDateTime", text);
    qDebug().noquote() << QStringLiteral("utcTimeUpdated - time changed: ") + text;
    SerializableClass *other = otherSettings();
    if (!other)
        return;
    sendOtherSetting("TimeReceived", 1);
    if (ApplicationClock::isTimeReceived())
        sendOtherSetting("DateTimeReceivedCounter", other->property("DateTimeReceivedCounter").toInt() + 1);
}

void SerializationController::updateRuntimeInfoTime()
{
}

void SerializationController::utcTimeReceivedFromNmea()
{
    // Without an evaluator the arrival of a time has no effect here. The pointer is tested on each
    // call because setTimeoutEvaluator may set or clear it at any point.
    if (timeoutEvaluator)
        timeoutEvaluator->evaluateCondition(true);
}
