/*
 * Offers each value as a Qt property with a getter, a setter and a signal, and describes it in
 * class-info text for code that reads the meta-object. Preset and palette appear twice, as text
 * and as integer, and the main constructor connects each pair so that a change in one form updates
 * the other. The two brightness percentages have no such link: storing one leaves the other alone.
 * The ranges and patterns in the texts are not checked by the setters.
 */
#pragma once

#include "settings/localserializableclass.h"

#include <QString>

// Dimming state exchanged with other bridge equipment by DDC sentences (preset
// letter, brightness percentage, palette letter), the brightness in use, and the
// preset and palette as positions kept in step with their letters.
class RemoteDimmingSetup : public LocalSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("OperationMode", "type=enum name=OperationMode nameToDisplay=Operation_Mode enumList=RX;RX/TX;TX;off isLocal=true")
    Q_CLASSINFO("IgnorePercentageInDdc", "type=enum name=IgnorePercentageInDdc nameToDisplay=Ignore_%_In_DDC enumList=Yes;No defaultValue=1 isLocal=true")
    Q_CLASSINFO("DimmingPreset", "type=value name=DimmingPreset showStatus=true isNumeric=false defaultValue=D validator=regex;[DKNO] isLocal=true")
    Q_CLASSINFO("BrightnessPercentage", "type=value name=BrightnessPercentage showStatus=true validator=int;0;99 unit=% defaultValue=50 isLocal=true")
    Q_CLASSINFO("ColorPalette", "type=value name=ColorPalette showStatus=true isNumeric=false defaultValue=D validator=regex;[DKNO] isLocal=true")
    Q_CLASSINFO("CurrentBrightnessPercentage", "type=value name=CurrentBrightnessPercentage showStatus=true validator=int;0;99 unit=% defaultValue=50 isLocal=true")
    Q_CLASSINFO("DimmingPresetEnum", "type=enum name=DimmingPresetEnum nameToDisplay=Dimming_Preset enumList=Day;Twilight;Night;Off showStatus=true isNumeric=false isLocal=true")
    Q_CLASSINFO("ColorPaletteEnum", "type=enum name=ColorPaletteEnum nameToDisplay=Color_Preset enumList=Day;Twilight;Night;Off showStatus=true isNumeric=false isLocal=true")
    Q_PROPERTY(int OperationMode READ getOperationMode WRITE setOperationMode NOTIFY OperationModeChanged)
    Q_PROPERTY(int IgnorePercentageInDdc READ getIgnorePercentageInDdc WRITE setIgnorePercentageInDdc NOTIFY IgnorePercentageInDdcChanged)
    Q_PROPERTY(QString DimmingPreset READ getDimmingPreset WRITE setDimmingPreset NOTIFY DimmingPresetChanged)
    Q_PROPERTY(int BrightnessPercentage READ getBrightnessPercentage WRITE setBrightnessPercentage NOTIFY BrightnessPercentageChanged)
    Q_PROPERTY(QString ColorPalette READ getColorPalette WRITE setColorPalette NOTIFY ColorPaletteChanged)
    Q_PROPERTY(int CurrentBrightnessPercentage READ getCurrentBrightnessPercentage WRITE setCurrentBrightnessPercentage NOTIFY CurrentBrightnessPercentageChanged)
    Q_PROPERTY(int DimmingPresetEnum READ getDimmingPresetEnum WRITE setDimmingPresetEnum NOTIFY DimmingPresetEnumChanged)
    Q_PROPERTY(int ColorPaletteEnum READ getColorPaletteEnum WRITE setColorPaletteEnum NOTIFY ColorPaletteEnumChanged)

public:
    // Makes the four connections that tie letters and positions together; the copy constructor
    // makes none of them.
    explicit RemoteDimmingSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Exists for value meta-type registration only.
    RemoteDimmingSetup(const RemoteDimmingSetup &other);

    int getOperationMode() const { return m_operationMode; }
    int getIgnorePercentageInDdc() const { return m_ignorePercentageInDdc; }
    QString getDimmingPreset() const { return m_dimmingPreset; }
    int getBrightnessPercentage() const { return m_brightnessPercentage; }
    QString getColorPalette() const { return m_colorPalette; }
    int getCurrentBrightnessPercentage() const { return m_currentBrightnessPercentage; }
    int getDimmingPresetEnum() const { return m_dimmingPresetEnum; }
    int getColorPaletteEnum() const { return m_colorPaletteEnum; }

    void setOperationMode(const int &value);
    void setIgnorePercentageInDdc(const int &value);
    // By the time a changed letter has been stored and this returns, the position has been updated
    // too: K gives 1.
    void setDimmingPreset(const QString &value);
    void setBrightnessPercentage(const int &value);
    void setColorPalette(const QString &value);
    void setCurrentBrightnessPercentage(const int &value);
    // Positions 0 to 3 follow the order Day, Twilight, Night, Off of the class-info list, which
    // must stay in the order of the letter table in the source file. Changing the position to 2
    // stores N as the preset letter.
    void setDimmingPresetEnum(const int &value);
    void setColorPaletteEnum(const int &value);

signals:
    void OperationModeChanged(int value);
    void IgnorePercentageInDdcChanged(int value);
    void DimmingPresetChanged(QString value);
    // Sent only when the stored number differs, so writing 50 twice in a row gives at most one
    // signal.
    void BrightnessPercentageChanged(int value);
    void ColorPaletteChanged(QString value);
    void CurrentBrightnessPercentageChanged(int value);
    // When a new letter is written, this is emitted from inside the letter's own signal, so
    // directly connected handlers of the two run nested, not one after the other.
    void DimmingPresetEnumChanged(int value);
    void ColorPaletteEnumChanged(int value);

private:
    int m_operationMode = 0;
    // Starts at 0; the 1 in the class-info text is not applied by this class.
    int m_ignorePercentageInDdc = 0;
    // Holds no letter until one is stored or the position changes.
    QString m_dimmingPreset;
    int m_brightnessPercentage = 0;
    QString m_colorPalette;
    int m_currentBrightnessPercentage = 0;
    // Can also be -1, when the letter written is not one of the four.
    int m_dimmingPresetEnum = 0;
    int m_colorPaletteEnum = 0;
};
