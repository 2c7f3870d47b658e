#include "settings/unconfirmedchanges.h"

#include "app/applicationclock.h"
#include "app/ratelimitedlog.h"
#include "app/shownclock.h"
#include "app/systeminformation.h"
#include "settings/explicitwrite.h"
#include "settings/serializationcontroller.h"
#include "settings/setupserializableclass.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {
thread_local const UnconfirmedChanges::OperatorChange *g_operatorChange = nullptr;

const QString ConfirmedLateLine = QStringLiteral("Confirmed late by the junction box, in force: ");
}

UnconfirmedChanges::OperatorChange::OperatorChange(const QString &description, Kind kind)
    : m_outer(g_operatorChange)
    , m_description(description)
    , m_kind(kind)
{
    g_operatorChange = this;
}

UnconfirmedChanges::OperatorChange::~OperatorChange()
{
    g_operatorChange = m_outer;
}

bool UnconfirmedChanges::OperatorChange::isOrderUnderWay()
{
    return g_operatorChange && (g_operatorChange->m_kind == Order || g_operatorChange->m_kind == Mark);
}

UnconfirmedChanges *UnconfirmedChanges::instance()
{
    static UnconfirmedChanges *const changes = new UnconfirmedChanges();
    return changes;
}

UnconfirmedChanges::UnconfirmedChanges(QObject *parent)
    : QObject(parent)
    , m_clock(&ApplicationClock::monotonicMs)
{
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &UnconfirmedChanges::tick);
    // The texts received with the setup are taken before the timer's turn.
    m_setupSettle.setSingleShot(true);
    m_setupSettle.setInterval(0);
    connect(&m_setupSettle, &QTimer::timeout, this, &UnconfirmedChanges::setupSettled);
    SerializationController *link = SerializationController::getInstance();
    connect(link, &SerializationController::ownTextSent, this, &UnconfirmedChanges::textOut);
    connect(link, &SerializationController::ownTextNotSent, this, &UnconfirmedChanges::notSent);
    connect(link, &SerializationController::textPlacedByJunctionBox, this,
            [this](const QString &, quint64 sequence, qint64 place, qint64 from, bool resent) {
                taken(sequence, place, from, resent);
            });
    connect(link, &SerializationController::ownTextOrderUnknown, this, &UnconfirmedChanges::orderUnknown);
    connect(link, &SerializationController::textNotTakenByJunctionBox, this,
            [this](const QString &, quint64 sequence) { notTaken(sequence); });
    connect(link, &SerializationController::manualMarkMadeByJunctionBox, this, &UnconfirmedChanges::markMade);
    connect(link, &SerializationController::markOrderOfAnotherUnitHeard, this,
            &UnconfirmedChanges::anotherPanelsMarkOrder);
    connect(link, &SerializationController::ownTextUndone, this, [this](const QObject *object, const QString &name) {
        const auto confirmed = m_confirmed.constFind(qMakePair(object, name));
        if (confirmed != m_confirmed.constEnd())
            doubt(confirmed->change);
    });
    connect(link, &SerializationController::junctionBoxSetupPlaced, this, [this](qint64 place) {
        m_setupPlace = place < 0 || m_setupPlace < 0 ? place : qMax(m_setupPlace, place);
    });
    connect(link, &SerializationController::finishedDeserializingCompleteSetup, this, &UnconfirmedChanges::setupApplied);
    connect(link, &SerializationController::settingsTextOfJunctionBoxApplied, this,
            &UnconfirmedChanges::boxTextApplied);
    connect(ShownClock::instance(), &ShownClock::changed, this, &UnconfirmedChanges::retell);
}

QString UnconfirmedChanges::markName(qint64 monotonicMs)
{
    const ApplicationClock::StatusClockTime shown =
        ApplicationClock::asStatusClock(ApplicationClock::recordUtcAt(monotonicMs));
    QString name = QStringLiteral("Mark of ") + shown.time.toString(QStringLiteral("hh:mm:ss"));
    if (!shown.zone.isEmpty())
        name += QLatin1Char(' ') + shown.zone;
    return name;
}

int UnconfirmedChanges::shownZoneSecs(qint64 monotonicMs)
{
    return ApplicationClock::asStatusClock(ApplicationClock::sourceUtcAt(monotonicMs)).time.offsetFromUtc();
}

