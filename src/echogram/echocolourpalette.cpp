/*
 * Keeps gradient stops sorted by position and blends linearly between neighbours. The 256-entry
 * table is rebuilt through colorAt after each change of the stops, which also fills entry 255 from
 * the gradient again, so setInactiveColor has to come last.
 */
#include "echogram/echocolourpalette.h"

namespace {
const QColor defaultInactiveColour(25, 25, 25);
}

EchoColourPalette::EchoColourPalette()
    : m_inactiveColor(defaultInactiveColour)
{
    m_stops.insert(0.0, QColor(0, 0, 0));
    buildColorTable();
}

EchoColourPalette::EchoColourPalette(const QList<QPair<double, QColor>> &stops)
    : m_inactiveColor(defaultInactiveColour)
{
    m_stops.insert(0.0, QColor(0, 0, 0));
    // A given stop at 0.0 replaces the black one, a later duplicate replaces the earlier, and
    // positions outside the range are dropped.
    for (const QPair<double, QColor> &stop : stops) {
        if (isValidPosition(stop.first))
            m_stops.insert(stop.first, stop.second);
    }
    buildColorTable();
}

EchoColourPalette::EchoColourPalette(const QList<QColor> &colours)
    : m_inactiveColor(defaultInactiveColour)
{
    const int count = colours.size();
    for (int i = 0; i < count; ++i)
        m_stops.insert(i * (1.0 / count), colours.at(i));
    buildColorTable();
}

bool EchoColourPalette::isValidPosition(double position)
{
    return position >= 0.0 && position <= 1.0;
}

QColor EchoColourPalette::colorAt(double position) const
{
    if (m_stops.isEmpty())
        return QColor(0, 0, 0);
    if (!isValidPosition(position))
        return m_stops.value(0.0, m_stops.first());

    // Finds the first stop beyond the position, so a position exactly on a stop gets t = 0 and
    // that stop's own colour. Halfway from 0 to 255 gives 127.
    const auto upper = m_stops.upperBound(position);
    if (upper == m_stops.constEnd())
        return m_stops.last();
    if (upper == m_stops.constBegin())
        return upper.value();

    const auto lower = std::prev(upper);
    const double t = (position - lower.key()) / (upper.key() - lower.key());
    const QColor &a = lower.value();
    const QColor &b = upper.value();
    // Truncated toward zero, as the published check values expect.
    return QColor(int((1.0 - t) * a.red() + t * b.red()),
                  int((1.0 - t) * a.green() + t * b.green()),
                  int((1.0 - t) * a.blue() + t * b.blue()));
}

QColor EchoColourPalette::colorForValue(quint8 value) const
{
    // Divides by 256 where the table divides by 255, so value 255 is read at about 0.996 and can
    // differ from table entry 255.
    return colorAt(value / 256.0);
}

bool EchoColourPalette::setStop(double position, const QColor &colour)
{
    if (!isValidPosition(position))
        return false;
    m_stops.insert(position, colour);
    buildColorTable();
    return true;
}

void EchoColourPalette::setInactiveColor(const QColor &colour)
{
    m_inactiveColor = colour;
    m_colorTable[255] = colour.rgb();
}

void EchoColourPalette::buildColorTable()
{
    m_colorTable.clear();
    m_colorTable.reserve(256);
    for (int k = 0; k < 256; ++k)
        m_colorTable.append(colorAt(k / 255.0).rgb());
}
