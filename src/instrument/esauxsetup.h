/*
 * Holds the chosen function of each auxiliary line as a number and the two depth limits as
 * doubles. The class-info texts describe each value for generic code: its kind, display name,
 * choices or range, and default. Setters store the value and then emit the matching signal, so a
 * slot that calls the getter already sees the new value.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Functions of the junction box's auxiliary input 4 and outputs 1 to 3, and
// the deep and shallow limits in metres.
class ESAUXSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("AuxInput4", "type=enum name=AuxInput4 nameToDisplay=Aux_Input_4 enumList=AckCatBAlr+;AckCatBAlr-;AckAllAlr+;AckAllAlr-;SilenceAlr+;SilenceAlr-;SynchIn+;SynchIn-;SynchInNoAlr+;SynchInNoAlr-;MuteIn+;MuteIn-;MuteNoAlr+;MuteNoAlr-;Disabled defaultValue=12")
    Q_CLASSINFO("AuxOutput1", "type=enum name=AuxOutput1 nameToDisplay=Aux_Output_1 enumList=PowerFailure;Ping+;Ping-;ShallowAlarm+;ShallowAlarm-;ShallAlrBeep+;ShallAlrBeep-;DeepAlarm+;DeepAlarm-;DeepAlrBeep+;DeepAlrBeep-;ShallDeepAlr+;ShallDeepAlr-;ShallDeepAlrBeep+;ShallDeepAlrBeep-;ShallDeepLimit+;ShallDeepLimit-;SynchOut+;SynchOut-;MuteConfirm+;MuteConfirm-;ReadyToPing+;ReadyToPing-;Disabled defaultValue=3")
    Q_CLASSINFO("AuxOutput2", "type=enum name=AuxOutput2 nameToDisplay=Aux_Output_2 enumList=PowerFailure;Ping+;Ping-;ShallowAlarm+;ShallowAlarm-;ShallAlrBeep+;ShallAlrBeep-;DeepAlarm+;DeepAlarm-;DeepAlrBeep+;DeepAlrBeep-;ShallDeepAlr+;ShallDeepAlr-;ShallDeepAlrBeep+;ShallDeepAlrBeep-;ShallDeepLimit+;ShallDeepLimit-;SynchOut+;SynchOut-;MuteConfirm+;MuteConfirm-;ReadyToPing+;ReadyToPing-;Disabled defaultValue=7")
    Q_CLASSINFO("AuxOutput3Relay", "type=enum name=AuxOutput3Relay nameToDisplay=Aux_Output_3_Relay enumList=PowerFailure;ShallowAlarm+;ShallAlrBeep+;DeepAlarm+;DeepAlrBeep+;ShallDeepAlr+;ShallDeepAlrBeep+;ShallDeepLimit+;MuteConfirm+;Disabled defaultValue=7")
    Q_CLASSINFO("DeepLimit", "type=value name=DeepLimit nameToDisplay=Deep_Limit unit=m measurement=depth changeable=true validator=float;50.0;1000.0 defaultValue=500")
    Q_CLASSINFO("ShallowLimit", "type=value name=ShallowLimit nameToDisplay=Shallow_Limit unit=m measurement=depth changeable=true validator=float;5.0;100.0 defaultValue=50")
    Q_PROPERTY(int AuxInput4 READ getAuxInput4 WRITE setAuxInput4 NOTIFY AuxInput4Changed)
    Q_PROPERTY(int AuxOutput1 READ getAuxOutput1 WRITE setAuxOutput1 NOTIFY AuxOutput1Changed)
    Q_PROPERTY(int AuxOutput2 READ getAuxOutput2 WRITE setAuxOutput2 NOTIFY AuxOutput2Changed)
    Q_PROPERTY(int AuxOutput3Relay READ getAuxOutput3Relay WRITE setAuxOutput3Relay NOTIFY AuxOutput3RelayChanged)
    Q_PROPERTY(double DeepLimit READ getDeepLimit WRITE setDeepLimit NOTIFY DeepLimitChanged)
    Q_PROPERTY(double ShallowLimit READ getShallowLimit WRITE setShallowLimit NOTIFY ShallowLimitChanged)

public:
    explicit ESAUXSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Copies none of the six values; the new object starts from the zeros given at the fields.
    ESAUXSetup(const ESAUXSetup &other) : SetupSerializableClass(other) {}

    int getAuxInput4() const { return m_auxInput4; }
    // Emits on every call, even when the value is unchanged, so a slot that writes back here would
    // loop. The number counts entries of the enumList from zero: the default 12 is MuteNoAlr+ and
    // the last one, 14, is Disabled.
    void setAuxInput4(int value) { m_auxInput4 = value; emit AuxInput4Changed(value); }
    int getAuxOutput1() const { return m_auxOutput1; }
    void setAuxOutput1(int value) { m_auxOutput1 = value; emit AuxOutput1Changed(value); }
    int getAuxOutput2() const { return m_auxOutput2; }
    void setAuxOutput2(int value) { m_auxOutput2 = value; emit AuxOutput2Changed(value); }
    int getAuxOutput3Relay() const { return m_auxOutput3Relay; }
    // The relay has a shorter list than outputs 1 and 2, so numbers cannot be carried over between
    // them. Counted from zero, 7 is ShallDeepLimit+ here but DeepAlarm+ on output 2, and Disabled
    // is 9 here but 23 there.
    void setAuxOutput3Relay(int value) { m_auxOutput3Relay = value; emit AuxOutput3RelayChanged(value); }
    double getDeepLimit() const { return m_deepLimit; }
    // Stores the number as given. The range 50 to 1000 stands only in the validator text of the
    // class-info, so the caller has to keep to it.
    void setDeepLimit(double value) { m_deepLimit = value; emit DeepLimitChanged(value); }
    double getShallowLimit() const { return m_shallowLimit; }
    void setShallowLimit(double value) { m_shallowLimit = value; emit ShallowLimitChanged(value); }

signals:
    void AuxInput4Changed(int value);
    void AuxOutput1Changed(int value);
    void AuxOutput2Changed(int value);
    void AuxOutput3RelayChanged(int value);
    void DeepLimitChanged(double value);
    void ShallowLimitChanged(double value);

private:
    // These zeros are not the defaults, which stand in the class-info. Both limits start at 0.0,
    // below their validator ranges, until 500 and 50 or stored values are written.
    int m_auxInput4 = 0;
    int m_auxOutput1 = 0;
    int m_auxOutput2 = 0;
    int m_auxOutput3Relay = 0;
    double m_deepLimit = 0.0;
    double m_shallowLimit = 0.0;
};