std::optional<qint64> UnconfirmedChanges::namedSecond(const QDateTime &madeAt, int zoneSecs) const
{
    // The date read as UTC: the box's clock read this in a zone so far east.
    // Its readings lie whole zones apart, and the box sends a mark as it
    // makes it: of those its clock has come to, the latest is the one it
    // dated in. Each reading taken alike would name the moment a zone's
    // offset earlier too, a press an hour before.
    const qint64 named = madeAt.toMSecsSinceEpoch();
    const qint64 now = m_clock();
    const int zones[] = {zoneSecs, shownZoneSecs(now), 0};
    std::optional<qint64> latest;
    for (const int zone : zones) {
        const qint64 from = named - qint64(zone) * 1000;
        if (latest && from <= *latest)
            continue;
        if (ApplicationClock::firstInstantSourceRead(std::numeric_limits<qint64>::min() / 4,
                                                     now + MarkClockToleranceMs, from, from + 1000))
            latest = from;
    }
    return latest;
}

std::optional<qint64> UnconfirmedChanges::madeWithin(const QDateTime &madeAt, qint64 fromMs, qint64 toMs,
                                                     int zoneSecs) const
{
    const std::optional<qint64> from = namedSecond(madeAt, zoneSecs);
    if (!from)
        return std::nullopt;
    // The box dates by the second: the mark was made within the second named.
    return ApplicationClock::firstInstantSourceRead(fromMs, toMs, *from, *from + 1000);
}

QString UnconfirmedChanges::nameOf(const Change &change)
{
    if (change.kind != Mark || change.pressedMs == 0)
        return change.description;
    // One mark, one name, once said; till then by the clock shown now.
    return change.saidNotMade.isEmpty() ? markName(change.pressedMs) : change.saidNotMade;
}

bool UnconfirmedChanges::refuses(const QObject *object, const QString &description, qint64 markPressedMs)
{
    if (!SystemInformation::getInstance()->softwareIsCu || !qobject_cast<const SetupSerializableClass *>(object))
        return false;
    if (!SerializationController::getInstance()->isCommsToTH35Ok()) {
        if (markPressedMs != 0)
            noteNamed(markPressedMs, description);
        RateLimitedLog::instance()->report(QStringLiteral("Change refused, link lost"), description,
                                           QStringLiteral("Not changed while the link to the junction box is lost: ")
                                               + description);
        emit refused(description);
        return true;
    }
    if (!m_room || m_room())
        return false;
    RateLimitedLog::instance()->report(
        QStringLiteral("Change refused, too many wait"), description,
        QStringLiteral("Not changed while too many changes wait for the junction box's answer: ") + description);
    if (markPressedMs != 0)
        noteNamed(markPressedMs, description);
    emit refusedWhileBusy(description);
    return true;
}

void UnconfirmedChanges::sending(SetupSerializableClass *object, const QString &name, const QString &text)
{
    const OperatorChange *change = g_operatorChange;
    if (!change || !SystemInformation::getInstance()->softwareIsCu)
        return;
    Change sent;
    sent.object = object;
    sent.key = qMakePair(static_cast<const QObject *>(object), name);
    sent.name = name;
    sent.text = text;
    sent.description = change->m_description;
    sent.kind = change->m_kind;
    sent.order = ++m_orders;
    if (sent.kind == Mark) {
        sent.pressedMs = m_clock();
        sent.zoneSecs = shownZoneSecs(sent.pressedMs);
        sent.marksBefore = m_marksCounted;
    } else {
        for (const Change &out : qAsConst(m_waiting)) {
            if (out.key == sent.key && valueOf(out) != valueOf(sent))
                sent.earlierOut.append(out.order);
        }
    }
    m_lastOrder.insert(sent.key, sent.order);
    m_waiting.append(sent);
    if (!m_tick.isActive())
        m_tick.start();
    if (sent.kind == AwaitedSetting)
        emit awaiting(sent.description);
}

void UnconfirmedChanges::textOut(const QString &text, quint64 sequence)
{
    // The text of the change just made goes out now, under the count its
    // answers will name.
    for (int i = int(m_waiting.size()) - 1; i >= 0; --i) {
        Change &change = m_waiting[i];
        if (change.sequence == 0 && change.text == text) {
            change.sequence = sequence;
            return;
        }
    }
}

