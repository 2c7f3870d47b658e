#include "settings/receivedorder.h"

#include "app/boundedtable.h"
#include "app/ratelimitedlog.h"
#include "net450/receivedtext.h"
#include "settings/explicitwrite.h"
#include "settings/setupserializableclass.h"

#include <QObject>
#include <QVariant>

namespace {
thread_local const ReceivedOrder *g_innermost = nullptr;
}

ReceivedOrder::ReceivedOrder(Memory &memory, const QString &sender, qint64 place, Kind kind, quint64 own,
                             qint64 from)
    : m_outer(g_innermost)
    , m_memory(&memory)
    , m_sender(sender)
    , m_place(place)
    , m_kind(kind)
    , m_own(own)
    , m_from(from)
{
    g_innermost = this;
    if (place >= 0 && kind != Kind::Sent) {
        Memory::Sender &text = memory.sender(sender);
        text.highest = qMax(text.highest, place);
    }
}

ReceivedOrder::ReceivedOrder()
    : m_outer(g_innermost)
    , m_place(-1)
{
    g_innermost = this;
}

ReceivedOrder::~ReceivedOrder()
{
    g_innermost = m_outer;
}

ReceivedOrder::Memory::Sender &ReceivedOrder::Memory::sender(const QString &name)
{
    auto found = m_senders.find(name);
    if (found == m_senders.end()) {
        BoundedTable::makeRoom(m_senders, MaxSenders);
        found = m_senders.insert(name, Sender());
    }
    found->lastUse = ++m_uses;
    return *found;
}

bool ReceivedOrder::admits(const QObject *object, const QString &name, const QString &value)
{
    const ReceivedOrder *order = g_innermost;
    if (!order || !order->m_memory || order->m_place < 0 || !object)
        return true;
    Memory &memory = *order->m_memory;
    const auto key = qMakePair(object, name);
    if (order->m_kind == Kind::Sent) {
        quint64 &sent = memory.m_sent[key];
        sent = qMax(sent, order->m_own);
        return false;
    }
    const bool command = ExplicitWrite::isCommand(object, name);
    if (command)
        return order->m_kind != Kind::Own;
    Memory::Place &held = memory.sender(order->m_sender).places[key];
    if (order->m_kind == Kind::Own) {
        // A later own text, or a text the sender sent after acknowledging
        // this one, holds the setting already; an earlier own text yields,
        // whenever its acknowledgement came.
        if (held.own > order->m_own && held.byOwn && held.place < order->m_place)
            order->m_undone.append(key);
        if (held.own > order->m_own || (!held.byOwn && held.place > order->m_place))
            return false;
        if (order->m_from >= 0 && held.changed > order->m_from && held.changed < order->m_place
            && !sameValue(object, name, held.changedTo, value)) {
            order->m_orderUnknown.append(key);
            return false;
        }
        // An earlier own text of another value, acknowledged where the sender
        // may have taken it after this one: which it holds is not known, so
        // nothing is written and the earlier stays in force until its setup tells.
        if (held.byOwn && held.own < order->m_own
            && held.place > (order->m_from >= 0 ? order->m_from : order->m_place)
            && !sameValue(object, name, held.ownValue, value))
            return false;
        held.place = order->m_place;
        held.pairings = memory.m_pairings;
        held.own = order->m_own;
        held.byOwn = true;
        held.ownFrom = order->m_from >= 0 ? order->m_from : order->m_place;
        held.ownValue = value;
        // Whatever this unit shows, the sender holds this value from here on.
        const auto inForce = [&] {
            if (const auto *setup = qobject_cast<const SetupSerializableClass *>(object))
                setup->noteInForce(name, value);
        };
        // A later own change of it has gone out and shows what was set last;
        // its own acknowledgement places it.
        if (memory.m_sent.value(key) > order->m_own) {
            inForce();
            return false;
        }
        // What it set stands; written again only where a text of the sender
        // changed it meanwhile.
        const QVariant current = object->property(name.toLatin1().constData());
        QVariant wanted(value);
        const bool stands = current.isValid() && wanted.convert(current.userType()) && wanted == current;
        if (stands)
            inForce();
        return !stands;
    }
    const bool setAside = order->m_kind == Kind::Answer && held.pairings < memory.m_pairings;
    if (!setAside && held.place > order->m_place && held.byOwn && held.ownFrom < order->m_place
        && !sameValue(object, name, held.ownValue, value)) {
        // Sent after this unit's change may have been taken, heard only
        // after its acknowledgement: which the sender holds is not known.
        order->m_orderUnknown.append(key);
        order->m_ownOrderUnknown.append(held.own);
        return false;
    }
    if (!setAside && held.place > order->m_place) {
        ++order->m_refused;
        const QString setting = object->objectName() + QLatin1Char('.') + name;
        const QString why = held.byOwn ? QStringLiteral("was sent before it acknowledged this unit's change")
                                       : QStringLiteral("was sent before the value in force");
        RateLimitedLog::instance()->report(
            QStringLiteral("Value of an earlier text"), ReceivedText::excerpt(order->m_sender) + QLatin1Char(' ') + setting,
            QStringLiteral("Value not applied: %1=%2 from %3 %4")
                .arg(setting, ReceivedText::excerpt(value), ReceivedText::excerpt(order->m_sender), why));
        return false;
    }
    held.place = order->m_place;
    held.pairings = memory.m_pairings;
    held.byOwn = false;
    if (!order->m_askedFor) {
        held.changed = order->m_place;
        held.changedTo = value;
    }
    return true;
}

bool ReceivedOrder::sameValue(const QObject *object, const QString &name, const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const QVariant current = object->property(name.toLatin1().constData());
    QVariant first(a);
    QVariant second(b);
    return current.isValid() && first.convert(current.userType()) && second.convert(current.userType())
           && first == second;
}
