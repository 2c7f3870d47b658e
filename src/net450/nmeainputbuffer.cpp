#include "net450/nmeainputbuffer.h"

#include "net450/udpparserclass.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>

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
            qDebug().noquote() << "Settings datagram" << messageTag << "from" << source
                               << "already delivered; acknowledged again";
            return true;
        }
    }

    NmeaDatagramGroup &group = findOrCreateGroup(datagram, source);
    group.addDatagram(datagram);
    if (!group.isComplete() || group.isDelivered())
        return true;

    const QList<NmeaDatagram> datagrams = group.getDatagrams();
    NmeaGroupInfo info(group.getSourceSfi(), group.getDestinationSfis(), group.getSentences(),
                       UDP, StandardMessage);
    info.setDestinationCluster(UdpParserClass::getDestinationCluster(bytes));
    info.setSourceCluster(UdpParserClass::getSourceCluster(bytes));
    if (datagrams.first().getDatagram().contains("t:pvrl"))
        info.setMessageType(InternalMessage);
    group.setDelivered(true);

    const QString groupSource = group.getSourceSfi();
    for (const NmeaDatagram &held : datagrams) {
        if (held.needsAcknowledgement())
            m_deliveredTags.push_back({groupSource, held.getMessageTag(), 0});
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
    const QString messageTag = datagram.getMessageTag();
    for (NmeaDatagramGroup &group : m_groups) {
        if (group.matchesMessageTag(messageTag) && group.getSourceSfi() == source)
            return group;
    }
    m_groups.emplace_back();
    return m_groups.back();
}

void NmeaInputBuffer::removeGroup(const QString &message_tag, const QString &source)
{
    const auto holds = [&message_tag](const NmeaDatagramGroup &group) {
        return group.holdsMessageTag(message_tag);
    };
    const auto holders = std::count_if(m_groups.begin(), m_groups.end(), holds);
    if (holders == 1) {
        m_groups.erase(std::find_if(m_groups.begin(), m_groups.end(), holds));
    } else if (holders > 1) {
        m_groups.erase(std::remove_if(m_groups.begin(), m_groups.end(),
                                      [&](const NmeaDatagramGroup &group) {
                                          return holds(group) && group.getSourceSfi() == source;
                                      }),
                       m_groups.end());
    }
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

    for (DeliveredTag &tag : m_deliveredTags)
        ++tag.ticks;
    m_deliveredTags.erase(std::remove_if(m_deliveredTags.begin(), m_deliveredTags.end(),
                                         [this](const DeliveredTag &tag) {
                                             return tag.ticks > m_deliveredMemoryTicks;
                                         }),
                          m_deliveredTags.end());
}

bool NmeaInputBuffer::wasDelivered(const QString &source, const QString &message_tag) const
{
    return std::any_of(m_deliveredTags.begin(), m_deliveredTags.end(),
                       [&](const DeliveredTag &tag) {
                           return tag.source == source && tag.messageTag == message_tag;
                       });
}
