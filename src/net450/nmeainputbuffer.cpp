#include "net450/nmeainputbuffer.h"

#include "app/ratelimitedlog.h"
#include "net450/errorlogger.h"
#include "net450/receivedtext.h"
#include "net450/tagblockbytes.h"
#include "net450/udpparserclass.h"
#include "nmea/nmeaparserclass.h"

#include <QCryptographicHash>
#include <QTimer>
#include <QVarLengthArray>

#include <iterator>
#include <vector>

NmeaInputBuffer::NmeaInputBuffer(int period, QObject *parent)
    : NmeaBufferClass(period, parent)
{
    connect(m_timer, &QTimer::timeout, this, &NmeaInputBuffer::groupTimedOut);
}

bool NmeaInputBuffer::addDatagram(const NmeaDatagram &datagram)
{
    const QString source = UdpParserClass::getSourceSfi(datagram.getDatagram());
    takeDatagram(datagram, source);
    // A text waiting for an earlier one goes once that one is settled.
    releaseWaiting(source, false);
    return true;
}

void NmeaInputBuffer::takeDatagram(const NmeaDatagram &datagram, const QString &source)
{
    const QByteArray bytes = datagram.getDatagram();
    const QString messageTag = datagram.getMessageTag();
    // Refused before it is acknowledged: the sender then resends it or knows
    // that it was lost, and nothing acknowledged goes missing here.
    const bool unitToUnit = UdpParserClass::isUnitToUnit(bytes);
    if (unitToUnit) {
        bool counted = false;
        const int lineCount = UdpParserClass::getLineCount(bytes).toInt(&counted);
        if (counted) {
            // After this unit paired again a sender that lives on resends, and
            // what it resent belongs before what it sent later.
            const bool ofOpenText = isOfAnOpenText(datagram, source);
            if (continuesWhatIsHeld(datagram, source, ofOpenText))
                m_senderOrder.livesOn(source);
            // Only settings and marks datagrams are resent; one that a text
            // still open waits for is of that text's order, however late.
            m_senderOrder.see(source, lineCount, datagram.needsAcknowledgement(), !ofOpenText);
        }
    }
    if (refusedAsTooLarge(datagram, source) || (unitToUnit && refusedAsDamaged(datagram, source)))
        return;
    if (datagram.needsAcknowledgement()) {
        emit emitAckSignal(messageTag, source);
        const auto tags = m_deliveredTags.find(source);
        if (tags != m_deliveredTags.end() && tags->contains(messageTag)) {
            // The sender resends when our acknowledgement was lost; applying the
            // same settings text or mark twice would be wrong.
            if (tags->value(messageTag).digest == digestOf(datagram)) {
                RateLimitedLog::instance()->report(
                    QStringLiteral("Settings datagram already delivered"), source,
                    QStringLiteral("Settings datagram %1 from %2 already delivered; acknowledged again")
                        .arg(ReceivedText::excerpt(messageTag), ReceivedText::excerpt(source)));
                return;
            }
            // Tags come round only in a new life of the sender, which numbers
            // from 1 again: this is a new text, and what was applied under the
            // tag may not be the sender's.
            tags->remove(messageTag);
            RateLimitedLog::instance()->report(
                QStringLiteral("Settings datagram under a delivered tag"), source,
                QStringLiteral("Settings datagram %1 from %2 carries other sentences than the one delivered under its "
                               "tag: it begins a new text")
                    .arg(ReceivedText::excerpt(messageTag), ReceivedText::excerpt(source)));
            m_lostFrom.append(source);
            beginOrderAfresh(source);
        }
    }

    const NmeaDatagram::SentenceNumbers numbers = datagram.getSentenceNumbers();
    GroupIterator position = findOrCreate(datagram, source);
    if (belongsToAnotherText(position, datagram, numbers)) {
        // Joining would splice two texts into one; the older one cannot be
        // finished any more, since its sender has moved on.
        RateLimitedLog::instance()->report(
            QStringLiteral("Sentence group started afresh"), source,
            QStringLiteral("Sentence group %1 from %2: datagram %3 belongs to another text; the group starts afresh")
                .arg(ReceivedText::excerpt(position->getGroupId()), ReceivedText::excerpt(source),
                     ReceivedText::excerpt(messageTag)));
        dropUnfinished(position, QString());
        position = findOrCreate(datagram, source);
    }
    NmeaDatagramGroup &group = *position;
    const int held = group.datagrams().size();
    group.addDatagram(datagram);
    if (group.datagrams().size() > held)
        indexAddedDatagram(position, messageTag);
    // A text's place is fixed when it begins: the order of its sender may
    // begin afresh before the text completes, and the text stays before
    // whatever comes after that.
    OpenGroup &open = m_open.at(&group);
    if (open.place == 0 && unitToUnit) {
        const int first = groupLineCount(datagram, numbers);
        if (first > 0)
            open.place = m_senderOrder.place(source, first);
    }
    if (!group.isComplete() || group.isDelivered()) {
        reportLosses();
        return;
    }

    const QList<NmeaDatagram> datagrams = group.getDatagrams();
    NmeaGroupInfo info(group.getSourceSfi(), group.getDestinationSfis(), group.getSentences(),
                       UDP, StandardMessage);
    info.setDestinationCluster(UdpParserClass::getDestinationCluster(bytes));
    info.setSourceCluster(UdpParserClass::getSourceCluster(bytes));
    const QString groupSource = group.getSourceSfi();
    const NmeaDatagram &first = datagrams.first();
    Waiting text{info, open.begun, 0, open.place};
    if (UdpParserClass::isUnitToUnit(first.getDatagram())) {
        text.info.setMessageType(InternalMessage);
        text.lineCount = groupLineCount(first, first.getSentenceNumbers());
    }
    group.setDelivered(true);

    for (const NmeaDatagram &held : datagrams) {
        if (held.needsAcknowledgement())
            m_deliveredTags[groupSource].insert(held.getMessageTag(), {0, digestOf(held)});
    }
    const bool acknowledged = first.needsAcknowledgement();
    // Removed before the hand-over, so that a receiver reaching back into the
    // buffer finds it settled.
    removeGroup(first.getMessageTag(), groupSource);
    reportLosses();
    // A settings text waits while one its sender sent before is still coming,
    // so that the two take effect in the order sent.
    std::vector<Waiting> &waiting = m_waiting[groupSource];
    if (acknowledged && text.lineCount > 0 && int(waiting.size()) < m_maxOpenGroupsPerSource
        && isWaitingFor(groupSource, text)) {
        waiting.push_back(text);
        return;
    }
    if (waiting.empty())
        m_waiting.erase(groupSource);
    handOver(text, groupSource);
}

