#pragma once

#include "nmea/nmeamessage.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// Sentence objects for the receive pipeline to fill, kept from one received
// group to the next instead of being built and torn down for every sentence
// (each field is an object with its property on the sentence). An object is
// handed out in the state its class's constructor leaves it, serves one run
// and comes back when its lease ends. Objects in use are never handed out,
// so a group of several sentences of one class gets as many objects.
class NmeaMessagePool
{
    struct Shelf;

public:
    // Holds one object while a run uses it; gives it back when destroyed.
    class Lease
    {
    public:
        Lease() = default;
        Lease(Lease &&other) noexcept;
        Lease &operator=(Lease &&other) noexcept;
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        ~Lease();

        NmeaMessage *get() const { return m_message; }
        NmeaMessage *operator->() const { return m_message; }
        explicit operator bool() const { return m_message != nullptr; }

    private:
        friend class NmeaMessagePool;
        Lease(NmeaMessagePool *pool, Shelf *shelf, NmeaMessage *message);
        void giveBack();

        NmeaMessagePool *m_pool = nullptr;
        Shelf *m_shelf = nullptr;
        NmeaMessage *m_message = nullptr;
    };

    // Bounds on what is kept: received addresses come from outside.
    static constexpr int MaxShelves = 64;
    static constexpr int MaxKeptObjects = 256;
    static constexpr int MaxKeptPerShelf = 16;

    NmeaMessagePool();
    ~NmeaMessagePool();
    NmeaMessagePool(const NmeaMessagePool &) = delete;
    NmeaMessagePool &operator=(const NmeaMessagePool &) = delete;

    // An object of the class NmeaMessage::createMessage makes for talker and
    // formatter, in the state that makes; an empty lease when no class is
    // registered. Throws what the class's constructor throws. Leases must end
    // before the pool does.
    Lease acquire(QStringView talker, QStringView formatter);

    // Objects waiting to be handed out again.
    int keptCount() const { return m_kept; }

private:
    struct Shelf
    {
        QString talker;
        QString formatter;
        MessageCreator creator = nullptr;
        std::vector<NmeaMessage *> free;
    };

    Shelf *findShelf(QStringView talker, QStringView formatter);
    void giveBack(Shelf *shelf, NmeaMessage *message);

    std::vector<std::unique_ptr<Shelf>> m_shelves;
    int m_kept = 0;
};
