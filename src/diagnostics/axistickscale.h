#pragma once

// Nice axis ticks for a data interval: a spacing of 1, 2 or 5 times a power of
// ten, axis ends on multiples of it and the decimals its labels need. The span
// must be positive.
class AxisTickScale
{
public:
    AxisTickScale();

    void setMinMaxPoints(float minimum, float maximum);
    void setMaxTicks(int count);
    void calculate();

    float tickSpacing() const { return m_tickSpacing; }
    float niceMin() const { return m_niceMin; }
    float niceMax() const { return m_niceMax; }
    float niceRange() const { return m_niceRange; }
    int maxTicks() const { return m_maxTicks; }
    int decimals() const;

    static float niceNumber(float x, bool rounded);

private:
    float m_minPoint = 0.0f;
    float m_maxPoint = 0.0f;
    int m_maxTicks;
    float m_tickSpacing = 0.0f;
    float m_niceRange = 0.0f;
    float m_niceMin = 0.0f;
    float m_niceMax = 0.0f;
};
