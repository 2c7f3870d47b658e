#include "settings/validatedproperty.h"

#include "settings/validatorprototype.h"

#include <QEvent>
#include <QLocale>
#include <QMetaMethod>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <QValidator>

#include <atomic>

// Validity ticks. A connection per field made building and dropping a received
// sentence cost more than parsing it, so fields living in the timer's thread
// are kept in creation order in segments, each ticked by one connection to
// the timer's timeout. They tick exactly as with connections of their own:
// - a new segment is opened whenever anything else connected to timeout since
//   the current one was opened, so every slot runs in the order it was made;
// - a field made during an emission does not tick in it (serial numbers);
// - a field deleted during a tick is stepped over (the walks' cursors);
// - a field leaving the timer's thread gets a connection of its own.
// The segments are touched only in the timer's thread.

struct ValidatedProperty::TickSegment
{
    ValidatedProperty *head = nullptr;
    ValidatedProperty *tail = nullptr;
    QMetaObject::Connection connection;
};

struct ValidatedProperty::TickWalk
{
    ValidatedProperty *next;
    TickWalk *outer;
};

namespace {

quint64 s_lastSerial = 0;
// The last serial that ticks in the emissions under way, innermost first.
struct EmissionScope
{
    quint64 lastSerial;
    EmissionScope *outer;
};
EmissionScope *s_emissions = nullptr;
thread_local bool t_connectingSegment = false;

} // namespace

class ValidatedProperty::ValidityTimer : public QTimer
{
public:
    // Set when a slot other than a segment's is connected to timeout.
    std::atomic<bool> foreignConnection{false};

protected:
    void connectNotify(const QMetaMethod &signal) override
    {
        if (!t_connectingSegment && signal == QMetaMethod::fromSignal(&QTimer::timeout))
            foreignConnection.store(true);
        QTimer::connectNotify(signal);
    }

    void timerEvent(QTimerEvent *event) override
    {
        EmissionScope scope{s_lastSerial, s_emissions};
        s_emissions = &scope;
        struct Restore
        {
            EmissionScope *outer;
            ~Restore() { s_emissions = outer; }
        } restore{scope.outer};
        QTimer::timerEvent(event);
    }
};

ValidatedProperty::ValidityTimer *ValidatedProperty::s_validityTimer = nullptr;
ValidatedProperty::TickSegment *ValidatedProperty::s_currentSegment = nullptr;
ValidatedProperty::TickWalk *ValidatedProperty::s_walks = nullptr;

ValidatedProperty::ValidatedProperty(QObject *parent, QValidator *validator, int fixedLength,
                                     int maxFieldLength, bool canBeNull, int validityLimit)
    : QObject(parent),
      m_validator(validator),
      m_fixedLength(fixedLength),
      m_maxFieldLength(maxFieldLength),
      m_canBeNull(canBeNull),
      m_defaultValue(builtDefaultText()),
      m_validityLimit(validityLimit)
{
    if (!s_validityTimer) {
        s_validityTimer = new ValidityTimer();
        s_validityTimer->setInterval(ValidityTimerIntervalMs);
        s_validityTimer->start();
    }
    if (s_validityTimer->thread() == QThread::currentThread())
        registerForTicks();
    else
        connect(s_validityTimer, &QTimer::timeout, this, &ValidatedProperty::increaseValidityCounter);
}

ValidatedProperty::~ValidatedProperty()
{
    unregisterFromTicks();
}

QTimer *ValidatedProperty::validityTimer()
{
    return s_validityTimer;
}

void ValidatedProperty::registerForTicks()
{
    if (!s_currentSegment || s_validityTimer->foreignConnection.exchange(false)) {
        TickSegment *previous = s_currentSegment;
        auto *segment = new TickSegment;
        t_connectingSegment = true;
        segment->connection = connect(s_validityTimer, &QTimer::timeout, s_validityTimer,
                                      [segment] { tickSegment(segment); });
        t_connectingSegment = false;
        s_currentSegment = segment;
        if (previous && !previous->head && !s_walks) {
            disconnect(previous->connection);
            delete previous;
        }
    }
    m_tickSegment = s_currentSegment;
    m_tickSerial = ++s_lastSerial;
    m_tickPrevious = m_tickSegment->tail;
    if (m_tickPrevious)
        m_tickPrevious->m_tickNext = this;
    else
        m_tickSegment->head = this;
    m_tickSegment->tail = this;
}

void ValidatedProperty::unregisterFromTicks()
{
    TickSegment *segment = m_tickSegment;
    if (!segment)
        return;
    for (TickWalk *walk = s_walks; walk; walk = walk->outer) {
        if (walk->next == this)
            walk->next = m_tickNext;
    }
    if (m_tickPrevious)
        m_tickPrevious->m_tickNext = m_tickNext;
    else
        segment->head = m_tickNext;
    if (m_tickNext)
        m_tickNext->m_tickPrevious = m_tickPrevious;
    else
        segment->tail = m_tickPrevious;
    m_tickSegment = nullptr;
    m_tickPrevious = nullptr;
    m_tickNext = nullptr;
    if (!segment->head && segment != s_currentSegment && !s_walks) {
        disconnect(segment->connection);
        delete segment;
    }
}

