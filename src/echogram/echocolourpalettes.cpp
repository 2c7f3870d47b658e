/*
 * Builds the palettes once from constant colour lists and hands out their tables and inactive
 * colours. The constructor spreads each list evenly over the gradient and only then sets the
 * inactive colour, because building fills entry 255 from the gradient. Screen lookups share one
 * function that settles the index, while the print getters read the sole print palette.
 */
#include "echogram/echocolourpalettes.h"

namespace {

struct PaletteDefinition
{
    QList<QColor> colours;
    QColor inactive;
};

// The repeated first colours hold the weakest echoes at the background colour
// over a wider band.
const PaletteDefinition &printDefinition()
{
    // Sixteen colours stand 1/16 apart, so white holds up to 0.125, table entries 0 to 31, before
    // it fades towards the first dark green.
    static const PaletteDefinition definition{
        {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {0, 80, 64}, {0, 120, 40}, {40, 160, 0},
         {120, 200, 0}, {200, 200, 0}, {240, 240, 0}, {252, 200, 0}, {224, 120, 0}, {180, 80, 0},
         {160, 0, 20}, {120, 0, 40}, {80, 0, 20}, {40, 0, 0}},
        {255, 255, 255}};
    return definition;
}

const QVector<PaletteDefinition> &screenDefinitions()
{
    // The place in this list is the palette index, so a palette inserted before others would shift
    // the index of those after it.
    static const QVector<PaletteDefinition> definitions{
        // Brown
        {{{40, 120, 252}, {40, 120, 252}, {40, 120, 252}, {0, 80, 168}, {0, 40, 160}, {0, 0, 128},
          {0, 80, 64}, {0, 120, 40}, {40, 160, 0}, {120, 200, 0}, {200, 200, 0}, {240, 240, 0},
          {252, 200, 0}, {224, 120, 0}, {180, 80, 0}, {160, 0, 20}, {120, 0, 40}, {80, 0, 20}, {40, 0, 0}},
         {41, 110, 253}},
        // Orange
        {{{0, 0, 0}, {0, 0, 0}, {100, 50, 0}, {125, 60, 0}, {153, 76, 0}, {255, 128, 0}}, {25, 25, 25}},
        // Yellow
        {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {47, 79, 2}, {79, 111, 4}, {103, 135, 8}, {114, 146, 10},
          {159, 191, 16}, {163, 195, 19}, {207, 239, 24}},
         {25, 25, 25}},
        // Grey
        {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {45, 88, 94}, {60, 112, 122}, {85, 138, 150}, {90, 162, 178},
          {105, 188, 206}, {120, 214, 234}, {135, 240, 255}},
         {25, 25, 25}},
    };
    return definitions;
}

} // namespace

EchoColourPalettes::EchoColourPalettes()
{
    m_printPalettes.append(EchoColourPalette(printDefinition().colours));
    m_printPalettes.last().setInactiveColor(printDefinition().inactive);

    for (const PaletteDefinition &definition : screenDefinitions()) {
        m_screenPalettes.append(EchoColourPalette(definition.colours));
        m_screenPalettes.last().setInactiveColor(definition.inactive);
    }
}

const EchoColourPalette &EchoColourPalettes::screenPalette(int paletteIndex) const
{
    if (paletteIndex < 0 || paletteIndex >= m_screenPalettes.size())
        paletteIndex = 0;
    return m_screenPalettes.at(paletteIndex);
}

QVector<QRgb> EchoColourPalettes::getColorTable(int paletteIndex) const
{
    // The vector is implicitly shared: the copy is cheap, and a caller that changes it leaves the
    // palette as it was.
    return screenPalette(paletteIndex).colorTable();
}

QColor EchoColourPalettes::getInactiveColor(int paletteIndex) const
{
    return screenPalette(paletteIndex).inactiveColor();
}

QVector<QRgb> EchoColourPalettes::getPrintColorTable() const
{
    // Needs a non-empty list, which the constructor ensures.
    return m_printPalettes.first().colorTable();
}

QColor EchoColourPalettes::getPrintInactiveColor() const
{
    return m_printPalettes.first().inactiveColor();
}
