#include "settings/receivedorder.h"

#include "app/boundedtable.h"
#include "app/ratelimitedlog.h"
#include "net450/receivedtext.h"
#include "settings/explicitwrite.h"

#include <QObject>

namespace {
thread_local const ReceivedOrder *g_innermost = nullptr;
}

ReceivedOrder::ReceivedOrder(Memory &memory, const QString &sender, qint64 place, Kind kind)
    : m_outer(g_innermost)
    , m_memory(&memory)
    , m_sender(sender)
    , m_place(place)
    , m_kind(kind)
{
    g_innermost = this;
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
    if (!order || !order->m_memory || order->m_place < 0 || !object || ExplicitWrite::isCommand(object, name))
        return true;
    Memory &memory = *order->m_memory;
    Memory::Place &held = memory.sender(order->m_sender).places[qMakePair(object, name)];
    const bool setAside = order->m_kind == Kind::Answer && held.pairings < memory.m_pairings;
    if (!setAside && held.place > order->m_place) {
        ++order->m_refused;
        const QString setting = object->objectName() + QLatin1Char('.') + name;
        RateLimitedLog::instance()->report(
            QStringLiteral("Value of an earlier text"), ReceivedText::excerpt(order->m_sender) + QLatin1Char(' ') + setting,
            QStringLiteral("Value not applied: %1=%2 from %3 was sent before the value in force")
                .arg(setting, ReceivedText::excerpt(value), ReceivedText::excerpt(order->m_sender)));
        return false;
    }
    held = {order->m_place, memory.m_pairings};
    return true;
}
