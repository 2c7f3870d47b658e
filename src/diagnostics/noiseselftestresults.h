/*
 * Carries the figures of one noise test from whoever writes its properties to whoever shows or
 * rates them. The setters store and emit at once, without a check or comparison, and no value is
 * derived from another: averages, formatted texts and status have to be written one by one. The
 * container that holds four such objects reads the averages and test times of its channel 1 pair
 * for its rating. It reads them at the moment it is asked, so the figures have to be in place
 * before that.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// The noise self-test result of one channel at one frequency, as the
// junction box reports it.
class NoiseSelfTestResults : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("SensorFrequency", "type=enum name=SensorFrequency nameToDisplay=Frequency enumList=200;50 unit=kHz defaultValue=1 autoMode=true isProtected=false")
    Q_CLASSINFO("InternalNoiseMin", "type=value name=InternalNoiseMin nameToDisplay=Internal_Noise_Min unit=mV validator=float;0.0;65535.0 defaultValue=0.0 showStatus=true measurement=other changeable=false isProtected=false")
    Q_CLASSINFO("InternalNoiseMax", "type=value name=InternalNoiseMax nameToDisplay=Internal_Noise_Max unit=mV validator=float;0.0;65535.0 defaultValue=0.0 showStatus=true measurement=other changeable=false isProtected=false")
    Q_CLASSINFO("InternalNoiseAvg", "type=value name=InternalNoiseAvg nameToDisplay=Internal_Noise_Avg unit=mV validator=float;0.0;65535.0 defaultValue=0.0 showStatus=true measurement=other changeable=false isProtected=false")
    Q_CLASSINFO("InternalNoisePeakMax", "type=value name=InternalNoisePeakMax nameToDisplay=Internal_Noise_Peak_Max unit=mV validator=float;0.0;65535.0 defaultValue=0.0 showStatus=true measurement=other changeable=false isProtected=false")
    Q_CLASSINFO("ExternalNoiseMin", "type=value name=ExternalNoiseMin nameToDisplay=External_Noise_Min unit=mV validator=float;0.0;65535.0 defaultValue=0.0 showStatus=true measurement=other changeable=false isProtected=false")
    Q_CLASSINFO("ExternalNoiseMax", "type=value name=ExternalNoiseMax nameToDisplay=External_Noise_Max unit=mV validator=float;0.0;65535.0 defaultValue=0.0 showStatus=true measurement=other changeable=false isProtected=false")
    Q_CLASSINFO("ExternalNoiseAvg", "type=value name=ExternalNoiseAvg nameToDisplay=External_Noise_Avg unit=mV validator=float;0.0;65535.0 defaultValue=0.0 showStatus=true measurement=other changeable=false isProtected=false")
    Q_CLASSINFO("ExternalNoisePeakMax", "type=value name=ExternalNoisePeakMax nameToDisplay=External_Noise_Peak_Max unit=mV validator=float;0.0;65535.0 defaultValue=0.0 showStatus=true measurement=other changeable=false isProtected=false")
    Q_CLASSINFO("TestDateTime", "type=value name=TestDateTime nameToDisplay=Test_Date_and_Time validator=regex;. defaultValue=Not_Tested isNumeric=false showStatus=true")
    Q_CLASSINFO("InternalNoiseFormattedResult", "type=value name=InternalNoiseFormattedResult nameToDisplay=Internal_Noise_[mV] validator=regex;. defaultValue=Not_Tested isNumeric=false showStatus=true")
    Q_CLASSINFO("ExternalNoiseFormattedResult", "type=value name=ExternalNoiseFormattedResult nameToDisplay=External_Noise_[mV] validator=regex;. defaultValue=Not_Tested isNumeric=false showStatus=true")
    Q_CLASSINFO("RawInternalNoiseGain1", "type=value name=RawInternalNoiseGain1 validator=int;0;65535 defaultValue=0 measurement=other")
    Q_CLASSINFO("RawInternalNoiseGain12", "type=value name=RawInternalNoiseGain12 validator=int;0;65535 defaultValue=0 measurement=other")
    Q_CLASSINFO("FilteredInternalNoiseGain1", "type=value name=FilteredInternalNoiseGain1 validator=int;0;65535 defaultValue=0 measurement=other")
    Q_CLASSINFO("FilteredInternalNoiseGain12", "type=value name=FilteredInternalNoiseGain12 validator=int;0;65535 defaultValue=0 measurement=other")
    Q_CLASSINFO("TestStatus", "type=enum name=TestStatus nameToDisplay=Test_Status enumList=Ok;Fail defaultValue=1")
    Q_PROPERTY(int SensorFrequency READ getSensorFrequency WRITE setSensorFrequency NOTIFY SensorFrequencyChanged)
    Q_PROPERTY(double InternalNoiseMin READ getInternalNoiseMin WRITE setInternalNoiseMin NOTIFY InternalNoiseMinChanged)
    Q_PROPERTY(double InternalNoiseMax READ getInternalNoiseMax WRITE setInternalNoiseMax NOTIFY InternalNoiseMaxChanged)
    Q_PROPERTY(double InternalNoiseAvg READ getInternalNoiseAvg WRITE setInternalNoiseAvg NOTIFY InternalNoiseAvgChanged)
    Q_PROPERTY(double InternalNoisePeakMax READ getInternalNoisePeakMax WRITE setInternalNoisePeakMax NOTIFY InternalNoisePeakMaxChanged)
    Q_PROPERTY(double ExternalNoiseMin READ getExternalNoiseMin WRITE setExternalNoiseMin NOTIFY ExternalNoiseMinChanged)
    Q_PROPERTY(double ExternalNoiseMax READ getExternalNoiseMax WRITE setExternalNoiseMax NOTIFY ExternalNoiseMaxChanged)
    Q_PROPERTY(double ExternalNoiseAvg READ getExternalNoiseAvg WRITE setExternalNoiseAvg NOTIFY ExternalNoiseAvgChanged)
    Q_PROPERTY(double ExternalNoisePeakMax READ getExternalNoisePeakMax WRITE setExternalNoisePeakMax NOTIFY ExternalNoisePeakMaxChanged)
    Q_PROPERTY(QString TestDateTime READ getTestDateTime WRITE setTestDateTime NOTIFY TestDateTimeChanged)
    Q_PROPERTY(QString InternalNoiseFormattedResult READ getInternalNoiseFormattedResult WRITE setInternalNoiseFormattedResult NOTIFY InternalNoiseFormattedResultChanged)
    Q_PROPERTY(QString ExternalNoiseFormattedResult READ getExternalNoiseFormattedResult WRITE setExternalNoiseFormattedResult NOTIFY ExternalNoiseFormattedResultChanged)
    Q_PROPERTY(int RawInternalNoiseGain1 READ getRawInternalNoiseGain1 WRITE setRawInternalNoiseGain1 NOTIFY RawInternalNoiseGain1Changed)
    Q_PROPERTY(int RawInternalNoiseGain12 READ getRawInternalNoiseGain12 WRITE setRawInternalNoiseGain12 NOTIFY RawInternalNoiseGain12Changed)
    Q_PROPERTY(int FilteredInternalNoiseGain1 READ getFilteredInternalNoiseGain1 WRITE setFilteredInternalNoiseGain1 NOTIFY FilteredInternalNoiseGain1Changed)
    Q_PROPERTY(int FilteredInternalNoiseGain12 READ getFilteredInternalNoiseGain12 WRITE setFilteredInternalNoiseGain12 NOTIFY FilteredInternalNoiseGain12Changed)
    Q_PROPERTY(int TestStatus READ getTestStatus WRITE setTestStatus NOTIFY TestStatusChanged)

public:
    // Both arguments have defaults, so this is the default constructor as well; an object made
    // that way carries the placeholder name.
    explicit NoiseSelfTestResults(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Copies the base part and none of the figures declared here, which start from their
    // initializers. To carry a result over, copy its properties one by one.
    NoiseSelfTestResults(const NoiseSelfTestResults &other) : SetupSerializableClass(other) {}

    int getSensorFrequency() const { return m_sensorFrequency; }
    // Takes the position in the list and not the frequency: 0 stands for 200 kHz and 1 for 50 kHz.
    // Passing 200 would be stored as it is and match no entry.
    void setSensorFrequency(int value) { m_sensorFrequency = value; emit SensorFrequencyChanged(value); }
    double getInternalNoiseMin() const { return m_internalNoiseMin; }
    // Millivolts, with 0 to 65535 as the range in the class info. Minimum, maximum and average are
    // not compared with each other, so while a new result is being written a listener can briefly
    // see a minimum above the old maximum.
    void setInternalNoiseMin(double value) { m_internalNoiseMin = value; emit InternalNoiseMinChanged(value); }
    double getInternalNoiseMax() const { return m_internalNoiseMax; }
    void setInternalNoiseMax(double value) { m_internalNoiseMax = value; emit InternalNoiseMaxChanged(value); }
    double getInternalNoiseAvg() const { return m_internalNoiseAvg; }
    // One of the two averages that count for a channel's rating, beside the external one. Writing
    // it does not renew the container's summary; request that once the whole result is in place.
    void setInternalNoiseAvg(double value) { m_internalNoiseAvg = value; emit InternalNoiseAvgChanged(value); }
    double getInternalNoisePeakMax() const { return m_internalNoisePeakMax; }
    // A figure of its own beside the plain maximum; writing one does not raise or lower the other,
    // and the container's rating uses neither.
    void setInternalNoisePeakMax(double value) { m_internalNoisePeakMax = value; emit InternalNoisePeakMaxChanged(value); }
    double getExternalNoiseMin() const { return m_externalNoiseMin; }
    // The external figures mirror the internal ones in unit and range but are stored apart, so a
    // writer has to set both groups.
    void setExternalNoiseMin(double value) { m_externalNoiseMin = value; emit ExternalNoiseMinChanged(value); }
    double getExternalNoiseMax() const { return m_externalNoiseMax; }
    void setExternalNoiseMax(double value) { m_externalNoiseMax = value; emit ExternalNoiseMaxChanged(value); }
    double getExternalNoiseAvg() const { return m_externalNoiseAvg; }
    // Competes with the internal average on equal terms: with 12 mV internal and 25 mV external,
    // the container rates by 25. A NaN stored here is passed over, as it never compares greater.
    void setExternalNoiseAvg(double value) { m_externalNoiseAvg = value; emit ExternalNoiseAvgChanged(value); }
    double getExternalNoisePeakMax() const { return m_externalNoisePeakMax; }
    void setExternalNoisePeakMax(double value) { m_externalNoisePeakMax = value; emit ExternalNoisePeakMaxChanged(value); }
    QString getTestDateTime() const { return m_testDateTime; }
    // Kept as raw text. The container expects a form like 21_Mar_05_(14:22:10), or the exact word
    // Not_Tested for a test that has not been run; a text it cannot read leaves the rating without
    // a time.
    void setTestDateTime(const QString &value) { m_testDateTime = value; emit TestDateTimeChanged(value); }
    QString getInternalNoiseFormattedResult() const { return m_internalNoiseFormattedResult; }
    // Ready-made display text that is stored as given. It is not rebuilt when the internal figures
    // change, so the writer has to keep the two in step.
    void setInternalNoiseFormattedResult(const QString &value) { m_internalNoiseFormattedResult = value; emit InternalNoiseFormattedResultChanged(value); }
    QString getExternalNoiseFormattedResult() const { return m_externalNoiseFormattedResult; }
    // The external counterpart, with the same duty to write it along with its figures.
    void setExternalNoiseFormattedResult(const QString &value) { m_externalNoiseFormattedResult = value; emit ExternalNoiseFormattedResultChanged(value); }
    int getRawInternalNoiseGain1() const { return m_rawInternalNoiseGain1; }
    // Whole numbers with a range of 0 to 65535 in the class info and, unlike the noise figures
    // above, no unit. The setter does not clamp, so a negative value would be stored too.
    void setRawInternalNoiseGain1(int value) { m_rawInternalNoiseGain1 = value; emit RawInternalNoiseGain1Changed(value); }
    int getRawInternalNoiseGain12() const { return m_rawInternalNoiseGain12; }
    void setRawInternalNoiseGain12(int value) { m_rawInternalNoiseGain12 = value; emit RawInternalNoiseGain12Changed(value); }
    int getFilteredInternalNoiseGain1() const { return m_filteredInternalNoiseGain1; }
    // Stored separately from the raw readings: no filtering happens here, and a new raw value
    // leaves this one unchanged.
    void setFilteredInternalNoiseGain1(int value) { m_filteredInternalNoiseGain1 = value; emit FilteredInternalNoiseGain1Changed(value); }
    int getFilteredInternalNoiseGain12() const { return m_filteredInternalNoiseGain12; }
    void setFilteredInternalNoiseGain12(int value) { m_filteredInternalNoiseGain12 = value; emit FilteredInternalNoiseGain12Changed(value); }
    int getTestStatus() const { return m_testStatus; }
    // 0 is Ok and 1 is Fail, so success is the value that tests as false. The container's rating
    // does not look at it.
    void setTestStatus(int value) { m_testStatus = value; emit TestStatusChanged(value); }

signals:
    // Each setter emits its signal before the next setter is called, so a directly connected slot
    // can see a mix of new and old figures. A reader that needs a complete result has to wait for
    // the last value its writer sets.
    void SensorFrequencyChanged(int value);
    void InternalNoiseMinChanged(double value);
    void InternalNoiseMaxChanged(double value);
    void InternalNoiseAvgChanged(double value);
    void InternalNoisePeakMaxChanged(double value);
    void ExternalNoiseMinChanged(double value);
    void ExternalNoiseMaxChanged(double value);
    void ExternalNoiseAvgChanged(double value);
    void ExternalNoisePeakMaxChanged(double value);
    // The text is passed by value, so a queued connection can deliver it after the property has
    // changed again.
    void TestDateTimeChanged(QString value);
    void InternalNoiseFormattedResultChanged(QString value);
    void ExternalNoiseFormattedResultChanged(QString value);
    void RawInternalNoiseGain1Changed(int value);
    void RawInternalNoiseGain12Changed(int value);
    void FilteredInternalNoiseGain1Changed(int value);
    void FilteredInternalNoiseGain12Changed(int value);
    void TestStatusChanged(int value);

private:
    // Starts at 0, the entry for 200 kHz, while the class info names 1, the one for 50 kHz, as
    // default. The initializers here do not follow those defaults.
    int m_sensorFrequency = 0;
    double m_internalNoiseMin = 0.0;
    double m_internalNoiseMax = 0.0;
    // Starts at 0.0, which cannot win the container's search for the largest average, because a
    // value has to be greater than zero to be taken.
    double m_internalNoiseAvg = 0.0;
    double m_internalNoisePeakMax = 0.0;
    double m_externalNoiseMin = 0.0;
    double m_externalNoiseMax = 0.0;
    double m_externalNoiseAvg = 0.0;
    double m_externalNoisePeakMax = 0.0;
    QString m_testDateTime;
    QString m_internalNoiseFormattedResult;
    QString m_externalNoiseFormattedResult;
    int m_rawInternalNoiseGain1 = 0;
    int m_rawInternalNoiseGain12 = 0;
    int m_filteredInternalNoiseGain1 = 0;
    int m_filteredInternalNoiseGain12 = 0;
    // Starts at 0, which reads as Ok, against the class-info default of 1 for Fail; write the
    // status before relying on it.
    int m_testStatus = 0;
};
