/*
 * Publishes display and test choices as Qt properties, so code can reach them by name through the
 * meta-object as well as through the typed accessors. Each property is backed by a field, a
 * getter, a setter and a notify signal, and a Q_CLASSINFO string of the same name holds its
 * metadata, such as kind, choices, unit, limits and default. Enum properties hold a position in
 * enumList, counted from zero, not the text, so reordering a list changes the meaning of numbers
 * already held. The accessors do not consult the metadata.
 */
#pragma once

#include "settings/localserializableclass.h"

#include <QString>

// The remaining local choices and states of the control unit: time mode, the
// serial loop test and its port results, connector and history-screen choices,
// the echo scope range and the noise-result view.
class ESOtherLocalSettings : public LocalSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("None", "type=enum name=None enumList=_ isLocal=true")
    Q_CLASSINFO("TimeMode", "type=enum name=TimeMode nameToDisplay=Time_Mode showStatus=true enumList=UTC;Local;Other isLocal=true")
    Q_CLASSINFO("NMEALoopTest", "type=enum name=NMEALoopTest nameToDisplay=NMEA_Loop_Test enumList=Start;Running")
    Q_CLASSINFO("NmeaPort1Status", "type=enum name=NmeaPort1Status nameToDisplay=NMEA_Port_1 enumList=Not_Tested;Ok;Error")
    Q_CLASSINFO("NmeaPort2Status", "type=enum name=NmeaPort2Status nameToDisplay=NMEA_Port_2 enumList=Not_Tested;Ok;Error")
    Q_CLASSINFO("NmeaPort3Status", "type=enum name=NmeaPort3Status nameToDisplay=NMEA_Port_3 enumList=Not_Tested;Ok;Error")
    Q_CLASSINFO("Transducer", "type=enum name=Transducer enumList=Fore;Aft isLocal=true")
    Q_CLASSINFO("SelectedConnectorOnRuntimeScreen", "type=enum name=SelectedConnectorOnRuntimeScreen enumList=1;2 isLocal=true")
    Q_CLASSINFO("ShowMarksOnHistoryScreen", "type=enum name=ShowMarksOnHistoryScreen nameToDisplay=Show_Marks enumList=None;Lines;Info;Full isLocal=true defaultValue=3")
    Q_CLASSINFO("MarkTypeToShowOnHistoryScreen", "type=enum name=MarkTypeToShowOnHistoryScreen nameToDisplay=Mark_Type_To_Show enumList=Alr_and_Man;Basic;Other;All isLocal=true defaultValue=0 bidirectionalChange=false")
    Q_CLASSINFO("HistoryRangeValue", "type=valueFromEnum name=HistoryRangeValue unit=m measurement=depth changeable=true isLocal=true validator=float;0;6000 defaultValue=500")
    Q_CLASSINFO("HistoryRange", "type=enumWithDifferentUnits name=HistoryRange unit=m measurement=depth changeable=true isLocal=true enumList=10;20;50;100;200;400;500;1000 enumListMeters=10;20;50;100;200;400;500;1000 enumListFeet=30;60;150;300;600;1300;1600;3300 enumListFathoms=5;10;25;50;100;150;250;500 defaultValue=6")
    Q_CLASSINFO("HistoryShowChannel", "type=enum name=HistoryShowChannel nameToDisplay=Show_Channel enumList=Channel_1;Channel_2")
    Q_CLASSINFO("ScopeRangeY", "type=value name=ScopeRangeY nameToDisplay=Scope showStatus=true measurement=other validator=float;0.01;10000 defaultValue=20.0 unit=mV")
    Q_CLASSINFO("NoiseResShowChannel", "type=enum name=NoiseResShowChannel nameToDisplay=Show_Channel enumList=Channel_1;Channel_2")
    Q_CLASSINFO("NoiseResShowFreq", "type=enum name=NoiseResShowFreq nameToDisplay=Show_Frequency enumList=Low;High")
    Q_PROPERTY(int None READ getNone WRITE setNone NOTIFY NoneChanged)
    Q_PROPERTY(int TimeMode READ getTimeMode WRITE setTimeMode NOTIFY TimeModeChanged)
    Q_PROPERTY(int NMEALoopTest READ getNMEALoopTest WRITE setNMEALoopTest NOTIFY NMEALoopTestChanged)
    Q_PROPERTY(int NmeaPort1Status READ getNmeaPort1Status WRITE setNmeaPort1Status NOTIFY NmeaPort1StatusChanged)
    Q_PROPERTY(int NmeaPort2Status READ getNmeaPort2Status WRITE setNmeaPort2Status NOTIFY NmeaPort2StatusChanged)
    Q_PROPERTY(int NmeaPort3Status READ getNmeaPort3Status WRITE setNmeaPort3Status NOTIFY NmeaPort3StatusChanged)
    Q_PROPERTY(int Transducer READ getTransducer WRITE setTransducer NOTIFY TransducerChanged)
    Q_PROPERTY(int SelectedConnectorOnRuntimeScreen READ getSelectedConnectorOnRuntimeScreen WRITE setSelectedConnectorOnRuntimeScreen NOTIFY SelectedConnectorOnRuntimeScreenChanged)
    Q_PROPERTY(int ShowMarksOnHistoryScreen READ getShowMarksOnHistoryScreen WRITE setShowMarksOnHistoryScreen NOTIFY ShowMarksOnHistoryScreenChanged)
    Q_PROPERTY(int MarkTypeToShowOnHistoryScreen READ getMarkTypeToShowOnHistoryScreen WRITE setMarkTypeToShowOnHistoryScreen NOTIFY MarkTypeToShowOnHistoryScreenChanged)
    Q_PROPERTY(double HistoryRangeValue READ getHistoryRangeValue WRITE setHistoryRangeValue NOTIFY HistoryRangeValueChanged)
    Q_PROPERTY(int HistoryRange READ getHistoryRange WRITE setHistoryRange NOTIFY HistoryRangeChanged)
    Q_PROPERTY(int HistoryShowChannel READ getHistoryShowChannel WRITE setHistoryShowChannel NOTIFY HistoryShowChannelChanged)
    Q_PROPERTY(double ScopeRangeY READ getScopeRangeY WRITE setScopeRangeY NOTIFY ScopeRangeYChanged)
    Q_PROPERTY(int NoiseResShowChannel READ getNoiseResShowChannel WRITE setNoiseResShowChannel NOTIFY NoiseResShowChannelChanged)
    Q_PROPERTY(int NoiseResShowFreq READ getNoiseResShowFreq WRITE setNoiseResShowFreq NOTIFY NoiseResShowFreqChanged)