void UnconfirmedChanges::notSent(const QString &text)
{
    for (int i = int(m_waiting.size()) - 1; i >= 0; --i) {
        if (m_waiting.at(i).sequence != 0 || m_waiting.at(i).text != text)
            continue;
        const Change change = m_waiting.takeAt(i);
        if (m_waiting.isEmpty())
            m_tick.stop();
        // Never sent: the setting's last change is the one before it.
        quint64 before = m_confirmed.value(change.key).change.order;
        for (const QList<Change> *changes : {&m_waiting, &m_givenUp}) {
            for (const Change &other : *changes) {
                if (other.key == change.key)
                    before = qMax(before, other.order);
            }
        }
        if (before == 0)
            m_lastOrder.remove(change.key);
        else
            m_lastOrder.insert(change.key, before);
        if (isValue(change) && change.object && !ExplicitWrite::isCommand(change.object, change.name))
            change.object->putBackInForce(change.name);
        if (change.kind == Mark)
            noteNamed(change.pressedMs, nameOf(change));
        emit refusedWhileBusy(nameOf(change));
        return;
    }
}

int UnconfirmedChanges::indexOf(const QList<Change> &changes, quint64 sequence)
{
    if (sequence == 0)
        return -1;
    for (int i = 0; i < changes.size(); ++i) {
        if (changes.at(i).sequence == sequence)
            return i;
    }
    return -1;
}

bool UnconfirmedChanges::isLatest(const Change &change) const
{
    return !isValue(change) || m_lastOrder.value(change.key) == change.order;
}

void UnconfirmedChanges::taken(quint64 sequence, qint64 place, qint64 from, bool resent)
{
    int index = indexOf(m_credited, sequence);
    if (index >= 0) {
        const Change change = m_credited.takeAt(index);
        if (!resent) {
            // Taken at its first arrival: its own mark comes behind this
            // acknowledgement, so the one it was counted made on was another's.
            for (MarkMade &made : m_marksMade) {
                if (made.order == change.order && !made.acknowledged)
                    made.order = 0;
            }
            markAcknowledged(change, false, false);
            return;
        }
        // Counted made on the box's mark before: that mark was its own.
        for (MarkMade &made : m_marksMade) {
            if (made.order == change.order)
                made.acknowledged = true;
        }
        return;
    }
    index = indexOf(m_waiting, sequence);
    if (index >= 0) {
        const Change change = m_waiting.takeAt(index);
        if (m_waiting.isEmpty())
            m_tick.stop();
        if (isValue(change)) {
            const quint64 since = m_confirmed.value(change.key).change.order;
            const bool inDoubt = valueTaken(change, place, from);
            if (!inDoubt && isLatest(change) && change.object
                && change.object->holdsInForce(change.name, valueOf(change)))
                madeAgain(change, since);
        }
        // An awaited value shows once the box has it, also while the same
        // change made again waits: that one shows nothing meanwhile.
        if (change.kind == AwaitedSetting && change.object
            && change.object->holdsInForce(change.name, valueOf(change)))
            change.object->putBackInForce(change.name);
        if (change.kind == Mark)
            markAcknowledged(change, false, resent);
        emit confirmed(nameOf(change));
        return;
    }
    index = indexOf(m_givenUp, sequence);
    if (index < 0)
        return;
    // The box acted on it: the dispatcher has written it again, unless the
    // box set the setting since or a later change of the operator's holds it.
    const Change change = m_givenUp.takeAt(index);
    if (change.kind == Mark) {
        markAcknowledged(change, true, resent);
        return;
    }
    if (change.kind == Order) {
        if (!change.saidNotMade.isEmpty())
            sayMadeAfterAll(change, ConfirmedLateLine);
        return;
    }
    const bool made = change.object && change.object->holdsInForce(change.name, valueOf(change));
    const bool inDoubt = valueTaken(change, place, from);
    // Only the last value given is said: an earlier one was never what the crew meant to end on.
    if (made && !inDoubt && (isLatest(change) || isLatestValue(change)) && !change.saidNotMade.isEmpty())
        sayMadeAfterAll(change, ConfirmedLateLine);
}

