#include "settings/unconfirmedchanges.h"

#include "app/ratelimitedlog.h"
#include "app/systeminformation.h"
#include "settings/explicitwrite.h"
#include "settings/serializationcontroller.h"
#include "settings/setupserializableclass.h"

namespace {
thread_local const UnconfirmedChanges::OperatorChange *g_operatorChange = nullptr;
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
    SerializationController *link = SerializationController::getInstance();
    connect(link, &SerializationController::textPlacedByJunctionBox, this, &UnconfirmedChanges::taken);
    connect(link, &SerializationController::textNotTakenByJunctionBox, this, &UnconfirmedChanges::notTaken);
    connect(link, &SerializationController::finishedDeserializingCompleteSetup, this, &UnconfirmedChanges::setupApplied);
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
    m_lastOrder.insert(sent.key, sent.order);
    m_waiting.append(sent);
    if (!m_tick.isActive())
        m_tick.start();
    if (sent.kind == AwaitedSetting)
        emit awaiting(sent.description);
}

int UnconfirmedChanges::indexOf(const QList<Change> &changes, const QString &text, bool newest)
{
    for (int n = 0; n < changes.size(); ++n) {
        const int i = newest ? int(changes.size()) - 1 - n : n;
        if (changes.at(i).text == text)
            return i;
    }
    return -1;
}

bool UnconfirmedChanges::isLatest(const Change &change) const
{
    return change.kind == Order || m_lastOrder.value(change.key) == change.order;
}

void UnconfirmedChanges::taken(const QString &text)
{
    // Acknowledgements come in the order the texts went.
    int index = indexOf(m_waiting, text, false);
    if (index >= 0) {
        const Change change = m_waiting.takeAt(index);
        if (m_waiting.isEmpty())
            m_tick.stop();
        // An awaited value shows once the box has it, also while the same
        // change made again waits: that one shows nothing meanwhile.
        if (change.kind == AwaitedSetting && change.object
            && change.object->holdsInForce(change.name, valueOf(change)))
            change.object->putBackInForce(change.name);
        emit confirmed(change.description);
        return;
    }
    // The same text given up twice: the later one is what the crew was told of.
    index = indexOf(m_givenUp, text, true);
    if (index < 0)
        return;
    // The box acted on it: the dispatcher has written it again, unless the
    // box set the setting since or a later change of the operator's holds it.
    const Change change = m_givenUp.takeAt(index);
    const bool made = change.kind == Order || (change.object && change.object->holdsInForce(change.name, valueOf(change)));
    if (!made)
        return;
    bool shown = false;
    if (!isLatest(change)) {
        // A later change still waiting decides what shows; one given up shows
        // nothing, and what the box holds now is this one.
        if (isWaiting(change.key))
            return;
        shown = change.object && change.object->putBackInForce(change.name);
    }
    if (!change.saidNotMade && !shown)
        return;
    RateLimitedLog::instance()->report(QStringLiteral("Change confirmed late"), change.description,
                                       QStringLiteral("Confirmed late by the junction box, in force: ")
                                           + change.description);
    emit confirmedLate(change.description);
}

void UnconfirmedChanges::notTaken(const QString &text)
{
    const int index = indexOf(m_waiting, text, false);
    if (index < 0)
        return;
    const Change change = m_waiting.takeAt(index);
    if (m_waiting.isEmpty())
        m_tick.stop();
    giveUp(change);
}

void UnconfirmedChanges::setupApplied()
{
    // The first setup since a change went unanswered, which asked for it: a
    // change said not made that it holds reached the box, only its
    // acknowledgements were lost. A later setup holding the same value may
    // have it from anywhere.
    for (int i = 0; i < m_givenUp.size();) {
        Change &change = m_givenUp[i];
        const bool made = !change.settled && change.saidNotMade && change.kind != Order && change.object
                          && !isWaiting(change.key)
                          && !ExplicitWrite::isCommand(change.object, change.name)
                          && change.object->holdsInForce(change.name, valueOf(change));
        change.settled = true;
        if (!made) {
            ++i;
            continue;
        }
        const QString description = m_givenUp.takeAt(i).description;
        RateLimitedLog::instance()->report(QStringLiteral("Change confirmed late"), description,
                                           QStringLiteral("In force in the junction box's setup: ") + description);
        emit confirmedLate(description);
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
        RateLimitedLog::instance()->report(QStringLiteral("Change got no answer"), change.description,
                                           QStringLiteral("No answer from the junction box to: ") + change.description);
        giveUp(change);
        // A mark is of its moment: no setup brings it back.
        if (change.kind != Order)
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
        if (change.kind != Order && change.object && !command
            && change.object->holdsInForce(change.name, valueOf(change))) {
            // The box holds this value already, by an earlier change of the
            // operator's or by its own text: nothing is missing.
            change.object->putBackInForce(change.name);
            emit confirmed(change.description);
        } else {
            if (change.kind != Order && change.object && !command)
                change.object->putBackInForce(change.name);
            change.saidNotMade = true;
            emit notConfirmed(change.description);
        }
    }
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
