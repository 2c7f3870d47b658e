/*
 * The setters store the value and then emit, in that order, so a directly connected slot that
 * calls the getter already sees the new value.
 */
#include "instrument/localdimmingsetup.h"

LocalDimmingSetup::LocalDimmingSetup(QObject *parent, const QString &name)
    : LocalSerializableClass(parent, name)
{
}

// The five preset values are not taken over; a copy starts with them at 0.
LocalDimmingSetup::LocalDimmingSetup(const LocalDimmingSetup &other)
    : LocalSerializableClass(other)
{
}

void LocalDimmingSetup::setColorPalette(const int &value)
{
    m_colorPalette = value;
    emit ColorPaletteChanged(value);
}

void LocalDimmingSetup::setBrightness(const int &value)
{
    m_brightness = value;
    emit BrightnessChanged(value);
}

void LocalDimmingSetup::setEchogramColorPageA(const int &value)
{
    m_echogramColorPageA = value;
    emit EchogramColorPageAChanged(value);
}

void LocalDimmingSetup::setEchogramColorPageB(const int &value)
{
    m_echogramColorPageB = value;
    emit EchogramColorPageBChanged(value);
}

void LocalDimmingSetup::setEchogramColorPageC(const int &value)
{
    m_echogramColorPageC = value;
    emit EchogramColorPageCChanged(value);
}
