#include "net450/senderorder.h"

#include "app/boundedtable.h"

void SenderOrder::stepAhead(Sender &sender, quint64 now, qint64 before)
{
    // Of the steps in one tick the first tells what came before it.
    if (sender.steps.empty() || sender.steps.back().first != now)
        sender.steps.emplace_back(now, before);
}

void SenderOrder::see(const QString &source, int line_count, bool resendable, bool may_begin_afresh)
{
    auto found = m_senders.find(source);
    if (found != m_senders.end()) {
        found->lastUse = ++m_seen;
        const int ahead = countsAhead(found->newestCount, line_count);
        if (ahead > 0) {
            stepAhead(*found, m_now, found->newest);
            found->newest += ahead;
            found->newestCount = line_count;
            found->ticks = 0;
            found->fresh = false;
            m_highest = qMax(m_highest, found->newest);
            return;
        }
        // The newest again, or an older one that a resend explains: one the
        // sender may still resend, sent after what it had reached when the
        // resend window began.
        const bool resend = resendable && !found->steps.empty() && found->newest + ahead >= found->steps.front().second;
        if (!may_begin_afresh || (!found->fresh && (ahead == 0 || resend)))
            return;
    } else {
        BoundedTable::makeRoom(m_senders, MaxSenders);
        found = m_senders.insert(source, Sender());
        found->lastUse = ++m_seen;
    }
    // Met for the first time or anew: clear of every place given before,
    // its older texts included, which may still be resent.
    found->newest = m_highest + LineCounts;
    found->newestCount = line_count;
    found->ticks = 0;
    found->fresh = false;
    found->steps.clear();
    stepAhead(*found, m_now, found->newest - LineCounts);
    m_highest = found->newest;
}

qint64 SenderOrder::place(const QString &source, int first_line_count)
{
    if (!m_senders.contains(source))
        see(source, first_line_count);
    const Sender &sender = m_senders[source];
    return sender.newest + countsAhead(sender.newestCount, first_line_count);
}

int SenderOrder::countsAhead(int from, int to)
{
    int ahead = (to - from) % LineCounts;
    if (ahead < 0)
        ahead += LineCounts;
    return ahead > LineCounts / 2 ? ahead - LineCounts : ahead;
}

void SenderOrder::startAfresh(const QString &source)
{
    const auto sender = m_senders.find(source);
    if (sender != m_senders.end())
        sender->fresh = true;
}

void SenderOrder::livesOn(const QString &source)
{
    const auto sender = m_senders.find(source);
    if (sender != m_senders.end())
        sender->fresh = false;
}

void SenderOrder::tick()
{
    ++m_now;
    for (auto sender = m_senders.begin(); sender != m_senders.end();) {
        while (!sender->steps.empty() && m_now - sender->steps.front().first > quint64(m_resendWindowTicks))
            sender->steps.pop_front();
        if (++sender->ticks > m_forgetTicks)
            sender = m_senders.erase(sender);
        else
            ++sender;
    }
}
