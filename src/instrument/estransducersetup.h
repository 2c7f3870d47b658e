/*
 * Holds the state of one channel as Qt properties and converts its gains, frequency and part
 * number from indexes into usable values. Enum properties store a zero-based position in their
 * enumList, not the printed label, and the Q_CLASSINFO limits are descriptions that no setter here
 * checks. The combined gain is the one shown as Gain; the sensor gain and software gain are the
 * pair that produces it. Setting the combined gain does not touch that pair, so splitCombinedGain
 * has to be called afterwards to bring it into line.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// One transducer channel: placement, part number, frequencies, range, power,
// gains, pulse and sampling, blanking and TVG. Changes of part number, range,
// power, combined gain and TVG are announced as mark texts, never sent.
class EsTransducerSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("Position", "type=enum name=Position enumList=Fwd;Aft;Port;Strb;Not_Connected isProtected=true")
    Q_CLASSINFO("Draft", "type=value name=Draft validator=float;0.0;50.0 unit=m measurement=depth changeable=true defaultValue=2.0 isProtected=true")
    Q_CLASSINFO("Offset", "type=value name=Offset validator=float;0.0;50.0 unit=m measurement=depth changeable=true isProtected=true")
    Q_CLASSINFO("PartNumber", "type=enum name=PartNumber enumList=HXA220;HXB220;HXA220s;HXA060;HXB060;HXB60220;LWP7029;Other_200;Other_50 defaultValue=3 isProtected=true")
    Q_CLASSINFO("SensorFrequency", "type=enum name=SensorFrequency nameToDisplay=Frequency enumList=200;50 unit=kHz defaultValue=1 autoMode=true isProtected=false")
    Q_CLASSINFO("SensorFrequencyLow", "type=enum name=SensorFrequencyLow nameToDisplay=Low_Frequency enumList=200;50 unit=kHz defaultValue=1 isProtected=false")
    Q_CLASSINFO("SensorFrequencyHigh", "type=enum name=SensorFrequencyHigh nameToDisplay=High_Frequency enumList=200;50 unit=kHz defaultValue=1 isProtected=false")
    Q_CLASSINFO("SwitchToLowFreqBelowRange", "type=enumWithDifferentUnits name=SwitchToLowFreqBelowRange unit=m measurement=depth changeable=true enumList=5;10;20;50;100;150;200;250;300;350;400;450;500;550;600;650;700;750;800;850;900;950;1000 enumListMeters=5;10;20;50;100;150;200;250;300;350;400;450;500;550;600;650;700;750;800;850;900;950;1000 enumListFeet=15;30;60;150;300;450;650;800;950;1100;1300;1450;1600;1800;1950;2100;2250;2450;2600;2750;2950;3100;3250 enumListFathoms=2;5;10;25;50;80;100;130;160;190;210;240;270;300;320;350;380;410;430;460;490;510;540 defaultValue=5 isProtected=true")
    Q_CLASSINFO("ApprovedPrimary", "type=enum name=ApprovedPrimary enumList=Yes;No isProtected=true")
    Q_CLASSINFO("UseInDeepOrShallowWater", "type=enum name=UseInDeepOrShallowWater nameToDisplay=Use_in_Deep_or_Shallow_Water enumList=Shallow;Deep;Both defaultValue=2 isProtected=true")
    Q_CLASSINFO("MaxRange", "type=enumWithDifferentUnits name=MaxRange unit=m measurement=depth changeable=true enumList=200;400;500;1000;2000;3000;4000;5000 enumListMeters=200;400;500;1000;2000;3000;4000;5000 enumListFeet=650;1300;1600;3250;6500;9800;13000;16000 enumListFathoms=100;210;270;540;1000;1600;2100;2700 defaultValue=3 isProtected=true")
    Q_CLASSINFO("Range", "type=enumWithDifferentUnits nameToDisplay=Range name=Range unit=m measurement=depth autoMode=true changeable=true invertedNextAndPrevious=true enumList=5;10;20;50;100;150;200;250;300;350;400;450;500;550;600;650;700;750;800;850;900;950;1000;2000;3000;4000;5000;6000 enumListMeters=5;10;20;50;100;150;200;250;300;350;400;450;500;550;600;650;700;750;800;850;900;950;1000;2000;3000;4000;5000;6000 enumListFeet=15;30;60;150;300;450;650;800;950;1100;1300;1450;1600;1800;1950;2100;2250;2450;2600;2750;2950;3100;3250;6500;9800;13000;16000;19500 enumListFathoms=2;5;10;25;50;80;100;130;160;190;210;240;270;300;320;350;380;410;430;460;490;510;540;1000;1600;2100;2700;3250 defaultValue=6")
    Q_CLASSINFO("MaxPowerPercentage", "type=value name=MaxPowerPercentage validator=int;1;100 unit=% defaultValue=100 measurement=other changeable=false isProtected=true")
    Q_CLASSINFO("PowerPercentage", "type=value name=PowerPercentage nameToDisplay=Power validator=int;1;100 unit=% defaultValue=50 measurement=other autoMode=true changeable=false")
    Q_CLASSINFO("LowFreqMinSnr", "type=value name=LowFreqMinSnr nameToDisplay=Low_Freq_SNR measurement=other unit=dB validator=float;0;100 defaultValue=37.0")
    Q_CLASSINFO("HighFreqMinSnr", "type=value name=HighFreqMinSnr nameToDisplay=High_Freq_SNR measurement=other unit=dB validator=float;0;100 defaultValue=37.0")
    Q_CLASSINFO("SensorGain", "type=enum name=SensorGain nameToDisplay=NotAvailableSensorGain showStatus=false enumList=2;3;4;5;6;7;8;9;10;1")
    Q_CLASSINFO("SoftwareGain", "type=value name=SoftwareGain nameToDisplay=NotAvailableSoftwareGain validator=int;1;10 measurement=other defaultValue=1")
    Q_CLASSINFO("CombinedGain", "type=enum name=CombinedGain nameToDisplay=Gain showStatus=true enumList=1;2;3;4;5;6;7;8;9;10;11;12 autoMode=true defaultValue=1")
    Q_CLASSINFO("SensorOutputPower", "type=value name=SensorOutputPower nameToDisplay=Output_Power showStatus=true measurement=other validator=int;0;40000 defaultValue=500")
    Q_CLASSINFO("SensorPulseWidth", "type=value name=SensorPulseWidth nameToDisplay=Pulse_Width autoMode=true showStatus=true measurement=other validator=int;0;3000 defaultValue=500 unit=us isProtected=true")
    Q_CLASSINFO("SensorSampleNumber", "type=value name=SensorSampleNumber nameToDisplay=Sample_Number showStatus=true validator=int;1;3200 defaultValue=2500 isProtected=true")
    Q_CLASSINFO("SensorSamplingResolution", "type=value name=SensorSamplingResolution nameToDisplay=Sampling_Resolution showStatus=true validator=int;1;1000 defaultValue=20 isProtected=true")
    Q_CLASSINFO("BlankingDistanceInCm", "type=value name=BlankingDistanceInCm nameToDisplay=Blanking_Distance measurement=depth unit=cm changeable=false showStatus=true validator=int;0;10000 defaultValue=150")
    Q_CLASSINFO("UserSetBlankingDistance", "type=value name=UserSetBlankingDistance nameToDisplay=User_Set_Blanking_Distance measurement=depth unit=cm changeable=false showStatus=true validator=int;0;10000 defaultValue=150")
    Q_CLASSINFO("SensorStartingPosition", "type=value name=SensorStartingPosition nameToDisplay=Sample_Starting_Position showStatus=true validator=int;0;3199")
    Q_CLASSINFO("SensorUltrasonicSpeed", "type=value name=SensorUltrasonicSpeed nameToDisplay=Ultrasonic_Speed showStatus=true unit=m/s measurement=speed changeable=false validator=int;700;1700 defaultValue=1500")
    Q_CLASSINFO("TvgPercentage", "type=value name=TvgPercentage nameToDisplay=TVG showStatus=true measurement=other unit=% validator=int;0;100 autoMode=true defaultValue=65")
    Q_CLASSINFO("TvgValue", "type=value name=TvgValue nameToDisplay=TVG_Value showStatus=true measurement=other validator=int;0;20 defaultValue=13")
    Q_CLASSINFO("OutputImpMatchCapacitor", "type=enum name=OutputImpMatchCapacitor enumList=3;2;1;0 defaultValue=0")
    Q_PROPERTY(int Position READ getPosition WRITE setPosition NOTIFY PositionChanged)
    Q_PROPERTY(double Draft READ getDraft WRITE setDraft NOTIFY DraftChanged)
    Q_PROPERTY(double Offset READ getOffset WRITE setOffset NOTIFY OffsetChanged)
    Q_PROPERTY(int PartNumber READ getPartNumber WRITE setPartNumber NOTIFY PartNumberChanged)
    Q_PROPERTY(int SensorFrequency READ getSensorFrequency WRITE setSensorFrequency NOTIFY SensorFrequencyChanged)
    Q_PROPERTY(int SensorFrequencyLow READ getSensorFrequencyLow WRITE setSensorFrequencyLow NOTIFY SensorFrequencyLowChanged)
    Q_PROPERTY(int SensorFrequencyHigh READ getSensorFrequencyHigh WRITE setSensorFrequencyHigh NOTIFY SensorFrequencyHighChanged)
    Q_PROPERTY(int SwitchToLowFreqBelowRange READ getSwitchToLowFreqBelowRange WRITE setSwitchToLowFreqBelowRange NOTIFY SwitchToLowFreqBelowRangeChanged)
    Q_PROPERTY(int ApprovedPrimary READ getApprovedPrimary WRITE setApprovedPrimary NOTIFY ApprovedPrimaryChanged)
    Q_PROPERTY(int UseInDeepOrShallowWater READ getUseInDeepOrShallowWater WRITE setUseInDeepOrShallowWater NOTIFY UseInDeepOrShallowWaterChanged)
    Q_PROPERTY(int MaxRange READ getMaxRange WRITE setMaxRange NOTIFY MaxRangeChanged)
    Q_PROPERTY(int Range READ getRange WRITE setRange NOTIFY RangeChanged)
    Q_PROPERTY(int MaxPowerPercentage READ getMaxPowerPercentage WRITE setMaxPowerPercentage NOTIFY MaxPowerPercentageChanged)
    Q_PROPERTY(int PowerPercentage READ getPowerPercentage WRITE setPowerPercentage NOTIFY PowerPercentageChanged)
    Q_PROPERTY(double LowFreqMinSnr READ getLowFreqMinSnr WRITE setLowFreqMinSnr NOTIFY LowFreqMinSnrChanged)
    Q_PROPERTY(double HighFreqMinSnr READ getHighFreqMinSnr WRITE setHighFreqMinSnr NOTIFY HighFreqMinSnrChanged)
    Q_PROPERTY(int SensorGain READ getSensorGain WRITE setSensorGain NOTIFY SensorGainChanged)
    Q_PROPERTY(int SoftwareGain READ getSoftwareGain WRITE setSoftwareGain NOTIFY SoftwareGainChanged)
    Q_PROPERTY(int CombinedGain READ getCombinedGain WRITE setCombinedGain NOTIFY CombinedGainChanged)
    Q_PROPERTY(int SensorOutputPower READ getSensorOutputPower WRITE setSensorOutputPower NOTIFY SensorOutputPowerChanged)
    Q_PROPERTY(int SensorPulseWidth READ getSensorPulseWidth WRITE setSensorPulseWidth NOTIFY SensorPulseWidthChanged)
    Q_PROPERTY(int SensorSampleNumber READ getSensorSampleNumber WRITE setSensorSampleNumber NOTIFY SensorSampleNumberChanged)
    Q_PROPERTY(int SensorSamplingResolution READ getSensorSamplingResolution WRITE setSensorSamplingResolution NOTIFY SensorSamplingResolutionChanged)
    Q_PROPERTY(int BlankingDistanceInCm READ getBlankingDistanceInCm WRITE setBlankingDistanceInCm NOTIFY BlankingDistanceInCmChanged)
    Q_PROPERTY(int UserSetBlankingDistance READ getUserSetBlankingDistance WRITE setUserSetBlankingDistance NOTIFY UserSetBlankingDistanceChanged)
    Q_PROPERTY(int SensorStartingPosition READ getSensorStartingPosition WRITE setSensorStartingPosition NOTIFY SensorStartingPositionChanged)
    Q_PROPERTY(int SensorUltrasonicSpeed READ getSensorUltrasonicSpeed WRITE setSensorUltrasonicSpeed NOTIFY SensorUltrasonicSpeedChanged)
    Q_PROPERTY(int TvgPercentage READ getTvgPercentage WRITE setTvgPercentage NOTIFY TvgPercentageChanged)
    Q_PROPERTY(double TvgValue READ getTvgValue WRITE setTvgValue NOTIFY TvgValueChanged)
    Q_PROPERTY(int OutputImpMatchCapacitor READ getOutputImpMatchCapacitor WRITE setOutputImpMatchCapacitor NOTIFY OutputImpMatchCapacitorChanged)

public:
    // Both arguments are required, so a channel always gets an explicit name and owner. With a
    // null parent the creator must delete it.
    EsTransducerSetup(QObject *parent, const QString &name);

    int getPosition() const { return m_position; }
    // Position in Fwd;Aft;Port;Strb;Not_Connected, so 0 is Fwd and 4 is not connected. Like the
    // other inline setters, it emits on every call, even when the value stays the same.
    void setPosition(int value) { m_position = value; emit PositionChanged(value); }
    double getDraft() const { return m_draft; }
    // In metres, while the blanking distances are in centimetres.
    void setDraft(double value) { m_draft = value; emit DraftChanged(value); }
    double getOffset() const { return m_offset; }
    // In metres. The described range starts at 0, so a negative offset is outside it, but it would
    // be stored unchanged.
    void setOffset(double value) { m_offset = value; emit OffsetChanged(value); }
    int getPartNumber() const { return m_partNumber; }
    // Takes the list position, for example 3 for HXA060. Writing the same part twice emits the
    // signal twice but makes at most one mark text.
    void setPartNumber(int value);
    int getSensorFrequency() const { return m_sensorFrequency; }
    // Takes a list position, not kHz: 0 is 200 kHz and 1 is 50 kHz. A 50 passed by mistake would
    // be stored, and getSensorFrequencyKHz would then return 0.
    void setSensorFrequency(int value) { m_sensorFrequency = value; emit SensorFrequencyChanged(value); }
    int getSensorFrequencyLow() const { return m_sensorFrequencyLow; }
    // Uses the same positions as SensorFrequency. Neither this setter nor the one for the high
    // frequency changes SensorFrequency, so switching the channel to one of them takes a separate
    // call.
    void setSensorFrequencyLow(int value) { m_sensorFrequencyLow = value; emit SensorFrequencyLowChanged(value); }
    int getSensorFrequencyHigh() const { return m_sensorFrequencyHigh; }
    void setSensorFrequencyHigh(int value) { m_sensorFrequencyHigh = value; emit SensorFrequencyHighChanged(value); }
    int getSwitchToLowFreqBelowRange() const { return m_switchToLowFreqBelowRange; }
    // A list position, so 5 means 150 m. The same position reads 450 in the feet list and 80 in
    // the fathoms list, which is why the lists must keep equal length and order.
    void setSwitchToLowFreqBelowRange(int value) { m_switchToLowFreqBelowRange = value; emit SwitchToLowFreqBelowRangeChanged(value); }
    int getApprovedPrimary() const { return m_approvedPrimary; }
    // 0 is Yes and 1 is No, the reverse of a C++ truth value: a bare test of the getter is true
    // for a channel that is not approved.
    void setApprovedPrimary(int value) { m_approvedPrimary = value; emit ApprovedPrimaryChanged(value); }
    int getUseInDeepOrShallowWater() const { return m_useInDeepOrShallowWater; }
    // 0 is Shallow, 1 is Deep and 2 is Both. These are not bit flags, so compare for equality and
    // treat 2 as matching either case.
    void setUseInDeepOrShallowWater(int value) { m_useInDeepOrShallowWater = value; emit UseInDeepOrShallowWaterChanged(value); }
    int getMaxRange() const { return m_maxRange; }
    // Position in a shorter list than the one for Range: 3 is 1000 m here but 50 m there. Convert
    // both to metres before comparing them. Lowering this value does not pull Range down.
    void setMaxRange(int value) { m_maxRange = value; emit MaxRangeChanged(value); }
    int getRange() const { return m_range; }
    // Position 6 is 200 m. The first 23 entries equal those of SwitchToLowFreqBelowRange, so these
    // two positions can be compared directly; positions 23 to 27 are 2000 m to 6000 m and exist
    // only here. MaxRange is not consulted.
    void setRange(int value);
    int getMaxPowerPercentage() const { return m_maxPowerPercentage; }
    // Leaves PowerPercentage alone, even when that is now above the new maximum.
    void setMaxPowerPercentage(int value) { m_maxPowerPercentage = value; emit MaxPowerPercentageChanged(value); }
    int getPowerPercentage() const { return m_powerPercentage; }
    // MaxPowerPercentage is not applied: with a maximum of 60, a value of 80 is stored as 80. The
    // caller has to limit it first.
    void setPowerPercentage(int value);
    double getLowFreqMinSnr() const { return m_lowFreqMinSnr; }
    void setLowFreqMinSnr(double value) { m_lowFreqMinSnr = value; emit LowFreqMinSnrChanged(value); }
    double getHighFreqMinSnr() const { return m_highFreqMinSnr; }
    void setHighFreqMinSnr(double value) { m_highFreqMinSnr = value; emit HighFreqMinSnrChanged(value); }
    int getSensorGain() const { return m_sensorGain; }
    // Stores and emits without sending, unlike writeSensorGainAndSend. The position does not rise
    // with strength: 9 is factor 0.25, the weakest, while 0 is factor 1. Compare gains by factor
    // and not by position.
    void setSensorGain(int value) { m_sensorGain = value; emit SensorGainChanged(value); }
    int getSoftwareGain() const { return m_softwareGain; }
    // A plain multiplier, not a list position. splitCombinedGain uses 1, 3 and 6. This setter does
    // not send the value.
    void setSoftwareGain(int value) { m_softwareGain = value; emit SoftwareGainChanged(value); }
    int getCombinedGain() const { return m_combinedGain; }
    // Positions run from 0 to 11 while the labels read 1 to 12, so label 5 is position 4 with
    // factor 10. Unlike the sensor gain, a higher position here always means a stronger gain.
    void setCombinedGain(int value);
    int getSensorOutputPower() const { return m_sensorOutputPower; }
    void setSensorOutputPower(int value) { m_sensorOutputPower = value; emit SensorOutputPowerChanged(value); }
    int getSensorPulseWidth() const { return m_sensorPulseWidth; }
    // In microseconds, so 500 is 0.5 ms.
    void setSensorPulseWidth(int value) { m_sensorPulseWidth = value; emit SensorPulseWidthChanged(value); }
    int getSensorSampleNumber() const { return m_sensorSampleNumber; }
    void setSensorSampleNumber(int value) { m_sensorSampleNumber = value; emit SensorSampleNumberChanged(value); }
    int getSensorSamplingResolution() const { return m_sensorSamplingResolution; }
    void setSensorSamplingResolution(int value) { m_sensorSamplingResolution = value; emit SensorSamplingResolutionChanged(value); }
    int getBlankingDistanceInCm() const { return m_blankingDistanceInCm; }
    // In centimetres, so 150 is 1.5 m; divide by 100 before combining it with Draft or Offset.
    void setBlankingDistanceInCm(int value) { m_blankingDistanceInCm = value; emit BlankingDistanceInCmChanged(value); }
    int getUserSetBlankingDistance() const { return m_userSetBlankingDistance; }
    // Kept apart from BlankingDistanceInCm. Writing one does not update the other, so code that
    // applies the user's choice must copy it across.
    void setUserSetBlankingDistance(int value) { m_userSetBlankingDistance = value; emit UserSetBlankingDistanceChanged(value); }
    int getSensorStartingPosition() const { return m_sensorStartingPosition; }
    // The described range ends at 3199, one below the largest sample number of 3200, which fits a
    // position counted from zero. It is not checked against the current sample number.
    void setSensorStartingPosition(int value) { m_sensorStartingPosition = value; emit SensorStartingPositionChanged(value); }
    int getSensorUltrasonicSpeed() const { return m_sensorUltrasonicSpeed; }
    void setSensorUltrasonicSpeed(int value) { m_sensorUltrasonicSpeed = value; emit SensorUltrasonicSpeedChanged(value); }
    int getTvgPercentage() const { return m_tvgPercentage; }
    // Does not update TvgValue. The described defaults do fit together, as 65 percent of the upper
    // limit 20 is 13, but each is stored on its own.
    void setTvgPercentage(int value);
    double getTvgValue() const { return m_tvgValue; }
    void setTvgValue(double value) { m_tvgValue = value; emit TvgValueChanged(value); }
    int getOutputImpMatchCapacitor() const { return m_outputImpMatchCapacitor; }
    // The list is 3;2;1;0, so position and label run in opposite directions: 0 selects label 3 and
    // 3 selects label 0.
    void setOutputImpMatchCapacitor(int value) { m_outputImpMatchCapacitor = value; emit OutputImpMatchCapacitorChanged(value); }

    // Needs no channel object. Position 1 gives 10, and a position outside 0 to 9 gives 1, which
    // leaves a product unchanged.
    static float sensorGainFactor(int sensorGainIndex);
    // Converts the level passed in and ignores the stored one, so a level can be examined before
    // it is set.
    float combinedGainFactor(int combinedGainIndex) const;
    // Uses the stored level. It does not read the sensor or software gain, so it can differ from
    // what they produce until splitCombinedGain has run.
    float getCombinedGainFactor() const;
    // Looks at the sensor gain alone. Position 0 gives level 1 even while the software gain is 3
    // and the level in effect is 2, so the caller must handle software gain separately.
    int combinedGainIndexFromSensorGainIndex(int sensorGainIndex) const;
    // Writes and sends the sensor/software gain pair that makes up the current
    // combined gain; only the half that the flag says may differ is written.
    void splitCombinedGain(bool softwareGainInUse);
    // Use this when the level has to follow another value without leaving a mark.
    void storeCombinedGain(int value);
    // Same as setCombinedGain, except that the mark text ends in _auto, so automatic changes can
    // be told from the others.
    void setCombinedGainAuto(int value);
    // Returns NA for a position outside the list, so the result is never empty.
    static QString partNumberName(int partNumberIndex);
    // Returns 0 for any position other than 0 and 1; check for it before using the result as a
    // divisor.
    static int frequencyKHzFromIndex(int frequencyIndex);
    int getSensorFrequencyKHz() const;

signals:
    void PositionChanged(int value);
    void DraftChanged(double value);
    void OffsetChanged(double value);
    void PartNumberChanged(int value);
    void SensorFrequencyChanged(int value);
    void SensorFrequencyLowChanged(int value);
    void SensorFrequencyHighChanged(int value);
    void SwitchToLowFreqBelowRangeChanged(int value);
    void ApprovedPrimaryChanged(int value);
    void UseInDeepOrShallowWaterChanged(int value);
    void MaxRangeChanged(int value);
    void RangeChanged(int value);
    void MaxPowerPercentageChanged(int value);
    void PowerPercentageChanged(int value);
    void LowFreqMinSnrChanged(double value);
    void HighFreqMinSnrChanged(double value);
    // Also emitted by writeSensorGainAndSend, before the value is sent, so a directly connected
    // slot runs ahead of the send.
    void SensorGainChanged(int value);
    void SoftwareGainChanged(int value);
    // Emitted by three setters and does not say which one; only the mark text tells an automatic
    // change apart.
    void CombinedGainChanged(int value);
    void SensorOutputPowerChanged(int value);
    void SensorPulseWidthChanged(int value);
    void SensorSampleNumberChanged(int value);
    void SensorSamplingResolutionChanged(int value);
    void BlankingDistanceInCmChanged(int value);
    void UserSetBlankingDistanceChanged(int value);
    void SensorStartingPositionChanged(int value);
    void SensorUltrasonicSpeedChanged(int value);
    void TvgPercentageChanged(int value);
    void TvgValueChanged(double value);
    void OutputImpMatchCapacitorChanged(int value);

private:
    // Zero is a real choice for the list properties and does not mean unset: here it is Fwd.
    int m_position = 0;
    double m_draft = 0.0;
    double m_offset = 0.0;
    int m_partNumber = 0;
    // Zero already means 200 kHz.
    int m_sensorFrequency = 0;
    int m_sensorFrequencyLow = 0;
    int m_sensorFrequencyHigh = 0;
    int m_switchToLowFreqBelowRange = 0;
    // Zero means Yes, so a new channel counts as approved until something else is written.
    int m_approvedPrimary = 0;
    int m_useInDeepOrShallowWater = 0;
    int m_maxRange = 0;
    // Zero is the 5 m range, the smallest in the list.
    int m_range = 0;
    // Zero is outside the described 1 to 100 percent, as it is for the power percentage below.
    int m_maxPowerPercentage = 0;
    int m_powerPercentage = 0;
    double m_lowFreqMinSnr = 0.0;
    double m_highFreqMinSnr = 0.0;
    int m_sensorGain = 0;
    // Zero would cancel the signal if used as a multiplier. splitCombinedGain does not write this
    // member for levels other than 2 and 3 when its flag is false, so it must already hold 1 by
    // then.
    int m_softwareGain = 0;
    // Zero is factor 0.25, not a neutral gain; the described default of 1 is factor 1.
    int m_combinedGain = 0;
    int m_sensorOutputPower = 0;
    int m_sensorPulseWidth = 0;
    int m_sensorSampleNumber = 0;
    int m_sensorSamplingResolution = 0;
    int m_blankingDistanceInCm = 0;
    int m_userSetBlankingDistance = 0;
    int m_sensorStartingPosition = 0;
    // Zero is outside the described 700 to 1700 m/s, so write a speed before calculating with it.
    int m_sensorUltrasonicSpeed = 0;
    int m_tvgPercentage = 0;
    double m_tvgValue = 0.0;
    int m_outputImpMatchCapacitor = 0;

    // The setters call this after overwriting the member, so the old value has to be passed in.
    // The suffix is added after the serialized text and is empty by default.
    void announceChange(const QString &name, int value, int previous, const QString &suffix = QString());
    // Used by splitCombinedGain so that storing, signalling and sending stay together in that
    // order.
    void writeSensorGainAndSend(int value);
    void writeSoftwareGainAndSend(int value);
};