bool NmeaInputBuffer::continuesWhatIsHeld(const NmeaDatagram &datagram, const QString &source,
                                          bool of_open_text) const
{
    if (!datagram.needsAcknowledgement())
        return false;
    const QString messageTag = datagram.getMessageTag();
    const auto tags = m_deliveredTags.find(source);
    if (tags != m_deliveredTags.end()) {
        const auto delivered = tags->find(messageTag);
        if (delivered != tags->end())
            return delivered->digest == digestOf(datagram);
    }
    return of_open_text;
}

bool NmeaInputBuffer::isOfAnOpenText(const NmeaDatagram &datagram, const QString &source) const
{
    GroupKey key;
    if (!keyOfMessageTag(source, datagram.getMessageTag(), key))
        return false;
    const auto open = m_byKey.find(key);
    return open != m_byKey.end() && !belongsToAnotherText(open->second, datagram, datagram.getSentenceNumbers());
}

bool NmeaInputBuffer::isWaitingFor(const QString &source, const Waiting &text) const
{
    const auto order = m_bySource.find(source);
    if (order == m_bySource.end())
        return false;
    // What began before the source's order began afresh is of another order.
    const auto afresh = m_afreshAfter.find(source);
    const quint64 since = afresh == m_afreshAfter.end() || text.begun <= afresh->second ? 0 : afresh->second;
    for (const GroupIterator &group : order->second) {
        if (group->datagrams().isEmpty())
            continue;
        const NmeaDatagram &first = group->datagrams().first();
        const auto open = m_open.find(&*group);
        if (!first.needsAcknowledgement() || open == m_open.end() || open->second.begun >= text.begun
            || open->second.begun <= since || first.getTicks() + 1 >= m_senderOrder.getResendWindowTicks())
            continue;
        const int lineCount = groupLineCount(first, first.getSentenceNumbers());
        if (lineCount > 0 && SenderOrder::countsAhead(lineCount, text.lineCount) > 0)
            return true;
    }
    return false;
}

