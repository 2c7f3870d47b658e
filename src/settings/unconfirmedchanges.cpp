#include "settings/unconfirmedchanges.h"

#include "app/applicationclock.h"
#include "app/ratelimitedlog.h"
#include "app/systeminformation.h"
#include "settings/explicitwrite.h"
#include "settings/serializationcontroller.h"
#include "settings/setupserializableclass.h"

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
{
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, &UnconfirmedChanges::tick);
    // The box marks an order the moment it takes it, right behind its acknowledgement.
    m_markWait.setSingleShot(true);
    m_markWait.setInterval(1000);
    connect(&m_markWait, &QTimer::timeout, this, &UnconfirmedChanges::markWaitOver);
    SerializationController *link = SerializationController::getInstance();
    connect(link, &SerializationController::ownTextSent, this, &UnconfirmedChanges::textOut);
    connect(link, &SerializationController::textPlacedByJunctionBox, this,
            [this](const QString &, quint64 sequence, qint64 place) { taken(sequence, place); });
    connect(link, &SerializationController::textNotTakenByJunctionBox, this,
            [this](const QString &, quint64 sequence) { notTaken(sequence); });
    connect(link, &SerializationController::manualMarkMadeByJunctionBox, this, &UnconfirmedChanges::markMade);
    connect(link, &SerializationController::ownTextUndone, this, [this](const QObject *object, const QString &name) {
        const auto confirmed = m_confirmed.constFind(qMakePair(object, name));
        if (confirmed != m_confirmed.constEnd())
            doubt(confirmed->change);
    });
    connect(link, &SerializationController::finishedDeserializingCompleteSetup, this, &UnconfirmedChanges::setupApplied);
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

QString UnconfirmedChanges::nameOf(const Change &change)
{
    if (change.kind != Mark)
        return change.description;
    return markName(change.madeMs >= 0 ? change.madeMs : change.pressedMs);
}

