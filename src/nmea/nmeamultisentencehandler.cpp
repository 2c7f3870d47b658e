/*
 * Collects copies of received parts into a current group and ages them on the shared validity
 * timer. A new part replaces a stored one with the same part key, while a part with another group
 * key discards the stored group first. When a subclass reports the group complete, a signal goes
 * out and, if completed groups are kept, the group is copied into a second list. Lookups and group
 * output read one of the two lists, depending on that setting. Both lists own their sentence
 * objects.
 */
#include "nmea/nmeamultisentencehandler.h"

#include "nmea/nmeamessage.h"
#include "settings/validatedproperty.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>

NmeaMultiSentenceHandler::NmeaMultiSentenceHandler(QObject *dataObject, const QString &formatter,
                                                   bool periodicOutput, QObject *parent, bool proprietary)
    : NmeaHandler(dataObject, formatter, periodicOutput, parent, proprietary, false)
{
    setMultiSentence(true);
    // The timer must exist before the handler is built: the connection is tried only here, so
    // parts stay until replaced or cleared otherwise.
    if (QTimer *timer = ValidatedProperty::validityTimer())
        connect(timer, &QTimer::timeout, this, &NmeaMultiSentenceHandler::incrementValidityCounters);
    else
        qDebug().noquote() << QStringLiteral("NmeaMultiSentenceHandler: no validity timer yet; parts of ")
                                  + formatter + QStringLiteral(" will not age");
}

NmeaMultiSentenceHandler::~NmeaMultiSentenceHandler()
{
    deleteParts(m_currentParts);
    deleteParts(m_completedParts);
}

void NmeaMultiSentenceHandler::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    NmeaMessage *copy = NmeaMessage::createMessage(received->getTalker(), received->getFormatter());
    if (!copy) {
        qDebug().noquote() << QStringLiteral("NmeaMultiSentenceHandler: cannot create ") + received->getTalker()
                                  + received->getFormatter() + QStringLiteral("; part not stored");
        return;
    }
    copy->copyFieldsFrom(received);
    addPart(copy);
}

void NmeaMultiSentenceHandler::addPart(NmeaMessage *part)
{
    if (!part)
        return;
    // The lifetime is copied into the record, so a later setPartLifetime affects new parts but not
    // those already stored.
    const NmeaSentencePart record{part, getPartKey(part), 0, m_partLifetime};
    const QString groupKey = getGroupKey(part);
    // If parts of group "1" are stored and one of group "2" arrives, the stored ones are deleted
    // and the new part starts the list.
    if (groupKey != m_currentGroupKey)
        deleteParts(m_currentParts);
    auto same = std::find_if(m_currentParts.begin(), m_currentParts.end(),
                             [&record](const NmeaSentencePart &stored) { return stored.key == record.key; });
    if (same != m_currentParts.end()) {
        delete same->sentence;
        *same = record;
    } else {
        m_currentParts.append(record);
        m_currentGroupKey = groupKey;
    }
    if (isGroupComplete()) {
        emit sentenceComplete();
        if (m_keepCompleted)
            snapshotCompletedGroup();
    }
}

bool NmeaMultiSentenceHandler::isGroupComplete()
{
    // Without an override no group counts as complete, so addPart neither emits the signal nor
    // takes a snapshot.
    return false;
}

QString NmeaMultiSentenceHandler::getGroupKey(NmeaMessage *)
{
    // The same empty key for every part puts them all in one group, so no part is dropped by a
    // group change.
    return QString();
}

const QList<NmeaSentencePart> &NmeaMultiSentenceHandler::answeringParts() const
{
    // With completed groups kept, a half-received group stays hidden: before the first snapshot
    // there is nothing to find, and later the last completed group answers until it is replaced or
    // has aged out.
    return m_keepCompleted ? m_completedParts : m_currentParts;
}

NmeaMessage *NmeaMultiSentenceHandler::findPart(const QString &key)
{
    for (const NmeaSentencePart &part : answeringParts()) {
        if (part.key == key)
            return part.sentence;
    }
    return nullptr;
}

QStringList NmeaMultiSentenceHandler::getGroupSentences()
{
    QStringList sentences;
    for (const NmeaSentencePart &part : answeringParts())
        sentences.append(part.sentence->getCompleteSentence());
    return sentences;
}

QList<NmeaMessage *> NmeaMultiSentenceHandler::getLiveParts() const
{
    QList<NmeaMessage *> live;
    // Reads the current parts whatever the keep-completed setting, unlike findPart. A part stored
    // with lifetime 0 is left out at once, before the next tick deletes it.
    for (const NmeaSentencePart &part : m_currentParts) {
        if (part.age < part.lifetime)
            live.append(part.sentence);
    }
    return live;
}

void NmeaMultiSentenceHandler::clearCurrentParts()
{
    // The group key can stay as it is: an empty list has nothing to discard, and the next append
    // sets the key again.
    deleteParts(m_currentParts);
}

void NmeaMultiSentenceHandler::snapshotCompletedGroup()
{
    deleteParts(m_completedParts);
    for (const NmeaSentencePart &part : qAsConst(m_currentParts)) {
        NmeaMessage *copy = NmeaMessage::createMessage(part.sentence->getTalker(), part.sentence->getFormatter());
        if (!copy)
            continue;
        copy->copyFieldsFrom(part.sentence);
        // The copies start again at age 0 and are separate objects, so they outlast the current
        // parts when those expire or are cleared.
        m_completedParts.append({copy, getPartKey(copy), 0, m_partLifetime});
    }
}

void NmeaMultiSentenceHandler::incrementValidityCounters()
{
    ageParts(m_currentParts);
    ageParts(m_completedParts);
}

void NmeaMultiSentenceHandler::deleteParts(QList<NmeaSentencePart> &parts)
{
    for (const NmeaSentencePart &part : qAsConst(parts))
        delete part.sentence;
    parts.clear();
}

void NmeaMultiSentenceHandler::ageParts(QList<NmeaSentencePart> &parts)
{
    for (NmeaSentencePart &part : parts) {
        ++part.age;
        // With the default lifetime of 10, a part is still there after nine ticks and is deleted
        // on the tenth.
        if (part.age >= part.lifetime) {
            delete part.sentence;
            // The null marks the record for the removal below, which keeps the remaining parts in
            // their order and leaves no pointer to a deleted object.
            part.sentence = nullptr;
        }
    }
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [](const NmeaSentencePart &part) { return part.sentence == nullptr; }),
                parts.end());
}
