#include "net450/nmeainputbuffer.h"

#include "app/ratelimitedlog.h"
#include "net450/receivedtext.h"
#include "net450/tagblockbytes.h"
#include "net450/udpparserclass.h"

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
    const QByteArray bytes = datagram.getDatagram();
    const QString source = UdpParserClass::getSourceSfi(bytes);
    const QString messageTag = datagram.getMessageTag();
    if (datagram.needsAcknowledgement()) {
        emit emitAckSignal(messageTag, source);
        // The sender resends when our acknowledgement was lost; applying the
        // same settings text or mark twice would be wrong.
        if (wasDelivered(source, messageTag)) {
            RateLimitedLog::instance()->report(
                QStringLiteral("Settings datagram already delivered"), source,
                QStringLiteral("Settings datagram %1 from %2 already delivered; acknowledged again")
                    .arg(ReceivedText::excerpt(messageTag), ReceivedText::excerpt(source)));
            return true;
        }
    }

    const SentenceNumbers numbers = sentenceNumbersOf(bytes);
    GroupIterator position = findOrCreate(datagram, source);
    if (belongsToAnotherText(position, datagram, numbers)) {
        // Joining would splice two texts into one; the older one cannot be
        // finished any more, since its sender has moved on.
        RateLimitedLog::instance()->report(
            QStringLiteral("Sentence group started afresh"), source,
            QStringLiteral("Sentence group %1 from %2: datagram %3 belongs to another text; the group starts afresh")
                .arg(ReceivedText::excerpt(position->getGroupId()), ReceivedText::excerpt(source),
                     ReceivedText::excerpt(messageTag)));
        eraseGroup(position);
        position = findOrCreate(datagram, source);
    }
    NmeaDatagramGroup &group = *position;
    const int held = group.datagrams().size();
    group.addDatagram(datagram);
    if (group.datagrams().size() > held)
        indexAddedDatagram(position, messageTag, numbers);
    if (!group.isComplete() || group.isDelivered())
        return true;

    const QList<NmeaDatagram> datagrams = group.getDatagrams();
    NmeaGroupInfo info(group.getSourceSfi(), group.getDestinationSfis(), group.getSentences(),
                       UDP, StandardMessage);
    info.setDestinationCluster(UdpParserClass::getDestinationCluster(bytes));
    info.setSourceCluster(UdpParserClass::getSourceCluster(bytes));
    if (UdpParserClass::isUnitToUnit(datagrams.first().getDatagram()))
        info.setMessageType(InternalMessage);
    group.setDelivered(true);

    const QString groupSource = group.getSourceSfi();
    for (const NmeaDatagram &held : datagrams) {
        if (held.needsAcknowledgement())
            m_deliveredTags[groupSource].insert(held.getMessageTag(), 0);
    }
    // Removed before the hand-over, so that a receiver reaching back into the
    // buffer finds it settled.
    removeGroup(datagrams.first().getMessageTag(), groupSource);
    emit parse(info);
    return true;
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
        eraseGroup(order->second.front());

    m_groups.emplace_back();
    const GroupIterator group = std::prev(m_groups.end());
    std::list<GroupIterator> &sourceGroups = m_bySource[source];
    sourceGroups.push_back(group);
    OpenGroup open;
    open.source = source;
    open.sourcePosition = std::prev(sourceGroups.end());
    m_open.emplace(&*group, open);
    return group;
}

NmeaInputBuffer::SentenceNumbers NmeaInputBuffer::sentenceNumbersOf(const QByteArray &datagram)
{
    SentenceNumbers numbers;
    TagBlockBytes::TagBlocks blocks(TagBlockBytes::bytesOf(datagram));
    for (TagBlockBytes::Bytes block = blocks.next(); !block.isNull(); block = blocks.next()) {
        TagBlockBytes::Bytes value;
        if (TagBlockBytes::quietFieldValue(block, "g:", &value) != 0)
            continue;
        int number = 0;
        int digits = 0;
        for (; digits < value.size && digits < 9 && value.data[digits] >= '0' && value.data[digits] <= '9'; ++digits)
            number = number * 10 + (value.data[digits] - '0');
        if (digits > 0 && digits < value.size && value.data[digits] == '-')
            numbers.append(number);
    }
    return numbers;
}

bool NmeaInputBuffer::belongsToAnotherText(GroupIterator group, const NmeaDatagram &datagram,
                                           const SentenceNumbers &numbers)
{
    if (group->datagrams().isEmpty())
        return false;
    // A resend is the same sentences under the same tag; its bytes may differ
    // only where destinations that have acknowledged were taken out.
    if (const NmeaDatagram *held = group->findDatagram(datagram.getMessageTag()))
        return held->getSentences() != datagram.getSentences();
    const auto open = m_open.find(&*group);
    if (open == m_open.end())
        return false;
    for (int number : numbers) {
        if (open->second.sentenceNumbers.contains(number))
            return true;
    }
    return false;
}

void NmeaInputBuffer::indexAddedDatagram(GroupIterator group, const QString &message_tag,
                                         const SentenceNumbers &numbers)
{
    m_byMessageTag.emplace(message_tag, group);
    OpenGroup &open = m_open.at(&*group);
    for (int number : numbers)
        open.sentenceNumbers.insert(number);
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
            if (order->second.empty())
                m_bySource.erase(order);
        }
        m_open.erase(open);
    }
    m_groups.erase(group);
}

void NmeaInputBuffer::groupTimedOut()
{
    QList<QPair<QString, QString>> expired;
    for (NmeaDatagramGroup &group : m_groups) {
        for (NmeaDatagram &datagram : group.datagrams()) {
            if (datagram.incrementTicks() > m_groupTimeoutTicks) {
                expired.append({datagram.getMessageTag(), group.getSourceSfi()});
                break;
            }
        }
    }
    for (const auto &entry : expired)
        removeGroup(entry.first, entry.second);

    for (auto source = m_deliveredTags.begin(); source != m_deliveredTags.end();) {
        QHash<QString, int> &tags = source.value();
        for (auto tag = tags.begin(); tag != tags.end();) {
            if (++tag.value() > m_deliveredMemoryTicks)
                tag = tags.erase(tag);
            else
                ++tag;
        }
        if (tags.isEmpty())
            source = m_deliveredTags.erase(source);
        else
            ++source;
    }
}

bool NmeaInputBuffer::wasDelivered(const QString &source, const QString &message_tag) const
{
    const auto tags = m_deliveredTags.constFind(source);
    return tags != m_deliveredTags.cend() && tags->contains(message_tag);
}

void NmeaInputBuffer::forgetDeliveredFrom(const QString &source)
{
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
