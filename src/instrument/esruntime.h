/*
 * Declares the live values as Qt properties with text descriptions readable at run time. Data
 * comes in through a setter, is kept in the member and leaves through the change signal. The
 * SetupInformation lists pair by position with the SetupInformationToDisplay lists: in list A the
 * fifth item, CombinedGain of TransducerSetup1, has the fifth label, Gain. Each list has fourteen
 * items, so an item must be added or removed at the same place in both. List C names two owners,
 * joined by _|_, for the items that belong to a transducer.
 */
#pragma once

#include "settings/runtimeserializableclass.h"

#include <QString>

// The runtime data root: the live values the CU shows, most of them measured by
// the JB, and the information lists of the runtime pages. Every value starts
// invalid and enabled until a received text or a local measurement marks it valid.
class ESRuntime : public RuntimeSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("DepthSurface", "type=runtime name=DepthSurface nameToDisplay=DPTH_Blw_Surface unit=m measurement=depth changeable=true")
    Q_CLASSINFO("DepthKeel", "type=runtime name=DepthKeel nameToDisplay=DPTH_Blw_Keel unit=m measurement=depth changeable=true")
    Q_CLASSINFO("DepthTransducer", "type=runtime name=DepthTransducer nameToDisplay=DPTH_Blw_Trans unit=m measurement=depth changeable=true")
    Q_CLASSINFO("DepthSurfaceCh1", "type=runtime name=DepthSurfaceCh1 nameToDisplay=DPTH_Blw_Surface unit=m measurement=depth changeable=true shownOnSideInfo=false")
    Q_CLASSINFO("DepthKeelCh1", "type=runtime name=DepthKeelCh1 nameToDisplay=DPTH_Blw_Keel unit=m measurement=depth changeable=true shownOnSideInfo=false")
    Q_CLASSINFO("DepthTransducerCh1", "type=runtime name=DepthTransducerCh1 nameToDisplay=DPTH_Blw_Trans unit=m measurement=depth changeable=true shownOnSideInfo=false")
    Q_CLASSINFO("DepthSurfaceCh2", "type=runtime name=DepthSurfaceCh2 nameToDisplay=DPTH_Blw_Surface unit=m measurement=depth changeable=true shownOnSideInfo=false")
    Q_CLASSINFO("DepthKeelCh2", "type=runtime name=DepthKeelCh2 nameToDisplay=DPTH_Blw_Keel unit=m measurement=depth changeable=true shownOnSideInfo=false")
    Q_CLASSINFO("DepthTransducerCh2", "type=runtime name=DepthTransducerCh2 nameToDisplay=DPTH_Blw_Trans unit=m measurement=depth changeable=true shownOnSideInfo=false")
    Q_CLASSINFO("LatitudeDegreesSigned", "type=runtime name=LatitudeDegreesSigned nameToDisplay=Latitude_° isNumeric=false shownOnSideInfo=false")
    Q_CLASSINFO("LongitudeDegreesSigned", "type=runtime name=LongitudeDegreesSigned nameToDisplay=Longitude_° isNumeric=false shownOnSideInfo=false")
    Q_CLASSINFO("SpeedGPS", "type=runtime name=SpeedGPS nameToDisplay=SOG_From_GPS unit=kn measurement=speed changeable=true")
    Q_CLASSINFO("SpeedSOGLog", "type=runtime name=SpeedSOGLog nameToDisplay=SOG_From_LOG unit=kn measurement=speed changeable=true")
    Q_CLASSINFO("SpeedSTWLog", "type=runtime name=SpeedSTWLog nameToDisplay=STW_From_LOG unit=kn measurement=speed changeable=true")
    Q_CLASSINFO("Heading", "type=runtime name=Heading unit=°")
    Q_CLASSINFO("ROT", "type=runtime name=ROT nameToDisplay=ROT_°/min")
    Q_CLASSINFO("LOGDepth", "type=runtime name=LOGDepth nameToDisplay=DPTH_From_LOG unit=m measurement=depth changeable=true")
    Q_CLASSINFO("UtcDateTime", "type=runtime name=UtcDateTime nameToDisplay=UtcDateTime isNumeric=false shownOnSideInfo=false")
    Q_CLASSINFO("UtcToLocalDateTimeSecsOffset", "type=runtime name=UtcToLocalDateTimeSecsOffset nameToDisplay=UtcToLocalDateTimeSecsOffset isNumeric=true shownOnSideInfo=false defaultValue=0")
    Q_CLASSINFO("Cu24V", "type=runtime name=Cu24V nameToDisplay=Display_24V_Measurement unit=V measurement=other changeable=false shownOnSideInfo=false validator=float;21.0;28")
    Q_CLASSINFO("Cu5V", "type=runtime name=Cu5V nameToDisplay=Display_5V_Measurement unit=V measurement=other changeable=false shownOnSideInfo=false")
    Q_CLASSINFO("Cu3V3", "type=runtime name=Cu3V3 nameToDisplay=Display_3V3_Measurement unit=V measurement=other changeable=false shownOnSideInfo=false")
    Q_CLASSINFO("Jb24V", "type=runtime name=Jb24V nameToDisplay=JB_24V_Measurement unit=V measurement=other changeable=false shownOnSideInfo=false")
    Q_CLASSINFO("Jb5V", "type=runtime name=Jb5V nameToDisplay=JB_5V_Measurement unit=V measurement=other changeable=false shownOnSideInfo=false")
    Q_CLASSINFO("Jb3V3", "type=runtime name=Jb3V3 nameToDisplay=JB_3V3_Measurement unit=V measurement=other changeable=false shownOnSideInfo=false")
    Q_CLASSINFO("Transceiver5V", "type=runtime name=Transceiver5V nameToDisplay=Transceiver_5V_Measurement unit=V measurement=other changeable=false shownOnSideInfo=false")
    Q_CLASSINFO("TransceiverPowerSupply", "type=runtime name=TransceiverPowerSupply nameToDisplay=Transceiver_Power_Supply unit=V measurement=other changeable=false shownOnSideInfo=false")
    Q_CLASSINFO("Transceiver30V", "type=runtime name=Transceiver30V nameToDisplay=Transceiver_30V_Measurement unit=V measurement=other changeable=false shownOnSideInfo=false")
    Q_CLASSINFO("TransceiverDCTransmit", "type=runtime name=TransceiverDCTransmit nameToDisplay=Transceiver_Transmitted_DC unit=V measurement=other changeable=false shownOnSideInfo=false")
    Q_CLASSINFO("SetupInformationA",
                "AlarmShallow,AlertSetup;AlertDeep,AlertSetup;Draft,TransducerSetup1;Mark,OtherSettings;CombinedGain,TransducerSetup1;TvgPercentage,TransducerSetup1;PicSpeed,RuntimeScreenSetupA;Range,TransducerSetup1;ShowMarks,RuntimeScreenSetupA;MarkTypeToShow,RuntimeScreenSetupA;PowerPercentage,TransducerSetup1;SensorFrequency,TransducerSetup1;AutoFunctions,OptionsSetup;PrintingOnOff,TH35Setup")
    Q_CLASSINFO("SetupInformationToDisplayA",
                "Alarm_Shallow;Alert_Deep;Draft;Mark;Gain;TVG;Pic_Speed;Range;Show_Marks;Mark_Type;Power;Frequency;Auto_Functions;Printing")
    Q_CLASSINFO("SetupInformationB",
                "AlarmShallow,AlertSetup;AlertDeep,AlertSetup;Draft,TransducerSetup2;Mark,OtherSettings;CombinedGain,TransducerSetup2;TvgPercentage,TransducerSetup2;PicSpeed,RuntimeScreenSetupB;Range,TransducerSetup2;ShowMarks,RuntimeScreenSetupB;MarkTypeToShow,RuntimeScreenSetupB;PowerPercentage,TransducerSetup2;SensorFrequency,TransducerSetup2;AutoFunctions,OptionsSetup;PrintingOnOff,TH35Setup")
    Q_CLASSINFO("SetupInformationToDisplayB",
                "Alarm_Shallow;Alert_Deep;Draft;Mark;Gain;TVG;Pic_Speed;Range;Show_Marks;Mark_Type;Power;Frequency;Auto_Functions;Printing")
    Q_CLASSINFO("SetupInformationC",
                "AlarmShallow,AlertSetup;AlertDeep,AlertSetup;Draft,TransducerSetup1_|_TransducerSetup2;Mark,OtherSettings;CombinedGain,TransducerSetup1_|_TransducerSetup2;TvgPercentage,TransducerSetup1_|_TransducerSetup2;PicSpeed,RuntimeScreenSetupC;Range,TransducerSetup1_|_TransducerSetup2;ShowMarks,RuntimeScreenSetupC;MarkTypeToShow,RuntimeScreenSetupC;PowerPercentage,TransducerSetup1_|_TransducerSetup2;SensorFrequency,TransducerSetup1_|_TransducerSetup2;AutoFunctions,OptionsSetup;PrintingOnOff,TH35Setup")
    Q_CLASSINFO("SetupInformationToDisplayC",
                "Alarm_Shallow;Alert_Deep;Draft;Mark;Gain_Ch1;TVG;Pic_Speed;Range;Show_Marks;Mark_Type;Power;Frequency;Auto_Functions;Printing")
    Q_PROPERTY(double DepthSurface READ getDepthSurface WRITE setDepthSurface NOTIFY DepthSurfaceChanged)
    Q_PROPERTY(double DepthKeel READ getDepthKeel WRITE setDepthKeel NOTIFY DepthKeelChanged)
    Q_PROPERTY(double DepthTransducer READ getDepthTransducer WRITE setDepthTransducer NOTIFY DepthTransducerChanged)
    Q_PROPERTY(double DepthSurfaceCh1 READ getDepthSurfaceCh1 WRITE setDepthSurfaceCh1 NOTIFY DepthSurfaceCh1Changed)
    Q_PROPERTY(double DepthKeelCh1 READ getDepthKeelCh1 WRITE setDepthKeelCh1 NOTIFY DepthKeelCh1Changed)
    Q_PROPERTY(double DepthTransducerCh1 READ getDepthTransducerCh1 WRITE setDepthTransducerCh1 NOTIFY DepthTransducerCh1Changed)
    Q_PROPERTY(double DepthSurfaceCh2 READ getDepthSurfaceCh2 WRITE setDepthSurfaceCh2 NOTIFY DepthSurfaceCh2Changed)
    Q_PROPERTY(double DepthKeelCh2 READ getDepthKeelCh2 WRITE setDepthKeelCh2 NOTIFY DepthKeelCh2Changed)
    Q_PROPERTY(double DepthTransducerCh2 READ getDepthTransducerCh2 WRITE setDepthTransducerCh2 NOTIFY DepthTransducerCh2Changed)
    Q_PROPERTY(QString LatitudeDegreesSigned READ getLatitudeDegreesSigned WRITE setLatitudeDegreesSigned NOTIFY LatitudeDegreesSignedChanged)
    Q_PROPERTY(QString LongitudeDegreesSigned READ getLongitudeDegreesSigned WRITE setLongitudeDegreesSigned NOTIFY LongitudeDegreesSignedChanged)
    Q_PROPERTY(double SpeedGPS READ getSpeedGPS WRITE setSpeedGPS NOTIFY SpeedGPSChanged)
    Q_PROPERTY(double SpeedSOGLog READ getSpeedSOGLog WRITE setSpeedSOGLog NOTIFY SpeedSOGLogChanged)
    Q_PROPERTY(double SpeedSTWLog READ getSpeedSTWLog WRITE setSpeedSTWLog NOTIFY SpeedSTWLogChanged)
    Q_PROPERTY(double Heading READ getHeading WRITE setHeading NOTIFY HeadingChanged)
    Q_PROPERTY(double ROT READ getROT WRITE setROT NOTIFY ROTChanged)
    Q_PROPERTY(double LOGDepth READ getLOGDepth WRITE setLOGDepth NOTIFY LOGDepthChanged)
    Q_PROPERTY(QString UtcDateTime READ getUtcDateTime WRITE setUtcDateTime NOTIFY UtcDateTimeChanged)
    Q_PROPERTY(int UtcToLocalDateTimeSecsOffset READ getUtcToLocalDateTimeSecsOffset WRITE setUtcToLocalDateTimeSecsOffset NOTIFY UtcToLocalDateTimeSecsOffsetChanged)
    Q_PROPERTY(double Cu24V READ getCu24V WRITE setCu24V NOTIFY Cu24VChanged)
    Q_PROPERTY(double Cu5V READ getCu5V WRITE setCu5V NOTIFY Cu5VChanged)
    Q_PROPERTY(double Cu3V3 READ getCu3V3 WRITE setCu3V3 NOTIFY Cu3V3Changed)
    Q_PROPERTY(double Jb24V READ getJb24V WRITE setJb24V NOTIFY Jb24VChanged)
    Q_PROPERTY(double Jb5V READ getJb5V WRITE setJb5V NOTIFY Jb5VChanged)
    Q_PROPERTY(double Jb3V3 READ getJb3V3 WRITE setJb3V3 NOTIFY Jb3V3Changed)
    Q_PROPERTY(double Transceiver5V READ getTransceiver5V WRITE setTransceiver5V NOTIFY Transceiver5VChanged)
    Q_PROPERTY(double TransceiverPowerSupply READ getTransceiverPowerSupply WRITE setTransceiverPowerSupply NOTIFY TransceiverPowerSupplyChanged)
    Q_PROPERTY(double Transceiver30V READ getTransceiver30V WRITE setTransceiver30V NOTIFY Transceiver30VChanged)
    Q_PROPERTY(double TransceiverDCTransmit READ getTransceiverDCTransmit WRITE setTransceiverDCTransmit NOTIFY TransceiverDCTransmitChanged)

