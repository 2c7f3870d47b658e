#pragma once

#include "settings/validator.h"

// Accepts a base-10 signed integer within the bounds, both included.
class IntValidator : public Validator
{
public:
    IntValidator(qint32 minimum, qint32 maximum, const QString &message);

    bool validate(const QString &text) override;
    // The message with "%1" and "%2" replaced by the bounds.
    QString errorMessage() const override;

    qint32 minimum() const { return m_minimum; }
    void setMinimum(qint32 minimum) { m_minimum = minimum; }
    qint32 maximum() const { return m_maximum; }
    void setMaximum(qint32 maximum) { m_maximum = maximum; }

private:
    qint32 m_minimum;
    qint32 m_maximum;
};
