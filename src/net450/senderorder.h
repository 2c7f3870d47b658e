#pragma once

#include <QHash>
#include <QString>

#include <deque>
#include <utility>

// Places the texts of each sender in the order it sent them. A sender counts
// the lines of its unit-to-unit datagrams, 1 to 999 and then 1 again; the
// counts seen of its datagrams, whatever they carry, keep the reference from
// which the first line count of each text tells where it stands, so that a
// resend of an earlier text is told from a later one. The places given (all
// above 0) run on across the wrap and grow with every new life of the
// sender: a later-sent text always has the greater one.
class SenderOrder
{
public:
    // A line count of a datagram of the sender, as it arrives. A count behind
    // the newest seen is a resend, unless the sender starts anew, the
    // datagram is one its sender never resends, or the count lies before
    // every count the sender can still be resending (those it had reached
    // when the resend window began): then the sender has sent more than half
    // the counts unseen, to other units, or started anew, and the count
    // begins the order afresh, so that neither shuts it out. A datagram of a
    // text still being assembled (held: false for may_begin_afresh) belongs
    // to the order that text began in, however late it comes.
    void see(const QString &source, int line_count, bool resendable = true, bool may_begin_afresh = true);
    // The place of a text of the sender whose first sentence has this count.
    qint64 place(const QString &source, int first_line_count);
    // The sender starts anew: what it sends next comes after all it sent
    // before, whatever its count.
    void startAfresh(const QString &source);
    // A datagram of the sender repeats what it sent before the order began
    // afresh: it lives on, so its counts behind are resends again.
    void livesOn(const QString &source);
    // One tick of the buffer's timer. A sender silent for long is forgotten:
    // its next datagram begins its order afresh.
    void tick();

    // A sender counts its lines 1 to this, then 1 again.
    static constexpr int LineCounts = 999;

    // How far the count `to` lies ahead of `from` the nearer way round the
    // counts: up to half of them either way, negative when behind.
    static int countsAhead(int from, int to);

    // Senders are outside input: past this many the one heard from least
    // recently is forgotten, and its next datagram begins its order afresh.
    static constexpr int MaxSenders = 256;
    int senders() const { return int(m_senders.size()); }

    // Ticks after the sender's newest count within which an older one is
    // still a resend; longer than a sender resends.
    int getResendWindowTicks() const { return m_resendWindowTicks; }
    void setResendWindowTicks(int ticks) { m_resendWindowTicks = ticks; }

private:
    struct Sender
    {
        // The place of the newest count seen, and that count.
        qint64 newest = 0;
        int newestCount = 0;
        int ticks = 0;
        bool fresh = false;
        quint64 lastUse = 0;
        // Within the resend window, oldest first: the tick of each step ahead
        // and the place of the newest count before it.
        std::deque<std::pair<quint64, qint64>> steps;
    };

    // Notes that the sender's newest place moved on at tick `now` from `before`.
    static void stepAhead(Sender &sender, quint64 now, qint64 before);

    QHash<QString, Sender> m_senders;
    // The greatest place of a newest count: a sender met or begun anew starts above it.
    qint64 m_highest = 0;
    quint64 m_now = 0;
    quint64 m_seen = 0;
    int m_resendWindowTicks = 12;
    int m_forgetTicks = 600;
};
