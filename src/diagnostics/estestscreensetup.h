/*
 * Holds the transceiver's test and maintenance settings as Qt properties, so that code working by
 * property name can read, write and watch them. Each property has parts that have to agree: a
 * class-info string with its kind, list or range and default, the property declaration, and a
 * getter, a setter and a change signal. A setter stores the value and emits its signal, without
 * checking the range or comparing with the old value. Five setters do more and live in the source
 * file: two mark unknown hours as invalid, and three tie the mute, pinging and before-standby
 * states together.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Transceiver reboot bookkeeping, remote page and picture-speed commands, the
// environmental test, raw-data logging and the pinging of the transceiver.
class ESTestScreenSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("RestartTransceiver", "type=enum name=RestartTransceiver enumList=Restart defaultValue=0")
    Q_CLASSINFO("TransceiverRebootCounter", "type=value name=TransceiverRebootCounter defaultValue=0 validator=int;0;9999 measurement=other")
    Q_CLASSINFO("ResetCounter", "type=enum name=ResetCounter enumList=Reset defaultValue=0")
    Q_CLASSINFO("CounterResetDateTime", "type=value name=CounterResetDateTime validator=regex;\\b((((([0-1]?\\d)|(2[0-8]))-((0?\\d)|(1[0-2])))|(29\\-((0?[1,3-9])|(1[0-2])))|(30-((0?[1,3-9])|(1[0-2])))|(31-((0?[13578])|(1[0-2]))))-((19\\d{2})|([2-9]\\d{3}))|(29\\-0?2-(((([2468][048])|([3579][26]))00)|(((19)|([2-9]\\d))(([2468]0)|([02468][48])|([13579][26]))))))[\\-](([01]?\\d)|(2[0-3]))(-[0-5]?\\d){1}\\b isNumeric=false defaultValue=01-01-2015-00-00")
    Q_CLASSINFO("TransceiverRebootDateTime", "type=value name=TransceiverRebootDateTime validator=regex;\\b((((([0-1]?\\d)|(2[0-8]))-((0?\\d)|(1[0-2])))|(29\\-((0?[1,3-9])|(1[0-2])))|(30-((0?[1,3-9])|(1[0-2])))|(31-((0?[13578])|(1[0-2]))))-((19\\d{2})|([2-9]\\d{3}))|(29\\-0?2-(((([2468][048])|([3579][26]))00)|(((19)|([2-9]\\d))(([2468]0)|([02468][48])|([13579][26]))))))[\\-](([01]?\\d)|(2[0-3]))(-[0-5]?\\d){1}\\b isNumeric=false defaultValue=01-01-2015-00-00")
    Q_CLASSINFO("HoursSinceCounterReset", "type=value name=HoursSinceCounterReset validator=float;0.0;9999.0 unit=h defaultValue=-1.0 measurement=other")
    Q_CLASSINFO("HoursSinceTransceiverReboot", "type=value name=HoursSinceTransceiverReboot validator=float;0.0;9999.0 unit=h defaultValue=-1.0 measurement=other")
    Q_CLASSINFO("UpdateTransceiverRebootInfo", "type=enum name=UpdateTransceiverRebootInfo enumList=Update defaultValue=0")
    Q_CLASSINFO("SensorChannelNumber", "type=enum name=SensorChannelNumber nameToDisplay=Current_Channel showStatus=true enumList=Channel_1;Channel_2 defaultValue=0")
    Q_CLASSINFO("ActivePageOnScreen", "type=enum name=ActivePageOnScreen nameToDisplay=Active_Page_On_Screen showStatus=true enumList=A;B;C defaultValue=0")
    Q_CLASSINFO("ChangePageOnScreen", "type=enum name=ChangePageOnScreen nameToDisplay=Change_Page_On_Screen showStatus=true enumList=None;Right;Left defaultValue=0")
    Q_CLASSINFO("ChangePicSpeedOnScreen", "type=enum name=ChangePicSpeedOnScreen nameToDisplay=Change_PicSpeed_On_Screen showStatus=true enumList=Down;Up defaultValue=0")
    Q_CLASSINFO("TestDepthLimitH", "type=value name=TestDepthLimitH validator=float;0.0;500.0 unit=m measurement=depth changeable=true defaultValue=205.0")
    Q_CLASSINFO("TestDepthLimitL", "type=value name=TestDepthLimitL validator=float;0.0;500.0 unit=m measurement=depth changeable=true defaultValue=195.0")
    Q_CLASSINFO("LedDepthIndication", "type=enum name=LedDepthIndication nameToDisplay=Led_Depth_Indication showStatus=true enumList=off;ON defaultValue=0")
    Q_CLASSINFO("LoadTestSettings", "type=enum name=LoadTestSettings nameToDisplay=Load_Test_Settings showStatus=true enumList=Load;Loading defaultValue=0")
    Q_CLASSINFO("ScopeScreenOpen", "type=enum name=ScopeScreenOpen nameToDisplay=Scope_Screen_Open showStatus=false enumList=off;ON defaultValue=0")
    Q_CLASSINFO("Nmea1MirrorToOutput", "type=enum name=Nmea1MirrorToOutput nameToDisplay=NMEA1_Mirror showStatus=true enumList=off;ON defaultValue=0")
    Q_CLASSINFO("Nmea2MirrorToOutput", "type=enum name=Nmea2MirrorToOutput nameToDisplay=NMEA2_Mirror showStatus=true enumList=off;ON defaultValue=0")
    Q_CLASSINFO("Nmea3MirrorToOutput", "type=enum name=Nmea3MirrorToOutput nameToDisplay=NMEA3_Mirror showStatus=true enumList=off;ON defaultValue=0")
    Q_CLASSINFO("LoggingToDisk", "type=enum name=LoggingToDisk nameToDisplay=Logging_To_Disk enumList=ON;off defaultValue=0")
    Q_CLASSINFO("BitShift", "type=enum name=BitShift nameToDisplay=Bit_Shift enumList=0;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15 defaultValue=7")
    Q_CLASSINFO("PingingSequence", "type=enum name=PingingSequence nameToDisplay=Pinging_Sequence enumList=Continous;Single_ping defaultValue=0")
    Q_CLASSINFO("PingingMultiplexed", "type=enum name=PingingMultiplexed nameToDisplay=Pinging_Multiplexed enumList=Yes;No defaultValue=1")
    Q_CLASSINFO("PingingUsingWaitState", "type=enum name=PingingUsingWaitState nameToDisplay=Using_Wait_State enumList=Yes;No defaultValue=1")
    Q_CLASSINFO("UseSensorMutedAlert", "type=enum name=UseSensorMutedAlert nameToDisplay=Use_Sensor_Muted_Alert enumList=Yes;No defaultValue=0")
    Q_CLASSINFO("SensorMute", "type=enum name=SensorMute nameToDisplay=Sensor_Mute enumList=ON;off defaultValue=1")
    Q_CLASSINFO("Ch1PingingOn", "type=enum name=Ch1PingingOn nameToDisplay=Ch1_pinging enumList=ON;off defaultValue=0")
    Q_CLASSINFO("Ch1PingingOnBeforeStandby", "type=enum name=Ch1PingingOnBeforeStandby nameToDisplay=Ch1_Pinging_Before_Standby enumList=ON;off defaultValue=0")
    Q_CLASSINFO("Ch2PingingOn", "type=enum name=Ch2PingingOn nameToDisplay=Ch2_pinging enumList=ON;off defaultValue=1")
    Q_CLASSINFO("Ch2PingingOnBeforeStandby", "type=enum name=Ch2PingingOnBeforeStandby nameToDisplay=Ch2_Pinging_Before_Standby enumList=ON;off defaultValue=0")
    Q_CLASSINFO("Ch1SinglePing", "type=enum name=Ch1SinglePing nameToDisplay=Ch1_single_ping enumList=Ping!;Pinging... defaultValue=0")
    Q_CLASSINFO("Ch2SinglePing", "type=enum name=Ch2SinglePing nameToDisplay=Ch2_single_ping enumList=Ping!;Pinging... defaultValue=0")
    Q_CLASSINFO("PingingFrequency", "type=enum name=PingingFrequency nameToDisplay=Pinging_Frequency enumList=Auto;Manual defaultValue=0")
    Q_CLASSINFO("PingDelay", "type=value name=PingDelay nameToDisplay=Ping_Delay showStatus=true measurement=other validator=int;500;10000 defaultValue=1000")
    Q_PROPERTY(int RestartTransceiver READ getRestartTransceiver WRITE setRestartTransceiver NOTIFY RestartTransceiverChanged)
    Q_PROPERTY(int TransceiverRebootCounter READ getTransceiverRebootCounter WRITE setTransceiverRebootCounter NOTIFY TransceiverRebootCounterChanged)
    Q_PROPERTY(int ResetCounter READ getResetCounter WRITE setResetCounter NOTIFY ResetCounterChanged)
    Q_PROPERTY(QString CounterResetDateTime READ getCounterResetDateTime WRITE setCounterResetDateTime NOTIFY CounterResetDateTimeChanged)
    Q_PROPERTY(QString TransceiverRebootDateTime READ getTransceiverRebootDateTime WRITE setTransceiverRebootDateTime NOTIFY TransceiverRebootDateTimeChanged)
    Q_PROPERTY(double HoursSinceCounterReset READ getHoursSinceCounterReset WRITE setHoursSinceCounterReset NOTIFY HoursSinceCounterResetChanged)
    Q_PROPERTY(double HoursSinceTransceiverReboot READ getHoursSinceTransceiverReboot WRITE setHoursSinceTransceiverReboot NOTIFY HoursSinceTransceiverRebootChanged)
    Q_PROPERTY(int UpdateTransceiverRebootInfo READ getUpdateTransceiverRebootInfo WRITE setUpdateTransceiverRebootInfo NOTIFY UpdateTransceiverRebootInfoChanged)
    Q_PROPERTY(int SensorChannelNumber READ getSensorChannelNumber WRITE setSensorChannelNumber NOTIFY SensorChannelNumberChanged)
    Q_PROPERTY(int ActivePageOnScreen READ getActivePageOnScreen WRITE setActivePageOnScreen NOTIFY ActivePageOnScreenChanged)
    Q_PROPERTY(int ChangePageOnScreen READ getChangePageOnScreen WRITE setChangePageOnScreen NOTIFY ChangePageOnScreenChanged)
    Q_PROPERTY(int ChangePicSpeedOnScreen READ getChangePicSpeedOnScreen WRITE setChangePicSpeedOnScreen NOTIFY ChangePicSpeedOnScreenChanged)
    Q_PROPERTY(double TestDepthLimitH READ getTestDepthLimitH WRITE setTestDepthLimitH NOTIFY TestDepthLimitHChanged)
    Q_PROPERTY(double TestDepthLimitL READ getTestDepthLimitL WRITE setTestDepthLimitL NOTIFY TestDepthLimitLChanged)
    Q_PROPERTY(int LedDepthIndication READ getLedDepthIndication WRITE setLedDepthIndication NOTIFY LedDepthIndicationChanged)
    Q_PROPERTY(int LoadTestSettings READ getLoadTestSettings WRITE setLoadTestSettings NOTIFY LoadTestSettingsChanged)
    Q_PROPERTY(int ScopeScreenOpen READ getScopeScreenOpen WRITE setScopeScreenOpen NOTIFY ScopeScreenOpenChanged)
    Q_PROPERTY(int Nmea1MirrorToOutput READ getNmea1MirrorToOutput WRITE setNmea1MirrorToOutput NOTIFY Nmea1MirrorToOutputChanged)
    Q_PROPERTY(int Nmea2MirrorToOutput READ getNmea2MirrorToOutput WRITE setNmea2MirrorToOutput NOTIFY Nmea2MirrorToOutputChanged)
    Q_PROPERTY(int Nmea3MirrorToOutput READ getNmea3MirrorToOutput WRITE setNmea3MirrorToOutput NOTIFY Nmea3MirrorToOutputChanged)
    Q_PROPERTY(int LoggingToDisk READ getLoggingToDisk WRITE setLoggingToDisk NOTIFY LoggingToDiskChanged)
    Q_PROPERTY(int BitShift READ getBitShift WRITE setBitShift NOTIFY BitShiftChanged)
    Q_PROPERTY(int PingingSequence READ getPingingSequence WRITE setPingingSequence NOTIFY PingingSequenceChanged)
    Q_PROPERTY(int PingingMultiplexed READ getPingingMultiplexed WRITE setPingingMultiplexed NOTIFY PingingMultiplexedChanged)
    Q_PROPERTY(int PingingUsingWaitState READ getPingingUsingWaitState WRITE setPingingUsingWaitState NOTIFY PingingUsingWaitStateChanged)
    Q_PROPERTY(int UseSensorMutedAlert READ getUseSensorMutedAlert WRITE setUseSensorMutedAlert NOTIFY UseSensorMutedAlertChanged)
    Q_PROPERTY(int SensorMute READ getSensorMute WRITE setSensorMute NOTIFY SensorMuteChanged)
    Q_PROPERTY(int Ch1PingingOn READ getCh1PingingOn WRITE setCh1PingingOn NOTIFY Ch1PingingOnChanged)
    Q_PROPERTY(int Ch1PingingOnBeforeStandby READ getCh1PingingOnBeforeStandby WRITE setCh1PingingOnBeforeStandby NOTIFY Ch1PingingOnBeforeStandbyChanged)
    Q_PROPERTY(int Ch2PingingOn READ getCh2PingingOn WRITE setCh2PingingOn NOTIFY Ch2PingingOnChanged)
    Q_PROPERTY(int Ch2PingingOnBeforeStandby READ getCh2PingingOnBeforeStandby WRITE setCh2PingingOnBeforeStandby NOTIFY Ch2PingingOnBeforeStandbyChanged)
    Q_PROPERTY(int Ch1SinglePing READ getCh1SinglePing WRITE setCh1SinglePing NOTIFY Ch1SinglePingChanged)
    Q_PROPERTY(int Ch2SinglePing READ getCh2SinglePing WRITE setCh2SinglePing NOTIFY Ch2SinglePingChanged)
    Q_PROPERTY(int PingingFrequency READ getPingingFrequency WRITE setPingingFrequency NOTIFY PingingFrequencyChanged)
    Q_PROPERTY(int PingDelay READ getPingDelay WRITE setPingDelay NOTIFY PingDelayChanged)

public:
    // Sets the date-time format and puts the three NMEA mirrors to 0 through their setters, whose
    // signals go out before a caller can have connected to the new object. The other fields keep
    // the initial values given at the end of the class.
    ESTestScreenSetup(QObject *parent, const QString &name);

    int getRestartTransceiver() const { return m_restartTransceiver; }
    // The list for this command has the single entry Restart, so a request writes 0 over 0. It
    // reaches its listeners because the signal is emitted without comparing; a check for an
    // unchanged value would swallow the command.
    void setRestartTransceiver(int value) { m_restartTransceiver = value; emit RestartTransceiverChanged(value); }
    int getTransceiverRebootCounter() const { return m_transceiverRebootCounter; }
    // The class info gives 0 to 9999 as the range, but the setter does not enforce it: 10000 would
    // be stored and sent on as it is.
    void setTransceiverRebootCounter(int value) { m_transceiverRebootCounter = value; emit TransceiverRebootCounterChanged(value); }
    int getResetCounter() const { return m_resetCounter; }
    // Passes the request on and leaves the counter, its reset time and the hours alone; those
    // change through their own setters. As with the restart command, writing the same 0 again has
    // to emit.
    void setResetCounter(int value) { m_resetCounter = value; emit ResetCounterChanged(value); }
    QString getCounterResetDateTime() const { return m_counterResetDateTime; }
    // Stored as text and not parsed here. The expected form is day, month, year, hour and minute
    // joined by hyphens, as in the default 01-01-2015-00-00; a text in another form is kept too.
    void setCounterResetDateTime(const QString &value) { m_counterResetDateTime = value; emit CounterResetDateTimeChanged(value); }
    QString getTransceiverRebootDateTime() const { return m_transceiverRebootDateTime; }
    // Takes the same form as the counter reset time. Writing it does not recalculate the hours
    // since the reboot, which are a separate property.
    void setTransceiverRebootDateTime(const QString &value) { m_transceiverRebootDateTime = value; emit TransceiverRebootDateTimeChanged(value); }
    // A negative result means that the hours are not known, so test for it before calculating with
    // the value or showing it.
    double getHoursSinceCounterReset() const { return m_hoursSinceCounterReset; }
    // Stores the value, clears the valid flag if it is negative, and emits last, so that a
    // directly connected slot already finds the flag cleared. With -1.0 the property becomes
    // invalid and the signal carries -1.0; with 0.0 the flag is left as it was. The flag is found
    // by the property's name as text, so renaming the property means changing that text as well.
    void setHoursSinceCounterReset(double value);
    double getHoursSinceTransceiverReboot() const { return m_hoursSinceTransceiverReboot; }
    // Follows the same order as the counter's hours, but on its own value and flag: one of the two
    // can be unknown while the other holds a figure.
    void setHoursSinceTransceiverReboot(double value);
    int getUpdateTransceiverRebootInfo() const { return m_updateTransceiverRebootInfo; }
    // Another command with a one-entry list, so the emitted signal is the request and the stored 0
    // tells a reader nothing.
    void setUpdateTransceiverRebootInfo(int value) { m_updateTransceiverRebootInfo = value; emit UpdateTransceiverRebootInfoChanged(value); }
    int getSensorChannelNumber() const { return m_sensorChannelNumber; }
    // Counting the list from zero, 0 is Channel_1 and 1 is Channel_2, one less than the number in
    // the name. The choice does not redirect the Ch1 and Ch2 properties below, which stay
    // separate.
    void setSensorChannelNumber(int value) { m_sensorChannelNumber = value; emit SensorChannelNumberChanged(value); }
    int getActivePageOnScreen() const { return m_activePageOnScreen; }
    // The state to the page command's request: 0, 1 and 2 stand for A, B and C. It does not move
    // when a page change is requested; it has to be written by itself.
    void setActivePageOnScreen(int value) { m_activePageOnScreen = value; emit ActivePageOnScreenChanged(value); }
    int getChangePageOnScreen() const { return m_changePageOnScreen; }
    // None is the first entry, so 0 asks for no move, 1 for Right and 2 for Left. The setter does
    // not fall back to 0 afterwards, so a stored 1 may belong to a request already dealt with.
    void setChangePageOnScreen(int value) { m_changePageOnScreen = value; emit ChangePageOnScreenChanged(value); }
    int getChangePicSpeedOnScreen() const { return m_changePicSpeedOnScreen; }
    // The list has no neutral entry: 0 is Down and 1 is Up. The initial 0 therefore looks the same
    // as a request for Down, and the signal is what tells that a request was made.
    void setChangePicSpeedOnScreen(int value) { m_changePicSpeedOnScreen = value; emit ChangePicSpeedOnScreenChanged(value); }
    double getTestDepthLimitH() const { return m_testDepthLimitH; }
    // Upper limit in metres. It is not compared with the lower one: with the defaults of 205 and
    // 195, raising the lower limit to 300 first leaves the pair crossed until this one is raised
    // too. Listeners have to cope with that moment.
    void setTestDepthLimitH(double value) { m_testDepthLimitH = value; emit TestDepthLimitHChanged(value); }
    double getTestDepthLimitL() const { return m_testDepthLimitL; }
    // Lower limit in metres, emitted separately from the upper one, so a listener that needs both
    // has to watch both signals.
    void setTestDepthLimitL(double value) { m_testDepthLimitL = value; emit TestDepthLimitLChanged(value); }
    int getLedDepthIndication() const { return m_ledDepthIndication; }
    // Here off comes first in the list, so 0 is off and 1 is ON. Several switches further down
    // have the opposite order; look at the list before testing a value.
    void setLedDepthIndication(int value) { m_ledDepthIndication = value; emit LedDepthIndicationChanged(value); }
    int getLoadTestSettings() const { return m_loadTestSettings; }
    // Records the state, 0 for Load and 1 for Loading. It changes no other setting; the loading is
    // up to whoever listens to the signal.
    void setLoadTestSettings(int value) { m_loadTestSettings = value; emit LoadTestSettingsChanged(value); }
    int getScopeScreenOpen() const { return m_scopeScreenOpen; }
    // Uses 0 for off and 1 for ON, like the LED switch. It records that state and opens or closes
    // nothing by itself.
    void setScopeScreenOpen(int value) { m_scopeScreenOpen = value; emit ScopeScreenOpenChanged(value); }
    int getNmea1MirrorToOutput() const { return m_nmea1MirrorToOutput; }
    // Each of the three ports has its own switch, 0 for off and 1 for ON, and writing one leaves
    // the other two as they are.
    void setNmea1MirrorToOutput(int value) { m_nmea1MirrorToOutput = value; emit Nmea1MirrorToOutputChanged(value); }
    int getNmea2MirrorToOutput() const { return m_nmea2MirrorToOutput; }
    void setNmea2MirrorToOutput(int value) { m_nmea2MirrorToOutput = value; emit Nmea2MirrorToOutputChanged(value); }
    int getNmea3MirrorToOutput() const { return m_nmea3MirrorToOutput; }
    void setNmea3MirrorToOutput(int value) { m_nmea3MirrorToOutput = value; emit Nmea3MirrorToOutputChanged(value); }
    int getLoggingToDisk() const { return m_loggingToDisk; }
    // The order is reversed against the mirrors: ON is the first entry, so 0 means logging and 1
    // means off. Used as a plain truth value, it would read the wrong way round.
    void setLoggingToDisk(int value) { m_loggingToDisk = value; emit LoggingToDiskChanged(value); }
    int getBitShift() const { return m_bitShift; }
    // The entries run from 0 to 15, so position and shown number are the same and the default 7
    // means 7. Nothing limits the argument, so code that shifts by this value has to keep to that
    // range itself.
    void setBitShift(int value) { m_bitShift = value; emit BitShiftChanged(value); }
    int getPingingSequence() const { return m_pingingSequence; }
    // 0 selects continuous pinging and 1 single pings. The per-channel switches and single-ping
    // commands are not adjusted here.
    void setPingingSequence(int value) { m_pingingSequence = value; emit PingingSequenceChanged(value); }
    int getPingingMultiplexed() const { return m_pingingMultiplexed; }
    // Yes is the first entry, so 0 turns multiplexing on and the default 1 means No. The
    // wait-state switch below is coded in the same way.
    void setPingingMultiplexed(int value) { m_pingingMultiplexed = value; emit PingingMultiplexedChanged(value); }
    int getPingingUsingWaitState() const { return m_pingingUsingWaitState; }
    void setPingingUsingWaitState(int value) { m_pingingUsingWaitState = value; emit PingingUsingWaitStateChanged(value); }
    int getUseSensorMutedAlert() const { return m_useSensorMutedAlert; }
    // Also 0 for Yes, and independent of the mute itself: writing it neither mutes nor unmutes the
    // sensor.
    void setUseSensorMutedAlert(int value) { m_useSensorMutedAlert = value; emit UseSensorMutedAlertChanged(value); }
    int getSensorMute() const { return m_sensorMute; }
    // Stores the mute, where 0 is ON and 1 is off, and then emits the signals of both pinging
    // switches with their unchanged values. The mute is stored first, so a slot that combines it
    // with a pinging switch already reads the new state. Without the two extra signals such a slot
    // would keep showing the old combination.
    void setSensorMute(int value);
    int getCh1PingingOn() const { return m_ch1PingingOn; }
    // Writes the before-standby copy as well as the switch. A caller that wants the two to differ,
    // as when it stops pinging but remembers that it was on, has to write this one first and the
    // copy after it; in the other order the remembered value is overwritten.
    void setCh1PingingOn(int value);
    int getCh1PingingOnBeforeStandby() const { return m_ch1PingingOnBeforeStandby; }
    // Changes the remembered value alone and leaves the current switch as it is. With a switch at
    // 1 and this set to 0, the channel is off now and was on before.
    void setCh1PingingOnBeforeStandby(int value) { m_ch1PingingOnBeforeStandby = value; emit Ch1PingingOnBeforeStandbyChanged(value); }
    int getCh2PingingOn() const { return m_ch2PingingOn; }
    // Works as for channel 1, on channel 2's own pair of values. Neither channel's setter looks at
    // the other, so both can be on or off together.
    void setCh2PingingOn(int value);
    int getCh2PingingOnBeforeStandby() const { return m_ch2PingingOnBeforeStandby; }
    void setCh2PingingOnBeforeStandby(int value) { m_ch2PingingOnBeforeStandby = value; emit Ch2PingingOnBeforeStandbyChanged(value); }
    int getCh1SinglePing() const { return m_ch1SinglePing; }
    // 0 is the idle entry and 1 the one for a ping under way. The setter does not go back to 0 by
    // itself, so the writer that sees the ping finished has to do it.
    void setCh1SinglePing(int value) { m_ch1SinglePing = value; emit Ch1SinglePingChanged(value); }
    int getCh2SinglePing() const { return m_ch2SinglePing; }
    void setCh2SinglePing(int value) { m_ch2SinglePing = value; emit Ch2SinglePingChanged(value); }
    int getPingingFrequency() const { return m_pingingFrequency; }
    // 0 is Auto and 1 is Manual. Switching between them leaves the stored ping delay as it is.
    void setPingingFrequency(int value) { m_pingingFrequency = value; emit PingingFrequencyChanged(value); }
    int getPingDelay() const { return m_pingDelay; }
    // The class info allows 500 to 10000 with a default of 1000, but a lower value such as 100
    // passes through here unchanged.
    void setPingDelay(int value) { m_pingDelay = value; emit PingDelayChanged(value); }

signals:
    // The signal bodies are generated by moc from these declarations. Each name has to match the
    // NOTIFY entry of its property, or observers working through the property system are not told
    // of changes.
    void RestartTransceiverChanged(int value);
    void TransceiverRebootCounterChanged(int value);
    void ResetCounterChanged(int value);
    void CounterResetDateTimeChanged(QString value);
    void TransceiverRebootDateTimeChanged(QString value);
    void HoursSinceCounterResetChanged(double value);
    void HoursSinceTransceiverRebootChanged(double value);
    void UpdateTransceiverRebootInfoChanged(int value);
    void SensorChannelNumberChanged(int value);
    void ActivePageOnScreenChanged(int value);
    void ChangePageOnScreenChanged(int value);
    void ChangePicSpeedOnScreenChanged(int value);
    void TestDepthLimitHChanged(double value);
    void TestDepthLimitLChanged(double value);
    void LedDepthIndicationChanged(int value);
    void LoadTestSettingsChanged(int value);
    void ScopeScreenOpenChanged(int value);
    void Nmea1MirrorToOutputChanged(int value);
    void Nmea2MirrorToOutputChanged(int value);
    void Nmea3MirrorToOutputChanged(int value);
    void LoggingToDiskChanged(int value);
    void BitShiftChanged(int value);
    void PingingSequenceChanged(int value);
    void PingingMultiplexedChanged(int value);
    void PingingUsingWaitStateChanged(int value);
    void UseSensorMutedAlertChanged(int value);
    void SensorMuteChanged(int value);
    // Emitted for two reasons: a write of the switch and a change of the sensor mute. A slot can
    // therefore get the same value twice in a row and must not take that as a new choice by the
    // user.
    void Ch1PingingOnChanged(int value);
    // Comes from the before-standby setter alone. When the pinging switch updates the copy, the
    // switch's own signal is the one to watch.
    void Ch1PingingOnBeforeStandbyChanged(int value);
    void Ch2PingingOnChanged(int value);
    void Ch2PingingOnBeforeStandbyChanged(int value);
    void Ch1SinglePingChanged(int value);
    void Ch2SinglePingChanged(int value);
    void PingingFrequencyChanged(int value);
    void PingDelayChanged(int value);

private:
    // These are the values before a setter has run, and several differ from the defaults in the
    // class info: the mute starts at 0 here against 1 there, the bit shift at 0 against 7. The
    // constructor in the source file does not copy those defaults in.
    int m_restartTransceiver = 0;
    int m_transceiverRebootCounter = 0;
    int m_resetCounter = 0;
    QString m_counterResetDateTime;
    QString m_transceiverRebootDateTime;
    // Starts at 0.0, which is not the negative mark for unknown hours; that mark arrives through
    // the setter, which also clears the valid flag.
    double m_hoursSinceCounterReset = 0.0;
    double m_hoursSinceTransceiverReboot = 0.0;
    int m_updateTransceiverRebootInfo = 0;
    int m_sensorChannelNumber = 0;
    int m_activePageOnScreen = 0;
    int m_changePageOnScreen = 0;
    int m_changePicSpeedOnScreen = 0;
    double m_testDepthLimitH = 0.0;
    double m_testDepthLimitL = 0.0;
    int m_ledDepthIndication = 0;
    int m_loadTestSettings = 0;
    int m_scopeScreenOpen = 0;
    int m_nmea1MirrorToOutput = 0;
    int m_nmea2MirrorToOutput = 0;
    int m_nmea3MirrorToOutput = 0;
    int m_loggingToDisk = 0;
    int m_bitShift = 0;
    int m_pingingSequence = 0;
    int m_pingingMultiplexed = 0;
    int m_pingingUsingWaitState = 0;
    int m_useSensorMutedAlert = 0;
    int m_sensorMute = 0;
    int m_ch1PingingOn = 0;
    int m_ch1PingingOnBeforeStandby = 0;
    int m_ch2PingingOn = 0;
    int m_ch2PingingOnBeforeStandby = 0;
    int m_ch1SinglePing = 0;
    int m_ch2SinglePing = 0;
    int m_pingingFrequency = 0;
    // Starts below the allowed minimum of 500, so a delay has to be written before the value can
    // serve as one.
    int m_pingDelay = 0;
    // Format of the two date-time texts as the junction box writes them.
    QString m_dateTimeFormat;
};