bool UnconfirmedChanges::valueTaken(const Change &change, qint64 place, qint64 from)
{
    // A later change of another value that is out now may reach the box
    // before this one, which then undoes it.
    for (QList<Change> *changes : {&m_waiting, &m_givenUp}) {
        for (Change &later : *changes) {
            if (later.key == change.key && later.order > change.order && later.sequence != 0
                && valueOf(later) != valueOf(change))
                later.earlierTakenAt = qMax(later.earlierTakenAt, place < 0 ? Unplaced : place);
        }
    }
    const auto confirmed = m_confirmed.constFind(change.key);
    if (confirmed != m_confirmed.constEnd() && confirmed->change.order > change.order) {
        // A later change was acknowledged first. Taken before the box can
        // have taken that one, this one changed nothing there; after it, it
        // undid it in a box that applies what comes in order; where the order
        // is not known either, the box's setup tells.
        if (place >= 0 && confirmed->from >= 0 && place < confirmed->from)
            return false;
        doubt(confirmed->change);
        SerializationController::getInstance()->ownChangesTakenOutOfOrder(confirmed->change.description);
        return false;
    }
    m_confirmed.insert(change.key, {change, place, from});
    // An earlier change acknowledged where the box may have taken it after
    // this one, whose own answer came only now, a resend's or overtaken on
    // its way; or, this one's a resend's, an earlier one still unanswered,
    // which the box may have taken after it and answered unheard, as across
    // a short drop. Which it holds, its setup tells.
    bool unknown = change.earlierTakenAt >= 0 && (from < 0 || change.earlierTakenAt > from);
    for (int i = 0; !unknown && (from < 0 || from < place) && i < change.earlierOut.size(); ++i)
        unknown = isUnanswered(change.earlierOut.at(i));
    if (unknown) {
        doubtTaken(change);
        SerializationController::getInstance()->ownChangesTakenOutOfOrder(change.description);
        return true;
    }
    if (isLatest(change) || isWaiting(change.key))
        return false;
    // Every later change of the setting was given up: the box holds this
    // one, or a later one it took after it, which its setup shows.
    if (change.object && change.object->holdsInForce(change.name, valueOf(change)))
        change.object->putBackInForce(change.name);
    QString latest;
    for (Change &given : m_givenUp) {
        if (given.key == change.key && given.order > change.order) {
            given.settled = false;
            latest = given.description;
        }
    }
    SerializationController::getInstance()->ownChangesTakenOutOfOrder(latest.isEmpty() ? change.description : latest);
    return false;
}

void UnconfirmedChanges::orderUnknown(quint64 sequence)
{
    // Taken as the last of its setting: the box's setup, asked for, shows
    // whether it holds; one that does not is said not made, and one said
    // not made already that does is said made after all.
    for (const Confirmed &confirmed : qAsConst(m_confirmed)) {
        if (confirmed.change.sequence != sequence)
            continue;
        doubtTaken(confirmed.change);
        return;
    }
}

void UnconfirmedChanges::doubtTaken(const Change &change)
{
    if (change.saidNotMade.isEmpty()) {
        doubt(change);
        return;
    }
    const qint64 heard = SerializationController::getInstance()->highestPlaceOfJunctionBox();
    for (Change &given : m_givenUp) {
        if (given.order == change.order) {
            given.settled = false;
            given.doubtedAfter = qMax(given.doubtedAfter, heard);
            return;
        }
    }
    Change said = change;
    said.settled = false;
    said.doubtedAfter = qMax(said.doubtedAfter, heard);
    keepGivenUp(said);
}

void UnconfirmedChanges::doubt(const Change &change)
{
    const qint64 heard = SerializationController::getInstance()->highestPlaceOfJunctionBox();
    for (Change &doubted : m_doubted) {
        if (doubted.order == change.order) {
            doubted.doubtedAfter = qMax(doubted.doubtedAfter, heard);
            return;
        }
    }
    if (m_doubted.size() < MaxGivenUp) {
        m_doubted.append(change);
        m_doubted.last().doubtedAfter = heard;
    }
}

void UnconfirmedChanges::notTaken(quint64 sequence)
{
    const int credited = indexOf(m_credited, sequence);
    if (credited >= 0)
        m_credited[credited].sentUntilMs = m_clock();
    const int index = indexOf(m_waiting, sequence);
    if (index < 0)
        return;
    Change change = m_waiting.takeAt(index);
    if (m_waiting.isEmpty())
        m_tick.stop();
    change.sentUntilMs = m_clock();
    giveUp(change);
}