void NmeaInputBuffer::releaseWaiting(const QString &source, bool all)
{
    for (;;) {
        const auto found = m_waiting.find(source);
        if (found == m_waiting.end())
            return;
        std::vector<Waiting> &waiting = found->second;
        // The one sent first of those free to go.
        int next = -1;
        for (int i = 0; i < int(waiting.size()); ++i) {
            if (!all && isWaitingFor(source, waiting.at(i)))
                continue;
            if (next < 0 || SenderOrder::countsAhead(waiting.at(i).lineCount, waiting.at(next).lineCount) > 0)
                next = i;
        }
        if (next < 0)
            return;
        const Waiting text = waiting.at(next);
        waiting.erase(waiting.begin() + next);
        if (waiting.empty())
            m_waiting.erase(found);
        handOver(text, source);
    }
}

void NmeaInputBuffer::handOver(Waiting text, const QString &source)
{
    if (text.lineCount > 0)
        text.info.setOrder(text.place > 0 ? text.place : m_senderOrder.place(source, text.lineCount));
    emit parse(text.info);
}

qint64 NmeaInputBuffer::placeOfAcknowledgement(const QByteArray &datagram)
{
    bool counted = false;
    const int lineCount = UdpParserClass::getLineCount(datagram).toInt(&counted);
    const QString source = UdpParserClass::getSourceSfi(datagram);
    if (!counted || source.isEmpty())
        return -1;
    // The sender counts its acknowledgements with its texts and never resends one.
    m_senderOrder.see(source, lineCount, false);
    return m_senderOrder.place(source, lineCount);
}

bool NmeaInputBuffer::refusedAsTooLarge(const NmeaDatagram &datagram, const QString &source)
{
    const TagBlockBytes::MessageTagParts parts = TagBlockBytes::messageTagParts(datagram.getMessageTag());
    bool counted = false;
    const int sentences = parts.count_part.toInt(&counted);
    if (!counted || sentences <= m_maxSettingsTextSentences || !UdpParserClass::isUnitToUnit(datagram.getDatagram()))
        return false;
    // One line per text, not per datagram or resend of it.
    const QString text = parts.group_part.toString() + QLatin1Char('-') + parts.count_part.toString();
    if (m_refusedTexts.value(source) == text)
        return true;
    if (m_refusedTexts.size() >= MaxRefusedTextSources)
        m_refusedTexts.clear();
    m_refusedTexts.insert(source, text);
    RateLimitedLog::instance()->report(
        QStringLiteral("Settings text over the input cap"), source,
        QStringLiteral("Settings text in sentence group %1 from %2 dropped: %3 sentences, more than the %4 a "
                       "settings text may have")
            .arg(ReceivedText::excerpt(parts.group_part.toString()), ReceivedText::excerpt(source))
            .arg(sentences)
            .arg(m_maxSettingsTextSentences));
    return true;
}

