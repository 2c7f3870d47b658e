#pragma once

#include "settings/validator.h"

// Accepts a base-10 unsigned integer within the bounds, both included.
class UintValidator : public Validator
{
public:
    UintValidator(quint32 minimum, quint32 maximum, const QString &message);

    bool validate(const QString &text) override;
    // The message with "%1" and "%2" replaced by the bounds.
    QString errorMessage() const override;

    quint32 minimum() const { return m_minimum; }
    void setMinimum(quint32 minimum) { m_minimum = minimum; }
    quint32 maximum() const { return m_maximum; }
    void setMaximum(quint32 maximum) { m_maximum = maximum; }

private:
    quint32 m_minimum;
    quint32 m_maximum;
};
