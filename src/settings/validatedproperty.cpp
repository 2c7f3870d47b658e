#include "settings/validatedproperty.h"

#include <QTimer>
#include <QValidator>

QTimer *ValidatedProperty::s_validityTimer = nullptr;

ValidatedProperty::ValidatedProperty(QObject *parent, QValidator *validator, int fixedLength,
                                     int maxFieldLength, bool canBeNull, int validityLimit)
    : QObject(parent),
      m_validator(validator),
      m_fixedLength(fixedLength),
      m_maxFieldLength(maxFieldLength),
      m_canBeNull(canBeNull),
      m_validityLimit(validityLimit)
{
    if (!s_validityTimer) {
        s_validityTimer = new QTimer();
        s_validityTimer->setInterval(ValidityTimerIntervalMs);
        s_validityTimer->start();
    }
    connect(s_validityTimer, &QTimer::timeout, this, &ValidatedProperty::increaseValidityCounter);
}

QTimer *ValidatedProperty::validityTimer()
{
    return s_validityTimer;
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

int ValidatedProperty::checkText(const QString &text) const
{
    const int sign = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const int length = text.size();
    if (m_fixedLength != 0 && length != m_fixedLength + sign)
        return WrongLength;
    if (m_maxFieldLength != 0 && length > m_maxFieldLength + sign)
        return WrongLength;
    if (m_validator) {
        QString copy = text;
        int position = 0;
        if (m_validator->validate(copy, position) != QValidator::Acceptable)
            return InvalidValue;
    }
    return Accepted;
}
