#pragma once

#include "echogram/echocolourpalette.h"

#include <QColor>
#include <QRgb>
#include <QVector>

// The process's one set of echogram palettes: four screen palettes chosen by
// the "Brown;Orange;Yellow;Grey" settings index, and one print palette for
// echograms on white paper. Read-only after construction.
class EchoColourPalettes
{
public:
    EchoColourPalettes();

    // An index outside the screen palettes gives palette 0.
    QVector<QRgb> getColorTable(int paletteIndex) const;
    QColor getInactiveColor(int paletteIndex) const;
    QVector<QRgb> getPrintColorTable() const;
    QColor getPrintInactiveColor() const;
    int paletteCount() const { return m_screenPalettes.size(); }

private:
    const EchoColourPalette &screenPalette(int paletteIndex) const;

    QVector<EchoColourPalette> m_screenPalettes;
    QVector<EchoColourPalette> m_printPalettes;
};
