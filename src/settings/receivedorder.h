#pragma once

#include <QHash>
#include <QPair>
#include <QString>

class QObject;

// The texts of one sender take effect in the order it sent them, whatever
// order they complete in: each setting remembers the place (in what its
// sender sent) of the text that set it last, and a text sent earlier leaves
// it alone. Its other settings still apply. A command setting is exempt:
// every press is one of its own.
class ReceivedOrder
{
public:
    // Per sender, the place of the text that set each setting last.
    class Memory
    {
    public:
        void forget(const QString &sender) { m_places.remove(sender); }

    private:
        friend class ReceivedOrder;
        QHash<QString, QHash<QPair<const QObject *, QString>, qint64>> m_places;
    };

    // Values applied while it lives come from the sender's text at this
    // place; a negative place orders nothing.
    ReceivedOrder(Memory &memory, const QString &sender, qint64 place);
    // Values applied while it lives come from no sender's text (a settings
    // file, a default), even when a received text set off their writing.
    ReceivedOrder();
    ~ReceivedOrder();
    ReceivedOrder(const ReceivedOrder &) = delete;
    ReceivedOrder &operator=(const ReceivedOrder &) = delete;

    // Whether the received value of this setting may be applied; if so it
    // now stands at this text's place. A refusal writes a limited line.
    static bool admits(const QObject *object, const QString &name, const QString &value);

private:
    const ReceivedOrder *m_outer;
    Memory *m_memory = nullptr;
    QString m_sender;
    qint64 m_place;
};
