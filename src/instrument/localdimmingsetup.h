/*
 * Keeps five integers behind Qt properties: a write goes through the setter, which stores the
 * value and announces it with the matching signal. The class-info texts carry the choices and
 * ranges as strings for code that reads the meta-object; the class itself neither parses nor
 * enforces them. The five values do not influence each other, so switching the palette leaves the
 * brightness and the page colours as they were.
 */
#pragma once

#include "settings/localserializableclass.h"

#include <QString>

// One dimming preset: screen palette, backlight brightness and the echo colour
// of runtime pages A, B and C under it.
class LocalDimmingSetup : public LocalSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("ColorPalette", "type=enum name=ColorPalette enumList=Bright_Green;Green;Pale_Green;Bright_Yellow;Yellow;Pale_Yellow isLocal=true")
    Q_CLASSINFO("Brightness", "type=value name=Brightness validator=int;0;255 defaultValue=128")
    Q_CLASSINFO("EchogramColorPageA", "type=enum name=EchogramColorPageA enumList=Brown;Orange;Yellow;Grey isLocal=true")
    Q_CLASSINFO("EchogramColorPageB", "type=enum name=EchogramColorPageB enumList=Brown;Orange;Yellow;Grey isLocal=true")
    Q_CLASSINFO("EchogramColorPageC", "type=enum name=EchogramColorPageC enumList=Brown;Orange;Yellow;Grey isLocal=true")
    Q_PROPERTY(int ColorPalette READ getColorPalette WRITE setColorPalette NOTIFY ColorPaletteChanged)
    Q_PROPERTY(int Brightness READ getBrightness WRITE setBrightness NOTIFY BrightnessChanged)
    Q_PROPERTY(int EchogramColorPageA READ getEchogramColorPageA WRITE setEchogramColorPageA NOTIFY EchogramColorPageAChanged)
    Q_PROPERTY(int EchogramColorPageB READ getEchogramColorPageB WRITE setEchogramColorPageB NOTIFY EchogramColorPageBChanged)
    Q_PROPERTY(int EchogramColorPageC READ getEchogramColorPageC WRITE setEchogramColorPageC NOTIFY EchogramColorPageCChanged)

public:
    // The default arguments let the object be built without any, which Qt's value meta-types need
    // along with a copy constructor.
    explicit LocalDimmingSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Exists for value meta-type registration only.
    LocalDimmingSetup(const LocalDimmingSetup &other);

    int getColorPalette() const { return m_colorPalette; }
    int getBrightness() const { return m_brightness; }
    int getEchogramColorPageA() const { return m_echogramColorPageA; }
    int getEchogramColorPageB() const { return m_echogramColorPageB; }
    int getEchogramColorPageC() const { return m_echogramColorPageC; }

    void setColorPalette(const int &value);
    void setBrightness(const int &value);
    void setEchogramColorPageA(const int &value);
    void setEchogramColorPageB(const int &value);
    void setEchogramColorPageC(const int &value);

signals:
    // Sent on every setter call, also for an unchanged value, so a listener must not take it as
    // proof of a change.
    void ColorPaletteChanged(int value);
    void BrightnessChanged(int value);
    void EchogramColorPageAChanged(int value);
    void EchogramColorPageBChanged(int value);
    void EchogramColorPageCChanged(int value);

private:
    int m_colorPalette = 0;
    // Reads 0 until setBrightness() runs; the 128 in the class-info text is not applied by this
    // class.
    int m_brightness = 0;
    int m_echogramColorPageA = 0;
    int m_echogramColorPageB = 0;
    int m_echogramColorPageC = 0;
};
