/*
 * Holds six limits for signal strength, noise level and signal-to-noise ratio as Qt properties;
 * the comparison with a ping is left to the code that reads them. The setters store the value
 * first and then emit the matching change signal, without checking the range or whether the value
 * differs. Ranges, units and defaults are declared in the class info, apart from the fields, so a
 * change to a limit's range belongs there.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Thresholds by which the echo scope rates a ping as good or decent.
class EchoScopeSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("SignalMaxGood", "type=value name=SignalMaxGood nameToDisplay=Signal_Max_Good showStatus=true unit=mV measurement=other changeable=false validator=float;0.0;65535.0 isProtected=false defaultValue=30.0")
    Q_CLASSINFO("SignalMaxDecent", "type=value name=SignalMaxDecent nameToDisplay=Signal_Max_Decent showStatus=true unit=mV measurement=other changeable=false validator=float;0.0;65535.0 isProtected=false defaultValue=10.0")
    Q_CLASSINFO("NoiseLevelGood", "type=value name=NoiseLevelGood nameToDisplay=Noise_Level_Good showStatus=true unit=mV measurement=other changeable=false validator=float;0.0;65535.0 isProtected=false defaultValue=10.0")
    Q_CLASSINFO("NoiseLevelDecent", "type=value name=NoiseLevelDecent nameToDisplay=Noise_Level_Decent showStatus=true unit=mV measurement=other changeable=false validator=float;0.0;65535.0 isProtected=false defaultValue=15.0")
    Q_CLASSINFO("SnrGoodDiff", "type=value name=SnrGoodDiff nameToDisplay=SNR_Good showStatus=true unit=dB measurement=other changeable=false validator=float;0.0;100.0 isProtected=false defaultValue=6.0")
    Q_CLASSINFO("SnrDecentDiff", "type=value name=SnrDecentDiff nameToDisplay=SNR_Decent showStatus=true unit=dB measurement=other changeable=false validator=float;0.0;100.0 isProtected=false defaultValue=3.0")
    Q_PROPERTY(double SignalMaxGood READ getSignalMaxGood WRITE setSignalMaxGood NOTIFY SignalMaxGoodChanged)
    Q_PROPERTY(double SignalMaxDecent READ getSignalMaxDecent WRITE setSignalMaxDecent NOTIFY SignalMaxDecentChanged)
    Q_PROPERTY(double NoiseLevelGood READ getNoiseLevelGood WRITE setNoiseLevelGood NOTIFY NoiseLevelGoodChanged)
    Q_PROPERTY(double NoiseLevelDecent READ getNoiseLevelDecent WRITE setNoiseLevelDecent NOTIFY NoiseLevelDecentChanged)
    Q_PROPERTY(double SnrGoodDiff READ getSnrGoodDiff WRITE setSnrGoodDiff NOTIFY SnrGoodDiffChanged)
    Q_PROPERTY(double SnrDecentDiff READ getSnrDecentDiff WRITE setSnrDecentDiff NOTIFY SnrDecentDiffChanged)

public:
    // A new object has all its thresholds at 0.0; the defaults in the class info are text in the
    // meta-object and reach the fields only when something sets them.
    explicit EchoScopeSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Passes only the base part on: the thresholds of the new object start at 0.0 and do not take
    // over the values of other.
    EchoScopeSetup(const EchoScopeSetup &other) : SetupSerializableClass(other) {}

    double getSignalMaxGood() const { return m_signalMaxGood; }
    // Emits even when the value is unchanged, so a slot that writes the same property back would
    // call itself without end.
    void setSignalMaxGood(double value) { m_signalMaxGood = value; emit SignalMaxGoodChanged(value); }
    double getSignalMaxDecent() const { return m_signalMaxDecent; }
    // Nothing ties this limit to SignalMaxGood; the declared defaults put it lower, at 10.0 mV
    // against 30.0 mV, as a stronger signal is the better one.
    void setSignalMaxDecent(double value) { m_signalMaxDecent = value; emit SignalMaxDecentChanged(value); }
    double getNoiseLevelGood() const { return m_noiseLevelGood; }
    // For noise the order is turned round: less is better, so the declared default for good, 10.0
    // mV, lies below the 15.0 mV for decent.
    void setNoiseLevelGood(double value) { m_noiseLevelGood = value; emit NoiseLevelGoodChanged(value); }
    double getNoiseLevelDecent() const { return m_noiseLevelDecent; }
    void setNoiseLevelDecent(double value) { m_noiseLevelDecent = value; emit NoiseLevelDecentChanged(value); }
    double getSnrGoodDiff() const { return m_snrGoodDiff; }
    // In dB with a declared range of 0.0 to 100.0, unlike the four mV limits, which go up to
    // 65535.0.
    void setSnrGoodDiff(double value) { m_snrGoodDiff = value; emit SnrGoodDiffChanged(value); }
    double getSnrDecentDiff() const { return m_snrDecentDiff; }
    void setSnrDecentDiff(double value) { m_snrDecentDiff = value; emit SnrDecentDiffChanged(value); }

signals:
    // The signals carry the value just stored, so a slot need not call the getter.
    void SignalMaxGoodChanged(double value);
    void SignalMaxDecentChanged(double value);
    void NoiseLevelGoodChanged(double value);
    void NoiseLevelDecentChanged(double value);
    void SnrGoodDiffChanged(double value);
    void SnrDecentDiffChanged(double value);

private:
    // In mV, as are the next three fields; the last two are in dB.
    double m_signalMaxGood = 0.0;
    double m_signalMaxDecent = 0.0;
    double m_noiseLevelGood = 0.0;
    double m_noiseLevelDecent = 0.0;
    double m_snrGoodDiff = 0.0;
    double m_snrDecentDiff = 0.0;
};