UnconfirmedChanges::Fit UnconfirmedChanges::fit(const Change &order, const QDateTime &madeAt) const
{
    // A mark that names no time may be anyone's.
    if (!madeAt.isValid())
        return Fit::Resend;
    const qint64 sentUntil = order.sentUntilMs != 0 ? order.sentUntilMs : m_clock();
    const std::optional<qint64> made = madeWithin(madeAt, order.pressedMs - MarkClockToleranceMs,
                                                  sentUntil + MarkClockToleranceMs, order.zoneSecs);
    if (!made)
        return Fit::None;
    return *made <= order.pressedMs + MarkClockToleranceMs ? Fit::FirstSend : Fit::Resend;
}

bool UnconfirmedChanges::mayBeAnotherPanels(const QDateTime &madeAt) const
{
    for (const HeardOrder &order : m_heardOrders) {
        if (madeWithin(madeAt, order.firstMs - MarkClockToleranceMs, order.lastMs + MarkClockToleranceMs,
                       order.zoneSecs))
            return true;
    }
    return false;
}

void UnconfirmedChanges::anotherPanelsMarkOrder(const QString &source, const QString &messageTag)
{
    const qint64 now = m_clock();
    const int zone = shownZoneSecs(now);
    for (HeardOrder &order : m_heardOrders) {
        // A resend is the same order; a message tag comes round again long after.
        const bool resend =
            order.source == source && order.messageTag == messageTag && now - order.lastMs <= DeadlineTicks * 1000;
        // Orders heard so close together that what each may account for
        // meets make one span: a flood of them from many senders never
        // pushes out the ones heard before it.
        const bool meets = order.zoneSecs == zone && now - order.lastMs <= 2 * MarkClockToleranceMs;
        if (resend || meets) {
            order.lastMs = now;
            heardTooLate(order);
            return;
        }
    }
    m_heardOrders.append({source, messageTag, now, now, zone});
    while (m_heardOrders.size() > MaxGivenUp)
        m_heardOrders.removeFirst();
    heardTooLate(m_heardOrders.constLast());
}

void UnconfirmedChanges::heardTooLate(const HeardOrder &order)
{
    // Heard only after the box's mark of it, as a resend whose first send
    // this unit missed: a press counted made on that mark alone may be
    // counted so no longer. Its own acknowledgement still makes it.
    for (int i = 0; i < m_credited.size();) {
        const Change &change = m_credited.at(i);
        bool anothers = false;
        for (const MarkMade &made : qAsConst(m_marksMade)) {
            if (made.order == change.order && !made.acknowledged
                && madeWithin(made.madeAt, order.firstMs - MarkClockToleranceMs, order.lastMs + MarkClockToleranceMs,
                              order.zoneSecs))
                anothers = true;
        }
        if (!anothers) {
            ++i;
            continue;
        }
        for (MarkMade &made : m_marksMade) {
            if (made.order == change.order && !made.acknowledged)
                made.order = 0;
        }
        Change withdrawn = m_credited.takeAt(i);
        if (withdrawn.sentUntilMs != 0) {
            giveUp(withdrawn);
            continue;
        }
        m_waiting.append(withdrawn);
        if (!m_tick.isActive())
            m_tick.start();
    }
}

