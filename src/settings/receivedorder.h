#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

class QObject;

// The texts of one sender take effect in the order it sent them, whatever
// order they complete in: each setting remembers the place (in what its
// sender sent) of the text that set it last, and a text sent earlier leaves
// it alone. Its other settings still apply. A command setting is exempt:
// every press is one of its own. This unit's own change of a setting takes
// its place in the sender's order where the sender acknowledged it; where
// that acknowledgement may be a resend's, the change was taken somewhere
// between its first sending and the acknowledgement, and a change the sender
// made itself in between leaves the order unknown.
class ReceivedOrder
{
public:
    // Per sender, the place of the text that set each setting last. Senders
    // are outside input: past MaxSenders the one heard from least recently
    // is forgotten.
    class Memory
    {
    public:
        static constexpr int MaxSenders = 64;

        void forget(const QString &sender) { m_senders.remove(sender); }
        int senders() const { return int(m_senders.size()); }
        // This unit asks for a complete setup again: a setup answering it may
        // set aside what was placed before (see Kind::Answer).
        void pairingAgain() { ++m_pairings; }
        // The greatest place of a text or acknowledgement of the sender taken
        // up so far; 0 none.
        qint64 highest(const QString &sender) const
        {
            const auto found = m_senders.constFind(sender);
            return found == m_senders.constEnd() ? 0 : found->highest;
        }

    private:
        friend class ReceivedOrder;
        struct Place
        {
            qint64 place = 0;
            // The pairings asked for when it was placed.
            quint64 pairings = 0;
            // The last of this unit's own texts that set it, counted as sent; 0 none.
            quint64 own = 0;
            // Whether the place is that of this unit's own change.
            bool byOwn = false;
            // This unit's own change placed there: the sender may have taken
            // it as early as just after this place (its acknowledgement was a
            // resend's), and its value.
            qint64 ownFrom = 0;
            QString ownValue;
            // The last change the sender made itself (not in a setup this
            // unit asked for): its place (0 none) and value.
            qint64 changed = 0;
            QString changedTo;
        };
        struct Sender
        {
            QHash<QPair<const QObject *, QString>, Place> places;
            qint64 highest = 0;
            quint64 lastUse = 0;
        };
        Sender &sender(const QString &name);
        QHash<QString, Sender> m_senders;
        quint64 m_uses = 0;
        quint64 m_pairings = 0;
        // By setting, the last of this unit's own texts sent that sets it.
        QHash<QPair<const QObject *, QString>, quint64> m_sent;
    };

    enum class Kind {
        // A text of the sender.
        Text,
        // The sender's complete setup answering this unit's request for it:
        // a place from before that request no longer keeps its values out.
        Answer,
        // This unit's own text, the `own`-th it sent, which the sender
        // acknowledged at this place: it sets what no later text of the
        // sender, nor a later own text, has set. Nothing is said of what it
        // leaves, and commands are not pressed again. Where the sender may
        // have taken it as early as just after `from` (it was resent), a
        // change to another value that the sender made itself in between
        // keeps the setting, and its order is unknown; so does an earlier own
        // text of another value acknowledged after `from`.
        Own,
        // This unit's own text, the `own`-th, going out: nothing is set; an
        // earlier own text acknowledged later leaves its settings as they are.
        Sent,
    };

    // Values applied while it lives come from the sender's text at this
    // place; a negative place orders nothing.
    ReceivedOrder(Memory &memory, const QString &sender, qint64 place, Kind kind = Kind::Text, quint64 own = 0,
                  qint64 from = -1);
    // The sender's text is a setup this unit asked for, not a change of its own.
    void setAskedFor(bool asked) { m_askedFor = asked; }
    // Values applied while it lives come from no sender's text (a settings
    // file, a default), even when a received text set off their writing.
    ReceivedOrder();
    ~ReceivedOrder();
    ReceivedOrder(const ReceivedOrder &) = delete;
    ReceivedOrder &operator=(const ReceivedOrder &) = delete;

    // Whether the received value of this setting may be applied; if so it
    // now stands at this text's place. A refusal writes a limited line.
    static bool admits(const QObject *object, const QString &name, const QString &value);
    // Values of this text kept out as sent before those in force.
    int refused() const { return m_refused; }
    // Settings of this own text that the sender took after a later own text
    // of them, whose value it so undid in a sender applying what comes in order.
    QList<QPair<const QObject *, QString>> undone() const { return m_undone; }
    // Settings of this own text that the sender also set itself, in an
    // order with it that is not known: left as the sender's text set them.
    // Of a sender's text: its settings that this unit's own change holds,
    // which the sender may have taken before or after this text.
    QList<QPair<const QObject *, QString>> orderUnknown() const { return m_orderUnknown; }
    // Of a sender's text: this unit's own texts (counted as sent) of those settings.
    QList<quint64> ownOrderUnknown() const { return m_ownOrderUnknown; }

private:
    // Whether two value texts of the setting give one value.
    static bool sameValue(const QObject *object, const QString &name, const QString &a, const QString &b);

    const ReceivedOrder *m_outer;
    Memory *m_memory = nullptr;
    QString m_sender;
    qint64 m_place;
    Kind m_kind = Kind::Text;
    quint64 m_own = 0;
    qint64 m_from = -1;
    bool m_askedFor = false;
    mutable int m_refused = 0;
    mutable QList<QPair<const QObject *, QString>> m_undone;
    mutable QList<QPair<const QObject *, QString>> m_orderUnknown;
    mutable QList<quint64> m_ownOrderUnknown;
};
