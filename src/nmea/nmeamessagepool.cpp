/*
 * Lends out sentence objects and takes them back for reuse, sorted on shelves by talker and
 * formatter. A request looks for its shelf, makes one if the pair is new, then takes a waiting
 * object or builds one. The lease carries the shelf along with the object, so its end puts the
 * object back without a search. One count over all shelves, together with a limit per shelf,
 * decides whether a returned object is kept or deleted.
 */
#include "nmea/nmeamessagepool.h"

NmeaMessagePool::Lease::Lease(NmeaMessagePool *pool, Shelf *shelf, NmeaMessage *message)
    : m_pool(pool), m_shelf(shelf), m_message(message)
{
}

NmeaMessagePool::Lease::Lease(Lease &&other) noexcept
    : m_pool(other.m_pool), m_shelf(other.m_shelf), m_message(other.m_message)
{
    // Emptying the source leaves one lease per object; otherwise both destructors would give it
    // back.
    other.m_message = nullptr;
}

NmeaMessagePool::Lease &NmeaMessagePool::Lease::operator=(Lease &&other) noexcept
{
    if (this != &other) {
        giveBack();
        m_pool = other.m_pool;
        m_shelf = other.m_shelf;
        m_message = other.m_message;
        other.m_message = nullptr;
    }
    return *this;
}

NmeaMessagePool::Lease::~Lease()
{
    giveBack();
}

void NmeaMessagePool::Lease::giveBack()
{
    if (!m_message)
        return;
    // An object made past the shelf limit has no shelf to return to, so it ends with its lease.
    if (m_pool && m_shelf)
        m_pool->giveBack(m_shelf, m_message);
    else
        delete m_message;
    m_message = nullptr;
}

NmeaMessagePool::NmeaMessagePool() = default;

NmeaMessagePool::~NmeaMessagePool()
{
    for (const std::unique_ptr<Shelf> &shelf : m_shelves) {
        for (NmeaMessage *message : shelf->free)
            delete message;
    }
}

namespace {

// Addresses are a few letters: comparing them in place beats a call.
bool sameText(const QString &kept, QStringView text)
{
    const int size = kept.size();
    if (size != text.size())
        return false;
    const QChar *a = kept.constData();
    const QChar *b = text.data();
    for (int i = 0; i < size; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

} // namespace

NmeaMessagePool::Shelf *NmeaMessagePool::findShelf(QStringView talker, QStringView formatter)
{
    for (const std::unique_ptr<Shelf> &shelf : m_shelves) {
        if (sameText(shelf->formatter, formatter) && sameText(shelf->talker, talker))
            return shelf.get();
    }
    return nullptr;
}

NmeaMessagePool::Lease NmeaMessagePool::acquire(QStringView talker, QStringView formatter)
{
    Shelf *shelf = findShelf(talker, formatter);
    if (!shelf) {
        const QString talkerText = talker.toString();
        const QString formatterText = formatter.toString();
        // Looked up before a shelf is made, so addresses without a registered class take up none
        // of the 64 places.
        const MessageCreator creator = NmeaMessage::creatorFor(talkerText, formatterText);
        if (!creator)
            return Lease();
        if (int(m_shelves.size()) >= MaxShelves)
            return Lease(this, nullptr, creator(talkerText));
        // Leases hold plain pointers to shelves; the unique_ptr keeps a shelf's address fixed when
        // the vector grows.
        m_shelves.push_back(std::make_unique<Shelf>(Shelf{talkerText, formatterText, creator, {}}));
        shelf = m_shelves.back().get();
    }
    if (shelf->free.empty())
        return Lease(this, shelf, shelf->creator(shelf->talker));
    NmeaMessage *message = shelf->free.back();
    shelf->free.pop_back();
    --m_kept;
    // Reset here, not when given back: a kept object's fields go on ageing.
    message->resetToConstruction();
    return Lease(this, shelf, message);
}

void NmeaMessagePool::giveBack(Shelf *shelf, NmeaMessage *message)
{
    // Sixteen shelves of 16 objects reach the total of 256; an object returned to a seventeenth
    // shelf is then deleted although its own list has room.
    if (m_kept >= MaxKeptObjects || int(shelf->free.size()) >= MaxKeptPerShelf) {
        delete message;
        return;
    }
    shelf->free.push_back(message);
    ++m_kept;
}
