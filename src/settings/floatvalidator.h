#pragma once

#include "settings/validator.h"

// Accepts a real number within the range as shown in the operator's unit, or
// the special value (0 for an alert that is "off") anywhere.
class FloatValidator : public Validator
{
public:
    static constexpr float NoSpecialValue = -101.0f;

    FloatValidator(float minimum, float maximum, const QString &message,
                   float specialValue);

    bool validate(const QString &text) override;
    // The message with "%1" and "%2" replaced by the displayed bounds, truncated to integers.
    QString errorMessage() const override;

    float minimum() const { return m_minimum; }
    float maximum() const { return m_maximum; }
    void setMinimum(float minimum);
    void setMaximum(float maximum);
    void convertRangeToUnit(const QString &fromUnit, const QString &toUnit);

    float displayedMinimum() const { return m_displayedMinimum; }
    float displayedMaximum() const { return m_displayedMaximum; }

private:
    using Conversion = float (*)(float);

    float rescaled(float displayed, float oldBound, float newBound) const;

    float m_minimum;
    float m_maximum;
    bool m_hasSpecialValue;
    float m_specialValue;
    float m_displayedMinimum;
    float m_displayedMaximum;
    // The unit conversion last put in force; null while the declared unit is shown.
    Conversion m_conversion = nullptr;
};