void ValidatedProperty::tickSegment(TickSegment *segment)
{
    // Fields made during this emission wait for the next one.
    const quint64 lastSerial = s_emissions ? s_emissions->lastSerial : s_lastSerial;
    TickWalk walk{segment->head, s_walks};
    s_walks = &walk;
    struct Restore
    {
        TickWalk *outer;
        ~Restore() { s_walks = outer; }
    };
    {
        Restore restore{walk.outer};
        while (ValidatedProperty *field = walk.next) {
            if (field->m_tickSerial > lastSerial)
                break;
            walk.next = field->m_tickNext;
            field->increaseValidityCounter();
        }
    }
    // Emptied while walks were under way; no walk is left to look at it.
    if (!segment->head && segment != s_currentSegment && !s_walks) {
        disconnect(segment->connection);
        delete segment;
    }
}

bool ValidatedProperty::event(QEvent *event)
{
    // Moving to another thread: the tick must reach the field there, queued.
    if (event->type() == QEvent::ThreadChange && m_tickSegment) {
        unregisterFromTicks();
        connect(s_validityTimer, &QTimer::timeout, this, &ValidatedProperty::increaseValidityCounter);
    }
    return QObject::event(event);
}

QValidator *ValidatedProperty::validator() const
{
    if (!m_validator && m_prototype) {
        QValidator *own = m_prototype->createValidator();
        if (own) {
            auto *self = const_cast<ValidatedProperty *>(this);
            if (own->thread() != self->thread())
                own->moveToThread(self->thread());
            own->setParent(self);
            m_validator = own;
        }
    }
    return m_validator;
}

const QValidator *ValidatedProperty::checkingValidator() const
{
    if (m_validator)
        return m_validator;
    return m_prototype ? m_prototype->sharedValidator() : nullptr;
}

void ValidatedProperty::setValidatorPrototype(std::shared_ptr<const ValidatorPrototype> prototype)
{
    if (m_validator)
        return;
    m_prototype = std::move(prototype);
}

void ValidatedProperty::resetState(int fixedLength, int maxFieldLength, bool canBeNull)
{
    if (m_validator && m_prototype) {
        delete m_validator;
        m_validator = nullptr;
    }
    clearValue();
    m_valid = false;
    m_notNull = true;
    m_fixedLength = fixedLength;
    m_maxFieldLength = maxFieldLength;
    m_canBeNull = canBeNull;
    if (!m_defaultValue.isSharedWith(builtDefaultText()))
        m_defaultValue = builtDefaultText();
    m_validityCounter = 0;
}

const QString &ValidatedProperty::builtDefaultText()
{
    static const QString text = QStringLiteral("0");
    return text;
}

const QLocale &ValidatedProperty::plainNumbers()
{
    static const QLocale locale = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        return c;
    }();
    return locale;
}

void ValidatedProperty::copyFrom(ValidatedProperty *other)
{
    if (!other)
        return;
    m_valid = other->m_valid;
    m_notNull = other->m_notNull;
    m_fixedLength = other->m_fixedLength;
    m_maxFieldLength = other->m_maxFieldLength;
    m_canBeNull = other->m_canBeNull;
    m_validityCounter = 0;
}

void ValidatedProperty::setValid(bool valid)
{
    m_validityCounter = 0;
    m_valid = valid;
    emit valueChanged();
}

QString ValidatedProperty::textWhenInvalid() const
{
    return m_canBeNull ? QString() : m_defaultValue;
}

void ValidatedProperty::increaseValidityCounter()
{
    if (m_validityLimit < 0)
        return;
    ++m_validityCounter;
    if (m_validityCounter > m_validityLimit && m_valid) {
        m_valid = false;
        m_validityCounter = 0;
        emit valueChanged();
    }
}

int ValidatedProperty::checkText(QStringView text) const
{
    const int sign = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const int length = int(text.size());
    if (m_fixedLength != 0 && length != m_fixedLength + sign)
        return WrongLength;
    if (m_maxFieldLength != 0 && length > m_maxFieldLength + sign)
        return WrongLength;
    if (!m_validator && m_prototype) {
        switch (m_prototype->quickCheck(text)) {
        case ValidatorPrototype::QuickAccepted:
            return Accepted;
        case ValidatorPrototype::QuickRefused:
            return InvalidValue;
        case ValidatorPrototype::AskValidator:
            break;
        }
    }
    if (const QValidator *validator = checkingValidator()) {
        QString copy = text.toString();
        int position = 0;
        if (validator->validate(copy, position) != QValidator::Acceptable)
            return InvalidValue;
    }
    return Accepted;
}