void UnconfirmedChanges::markMade(const QDateTime &madeAt)
{
    const quint64 number = ++m_marksCounted;
    // An acknowledged order whose own mark it may be accounts for it first;
    // one taken at its first send, a mark made then. One that names no
    // moment may be anyone's: the order waits for its own, which would
    // else be left to make a press it names.
    for (int i = 0; madeAt.isValid() && i < m_marksAcknowledged.size(); ++i) {
        const Change &acknowledged = m_marksAcknowledged.at(i);
        const Fit each = fit(acknowledged, madeAt);
        if (each == Fit::None || (acknowledged.takenAtFirstSend && each != Fit::FirstSend))
            continue;
        noteMark(number, m_marksAcknowledged.takeAt(i).order, true, madeAt);
        return;
    }
    // Else it counts an order made whose acknowledgements were all lost,
    // where the box made it as it took the order's first send and no other
    // order not answered may be its: else it may be another panel's, or
    // made on a resend of an order that then was not its first, and counts
    // for none of them.
    int waiting = -1;
    int givenUp = -1;
    int fits = 0;
    Fit found = Fit::None;
    for (const QList<Change> *changes : {&m_waiting, &m_givenUp}) {
        for (int i = 0; i < changes->size(); ++i) {
            const Change &change = changes->at(i);
            if (change.kind != Mark)
                continue;
            const Fit each = fit(change, madeAt);
            if (each == Fit::None)
                continue;
            ++fits;
            found = each;
            (changes == &m_waiting ? waiting : givenUp) = i;
        }
    }
    // Another panel's order heard as the box made it may account for it too.
    if (fits != 1 || found != Fit::FirstSend || mayBeAnotherPanels(madeAt)) {
        if (fits > 0)
            RateLimitedLog::instance()->report(
                QStringLiteral("Mark of the junction box not told"), QStringLiteral("marks"),
                QStringLiteral("A mark of the junction box's at %1 may be another panel's: counted for no mark pressed "
                               "here")
                    .arg(madeAt.isValid() ? madeAt.toString(QStringLiteral("hh:mm:ss")) : QStringLiteral("no time")));
        noteMark(number, 0, false, madeAt);
        return;
    }
    if (waiting >= 0) {
        const Change change = m_waiting.takeAt(waiting);
        if (m_waiting.isEmpty())
            m_tick.stop();
        credit(change, number, madeAt);
        emit confirmed(nameOf(change));
        return;
    }
    const Change change = m_givenUp.takeAt(givenUp);
    credit(change, number, madeAt);
    if (!change.saidNotMade.isEmpty())
        sayMadeAfterAll(change, QStringLiteral("Made by the junction box after all: "));
}

bool UnconfirmedChanges::claimsMarkLeft(const Change &change)
{
    // As it came, another order waiting or given up might have been its;
    // that one since answered by its own acknowledgement, whose mark comes
    // behind it, or given up by now, this order may be the only one left.
    for (MarkMade &made : m_marksMade) {
        if (made.number <= change.marksBefore || made.order != 0 || !made.madeAt.isValid()
            || fit(change, made.madeAt) != Fit::FirstSend || mayBeAnotherPanels(made.madeAt))
            continue;
        bool alone = true;
        for (const QList<Change> *changes : {&m_waiting, &m_givenUp}) {
            for (const Change &other : *changes) {
                if (other.kind == Mark && other.order != change.order && fit(other, made.madeAt) != Fit::None)
                    alone = false;
            }
        }
        if (!alone)
            continue;
        made.order = change.order;
        m_credited.append(change);
        while (m_credited.size() > MaxGivenUp)
            m_credited.removeFirst();
        emit confirmed(nameOf(change));
        return true;
    }
    return false;
}

void UnconfirmedChanges::credit(const Change &change, quint64 mark, const QDateTime &madeAt)
{
    noteMark(mark, change.order, false, madeAt);
    m_credited.append(change);
    while (m_credited.size() > MaxGivenUp)
        m_credited.removeFirst();
}

void UnconfirmedChanges::noteMark(quint64 mark, quint64 order, bool acknowledged, const QDateTime &madeAt)
{
    m_marksMade.append({mark, order, acknowledged, madeAt});
    while (m_marksMade.size() > MaxGivenUp)
        m_marksMade.removeFirst();
}

void UnconfirmedChanges::markAcknowledged(Change change, bool late, bool resent)
{
    if (change.sentUntilMs == 0)
        change.sentUntilMs = m_clock();
    change.takenAtFirstSend = !resent;
    if (late && !change.saidNotMade.isEmpty())
        sayMadeAfterAll(change, ConfirmedLateLine);
    if (resent) {
        // The box took it at an earlier arrival, whose acknowledgement was
        // lost: its mark may have come since it went out, dated within its
        // sends and counted for no order, since it might have been another's.
        for (MarkMade &made : m_marksMade) {
            if (made.number > change.marksBefore && made.order == 0 && fit(change, made.madeAt) != Fit::None) {
                made.order = change.order;
                made.acknowledged = true;
                return;
            }
        }
    }
    auto at = m_marksAcknowledged.begin();
    while (at != m_marksAcknowledged.end() && at->order < change.order)
        ++at;
    m_marksAcknowledged.insert(at, change);
    while (m_marksAcknowledged.size() > MaxGivenUp)
        m_marksAcknowledged.removeFirst();
}

