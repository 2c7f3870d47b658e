#include "settings/validator.h"

Validator::Validator(const QString &message)
    : m_message(message)
{
}

bool Validator::validate(const QString &)
{
    return true;
}

QString Validator::errorMessage() const
{
    return m_message;
}

QString Validator::messageWithBounds(const QString &lowest, const QString &highest) const
{
    // Without placeholders QString::arg only warns; an empty message is a valid choice.
    if (!m_message.contains(QLatin1Char('%')))
        return m_message;
    return m_message.arg(lowest, highest);
}