public:
    // With both arguments defaulted this also serves as the default constructor, which Qt needs to
    // create a value by its meta-type. The fallback name marks an object that was not given one,
    // and explicit stops a bare QObject pointer from converting silently.
    explicit ESOtherLocalSettings(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Exists for value meta-type registration only.
    ESOtherLocalSettings(const ESOtherLocalSettings &other);

    int getNone() const { return m_none; }
    // Position in UTC;Local;Other: 0 is UTC, 1 is Local, 2 is Other, so a fresh object reports
    // UTC.
    int getTimeMode() const { return m_timeMode; }
    int getNMEALoopTest() const { return m_nMEALoopTest; }
    // The three port results share one coding: 0 is Not_Tested, 1 is Ok, 2 is Error. A new object
    // therefore reports its ports as untested.
    int getNmeaPort1Status() const { return m_nmeaPort1Status; }
    int getNmeaPort2Status() const { return m_nmeaPort2Status; }
    int getNmeaPort3Status() const { return m_nmeaPort3Status; }
    int getTransducer() const { return m_transducer; }
    // Position in the list 1;2, so 0 stands for the entry "1" and 1 for the entry "2"; the number
    // is one less than the text shown.
    int getSelectedConnectorOnRuntimeScreen() const { return m_selectedConnectorOnRuntimeScreen; }
    int getShowMarksOnHistoryScreen() const { return m_showMarksOnHistoryScreen; }
    int getMarkTypeToShowOnHistoryScreen() const { return m_markTypeToShowOnHistoryScreen; }
    // A depth, in metres by its class info, and not a list position. The declared default of 500
    // equals the metre entry that HistoryRange selects by default.
    double getHistoryRangeValue() const { return m_historyRangeValue; }
    // Position in three parallel lists, one per unit: 6 selects 500 in metres, 1600 in feet and
    // 250 in fathoms. The lists have to keep the same length and order, or one position would
    // stand for unrelated steps.
    int getHistoryRange() const { return m_historyRange; }
    int getHistoryShowChannel() const { return m_historyShowChannel; }
    double getScopeRangeY() const { return m_scopeRangeY; }
    int getNoiseResShowChannel() const { return m_noiseResShowChannel; }
    int getNoiseResShowFreq() const { return m_noiseResShowFreq; }

    void setNone(int value);
    void setTimeMode(int value);
    // Changes only the run state, 0 for Start or 1 for Running. The port results keep their last
    // values until their own setters are called.
    void setNMEALoopTest(int value);
    void setNmeaPort1Status(int value);
    void setNmeaPort2Status(int value);
    void setNmeaPort3Status(int value);
    void setTransducer(int value);
    void setSelectedConnectorOnRuntimeScreen(int value);
    void setShowMarksOnHistoryScreen(int value);
    void setMarkTypeToShowOnHistoryScreen(int value);
    void setHistoryRangeValue(double value);
    void setHistoryRange(int value);
    void setHistoryShowChannel(int value);
    // The class info declares millivolts and limits of 0.01 to 10000, but the value is stored as
    // given, so direct callers keep to the limits themselves.
    void setScopeRangeY(double value);
    void setNoiseResShowChannel(int value);
    void setNoiseResShowFreq(int value);

signals:
    // The signals carry the value just stored and fire on every setter call, so a receiver must
    // not take one as proof that the value differs from before.
    void NoneChanged(int value);
    void TimeModeChanged(int value);
    void NMEALoopTestChanged(int value);
    void NmeaPort1StatusChanged(int value);
    void NmeaPort2StatusChanged(int value);
    void NmeaPort3StatusChanged(int value);
    void TransducerChanged(int value);
    void SelectedConnectorOnRuntimeScreenChanged(int value);
    void ShowMarksOnHistoryScreenChanged(int value);
    void MarkTypeToShowOnHistoryScreenChanged(int value);
    void HistoryRangeValueChanged(double value);
    void HistoryRangeChanged(int value);
    void HistoryShowChannelChanged(int value);
    void ScopeRangeYChanged(double value);
    void NoiseResShowChannelChanged(int value);
    void NoiseResShowFreqChanged(int value);

private:
    int m_none = 0;
    int m_timeMode = 0;
    int m_nMEALoopTest = 0;
    int m_nmeaPort1Status = 0;
    int m_nmeaPort2Status = 0;
    int m_nmeaPort3Status = 0;
    int m_transducer = 0;
    int m_selectedConnectorOnRuntimeScreen = 0;
    // Starts at 0, which reads as None; the declared defaultValue of 3, Full, reaches this field
    // only when something writes it through the setter.
    int m_showMarksOnHistoryScreen = 0;
    int m_markTypeToShowOnHistoryScreen = 0;
    // Reads 0.0 until first written, as m_scopeRangeY does, although the declared defaults are 500
    // and 20.0. Code that scales by either needs a value set first.
    double m_historyRangeValue = 0.0;
    // Zero is the first step, 10 m, until another position such as the declared default 6 is
    // written.
    int m_historyRange = 0;
    int m_historyShowChannel = 0;
    double m_scopeRangeY = 0.0;
    int m_noiseResShowChannel = 0;
    int m_noiseResShowFreq = 0;
};