public:
    // With both arguments defaulted this also serves as the default constructor, which Qt value
    // meta-type registration expects next to a public copy constructor. The keyword explicit keeps
    // a bare QObject pointer from turning into an ESRuntime by implicit conversion. An object made
    // without a name is called UNINITIALIZED.
    explicit ESRuntime(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Exists for value meta-type registration only; the base refuses the copy.
    ESRuntime(const ESRuntime &other) : RuntimeSerializableClass(other) {}

    // The three depth references are stored separately. No setter derives one from another, so
    // after setDepthSurface() the keel and transducer depths keep their earlier values until their
    // own setters are called. The class info gives metres as the unit, and nothing here converts.
    double getDepthSurface() const { return m_depthSurface; }
    void setDepthSurface(double value);
    double getDepthKeel() const { return m_depthKeel; }
    void setDepthKeel(double value);
    double getDepthTransducer() const { return m_depthTransducer; }
    void setDepthTransducer(double value);
    // The Ch1 and Ch2 depths carry the same labels as the plain ones, for example
    // DPTH_Blw_Surface, and differ from them in the class info by shownOnSideInfo=false. A label
    // therefore does not identify a value; use the property name.
    double getDepthSurfaceCh1() const { return m_depthSurfaceCh1; }
    void setDepthSurfaceCh1(double value);
    double getDepthKeelCh1() const { return m_depthKeelCh1; }
    void setDepthKeelCh1(double value);
    double getDepthTransducerCh1() const { return m_depthTransducerCh1; }
    void setDepthTransducerCh1(double value);
    double getDepthSurfaceCh2() const { return m_depthSurfaceCh2; }
    void setDepthSurfaceCh2(double value);
    double getDepthKeelCh2() const { return m_depthKeelCh2; }
    void setDepthKeelCh2(double value);
    double getDepthTransducerCh2() const { return m_depthTransducerCh2; }
    void setDepthTransducerCh2(double value);
    // Position is kept as text, marked isNumeric=false, and is not parsed or checked here. It is a
    // null string until the first setter call, so code that converts it to a number has to handle
    // that. Latitude and longitude have separate setters and signals; between the two calls a
    // reader can see a new latitude beside an old longitude.
    QString getLatitudeDegreesSigned() const { return m_latitudeDegreesSigned; }
    void setLatitudeDegreesSigned(const QString &value);
    QString getLongitudeDegreesSigned() const { return m_longitudeDegreesSigned; }
    void setLongitudeDegreesSigned(const QString &value);
    // The three speeds come from separate sources, as the labels SOG_From_GPS, SOG_From_LOG and
    // STW_From_LOG show. They are stored side by side in knots, and no choice between them is made
    // here.
    double getSpeedGPS() const { return m_speedGPS; }
    void setSpeedGPS(double value);
    double getSpeedSOGLog() const { return m_speedSOGLog; }
    void setSpeedSOGLog(double value);
    double getSpeedSTWLog() const { return m_speedSTWLog; }
    void setSpeedSTWLog(double value);
    double getHeading() const { return m_heading; }
    void setHeading(double value);
    // The class info has no unit key for this value; °/min is part of the label, so code that
    // builds a caption from label and unit gets it only from the label.
    double getROT() const { return m_rOT; }
    void setROT(double value);
    double getLOGDepth() const { return m_lOGDepth; }
    void setLOGDepth(double value);
    // Kept as text in whatever form the caller supplies; no date check or conversion takes place.
    QString getUtcDateTime() const { return m_utcDateTime; }
    void setUtcDateTime(const QString &value);
    // Seconds to add to UTC to get local time: UTC+2 is 7200, UTC-12 is -43200.
    int getUtcToLocalDateTimeSecsOffset() const { return m_utcToLocalDateTimeSecsOffset; }
    // Takes any int as given; the limits are tested in refusalOf(), not here.
    void setUtcToLocalDateTimeSecsOffset(int value);
    // The class info of this value has a validator text with the bounds 21.0 and 28. The accessor
    // pair does not apply it: a reading such as 19.5 is stored and signalled like any other. The
    // other voltages have no validator entry.
    double getCu24V() const { return m_cu24V; }
    void setCu24V(double value);
    double getCu5V() const { return m_cu5V; }
    void setCu5V(double value);
    double getCu3V3() const { return m_cu3V3; }
    void setCu3V3(double value);
    double getJb24V() const { return m_jb24V; }
    void setJb24V(double value);
    double getJb5V() const { return m_jb5V; }
    void setJb5V(double value);
    double getJb3V3() const { return m_jb3V3; }
    void setJb3V3(double value);
    double getTransceiver5V() const { return m_transceiver5V; }
    void setTransceiver5V(double value);
    double getTransceiverPowerSupply() const { return m_transceiverPowerSupply; }
    void setTransceiverPowerSupply(double value);
    double getTransceiver30V() const { return m_transceiver30V; }
    void setTransceiver30V(double value);
    double getTransceiverDCTransmit() const { return m_transceiverDCTransmit; }
    void setTransceiverDCTransmit(double value);

signals:
    // The argument is the value given to the setter, not a fresh read of the member. If a directly
    // connected slot sets 2 while 1 is being announced, the slots after it first receive 2 from
    // the nested signal and then 1 from the outer one, while the getter returns 2. Slots that need
    // the latest value should call the getter.
    void DepthSurfaceChanged(double value);
    void DepthKeelChanged(double value);
    void DepthTransducerChanged(double value);
    void DepthSurfaceCh1Changed(double value);
    void DepthKeelCh1Changed(double value);
    void DepthTransducerCh1Changed(double value);
    void DepthSurfaceCh2Changed(double value);
    void DepthKeelCh2Changed(double value);
    void DepthTransducerCh2Changed(double value);
    // The text signals take QString by value, so a receiver holds its own string even if the
    // setter's argument changes later; QString shares its data implicitly, which keeps that copy
    // cheap.
    void LatitudeDegreesSignedChanged(QString value);
    void LongitudeDegreesSignedChanged(QString value);
    void SpeedGPSChanged(double value);
    void SpeedSOGLogChanged(double value);
    void SpeedSTWLogChanged(double value);
    void HeadingChanged(double value);
    void ROTChanged(double value);
    void LOGDepthChanged(double value);
    void UtcDateTimeChanged(QString value);
    void UtcToLocalDateTimeSecsOffsetChanged(int value);
    void Cu24VChanged(double value);
    void Cu5VChanged(double value);
    void Cu3V3Changed(double value);
    void Jb24VChanged(double value);
    void Jb5VChanged(double value);
    void Jb3V3Changed(double value);
    void Transceiver5VChanged(double value);
    void TransceiverPowerSupplyChanged(double value);
    void Transceiver30VChanged(double value);
    void TransceiverDCTransmitChanged(double value);

public:
    // Offsets of real time zones, from UTC-12 to UTC+14.
    static constexpr int MinimumLocalOffsetSecs = -12 * 3600;
    // Works out to 50400 s, against -43200 s for the minimum. refusalOf() compares with < and >,
    // so both limits themselves are accepted. The same constants fill its message, so changing
    // them here keeps test and text in step.
    static constexpr int MaximumLocalOffsetSecs = 14 * 3600;

protected:
    // Overrides a hook of the base and is protected, so outside code cannot call it on this type.
    // It tests the one property named UtcToLocalDateTimeSecsOffset by a case-sensitive string
    // compare; a rename of the property has to be repeated there, since the compiler would not
    // notice a mismatch.
    QString refusalOf(const QString &name, const QVariant &value) const override;

private:
    // 0.0 is a placeholder and could equally be a real depth of zero. The number alone cannot tell
    // the two apart, so look at the validity state, which the constructor starts as false, before
    // using it.
    double m_depthSurface = 0.0;
    double m_depthKeel = 0.0;
    double m_depthTransducer = 0.0;
    double m_depthSurfaceCh1 = 0.0;
    double m_depthKeelCh1 = 0.0;
    double m_depthTransducerCh1 = 0.0;
    double m_depthSurfaceCh2 = 0.0;
    double m_depthKeelCh2 = 0.0;
    double m_depthTransducerCh2 = 0.0;
    QString m_latitudeDegreesSigned;
    QString m_longitudeDegreesSigned;
    double m_speedGPS = 0.0;
    double m_speedSOGLog = 0.0;
    double m_speedSTWLog = 0.0;
    double m_heading = 0.0;
    // Member names lower the first letter of the property name and leave the rest, which gives
    // m_rOT for ROT and m_lOGDepth for LOGDepth.
    double m_rOT = 0.0;
    double m_lOGDepth = 0.0;
    QString m_utcDateTime;
    // Zero agrees with the defaultValue=0 in the class info and means local time equal to UTC, so
    // a clock that uses it before a value arrives shows UTC.
    int m_utcToLocalDateTimeSecsOffset = 0;
    // Starts below the 21.0 named in the validator text, so a range test run before the first
    // measurement would fail on the placeholder.
    double m_cu24V = 0.0;
    double m_cu5V = 0.0;
    double m_cu3V3 = 0.0;
    double m_jb24V = 0.0;
    double m_jb5V = 0.0;
    double m_jb3V3 = 0.0;
    double m_transceiver5V = 0.0;
    double m_transceiverPowerSupply = 0.0;
    double m_transceiver30V = 0.0;
    // The initializers in this block also apply in the copy constructor, which passes on only the
    // base: the members would start with these values, not with those of the other object.
    double m_transceiverDCTransmit = 0.0;
};