QByteArray NmeaInputBuffer::digestOf(const NmeaDatagram &datagram)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const NmeaDatagram::NumberedSentence &each : datagram.getNumberedSentences()) {
        const QByteArray number = QByteArray::number(each.number) + ':';
        hash.addData(number);
        hash.addData(each.sentence.toLatin1());
    }
    return hash.result();
}

bool NmeaInputBuffer::refusedAsDamaged(const NmeaDatagram &datagram, const QString &source)
{
    const QVector<NmeaDatagram::NumberedSentence> sentences = datagram.getNumberedSentences();
    int damaged = 0;
    QString controlled;
    for (const NmeaDatagram::NumberedSentence &each : sentences) {
        const NmeaParserClass::Damage damage = NmeaParserClass::damageOf(each.sentence);
        if (damage == NmeaParserClass::Damage::ControlCharacters) {
            // NMEA 0183 damage, counted as any sentence's; the bytes are shown escaped.
            ErrorLogger::getInstance()->logNmeaError(FramingError, UDP);
            if (controlled.isNull())
                controlled = ReceivedText::excerpt(each.sentence);
        }
        damaged += damage == NmeaParserClass::Damage::None ? 0 : 1;
    }
    if (damaged == 0 && !sentences.isEmpty())
        return false;
    if (datagram.countSentences() == 0)
        NmeaDatagramGroup::reportWithoutSentence(datagram.getDatagram(), source);
    QString line = QStringLiteral("Unit-to-unit datagram %1 from %2 refused and not acknowledged: %3 of its %4 "
                                  "sentences damaged")
                       .arg(ReceivedText::excerpt(datagram.getMessageTag()), ReceivedText::excerpt(source))
                       .arg(damaged)
                       .arg(sentences.size());
    if (!controlled.isNull())
        line += QStringLiteral("; control characters in ") + controlled;
    RateLimitedLog::instance()->report(QStringLiteral("Damaged unit-to-unit datagram"), source, line);
    return true;
}

int NmeaInputBuffer::groupLineCount(const NmeaDatagram &datagram, const NmeaDatagram::SentenceNumbers &numbers)
{
    const int lineCounts = SenderOrder::LineCounts;
    bool ok = false;
    const int first = UdpParserClass::getLineCount(datagram.getDatagram()).toInt(&ok);
    if (!ok || numbers.isEmpty() || numbers.first() < 1)
        return 0;
    return ((first - numbers.first()) % lineCounts + lineCounts) % lineCounts + 1;
}

NmeaDatagramGroup &NmeaInputBuffer::findOrCreateGroup(const NmeaDatagram &datagram,
                                                      const QString &source)
{
    return *findOrCreate(datagram, source);
}

bool NmeaInputBuffer::keyOfMessageTag(const QString &source, const QString &message_tag,
                                      GroupKey &key)
{
    const TagBlockBytes::MessageTagParts parts = TagBlockBytes::messageTagParts(message_tag);
    if (parts.count < 4)
        return false;
    bool ok = false;
    key = {source, parts.group_part.toString(), parts.count_part.toInt(&ok)};
    return ok;
}

NmeaInputBuffer::GroupIterator NmeaInputBuffer::findOrCreate(const NmeaDatagram &datagram,
                                                             const QString &source)
{
    GroupKey key;
    if (keyOfMessageTag(source, datagram.getMessageTag(), key)) {
        const auto found = m_byKey.find(key);
        if (found != m_byKey.end())
            return found->second;
    }

    // A sender that opens groups without end must not hold unbounded memory;
    // its oldest goes as its time-out would take it, the others' stay.
    const auto order = m_bySource.find(source);
    if (order != m_bySource.end() && m_maxOpenGroupsPerSource > 0
        && int(order->second.size()) >= m_maxOpenGroupsPerSource)
        dropUnfinished(order->second.front(), QStringLiteral("its sender holds too many unfinished groups"));

    m_groups.emplace_back();
    const GroupIterator group = std::prev(m_groups.end());
    std::list<GroupIterator> &sourceGroups = m_bySource[source];
    sourceGroups.push_back(group);
    OpenGroup open;
    open.source = source;
    open.begun = ++m_begun;
    open.sourcePosition = std::prev(sourceGroups.end());
    m_open.emplace(&*group, open);
    return group;
}

