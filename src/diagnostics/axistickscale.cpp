/*
 * Turns a data interval and a tick count into axis figures. Both setters end in calculate(), which
 * rounds the span up, divides it among the gaps and widens the ends to multiples of the spacing.
 * The getters read stored results, so an interval has to be set first.
 */
#include "diagnostics/axistickscale.h"

#include <cmath>

AxisTickScale::AxisTickScale()
    : m_maxTicks(10)
{
}

void AxisTickScale::setMinMaxPoints(float minimum, float maximum)
{
    m_minPoint = minimum;
    m_maxPoint = maximum;
    calculate();
}

void AxisTickScale::setMaxTicks(int count)
{
    m_maxTicks = count;
    calculate();
}

void AxisTickScale::calculate()
{
    m_niceRange = niceNumber(m_maxPoint - m_minPoint, false);
    // The ends widen from the data, not from the nice range: 0 to 37 gives a range of 50, a
    // spacing of 5 (from 50 / 9 = 5.56) and an upper end of 40.
    m_tickSpacing = niceNumber(m_niceRange / static_cast<float>(m_maxTicks - 1), true);
    m_niceMin = std::floor(m_minPoint / m_tickSpacing) * m_tickSpacing;
    m_niceMax = std::ceil(m_maxPoint / m_tickSpacing) * m_tickSpacing;
}

int AxisTickScale::decimals() const
{
    // A spacing of 0.05 has the logarithm -1.3, floored to -2: two decimals.
    const float exponent = std::log10(m_tickSpacing);
    if (exponent >= 0.0f)
        return 0;
    return static_cast<int>(std::fabs(std::floor(exponent)));
}

float AxisTickScale::niceNumber(float x, bool rounded)
{
    const float exponent = std::floor(std::log10(x));
    // The power stays in double and the result is rounded once: 5 x 0.01f
    // would give a spacing just below 0.05 and an axis of 0.55 for 0.5.
    const double power = std::pow(10.0, static_cast<double>(exponent));
    const float fraction = static_cast<float>(static_cast<double>(x) / power);
    float nice;
    if (rounded) {
        if (fraction < 1.5f)
            nice = 1.0f;
        else if (fraction < 3.0f)
            nice = 2.0f;
        else if (fraction < 7.0f)
            nice = 5.0f;
        else
            nice = 10.0f;
    } else {
        if (fraction <= 1.0f)
            nice = 1.0f;
        else if (fraction <= 2.0f)
            nice = 2.0f;
        else if (fraction <= 5.0f)
            nice = 5.0f;
        else
            nice = 10.0f;
    }
    return static_cast<float>(power * static_cast<double>(nice));
}
