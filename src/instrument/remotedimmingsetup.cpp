/*
 * Keeps preset and palette each in two forms, a letter and a position, and lets signals carry a
 * change from one form to the other. Writing either form stores it and emits; the connected lambda
 * converts it and calls the other setter, whose own signal leads back to the first setter, where
 * the value is normally already equal. The remaining settings are plain stored values with a
 * signal.
 */
#include "instrument/remotedimmingsetup.h"

#include <QStringList>

namespace {

// The DDC letters of day, dusk (twilight), night and backlight off, by position.
const QStringList &ddcLetters()
{
    static const QStringList letters = {QStringLiteral("D"), QStringLiteral("K"), QStringLiteral("N"),
                                        QStringLiteral("O")};
    return letters;
}

// Gives -1 for a letter that is not in the list, lower case included.
int positionOfLetter(const QString &letter)
{
    return ddcLetters().indexOf(letter);
}

// Positions outside 0 to 3 become U. With position 0 stored, writing the preset X sets the
// position to -1, which in turn rewrites the letter to U, and the exchange ends there.
QString letterOfPosition(int position)
{
    return position >= 0 && position < ddcLetters().size() ? ddcLetters().at(position) : QStringLiteral("U");
}

} // namespace

RemoteDimmingSetup::RemoteDimmingSetup(QObject *parent, const QString &name)
    : LocalSerializableClass(parent, name)
{
    // A letter and its position follow each other; each step compares before
    // it stores, so a change settles after at most one round.
    connect(this, &RemoteDimmingSetup::DimmingPresetChanged, this,
            [this](const QString &letter) { setDimmingPresetEnum(positionOfLetter(letter)); });
    connect(this, &RemoteDimmingSetup::ColorPaletteChanged, this,
            [this](const QString &letter) { setColorPaletteEnum(positionOfLetter(letter)); });
    connect(this, &RemoteDimmingSetup::ColorPaletteEnumChanged, this,
            [this](int position) { setColorPalette(letterOfPosition(position)); });
    connect(this, &RemoteDimmingSetup::DimmingPresetEnumChanged, this,
            [this](int position) { setDimmingPreset(letterOfPosition(position)); });
}

RemoteDimmingSetup::RemoteDimmingSetup(const RemoteDimmingSetup &other)
    : LocalSerializableClass(other)
{
}

// This setter and the next have no partner value to follow, and they emit on every call, changed
// or not.
void RemoteDimmingSetup::setOperationMode(const int &value)
{
    m_operationMode = value;
    emit OperationModeChanged(value);
}

void RemoteDimmingSetup::setIgnorePercentageInDdc(const int &value)
{
    m_ignorePercentageInDdc = value;
    emit IgnorePercentageInDdcChanged(value);
}

void RemoteDimmingSetup::setDimmingPreset(const QString &value)
{
    // The returning call stops here: writing N over D stores N and sets position 2, whose signal
    // calls this setter with N again, and nothing more is sent.
    if (m_dimmingPreset == value)
        return;
    m_dimmingPreset = value;
    emit DimmingPresetChanged(value);
}

void RemoteDimmingSetup::setBrightnessPercentage(const int &value)
{
    if (m_brightnessPercentage == value)
        return;
    m_brightnessPercentage = value;
    emit BrightnessPercentageChanged(value);
}

void RemoteDimmingSetup::setColorPalette(const QString &value)
{
    if (m_colorPalette == value)
        return;
    m_colorPalette = value;
    emit ColorPaletteChanged(value);
}

void RemoteDimmingSetup::setCurrentBrightnessPercentage(const int &value)
{
    if (m_currentBrightnessPercentage == value)
        return;
    m_currentBrightnessPercentage = value;
    emit CurrentBrightnessPercentageChanged(value);
}

void RemoteDimmingSetup::setDimmingPresetEnum(const int &value)
{
    if (m_dimmingPresetEnum == value)
        return;
    m_dimmingPresetEnum = value;
    emit DimmingPresetEnumChanged(value);
}

void RemoteDimmingSetup::setColorPaletteEnum(const int &value)
{
    if (m_colorPaletteEnum == value)
        return;
    m_colorPaletteEnum = value;
    emit ColorPaletteEnumChanged(value);
}
