#include "widgets/themecolorsingleton.h"

ThemeColorSingleton *ThemeColorSingleton::getInstance()
{
    static ThemeColorSingleton *instance = new ThemeColorSingleton;
    return instance;
}

ThemeColorSingleton::ThemeColorSingleton()
    : QObject(nullptr)
{
    qRegisterMetaType<enum_ColorPalette>("enum_ColorPalette");
}

QColor ThemeColorSingleton::currentPaletteColor() const
{
    return CustomColorDefinitions::getColor(m_currentColor);
}

void ThemeColorSingleton::setCurrentColor(enum_ColorPalette palette)
{
    m_currentColor = palette;
    emit colorChanged(palette);
}

QColor ThemeColorSingleton::previewPaletteColor() const
{
    return CustomColorDefinitions::getColor(m_previewColor);
}

void ThemeColorSingleton::setPreviewColor(enum_ColorPalette palette)
{
    m_previewColor = palette;
    emit previewColorChanged(palette);
}