void UnconfirmedChanges::sayMadeAfterAll(const Change &change, const QString &why)
{
    const QString name = nameOf(change);
    if (change.kind == Mark)
        noteNamed(change.pressedMs, name);
    RateLimitedLog::instance()->report(QStringLiteral("Change confirmed late"), name, why + name);
    emit confirmedLate(name, change.saidNotMade);
}

void UnconfirmedChanges::setupApplied()
{
    // The first setup since a change went unanswered, which asked for it: a
    // change said not made that it holds reached the box, only its
    // acknowledgements were lost. A later setup holding the same value may
    // have it from anywhere. A setup the box sent before the change was
    // given up or put in doubt, come late, shows nothing of it.
    for (int i = 0; i < m_givenUp.size();) {
        Change &change = m_givenUp[i];
        if (!change.settled && m_setupPlace >= 0 && m_setupPlace <= change.doubtedAfter) {
            ++i;
            continue;
        }
        const bool made = !change.settled && !change.saidNotMade.isEmpty() && isValue(change) && isLatest(change)
                          && change.object && !ExplicitWrite::isCommand(change.object, change.name)
                          && change.object->holdsInForce(change.name, valueOf(change));
        change.settled = true;
        if (!made) {
            ++i;
            continue;
        }
        sayMadeAfterAll(m_givenUp.takeAt(i), QStringLiteral("In force in the junction box's setup: "));
    }
    m_setupSettle.start();
}

void UnconfirmedChanges::setupSettled()
{
    // A change the box took an earlier one after: the setup shows whether
    // it holds, with the texts the box sent with it, which may set it again.
    // An earlier step still waiting was replaced and is not resent: it
    // holds off nothing. One said not made already is not said again. A
    // setup the box sent before what put the change in doubt (one asked for
    // earlier, come late) does not show it: the next one does.
    const qint64 setupPlace = std::exchange(m_setupPlace, -1);
    for (Change change : std::exchange(m_doubted, {})) {
        if (setupPlace >= 0 && setupPlace <= change.doubtedAfter) {
            m_doubted.append(change);
            continue;
        }
        if (!change.object || !isLatest(change) || change.object->holdsInForce(change.name, valueOf(change))
            || std::any_of(m_givenUp.cbegin(), m_givenUp.cend(), [&change](const Change &given) {
                   return given.order == change.order && !given.saidNotMade.isEmpty();
               }))
            continue;
        RateLimitedLog::instance()->report(QStringLiteral("Change not in force"), change.description,
                                           QStringLiteral("Not in force in the junction box's setup: ")
                                               + change.description);
        change.saidNotMade = change.description;
        change.settled = true;
        keepGivenUp(change);
        emit notConfirmed(change.description);
    }
    boxTextApplied();
}

void UnconfirmedChanges::boxTextApplied()
{
    // The box set it itself, as on another panel's order: what was said of
    // it is no longer so, and a confirmation of it, however late, says nothing.
    for (Change &change : m_givenUp) {
        if (change.saidNotMade.isEmpty() || !isValue(change) || !change.object || !isLatest(change)
            || ExplicitWrite::isCommand(change.object, change.name)
            || !change.object->holdsInForce(change.name, valueOf(change)))
            continue;
        RateLimitedLog::instance()->report(QStringLiteral("Change in force by the junction box"), change.description,
                                           QStringLiteral("In force after all, set by the junction box itself: ")
                                               + change.description);
        emit notConfirmedWithdrawn(std::exchange(change.saidNotMade, QString()));
    }
}

void UnconfirmedChanges::tick()
{
    for (int i = 0; i < m_waiting.size();) {
        if (++m_waiting[i].ticks <= DeadlineTicks) {
            ++i;
            continue;
        }
        const Change change = m_waiting.takeAt(i);
        // A step a later one replaced was never to be resent: that one decides.
        const bool latest = isLatest(change);
        if (latest)
            RateLimitedLog::instance()->report(QStringLiteral("Change got no answer"), nameOf(change),
                                               QStringLiteral("No answer from the junction box to: ")
                                                   + nameOf(change));
        giveUp(change);
        // A mark is of its moment: no setup brings it back.
        if (latest && isValue(change))
            SerializationController::getInstance()->sentTextUnanswered(change.description);
    }
    if (m_waiting.isEmpty())
        m_tick.stop();
}

