/*
 * Reads the bounds at each call, so a changed bound applies to the next check and message.
 */
#include "settings/uintvalidator.h"

UintValidator::UintValidator(quint32 minimum, quint32 maximum, const QString &message)
    : Validator(message),
      m_minimum(minimum),
      m_maximum(maximum)
{
}

bool UintValidator::validate(const QString &text)
{
    bool ok = false;
    const quint32 value = text.toUInt(&ok, 10);
    // A failed parse gives 0, which a minimum of 0 would accept without ok.
    return ok && m_minimum <= value && value <= m_maximum;
}

QString UintValidator::errorMessage() const
{
    return messageWithBounds(QString::number(m_minimum), QString::number(m_maximum));
}
