/*
 * Builds the schema's shared validator at once and translates the outcome of the quick field check
 * into the base class's answers.
 */
#include "nmea/nmeavalidatorprototype.h"

#include <QValidator>

// m_shared is made by calling m_build, so m_build must stay declared before it.
NmeaValidatorPrototype::NmeaValidatorPrototype(Builder build, NmeaFieldCheck check)
    : m_build(std::move(build)), m_shared(m_build()), m_check(std::move(check))
{
}

NmeaValidatorPrototype::~NmeaValidatorPrototype() = default;

ValidatorPrototype::QuickAnswer NmeaValidatorPrototype::quickCheck(QStringView text) const
{
    switch (m_check.check(text)) {
    case NmeaFieldCheck::Refused:
        return QuickRefused;
    case NmeaFieldCheck::Accepted:
        return QuickAccepted;
    case NmeaFieldCheck::AskValidator:
        break;
    }
    return AskValidator;
}