void UnconfirmedChanges::giveUp(Change change)
{
    if (change.sentUntilMs == 0)
        change.sentUntilMs = m_clock();
    if (change.kind == Mark && claimsMarkLeft(change))
        return;
    // An earlier step unanswered behind a later one the box took: it may
    // have come after that one, its answer lost, and undone it, also after
    // a setup that showed the later. A setup sent now tells.
    const auto later = m_confirmed.constFind(change.key);
    if (isValue(change) && !isLatest(change) && later != m_confirmed.constEnd()
        && later->change.earlierOut.contains(change.order) && isLatest(later->change) && !isWaiting(change.key)) {
        doubtTaken(later->change);
        SerializationController::getInstance()->ownChangesTakenOutOfOrder(later->change.description);
    }
    // A later change of the setting, waiting or taken, decides what it shows.
    if (isLatest(change)) {
        const bool command = change.object && ExplicitWrite::isCommand(change.object, change.name);
        const bool value = isValue(change) && change.object && !command;
        if (value && change.object->holdsInForce(change.name, valueOf(change))) {
            // The box holds this value already, by an earlier change of the
            // operator's or by its own text: nothing is missing.
            change.object->putBackInForce(change.name);
            emit confirmed(change.description);
            madeAgain(change, m_confirmed.value(change.key).change.order);
        } else {
            if (value)
                change.object->putBackInForce(change.name);
            change.saidNotMade = nameOf(change);
            change.doubtedAfter = SerializationController::getInstance()->highestPlaceOfJunctionBox();
            if (change.kind == Mark)
                noteNamed(change.pressedMs, change.saidNotMade);
            emit notConfirmed(change.saidNotMade);
        }
    }
    keepGivenUp(change);
}

void UnconfirmedChanges::madeAgain(const Change &made, quint64 since)
{
    for (int i = 0; i < m_givenUp.size();) {
        const Change &change = m_givenUp.at(i);
        if (change.key != made.key || change.order <= since || change.saidNotMade.isEmpty() || !isValue(change)
            || valueOf(change) != valueOf(made)) {
            ++i;
            continue;
        }
        sayMadeAfterAll(m_givenUp.takeAt(i), QStringLiteral("Made again, in force in the junction box: "));
    }
}

bool UnconfirmedChanges::isLatestValue(const Change &change) const
{
    const quint64 latest = m_lastOrder.value(change.key);
    for (const Change &waiting : m_waiting) {
        if (waiting.key == change.key && waiting.order == latest)
            return valueOf(waiting) == valueOf(change);
    }
    return false;
}

void UnconfirmedChanges::keepGivenUp(const Change &change)
{
    m_givenUp.append(change);
    while (m_givenUp.size() > MaxGivenUp)
        m_givenUp.removeFirst();
}

QString UnconfirmedChanges::valueOf(const Change &change)
{
    return change.text.section(QLatin1Char('='), -1);
}

bool UnconfirmedChanges::isUnanswered(quint64 order) const
{
    for (const QList<Change> *changes : {&m_waiting, &m_givenUp}) {
        for (const Change &change : *changes) {
            if (change.order == order)
                return change.sequence != 0;
        }
    }
    return false;
}

bool UnconfirmedChanges::isWaiting(const Key &key) const
{
    for (const Change &change : m_waiting) {
        if (change.key == key)
            return true;
    }
    return false;
}

void UnconfirmedChanges::noteNamed(qint64 pressedMs, const QString &name)
{
    for (Named &named : m_named) {
        if (named.pressedMs == pressedMs) {
            named.name = name;
            return;
        }
    }
    m_named.append({pressedMs, name});
    while (m_named.size() > 2 * MaxGivenUp)
        m_named.removeFirst();
}

void UnconfirmedChanges::retell()
{
    // A notice stands until it is read, maybe across the box's first time:
    // it names the press as the title beside it shows times, and what is
    // said of the mark later names it alike.
    for (Named &named : m_named) {
        const QString now = markName(named.pressedMs);
        if (now == named.name)
            continue;
        const QString before = std::exchange(named.name, now);
        for (QList<Change> *changes : {&m_waiting, &m_givenUp, &m_credited, &m_marksAcknowledged}) {
            for (Change &change : *changes) {
                if (change.kind == Mark && change.pressedMs == named.pressedMs && change.saidNotMade == before)
                    change.saidNotMade = now;
            }
        }
        emit renamed(before, now);
    }
}
