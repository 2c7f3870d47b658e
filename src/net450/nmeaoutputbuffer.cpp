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
    m_sentences.insert(id, group.getSentences());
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
        m_sentences.remove(held.getGroupId());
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
                const QStringList sentences = m_sentences.take(group->getGroupId());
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
