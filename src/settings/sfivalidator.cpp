/*
 * Checks the form before the network list, so a malformed text gets the invalid message even if it
 * is listed.
 */
#include "settings/sfivalidator.h"

SfiValidator::SfiValidator(const QStringList *sfisOnNetwork, const QString &pattern,
                           const QString &takenMessage, const QString &invalidMessage)
    : Validator(invalidMessage),
      m_regexValidator(pattern, invalidMessage),
      m_sfisOnNetwork(sfisOnNetwork),
      m_takenMessage(takenMessage)
{
}

bool SfiValidator::validate(const QString &text)
{
    if (!m_regexValidator.validate(text)) {
        m_message = m_regexValidator.errorMessage();
        return false;
    }
    // A null list skips this check; letter case counts as a difference.
    if (m_sfisOnNetwork && m_sfisOnNetwork->contains(text, Qt::CaseSensitive)) {
        m_message = m_takenMessage;
        return false;
    }
    return true;
}
