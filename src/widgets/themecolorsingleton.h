#pragma once

#include "widgets/customcolordefinitions.h"

#include <QColor>
#include <QObject>

// Which palette is in force and which one the operator is trying out; every
// widget that colours itself listens to its signals.
class ThemeColorSingleton : public QObject
{
    Q_OBJECT

public:
    // Created on the first call, never deleted.
    static ThemeColorSingleton *getInstance();

    int currentColor() const { return m_currentColor; }
    QColor currentPaletteColor() const;
    // Emits colorChanged even when the palette stays the same.
    void setCurrentColor(enum_ColorPalette palette);

    int previewColor() const { return m_previewColor; }
    QColor previewPaletteColor() const;
    // Emits previewColorChanged even when the palette stays the same.
    void setPreviewColor(enum_ColorPalette palette);

signals:
    void colorChanged(enum_ColorPalette palette);
    void previewColorChanged(enum_ColorPalette palette);

private:
    ThemeColorSingleton();

    int m_currentColor = Green;
    int m_previewColor = Green;
};
