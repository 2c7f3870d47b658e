/*
 * Holds requests, states and counters as Qt properties, with a Q_CLASSINFO string for each giving
 * its choices or limits. Apart from setMark, a setter stores its value and emits the one matching
 * signal inline; setMark also raises a signal on the object returned by signalEmitter(). Writes
 * are not compared with the old value, so a repeated write still reaches listeners. The loop test
 * and port results reuse property names found in ESOtherLocalSettings, but the fields are separate
 * and neither class copies between them.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Values shared with the junction box that belong to no other section: the
// manual-mark request, the auto-TVG dialog, the loop test and port results, and
// the counters of received times and connected displays.
class ESOtherSettings : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("Mark", "type=enum name=Mark enumList=Mark;Mark bidirectionalChange=false")
    Q_CLASSINFO("AutoTvgDialog", "type=enum name=AutoTvgDialog nameToDisplay=Auto_Tvg_Dialog enumList=Closed;Opened")
    Q_CLASSINFO("PollingTest", "type=value isNumeric=true name=PollingTest validator=int;0;20000 defaultValue=0")
    Q_CLASSINFO("NMEALoopTest", "type=enum name=NMEALoopTest nameToDisplay=NMEA_Loop_Test enumList=Start;Running")
    Q_CLASSINFO("NmeaPort1Status", "type=enum name=NmeaPort1Status nameToDisplay=NMEA_Port_1 enumList=Not_Tested;Ok;Error")
    Q_CLASSINFO("NmeaPort2Status", "type=enum name=NmeaPort2Status nameToDisplay=NMEA_Port_2 enumList=Not_Tested;Ok;Error")
    Q_CLASSINFO("NmeaPort3Status", "type=enum name=NmeaPort3Status nameToDisplay=NMEA_Port_3 enumList=Not_Tested;Ok;Error")
    Q_CLASSINFO("TransceiverPortStatus", "type=enum name=TransceiverPortStatus nameToDisplay=Transceiver_Port enumList=Not_Tested;Ok;Error")
    Q_CLASSINFO("DateTimeReceivedCounter", "type=value name=DateTimeReceivedCounter nameToDisplay=Date_Time_Received_Counter defaultValue=0 validator=int;0;2147483647")
    Q_CLASSINFO("TimeReceived", "type=enum name=TimeReceived nameToDisplay=Time_Received enumList=No;Yes")
    Q_CLASSINFO("KVD410WindowsConnectedCounter", "type=value name=KVD410WindowsConnectedCounter nameToDisplay=KVD410WindowsConnectedCounter defaultValue=0 validator=int;0;2147483647")
    Q_PROPERTY(int Mark READ getMark WRITE setMark NOTIFY MarkChanged)
    Q_PROPERTY(int AutoTvgDialog READ getAutoTvgDialog WRITE setAutoTvgDialog NOTIFY AutoTvgDialogChanged)
    Q_PROPERTY(int PollingTest READ getPollingTest WRITE setPollingTest NOTIFY PollingTestChanged)
    Q_PROPERTY(int NMEALoopTest READ getNMEALoopTest WRITE setNMEALoopTest NOTIFY NMEALoopTestChanged)
    Q_PROPERTY(int NmeaPort1Status READ getNmeaPort1Status WRITE setNmeaPort1Status NOTIFY NmeaPort1StatusChanged)
    Q_PROPERTY(int NmeaPort2Status READ getNmeaPort2Status WRITE setNmeaPort2Status NOTIFY NmeaPort2StatusChanged)
    Q_PROPERTY(int NmeaPort3Status READ getNmeaPort3Status WRITE setNmeaPort3Status NOTIFY NmeaPort3StatusChanged)
    Q_PROPERTY(int TransceiverPortStatus READ getTransceiverPortStatus WRITE setTransceiverPortStatus NOTIFY TransceiverPortStatusChanged)
    Q_PROPERTY(int DateTimeReceivedCounter READ getDateTimeReceivedCounter WRITE setDateTimeReceivedCounter NOTIFY DateTimeReceivedCounterChanged)
    Q_PROPERTY(int TimeReceived READ getTimeReceived WRITE setTimeReceived NOTIFY TimeReceivedChanged)
    Q_PROPERTY(int KVD410WindowsConnectedCounter READ getKVD410WindowsConnectedCounter WRITE setKVD410WindowsConnectedCounter NOTIFY KVD410WindowsConnectedCounterChanged)

public:
    // Callable without arguments, so the type can be default-constructed; such an object carries
    // the fallback name until it is told otherwise.
    explicit ESOtherSettings(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Hands other to the base only. The fields below are not in the initializer list, so they
    // start at 0 in the copy instead of taking the values of other.
    ESOtherSettings(const ESOtherSettings &other) : SetupSerializableClass(other) {}

    // Both entries of the enumList read Mark, so 0 and 1 show the same text and the number says
    // nothing about whether a mark was made; listen to the signal for that.
    int getMark() const { return m_mark; }
    // Defined out of line because it also uses signalEmitter(), which keeps that include out of
    // this header. MarkChanged goes out first, then the mark string, so direct listeners of the
    // property run before those of the emitter.
    void setMark(int value);
    int getAutoTvgDialog() const { return m_autoTvgDialog; }
    // 0 is Closed and 1 is Opened. This only records and announces the state; showing or hiding a
    // dialog is up to the listeners.
    void setAutoTvgDialog(int value) { m_autoTvgDialog = value; emit AutoTvgDialogChanged(value); }
    int getPollingTest() const { return m_pollingTest; }
    // The declared range is 0 to 20000, but nothing is clamped here: 20001 would be stored and
    // announced as it is.
    void setPollingTest(int value) { m_pollingTest = value; emit PollingTestChanged(value); }
    int getNMEALoopTest() const { return m_nmeaLoopTest; }
    // Does not reset the port results, so values of an earlier run stay readable until each port
    // setter is called.
    void setNMEALoopTest(int value) { m_nmeaLoopTest = value; emit NMEALoopTestChanged(value); }
    int getNmeaPort1Status() const { return m_nmeaPort1Status; }
    void setNmeaPort1Status(int value) { m_nmeaPort1Status = value; emit NmeaPort1StatusChanged(value); }
    int getNmeaPort2Status() const { return m_nmeaPort2Status; }
    void setNmeaPort2Status(int value) { m_nmeaPort2Status = value; emit NmeaPort2StatusChanged(value); }
    int getNmeaPort3Status() const { return m_nmeaPort3Status; }
    void setNmeaPort3Status(int value) { m_nmeaPort3Status = value; emit NmeaPort3StatusChanged(value); }
    int getTransceiverPortStatus() const { return m_transceiverPortStatus; }
    // Uses the same coding as the numbered ports, 0 Not_Tested, 1 Ok and 2 Error, but is stored
    // apart from them.
    void setTransceiverPortStatus(int value) { m_transceiverPortStatus = value; emit TransceiverPortStatusChanged(value); }
    int getDateTimeReceivedCounter() const { return m_dateTimeReceivedCounter; }
    // Takes the new total, not a step: to count one more, a caller reads the getter and writes
    // that value plus one. The declared maximum, 2147483647, is the largest 32-bit int, so adding
    // one there would overflow.
    void setDateTimeReceivedCounter(int value) { m_dateTimeReceivedCounter = value; emit DateTimeReceivedCounterChanged(value); }
    int getTimeReceived() const { return m_timeReceived; }
    // Independent of the counter: raising DateTimeReceivedCounter does not turn this from 0, No,
    // to 1, Yes.
    void setTimeReceived(int value) { m_timeReceived = value; emit TimeReceivedChanged(value); }
    int getKVD410WindowsConnectedCounter() const { return m_kvd410WindowsConnectedCounter; }
    // Also expects a total, so the caller does the adding and subtracting and must not let the
    // number fall below the declared minimum of 0.
    void setKVD410WindowsConnectedCounter(int value) { m_kvd410WindowsConnectedCounter = value; emit KVD410WindowsConnectedCounterChanged(value); }

signals:
    void MarkChanged(int value);
    void AutoTvgDialogChanged(int value);
    void PollingTestChanged(int value);
    void NMEALoopTestChanged(int value);
    void NmeaPort1StatusChanged(int value);
    void NmeaPort2StatusChanged(int value);
    void NmeaPort3StatusChanged(int value);
    void TransceiverPortStatusChanged(int value);
    void DateTimeReceivedCounterChanged(int value);
    void TimeReceivedChanged(int value);
    void KVD410WindowsConnectedCounterChanged(int value);

private:
    // Zero is a valid state for each enum here: no port tested, dialog Closed, no time received,
    // loop test at Start.
    int m_mark = 0;
    int m_autoTvgDialog = 0;
    int m_pollingTest = 0;
    int m_nmeaLoopTest = 0;
    int m_nmeaPort1Status = 0;
    int m_nmeaPort2Status = 0;
    int m_nmeaPort3Status = 0;
    int m_transceiverPortStatus = 0;
    int m_dateTimeReceivedCounter = 0;
    int m_timeReceived = 0;
    int m_kvd410WindowsConnectedCounter = 0;
};
