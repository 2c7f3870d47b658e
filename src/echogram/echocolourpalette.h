#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QPair>
#include <QRgb>
#include <QVector>

// One echogram colour palette: gradient stops over 0.0 to 1.0, expanded once
// into a 256-entry table for 8-bit indexed images. Entry 255 is reserved for
// the colour of areas without echo data once setInactiveColor has run.
class EchoColourPalette
{
public:
    EchoColourPalette();
    explicit EchoColourPalette(const QList<QPair<double, QColor>> &stops);
    // Colour i of n stands at i * (1.0 / n): the last colour is not at 1.0.
    explicit EchoColourPalette(const QList<QColor> &colours);

    QColor colorAt(double position) const;
    QColor colorForValue(quint8 value) const;
    bool setStop(double position, const QColor &colour);
    static bool isValidPosition(double position);

    QVector<QRgb> colorTable() const { return m_colorTable; }
    QColor inactiveColor() const { return m_inactiveColor; }
    void setInactiveColor(const QColor &colour);

private:
    void buildColorTable();

    QMap<double, QColor> m_stops;
    QVector<QRgb> m_colorTable;
    QColor m_inactiveColor;
};
