#include "net450/nmeaoutputbuffer.h"

#include <QTimer>

#include <algorithm>

NmeaOutputBuffer::NmeaOutputBuffer(int period, QObject *parent)
    : NmeaBufferClass(period, parent)
{
    connect(m_timer, &QTimer::timeout, this, &NmeaOutputBuffer::groupTimedOut);
}

void NmeaOutputBuffer::addGroup(const NmeaDatagramGroup &group)
{
    const QString id = group.getGroupId();
    m_groups.erase(std::remove_if(m_groups.begin(), m_groups.end(),
                                  [&id](const NmeaDatagramGroup &held) {
                                      return held.getGroupId() == id;
                                  }),
                   m_groups.end());
    m_groups.push_back(group);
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
    m_groups.erase(std::remove_if(m_groups.begin(), m_groups.end(),
                                  [group](const NmeaDatagramGroup &held) {
                                      return &held == group;
                                  }),
                   m_groups.end());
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
    };
    std::vector<Action> actions;
    std::vector<NmeaDatagramGroup> kept;
    kept.reserve(m_groups.size());
    for (NmeaDatagramGroup &group : m_groups) {
        bool expired = false;
        for (NmeaDatagram &datagram : group.datagrams()) {
            const int ticks = datagram.incrementTicks();
            if (ticks > m_resendCount) {
                for (const QString &sfi : datagram.getPendingSfis())
                    actions.push_back({true, QByteArray(), false, sfi});
                expired = true;
                break;
            }
            if (ticks >= 1)
                actions.push_back(
                    {false, datagram.getDatagram(), datagram.isInternalInterface(), QString()});
        }
        if (!expired)
            kept.push_back(std::move(group));
    }
    m_groups = std::move(kept);

    for (const Action &action : actions) {
        if (action.lost)
            emit lostCommunicationWithSfi(action.lostSfi);
        else
            emit resendDatagram(QByteArrayList{action.resend}, action.internalInterface);
    }
}
