/*
 * Validates whole numbers by parsing first and comparing second, with the current bounds also
 * filling the error message.
 */
#include "settings/intvalidator.h"

IntValidator::IntValidator(qint32 minimum, qint32 maximum, const QString &message)
    : Validator(message),
      m_minimum(minimum),
      m_maximum(maximum)
{
}

bool IntValidator::validate(const QString &text)
{
    bool ok = false;
    const qint32 value = text.toInt(&ok, 10);
    // A failed parse yields 0, which may lie within the bounds, so ok has to be tested too.
    return ok && m_minimum <= value && value <= m_maximum;
}

QString IntValidator::errorMessage() const
{
    return messageWithBounds(QString::number(m_minimum), QString::number(m_maximum));
}
