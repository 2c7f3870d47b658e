/*
 * Keeps sent groups in m_groups and what is known of each in m_sent, under the same group id,
 * until their acknowledgements arrive. Each timer tick walks the held groups, resends their
 * datagrams or gives a group up. A group given up or withdrawn moves with its m_sent entry to
 * m_givenUp, which no tick visits, so it is not resent but an acknowledgement can still find it.
 * The two containers must change together, and signals are emitted only after they have.
 */
#include "net450/nmeaoutputbuffer.h"

#include <QTimer>

#include <iterator>
#include <vector>

NmeaOutputBuffer::NmeaOutputBuffer(int period, QObject *parent)
    : NmeaBufferClass(period, parent)
{
    connect(m_timer, &QTimer::timeout, this, &NmeaOutputBuffer::groupTimedOut);
}

bool NmeaOutputBuffer::addGroup(const NmeaDatagramGroup &group)
{
    const QString id = group.getGroupId();
    // m_sent has one entry per id, so a second group under the same id would overwrite the
    // sentences and places of the first.
    if (m_sent.contains(id))
        return false;
    // A late acknowledgement under a message tag names the newest text sent under it.
    const QList<NmeaDatagram> datagrams = group.getDatagrams();
    // One shared tag drops the whole given-up group, its other tags included.
    m_givenUp.remove_if([&datagrams](GivenUp &given) {
        for (const NmeaDatagram &datagram : datagrams) {
            if (given.group.holdsMessageTag(datagram.getMessageTag()))
                return true;
        }
        return false;
    });
    m_groups.push_back(group);
    // Sequences start at 1. The entry is in place before textSent goes out, so a receiver can
    // already withdraw this sequence.
    m_sent.insert(id, {group.getSentences(), ++m_added, {}});
    emit textSent(group.getSentences(), m_added);
    return true;
}

void NmeaOutputBuffer::keepGivenUp(NmeaDatagramGroup &&group, Sent &&sent)
{
    m_givenUp.push_back({std::move(group), std::move(sent)});
    // With 99 kept, the hundredth pushes out the oldest, whose acknowledgements are ignored from
    // then on.
    while (m_givenUp.size() > size_t(MaxGivenUp))
        m_givenUp.pop_front();
}

bool NmeaOutputBuffer::acknowledgeIn(NmeaDatagramGroup &group, NmeaDatagram &datagram, Sent *sent,
                                     const QString &sfi, qint64 place)
{
    // Read before acknowledgeFrom changes it. An empty list on an unacknowledged datagram means no
    // particular SFI is awaited, so one from whichever SFI counts as news.
    const QStringList pending = datagram.getPendingSfis();
    // A repeated acknowledgement acknowledges nothing new.
    const bool news = pending.contains(sfi) || (pending.isEmpty() && !datagram.isAcknowledged());
    datagram.acknowledgeFrom(sfi);
    if (!news || !sent)
        return false;
    // The greatest place is kept whatever the order of arrival: places 7 and then 5 leave 7.
    const auto latest = sent->places.find(sfi);
    if (latest == sent->places.end())
        sent->places.insert(sfi, place);
    else
        *latest = qMax(*latest, place);
    for (const NmeaDatagram &each : group.datagrams()) {
        const QStringList waiting = each.getPendingSfis();
        if (!each.isAcknowledged() && (waiting.isEmpty() || waiting.contains(sfi)))
            return false;
    }
    return true;
}

void NmeaOutputBuffer::acknowledge(const QString &message_tag, const QString &sfi, qint64 place)
{
    HeldDatagram held = findDatagram(message_tag);
    auto givenUp = m_givenUp.end();
    // Held groups come first; given-up ones are searched only when none has the tag. Afterwards
    // givenUp differs from end() exactly when the acknowledgement is late.
    if (!held.datagram) {
        for (givenUp = m_givenUp.begin(); givenUp != m_givenUp.end(); ++givenUp) {
            if (NmeaDatagram *datagram = givenUp->group.findDatagram(message_tag)) {
                held = {&givenUp->group, datagram};
                break;
            }
        }
        if (!held.datagram)
            return;
    }
    const bool late = givenUp != m_givenUp.end();
    Sent *sent = nullptr;
    if (late) {
        sent = &givenUp->sent;
    } else {
        const auto found = m_sent.find(held.group->getGroupId());
        sent = found == m_sent.end() ? nullptr : &*found;
    }
    const bool whole = acknowledgeIn(*held.group, *held.datagram, sent, sfi, place);
    // Copied because the branches below may destroy the entry that sent points to. whole is true
    // only when sent is not null.
    const Sent text = whole ? *sent : Sent();
    if (held.group->allAcknowledged()) {
        if (late)
            m_givenUp.erase(givenUp);
        else
            removeGroup(held.group);
    } else if (held.datagram->isAcknowledged()) {
        // The other datagrams of the group go on being resent without this one.
        held.group->removeDatagram(*held.datagram);
    }
    if (whole)
        emit textAcknowledged(sfi, text.sentences, text.places.value(sfi, -1), text.sequence, text.resent);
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
    // Compares addresses, so the pointer must come from m_groups; it dangles once the group is
    // removed.
    m_groups.remove_if([this, group](const NmeaDatagramGroup &held) {
        if (&held != group)
            return false;
        m_sent.remove(held.getGroupId());
        return true;
    });
}

void NmeaOutputBuffer::withdraw(quint64 sequence)
{
    for (auto group = m_groups.begin(); group != m_groups.end(); ++group) {
        const QString id = group->getGroupId();
        const auto sent = m_sent.constFind(id);
        if (sent == m_sent.constEnd() || sent->sequence != sequence)
            continue;
        // id was copied beforehand, since the group is moved from here. The erase then invalidates
        // the loop's iterator, hence the return.
        keepGivenUp(std::move(*group), m_sent.take(id));
        m_groups.erase(group);
        return;
    }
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
        quint64 sequence;
    };
    std::vector<Action> actions;
    for (auto group = m_groups.begin(); group != m_groups.end();) {
        bool expired = false;
        for (NmeaDatagram &datagram : group->datagrams()) {
            const int ticks = datagram.incrementTicks();
            // With a resend count of 10, tick counts 1 to 10 resend and 11 gives up the whole
            // group, even if its other datagrams have fewer ticks.
            if (ticks > m_resendCount) {
                Sent sent = m_sent.take(group->getGroupId());
                // The pending SFIs must be read before keepGivenUp moves the group away; the break
                // below leaves the loop for the same reason.
                for (const QString &sfi : datagram.getPendingSfis())
                    actions.push_back({true, QByteArray(), false, sfi, sent.sentences, sent.sequence});
                keepGivenUp(std::move(*group), std::move(sent));
                expired = true;
                break;
            }
            if (ticks >= 1) {
                const auto sent = m_sent.find(group->getGroupId());
                if (sent != m_sent.end())
                    sent->resent = true;
                actions.push_back(
                    {false, datagram.getDatagram(), datagram.isInternalInterface(), QString(), QStringList(), 0});
            }
        }
        group = expired ? m_groups.erase(group) : std::next(group);
    }

    for (const Action &action : actions) {
        if (action.lost)
            emit lostCommunicationWithSfi(action.lostSfi, action.sentences, action.sequence);
        else
            emit resendDatagram(QByteArrayList{action.resend}, action.internalInterface);
    }
}
