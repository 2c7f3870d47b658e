/*
 * Compiles the pattern once, at construction, and then holds each text against it as a whole.
 */
#include "settings/regexvalidator.h"

RegexValidator::RegexValidator(const QString &pattern, const QString &message)
    : Validator(message),
      m_pattern(pattern),
      m_regExp(pattern, Qt::CaseSensitive, QRegExp::RegExp)
{
}

bool RegexValidator::validate(const QString &text)
{
    return m_regExp.exactMatch(text);
}
