#include "net450/nmeaoutputbuffer.h"

#include <QTimer>

#include <iterator>
#include <vector>

NmeaOutputBuffer::NmeaOutputBuffer(int period, QObject *parent)
    : NmeaBufferClass(period, parent)
{
    connect(m_timer, &QTimer::timeout, this, &NmeaOutputBuffer::groupTimedOut);
}

void NmeaOutputBuffer::addGroup(const NmeaDatagramGroup &group)
{
    const QString id = group.getGroupId();
    m_groups.remove_if([&id](const NmeaDatagramGroup &held) { return held.getGroupId() == id; });
    m_groups.push_back(group);
    m_sent.insert(id, {group.getSentences(), ++m_added, {}});
    emit textSent(group.getSentences(), m_added);
}

void NmeaOutputBuffer::acknowledge(const QString &message_tag, const QString &sfi, qint64 place)
{
    const HeldDatagram held = findDatagram(message_tag);
    if (!held.datagram)
        return;
    const QStringList pending = held.datagram->getPendingSfis();
    // A repeated acknowledgement acknowledges nothing new.
    const bool news = pending.contains(sfi) || (pending.isEmpty() && !held.datagram->isAcknowledged());
    held.datagram->acknowledgeFrom(sfi);
    const auto sent = m_sent.find(held.group->getGroupId());
    bool whole = news && sent != m_sent.end();
    if (whole) {
        const auto latest = sent->places.find(sfi);
        if (latest == sent->places.end())
            sent->places.insert(sfi, place);
        else
            *latest = qMax(*latest, place);
        for (const NmeaDatagram &each : held.group->datagrams()) {
            const QStringList waiting = each.getPendingSfis();
            if (!each.isAcknowledged() && (waiting.isEmpty() || waiting.contains(sfi)))
                whole = false;
        }
    }
    const Sent text = whole ? *sent : Sent();
    if (held.group->allAcknowledged())
        removeGroup(held.group);
    else if (held.datagram->isAcknowledged())
        held.group->removeDatagram(*held.datagram);
    if (whole)
        emit textAcknowledged(sfi, text.sentences, text.places.value(sfi, -1), text.sequence);
}

NmeaOutputBuffer::HeldDatagram NmeaOutputBuffer::findDatagram(const QString &message_tag)
{
    for (NmeaDatagramGroup &group : m_groups) {
        if (NmeaDatagram *datagram = group.findDatagram(message_tag))
            return {&group, datagram};
    }
    return {};
}

void NmeaOutputBuffer::removeGroup(const NmeaDatagramGroup *group)
{
    m_groups.remove_if([this, group](const NmeaDatagramGroup &held) {
        if (&held != group)
            return false;
        m_sent.remove(held.getGroupId());
        return true;
    });
}

void NmeaOutputBuffer::groupTimedOut()
{
    // Signals go out after the list is settled, so a receiver that writes a
    // new group meanwhile cannot disturb the walk.
    struct Action
    {
        bool lost;
        QByteArray resend;
        bool internalInterface;
        QString lostSfi;
        QStringList sentences;
    };
    std::vector<Action> actions;
    for (auto group = m_groups.begin(); group != m_groups.end();) {
        bool expired = false;
        for (NmeaDatagram &datagram : group->datagrams()) {
            const int ticks = datagram.incrementTicks();
            if (ticks > m_resendCount) {
                const QStringList sentences = m_sent.take(group->getGroupId()).sentences;
                for (const QString &sfi : datagram.getPendingSfis())
                    actions.push_back({true, QByteArray(), false, sfi, sentences});
                expired = true;
                break;
            }
            if (ticks >= 1)
                actions.push_back(
                    {false, datagram.getDatagram(), datagram.isInternalInterface(), QString(), QStringList()});
        }
        group = expired ? m_groups.erase(group) : std::next(group);
    }

    for (const Action &action : actions) {
        if (action.lost)
            emit lostCommunicationWithSfi(action.lostSfi, action.sentences);
        else
            emit resendDatagram(QByteArrayList{action.resend}, action.internalInterface);
    }
}
