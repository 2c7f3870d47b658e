/*
 * Keeps twelve separate settings values and does no calculation on them. Each value is a Qt
 * property whose setter stores what it is given and then emits the matching signal. The
 * Q_CLASSINFO texts describe unit, default and limits under the property's name, but the setters
 * do not read them, so a value outside the limits is stored as it is. No setter touches a second
 * value, so code that changes one threshold has to keep it consistent with the others itself.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Depth thresholds, pulse widths and transmit power by depth of one
// transducer frequency band.
class ESTransducerAutoFunctionsSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("Depth1", "type=value name=Depth1 unit=m defaultValue=10 validator=float;0;5000 measurement=depth changeable=false")
    Q_CLASSINFO("Depth2", "type=value name=Depth2 unit=m defaultValue=1000 validator=float;0;5000 measurement=depth changeable=false")
    Q_CLASSINFO("DepthResolution", "type=value name=DepthResolution unit=m defaultValue=20 validator=float;1;100 measurement=depth changeable=false")
    Q_CLASSINFO("PulseWidthAtLessThan20m", "type=value name=PulseWidthAtLessThan20m unit=us defaultValue=200 validator=int;0;20000")
    Q_CLASSINFO("PulseWidth1", "type=value name=PulseWidth1 unit=us defaultValue=300 validator=int;0;20000")
    Q_CLASSINFO("PulseWidth2", "type=value name=PulseWidth2 unit=us defaultValue=3000 validator=int;0;20000")
    Q_CLASSINFO("PulseWidthResolution", "type=value name=PulseWidthResolution unit=us defaultValue=100 validator=int;1;1000")
    Q_CLASSINFO("PowerAtLessThan20m", "type=value name=PowerAtLessThan20m nameToDisplay=Power_At_Less_Than_20m defaultValue=20 unit=% measurement=other changeable=false validator=int;1;100")
    Q_CLASSINFO("PowerAt20m", "type=value name=PowerAt20m nameToDisplay=Power_At_20m defaultValue=50 unit=% measurement=other changeable=false validator=int;1;100")
    Q_CLASSINFO("PowerAt50m", "type=value name=PowerAt50m nameToDisplay=Power_At_50m defaultValue=90 unit=% measurement=other changeable=false validator=int;1;100")
    Q_CLASSINFO("PowerAt100m", "type=value name=PowerAt100m nameToDisplay=Power_At_100m defaultValue=100 unit=% measurement=other changeable=false validator=int;1;100")
    Q_CLASSINFO("PowerAtMoreThan100m", "type=value name=PowerAtMoreThan100m nameToDisplay=Power_At_More_Than_100m defaultValue=100 unit=% measurement=other changeable=false validator=int;1;100")
    Q_PROPERTY(double Depth1 READ getDepth1 WRITE setDepth1 NOTIFY Depth1Changed)
    Q_PROPERTY(double Depth2 READ getDepth2 WRITE setDepth2 NOTIFY Depth2Changed)
    Q_PROPERTY(double DepthResolution READ getDepthResolution WRITE setDepthResolution NOTIFY DepthResolutionChanged)
    Q_PROPERTY(int PulseWidthAtLessThan20m READ getPulseWidthAtLessThan20m WRITE setPulseWidthAtLessThan20m NOTIFY PulseWidthAtLessThan20mChanged)
    Q_PROPERTY(int PulseWidth1 READ getPulseWidth1 WRITE setPulseWidth1 NOTIFY PulseWidth1Changed)
    Q_PROPERTY(int PulseWidth2 READ getPulseWidth2 WRITE setPulseWidth2 NOTIFY PulseWidth2Changed)
    Q_PROPERTY(int PulseWidthResolution READ getPulseWidthResolution WRITE setPulseWidthResolution NOTIFY PulseWidthResolutionChanged)
    Q_PROPERTY(int PowerAtLessThan20m READ getPowerAtLessThan20m WRITE setPowerAtLessThan20m NOTIFY PowerAtLessThan20mChanged)
    Q_PROPERTY(int PowerAt20m READ getPowerAt20m WRITE setPowerAt20m NOTIFY PowerAt20mChanged)
    Q_PROPERTY(int PowerAt50m READ getPowerAt50m WRITE setPowerAt50m NOTIFY PowerAt50mChanged)
    Q_PROPERTY(int PowerAt100m READ getPowerAt100m WRITE setPowerAt100m NOTIFY PowerAt100mChanged)
    Q_PROPERTY(int PowerAtMoreThan100m READ getPowerAtMoreThan100m WRITE setPowerAtMoreThan100m NOTIFY PowerAtMoreThan100mChanged)

public:
    // Both arguments have defaults, so the object can be made without any. It then has no parent,
    // its creator must delete it, and it carries the name UNINITIALIZED.
    explicit ESTransducerAutoFunctionsSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    ESTransducerAutoFunctionsSetup(const ESTransducerAutoFunctionsSetup &other) : SetupSerializableClass(other) {}

    double getDepth1() const { return m_depth1; }
    // Stores first and emits second, so a directly connected slot that calls the getter already
    // sees the new value. The signal goes out on every call: setting 10 twice emits twice. Two
    // objects whose setters are directly connected to each other's signals would therefore call
    // each other without end unless one side checks for a change.
    void setDepth1(double value) { m_depth1 = value; emit Depth1Changed(value); }
    double getDepth2() const { return m_depth2; }
    // Not compared with Depth1: 5 is stored here even while Depth1 is 10.
    void setDepth2(double value) { m_depth2 = value; emit Depth2Changed(value); }
    double getDepthResolution() const { return m_depthResolution; }
    void setDepthResolution(double value) { m_depthResolution = value; emit DepthResolutionChanged(value); }
    int getPulseWidthAtLessThan20m() const { return m_pulseWidthAtLessThan20m; }
    // Whole microseconds, like the other pulse widths, so the described default of 200 is 0.2 ms.
    void setPulseWidthAtLessThan20m(int value) { m_pulseWidthAtLessThan20m = value; emit PulseWidthAtLessThan20mChanged(value); }
    int getPulseWidth1() const { return m_pulseWidth1; }
    void setPulseWidth1(int value) { m_pulseWidth1 = value; emit PulseWidth1Changed(value); }
    int getPulseWidth2() const { return m_pulseWidth2; }
    void setPulseWidth2(int value) { m_pulseWidth2 = value; emit PulseWidth2Changed(value); }
    int getPulseWidthResolution() const { return m_pulseWidthResolution; }
    void setPulseWidthResolution(int value) { m_pulseWidthResolution = value; emit PulseWidthResolutionChanged(value); }
    int getPowerAtLessThan20m() const { return m_powerAtLessThan20m; }
    // The five powers are percentages with a described range of 1 to 100, so 0 lies outside it.
    void setPowerAtLessThan20m(int value) { m_powerAtLessThan20m = value; emit PowerAtLessThan20mChanged(value); }
    int getPowerAt20m() const { return m_powerAt20m; }
    void setPowerAt20m(int value) { m_powerAt20m = value; emit PowerAt20mChanged(value); }
    int getPowerAt50m() const { return m_powerAt50m; }
    void setPowerAt50m(int value) { m_powerAt50m = value; emit PowerAt50mChanged(value); }
    int getPowerAt100m() const { return m_powerAt100m; }
    void setPowerAt100m(int value) { m_powerAt100m = value; emit PowerAt100mChanged(value); }
    int getPowerAtMoreThan100m() const { return m_powerAtMoreThan100m; }
    // Separate from PowerAt100m although both are described with a default of 100; changing one
    // leaves the other as it was.
    void setPowerAtMoreThan100m(int value) { m_powerAtMoreThan100m = value; emit PowerAtMoreThan100mChanged(value); }

signals:
    // Passes the new value only. A receiver that needs the old one must keep its own copy.
    void Depth1Changed(double value);
    void Depth2Changed(double value);
    void DepthResolutionChanged(double value);
    void PulseWidthAtLessThan20mChanged(int value);
    void PulseWidth1Changed(int value);
    void PulseWidth2Changed(int value);
    void PulseWidthResolutionChanged(int value);
    void PowerAtLessThan20mChanged(int value);
    void PowerAt20mChanged(int value);
    void PowerAt50mChanged(int value);
    void PowerAt100mChanged(int value);
    void PowerAtMoreThan100mChanged(int value);

private:
    // These zeros are set after the base constructor has run, and they differ from the described
    // defaults of 10, 1000 and 20. Nothing in this class copies those texts into the members, so a
    // value must be written before it is used.
    double m_depth1 = 0.0;
    double m_depth2 = 0.0;
    // Zero is below the described minimum of 1, so do not divide by it or step by it until a value
    // has been written.
    double m_depthResolution = 0.0;
    int m_pulseWidthAtLessThan20m = 0;
    int m_pulseWidth1 = 0;
    int m_pulseWidth2 = 0;
    int m_pulseWidthResolution = 0;
    // Zero is outside the described 1 to 100 percent for all five powers, so it can be told apart
    // from a valid setting.
    int m_powerAtLessThan20m = 0;
    int m_powerAt20m = 0;
    int m_powerAt50m = 0;
    int m_powerAt100m = 0;
    int m_powerAtMoreThan100m = 0;
};