bool UnconfirmedChanges::refuses(const QObject *object, const QString &description)
{
    if (!SystemInformation::getInstance()->softwareIsCu || !qobject_cast<const SetupSerializableClass *>(object)
        || SerializationController::getInstance()->isCommsToTH35Ok())
        return false;
    RateLimitedLog::instance()->report(QStringLiteral("Change refused, link lost"), description,
                                       QStringLiteral("Not changed while the link to the junction box is lost: ")
                                           + description);
    emit refused(description);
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
    if (sent.kind == Mark)
        sent.pressedMs = ApplicationClock::monotonicMs();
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

void UnconfirmedChanges::taken(quint64 sequence, qint64 place)
{
    int index = indexOf(m_waiting, sequence);
    if (index >= 0) {
        const Change change = m_waiting.takeAt(index);
        if (m_waiting.isEmpty())
            m_tick.stop();
        if (isValue(change)) {
            const quint64 since = m_confirmed.value(change.key).change.order;
            valueTaken(change, place);
            if (isLatest(change) && change.object && change.object->holdsInForce(change.name, valueOf(change)))
                madeAgain(change, since);
        }
        // An awaited value shows once the box has it, also while the same
        // change made again waits: that one shows nothing meanwhile.
        if (change.kind == AwaitedSetting && change.object
            && change.object->holdsInForce(change.name, valueOf(change)))
            change.object->putBackInForce(change.name);
        if (change.kind == Mark)
            awaitMark(change, false);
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
        // Said made once its mark, right behind, names the box's time of it.
        awaitMark(change, true);
        return;
    }
    if (change.kind == Order) {
        if (!change.saidNotMade.isEmpty())
            sayMadeAfterAll(change, ConfirmedLateLine);
        return;
    }
    const bool made = change.object && change.object->holdsInForce(change.name, valueOf(change));
    valueTaken(change, place);
    // Only the last value given is said: an earlier one was never what the crew meant to end on.
    if (made && (isLatest(change) || isLatestValue(change)) && !change.saidNotMade.isEmpty())
        sayMadeAfterAll(change, ConfirmedLateLine);
}

void UnconfirmedChanges::valueTaken(const Change &change, qint64 place)
{
    const auto confirmed = m_confirmed.constFind(change.key);
    if (confirmed != m_confirmed.constEnd() && confirmed->change.order > change.order) {
        // A later change was acknowledged first. Taken after it, this one
        // undid it in a box that applies what comes in order; where the order
        // is not known either, the box's setup tells.
        if (place >= 0 && confirmed->place >= 0 && place < confirmed->place)
            return;
        doubt(confirmed->change);
        SerializationController::getInstance()->ownChangesTakenOutOfOrder(confirmed->change.description);
        return;
    }
    m_confirmed.insert(change.key, {change, place});
    if (isLatest(change) || isWaiting(change.key))
        return;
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
}

void UnconfirmedChanges::doubt(const Change &change)
{
    for (const Change &doubted : qAsConst(m_doubted)) {
        if (doubted.order == change.order)
            return;
    }
    if (m_doubted.size() < MaxGivenUp)
        m_doubted.append(change);
}

void UnconfirmedChanges::notTaken(quint64 sequence)
{
    const int index = indexOf(m_waiting, sequence);
    if (index < 0)
        return;
    const Change change = m_waiting.takeAt(index);
    if (m_waiting.isEmpty())
        m_tick.stop();
    giveUp(change);
}

int UnconfirmedChanges::oldestMark(const QList<Change> &changes, quint64 after)
{
    int oldest = -1;
    for (int i = 0; i < changes.size(); ++i) {
        const Change &change = changes.at(i);
        if (change.kind == Mark && change.order > after && (oldest < 0 || change.order < changes.at(oldest).order))
            oldest = i;
    }
    return oldest;
}

void UnconfirmedChanges::markMade()
{
    if (!m_marksAcknowledged.isEmpty()) {
        Acknowledged acknowledged = m_marksAcknowledged.takeFirst();
        if (m_marksAcknowledged.isEmpty())
            m_markWait.stop();
        m_lastMarkMade = acknowledged.change.order;
        acknowledged.change.madeMs = ApplicationClock::monotonicMs();
        if (acknowledged.late)
            sayMadeAfterAll(acknowledged.change, ConfirmedLateLine);
        return;
    }
    // The box made a mark whose acknowledgement was lost. It makes them in
    // the order it takes them: of the orders it has not answered, the oldest
    // after the last it made, one still waiting first. Its resends go on:
    // should the mark be another's, the order still reaches the box.
    for (const quint64 after : {m_lastMarkMade, quint64(0)}) {
        int index = oldestMark(m_waiting, after);
        if (index >= 0) {
            const Change change = m_waiting.takeAt(index);
            m_lastMarkMade = change.order;
            if (m_waiting.isEmpty())
                m_tick.stop();
            emit confirmed(nameOf(change));
            return;
        }
        index = oldestMark(m_givenUp, after);
        if (index >= 0) {
            Change change = m_givenUp.takeAt(index);
            m_lastMarkMade = change.order;
            change.madeMs = ApplicationClock::monotonicMs();
            if (!change.saidNotMade.isEmpty())
                sayMadeAfterAll(change, QStringLiteral("Made by the junction box after all: "));
            return;
        }
    }
}

void UnconfirmedChanges::awaitMark(const Change &change, bool late)
{
    auto at = m_marksAcknowledged.begin();
    while (at != m_marksAcknowledged.end() && at->change.order < change.order)
        ++at;
    m_marksAcknowledged.insert(at, {change, late});
    while (m_marksAcknowledged.size() > MaxGivenUp) {
        const Acknowledged oldest = m_marksAcknowledged.takeFirst();
        if (oldest.late)
            sayMadeAfterAll(oldest.change, ConfirmedLateLine);
    }
    m_markWait.start();
}

void UnconfirmedChanges::markWaitOver()
{
    m_markWait.stop();
    for (const Acknowledged &acknowledged : std::exchange(m_marksAcknowledged, {})) {
        if (acknowledged.late)
            sayMadeAfterAll(acknowledged.change, ConfirmedLateLine);
    }
}

void UnconfirmedChanges::sayMadeAfterAll(const Change &change, const QString &why)
{
    const QString name = nameOf(change);
    RateLimitedLog::instance()->report(QStringLiteral("Change confirmed late"), name, why + name);
    emit confirmedLate(name, change.saidNotMade);
}

void UnconfirmedChanges::setupApplied()
{
    // The first setup since a change went unanswered, which asked for it: a
    // change said not made that it holds reached the box, only its
    // acknowledgements were lost. A later setup holding the same value may
    // have it from anywhere.
    for (int i = 0; i < m_givenUp.size();) {
        Change &change = m_givenUp[i];
        const bool made = !change.settled && !change.saidNotMade.isEmpty() && isValue(change) && isLatest(change)
                          && change.object && !isWaiting(change.key)
                          && !ExplicitWrite::isCommand(change.object, change.name)
                          && change.object->holdsInForce(change.name, valueOf(change));
        change.settled = true;
        if (!made) {
            ++i;
            continue;
        }
        sayMadeAfterAll(m_givenUp.takeAt(i), QStringLiteral("In force in the junction box's setup: "));
    }
    // A change the box took an earlier one after: the setup shows whether it holds.
    for (Change change : std::exchange(m_doubted, {})) {
        if (!change.object || !isLatest(change) || isWaiting(change.key)
            || change.object->holdsInForce(change.name, valueOf(change)))
            continue;
        RateLimitedLog::instance()->report(QStringLiteral("Change not in force"), change.description,
                                           QStringLiteral("Not in force in the junction box's setup: ")
                                               + change.description);
        change.saidNotMade = change.description;
        change.settled = true;
        keepGivenUp(change);
        emit notConfirmed(change.description);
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

bool UnconfirmedChanges::isWaiting(const Key &key) const
{
    for (const Change &change : m_waiting) {
        if (change.key == key)
            return true;
    }
    return false;
}
