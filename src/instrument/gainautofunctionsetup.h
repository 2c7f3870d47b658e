/*
 * Stores five integer settings and exposes each as a Qt property, so generic code can read, write
 * and watch it by name through the meta-object. The class-info texts describe the same settings as
 * strings, such as type, default and range. Nothing in the class parses those texts, so the
 * setters accept an out-of-range number as readily as a valid one. Each setter stores first and
 * emits afterwards, so a directly connected slot that calls the getter reads the new value.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Parameters of the signal-based automatic gain.
class GainAutoFunctionSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("SignalBasedAutoGain", "type=enum name=SignalBasedAutoGain enumList=ON;off")
    Q_CLASSINFO("SignalMaxLowerLimitPercentage", "type=value name=SignalMaxLowerLimitPercentage unit=% defaultValue=2 validator=int;0;98 measurement=other changeable=false")
    Q_CLASSINFO("SignalMaxUpperLimitPercentage", "type=value name=SignalMaxUpperLimitPercentage unit=% defaultValue=30 validator=int;2;100 measurement=other changeable=false")
    Q_CLASSINFO("MaxGainAtLessThan50m", "type=enum name=MaxGainAtLessThan50m defaultValue=6 nameToDisplay=Max_Gain_At_Less_Than_50m showStatus=true enumList=1;2;3;4;5;6;7;8;9;10;11;12")
    Q_CLASSINFO("MaxGainAt50m", "type=enum name=MaxGainAt50m defaultValue=8 nameToDisplay=Max_Gain_At_50m showStatus=true enumList=1;2;3;4;5;6;7;8;9;10;11;12")
    Q_PROPERTY(int SignalBasedAutoGain READ getSignalBasedAutoGain WRITE setSignalBasedAutoGain NOTIFY SignalBasedAutoGainChanged)
    Q_PROPERTY(int SignalMaxLowerLimitPercentage READ getSignalMaxLowerLimitPercentage WRITE setSignalMaxLowerLimitPercentage NOTIFY SignalMaxLowerLimitPercentageChanged)
    Q_PROPERTY(int SignalMaxUpperLimitPercentage READ getSignalMaxUpperLimitPercentage WRITE setSignalMaxUpperLimitPercentage NOTIFY SignalMaxUpperLimitPercentageChanged)
    Q_PROPERTY(int MaxGainAtLessThan50m READ getMaxGainAtLessThan50m WRITE setMaxGainAtLessThan50m NOTIFY MaxGainAtLessThan50mChanged)
    Q_PROPERTY(int MaxGainAt50m READ getMaxGainAt50m WRITE setMaxGainAt50m NOTIFY MaxGainAt50mChanged)

public:
    explicit GainAutoFunctionSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Only the base part is copied. The five fields fall back to their in-class initialisers, so a
    // copy of an object with an upper limit of 30 starts with 0.
    GainAutoFunctionSetup(const GainAutoFunctionSetup &other) : SetupSerializableClass(other) {}

    int getSignalBasedAutoGain() const { return m_signalBasedAutoGain; }
    // The signal is sent even when the value has not changed, so a directly connected slot that
    // writes the same property back would recurse without end.
    void setSignalBasedAutoGain(int value) { m_signalBasedAutoGain = value; emit SignalBasedAutoGainChanged(value); }
    int getSignalMaxLowerLimitPercentage() const { return m_signalMaxLowerLimitPercentage; }
    // The two limits are independent here: storing 40 as the lower limit leaves an upper limit of
    // 30 as it is.
    void setSignalMaxLowerLimitPercentage(int value) { m_signalMaxLowerLimitPercentage = value; emit SignalMaxLowerLimitPercentageChanged(value); }
    int getSignalMaxUpperLimitPercentage() const { return m_signalMaxUpperLimitPercentage; }
    void setSignalMaxUpperLimitPercentage(int value) { m_signalMaxUpperLimitPercentage = value; emit SignalMaxUpperLimitPercentageChanged(value); }
    int getMaxGainAtLessThan50m() const { return m_maxGainAtLessThan50m; }
    void setMaxGainAtLessThan50m(int value) { m_maxGainAtLessThan50m = value; emit MaxGainAtLessThan50mChanged(value); }
    int getMaxGainAt50m() const { return m_maxGainAt50m; }
    void setMaxGainAt50m(int value) { m_maxGainAt50m = value; emit MaxGainAt50mChanged(value); }

signals:
    void SignalBasedAutoGainChanged(int value);
    void SignalMaxLowerLimitPercentageChanged(int value);
    void SignalMaxUpperLimitPercentageChanged(int value);
    void MaxGainAtLessThan50mChanged(int value);
    void MaxGainAt50mChanged(int value);

private:
    // The fields start at 0, whatever default the class-info text declares; the upper limit, for
    // example, reads 0 and not 30 until its setter is called.
    int m_signalBasedAutoGain = 0;
    int m_signalMaxLowerLimitPercentage = 0;
    int m_signalMaxUpperLimitPercentage = 0;
    int m_maxGainAtLessThan50m = 0;
    int m_maxGainAt50m = 0;
};