bool NmeaInputBuffer::belongsToAnotherText(GroupIterator group, const NmeaDatagram &datagram,
                                           const NmeaDatagram::SentenceNumbers &numbers)
{
    if (group->datagrams().isEmpty())
        return false;
    // A resend is the same sentences under the same tag; its bytes may differ
    // only where destinations that have acknowledged were taken out.
    if (const NmeaDatagram *held = group->findDatagram(datagram.getMessageTag()))
        return held->getSentences() != datagram.getSentences();
    // One text's sentences take consecutive line counts of its sender.
    const NmeaDatagram &first = group->datagrams().first();
    if (UdpParserClass::isUnitToUnit(datagram.getDatagram())) {
        const int count = groupLineCount(datagram, numbers);
        const int held = groupLineCount(first, first.getSentenceNumbers());
        if (count > 0 && held > 0 && count != held)
            return true;
    }
    for (int number : numbers) {
        if (group->holdsSentenceNumber(number))
            return true;
    }
    return false;
}

void NmeaInputBuffer::indexAddedDatagram(GroupIterator group, const QString &message_tag)
{
    m_byMessageTag.emplace(message_tag, group);
    OpenGroup &open = m_open.at(&*group);
    // The group takes its id and count from its first datagram; a count that
    // is no number leaves it where no message tag can find it.
    if (open.keyed || group->getExpectedSentences() < 0)
        return;
    const GroupKey key{open.source, group->getGroupId(), group->getExpectedSentences()};
    if (m_byKey.emplace(key, group).second) {
        open.keyed = true;
        open.key = key;
    }
}

void NmeaInputBuffer::removeGroup(const QString &message_tag, const QString &source)
{
    // Almost always one holder; the list stays on the stack.
    QVarLengthArray<GroupIterator, 4> holders;
    const auto range = m_byMessageTag.equal_range(message_tag);
    for (auto entry = range.first; entry != range.second; ++entry)
        holders.append(entry->second);
    if (holders.size() == 1) {
        eraseGroup(holders.first());
        return;
    }
    for (const GroupIterator &group : holders) {
        if (group->getSourceSfi() == source)
            eraseGroup(group);
    }
}

void NmeaInputBuffer::eraseGroup(GroupIterator group)
{
    for (const NmeaDatagram &datagram : group->datagrams()) {
        auto range = m_byMessageTag.equal_range(datagram.getMessageTag());
        for (auto entry = range.first; entry != range.second;) {
            if (entry->second == group)
                entry = m_byMessageTag.erase(entry);
            else
                ++entry;
        }
    }
    const auto open = m_open.find(&*group);
    if (open != m_open.end()) {
        if (open->second.keyed) {
            const auto keyed = m_byKey.find(open->second.key);
            if (keyed != m_byKey.end() && keyed->second == group)
                m_byKey.erase(keyed);
        }
        const auto order = m_bySource.find(open->second.source);
        if (order != m_bySource.end()) {
            order->second.erase(open->second.sourcePosition);
            if (order->second.empty()) {
                m_afreshAfter.erase(open->second.source);
                m_bySource.erase(order);
            }
        }
        m_open.erase(open);
    }
    m_groups.erase(group);
}

