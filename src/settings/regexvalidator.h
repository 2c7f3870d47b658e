#pragma once

#include "settings/validator.h"

#include <QRegExp>

// Accepts a text that the pattern matches whole, case-sensitively.
class RegexValidator : public Validator
{
public:
    RegexValidator(const QString &pattern, const QString &message);

    bool validate(const QString &text) override;

    QString pattern() const { return m_pattern; }

private:
    QString m_pattern;
    QRegExp m_regExp;
};
