/*
 * Checks typed numbers against a range that can be shown in another unit. The declared bounds stay
 * in their own unit, while the displayed bounds are derived from them and are what validate and
 * errorMessage use. convertRangeToUnit recomputes the displayed pair and remembers the conversion;
 * the setters carry a changed declared bound over to the displayed one.
 */
#include "settings/floatvalidator.h"

#include "settings/unitconversion.h"

#include <cmath>
#include <limits>

namespace {

struct UnitPair
{
    const char *from;
    const char *to;
    float (*convert)(float);
};

// The distance names here are capitalised unlike the unit converter's own.
const UnitPair UnitPairs[] = {
    {"kn", "m/s", knotsToMs},        {"kn", "mi/h", knotsToMph},
    {"m/s", "kn", msToKnots},        {"m/s", "mi/h", msToMph},
    {"mi/h", "kn", mphToKnots},      {"mi/h", "m/s", mphToMs},
    {"m", "ft", metersToFeet},       {"m", "fm", metersToFathoms},
    {"ft", "m", feetToMeters},       {"ft", "fm", feetToFathoms},
    {"fm", "m", fathomsToMeters},    {"fm", "ft", fathomsToFeet},
    {"NM", "Km", nmToKm},            {"NM", "Mi", nmToMi},
    {"Km", "NM", kmToNm},            {"Km", "Mi", kmToMi},
    {"Mi", "NM", miToNm},            {"Mi", "Km", miToKm},
};

// Truncation toward zero that stays defined for bounds beyond the int range.
int truncatedBound(float bound)
{
    // Casting a NaN or an out-of-range float to int is undefined, hence the tests before the cast.
    if (std::isnan(bound))
        return 0;
    // The largest int, 2147483647, has no exact float, so the test uses the next power of two with
    // ">=". The lower limit is exact and may be cast, hence "<" there.
    if (bound >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (bound < -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(bound);
}

} // namespace

FloatValidator::FloatValidator(float minimum, float maximum, const QString &message,
                               float specialValue)
    : Validator(message),
      m_minimum(minimum),
      m_maximum(maximum),
      m_hasSpecialValue(specialValue != NoSpecialValue),
      m_specialValue(specialValue),
      m_displayedMinimum(minimum),
      m_displayedMaximum(maximum)
{
    if (m_hasSpecialValue && m_message.isEmpty())
        m_message = QStringLiteral("value must be a real number between %1 and %2!");
}

bool FloatValidator::validate(const QString &text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    // "nan" converts but compares false with both bounds, so it would pass the range test.
    if (!ok || !std::isfinite(value))
        return false;
    // Compared as typed, without unit conversion: with a range of 2 to 100 and special value 0,
    // "0" passes in whatever unit is shown.
    if (m_hasSpecialValue && value == m_specialValue)
        return true;
    return !(value < m_displayedMinimum || value > m_displayedMaximum);
}

QString FloatValidator::errorMessage() const
{
    return messageWithBounds(QString::number(truncatedBound(m_displayedMinimum)),
                         QString::number(truncatedBound(m_displayedMaximum)));
}

float FloatValidator::rescaled(float displayed, float oldBound, float newBound) const
{
    // From a bound of 0 no ratio exists: the new bound is converted afresh instead.
    if (oldBound == 0.0f)
        return m_conversion ? m_conversion(newBound) : newBound;
    // Keeps the displayed unit without knowing it: a bound of 10 shown as 32.8 and raised to 20
    // becomes 32.8 * 2 = 65.6.
    return displayed * (newBound / oldBound);
}

void FloatValidator::setMinimum(float minimum)
{
    // Needs the old declared bound, so it has to run before m_minimum is overwritten.
    m_displayedMinimum = rescaled(m_displayedMinimum, m_minimum, minimum);
    m_minimum = minimum;
}

void FloatValidator::setMaximum(float maximum)
{
    m_displayedMaximum = rescaled(m_displayedMaximum, m_maximum, maximum);
    m_maximum = maximum;
}

// fromUnit must be the unit of the declared bounds. Each call starts from those, so repeated unit
// changes do not add up rounding errors. A pair not in the table changes nothing, and names are
// case-sensitive.
void FloatValidator::convertRangeToUnit(const QString &fromUnit, const QString &toUnit)
{
    if (fromUnit == toUnit) {
        m_conversion = nullptr;
        m_displayedMinimum = m_minimum;
        m_displayedMaximum = m_maximum;
        return;
    }
    for (const UnitPair &pair : UnitPairs) {
        if (fromUnit == QLatin1String(pair.from) && toUnit == QLatin1String(pair.to)) {
            m_conversion = pair.convert;
            m_displayedMinimum = m_conversion(m_minimum);
            m_displayedMaximum = m_conversion(m_maximum);
            return;
        }
    }
}