void NmeaInputBuffer::dropUnfinished(GroupIterator group, const QString &why)
{
    bool acknowledged = false;
    for (const NmeaDatagram &datagram : group->datagrams())
        acknowledged = acknowledged || datagram.needsAcknowledgement();
    const QString source = group->getSourceSfi();
    const bool settingsText = !group->datagrams().isEmpty()
        && UdpParserClass::isUnitToUnit(group->datagrams().first().getDatagram());
    if (settingsText && !why.isEmpty())
        RateLimitedLog::instance()->report(
            QStringLiteral("Settings text could not be rebuilt"), source,
            QStringLiteral("Settings text in sentence group %1 from %2 could not be rebuilt: %3 of its %4 sentences "
                           "came, %5; dropped")
                .arg(ReceivedText::excerpt(group->getGroupId()), ReceivedText::excerpt(source))
                .arg(group->getReceivedSentences())
                .arg(group->getExpectedSentences())
                .arg(why));
    if (acknowledged)
        m_lostFrom.append(source);
    eraseGroup(group);
}

void NmeaInputBuffer::reportLosses()
{
    if (m_lostFrom.isEmpty())
        return;
    // Taken first: a receiver may reach back into the buffer.
    const QStringList lost = m_lostFrom;
    m_lostFrom.clear();
    QStringList reported;
    for (const QString &source : lost) {
        if (!reported.contains(source)) {
            reported.append(source);
            emit acknowledgedTextLost(source);
        }
    }
}

void NmeaInputBuffer::groupTimedOut()
{
    std::vector<GroupIterator> expired;
    for (auto group = m_groups.begin(); group != m_groups.end(); ++group) {
        for (NmeaDatagram &datagram : group->datagrams()) {
            if (datagram.incrementTicks() > m_groupTimeoutTicks) {
                expired.push_back(group);
                break;
            }
        }
    }
    m_senderOrder.tick();
    const QString why = QStringLiteral("the rest did not come within %1 s").arg(m_groupTimeoutTicks + 1);
    for (const GroupIterator &group : expired)
        dropUnfinished(group, why);
    // Those waiting for a text that is no longer coming go now.
    QStringList waiting;
    for (const auto &entry : m_waiting)
        waiting << entry.first;
    for (const QString &source : qAsConst(waiting))
        releaseWaiting(source, false);

    for (auto source = m_deliveredTags.begin(); source != m_deliveredTags.end();) {
        QHash<QString, Delivered> &tags = source.value();
        for (auto tag = tags.begin(); tag != tags.end();) {
            if (++tag.value().ticks > m_deliveredMemoryTicks)
                tag = tags.erase(tag);
            else
                ++tag;
        }
        if (tags.isEmpty())
            source = m_deliveredTags.erase(source);
        else
            ++source;
    }
    reportLosses();
}

void NmeaInputBuffer::beginOrderAfresh(const QString &source)
{
    m_senderOrder.startAfresh(source);
    // Sources are outside input: only one with open groups needs the mark.
    if (m_bySource.find(source) != m_bySource.end())
        m_afreshAfter[source] = m_begun;
}

void NmeaInputBuffer::startOrderAfresh(const QString &source)
{
    // Complete and acknowledged: they come before all of the new order.
    releaseWaiting(source, true);
    beginOrderAfresh(source);
}

void NmeaInputBuffer::forgetDeliveredFrom(const QString &source)
{
    // What its last life completed was acknowledged: it goes first.
    releaseWaiting(source, true);
    beginOrderAfresh(source);
    if (m_deliveredTags.remove(source) > 0)
        RateLimitedLog::instance()->report(
            QStringLiteral("Delivered settings datagrams forgotten"), source,
            QStringLiteral("Delivered settings datagrams of %1 forgotten: it starts anew")
                .arg(ReceivedText::excerpt(source)));
    const auto order = m_bySource.find(source);
    if (order == m_bySource.end())
        return;
    // Copied: erasing the last group also erases the source's entry.
    const std::list<GroupIterator> open = order->second;
    for (const GroupIterator &group : open)
        eraseGroup(group);
    RateLimitedLog::instance()->report(
        QStringLiteral("Open sentence groups dropped"), source,
        QStringLiteral("%1 open sentence group(s) of %2 dropped: it starts anew")
            .arg(QString::number(open.size()), ReceivedText::excerpt(source)));
}
