/*
 * Holds a group of settings in int and double fields and makes each one reachable by name through
 * Qt's meta-object system. A write through setProperty ends in the same setter as a direct call:
 * the field is stored, then its NOTIFY signal carries the new value to the listeners. The class
 * info gives type, range, unit and default as text, but the setters consult none of it, so they
 * store a value outside the range as it comes. Enumerated settings hold a position in their
 * enumList, counted from 0, which makes the order of the entries part of the meaning of the
 * number.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Depth simulation, test alarm, noise self-test and the tuning of the junction
// box's bottom and noise detection.
class ESDiagnosticsSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("SimulateDepth", "type=enum name=SimulateDepth nameToDisplay=Simulate_Depth showStatus=true enumList=off;Fixed;Changing;From_File defaultValue=3")
    Q_CLASSINFO("Source", "type=enum name=Source nameToDisplay=Source showStatus=true enumList=TH_35;Transciever*;External*")
    Q_CLASSINFO("Depth", "type=value name=Depth unit=m nameToDisplay=Depth showStatus=true measurement=depth changeable=true validator=float;1.0;6000.0")
    Q_CLASSINFO("TestAlarm", "type=enum name=TestAlarm nameToDisplay=Test_Alarm showStatus=true enumList=Start;Stop")
    Q_CLASSINFO("SimulationSpeed", "type=value name=SimulationSpeed nameToDisplay=Simulation_Speed showStatus=true measurement=other validator=float;0.0;50.0 defaultValue=1.0 unit=x")
    Q_CLASSINFO("NoiseSelfTest", "type=enum name=NoiseSelfTest nameToDisplay=Noise_Self_Test enumList=Start;Running")
    Q_CLASSINFO("UseSelfTestResults", "type=enum name=UseSelfTestResults nameToDisplay=Use_Self_Test_Results enumList=Yes;No defaultValue=1")
    Q_CLASSINFO("BottomDetectionMaxStartingIndexAtLowRange", "type=value name=BottomDetectionMaxStartingIndexAtLowRange measurement=other validator=int;1;2000 defaultValue=2000")
    Q_CLASSINFO("BottomDetectionWindowWidth", "type=value name=BottomDetectionWindowWidth measurement=other validator=float;0.1;10 defaultValue=1.1")
    Q_CLASSINFO("BottomDetectionNoiseLimitingFactor", "type=value name=BottomDetectionNoiseLimitingFactor measurement=other validator=float;0;10 defaultValue=1.0")
    Q_CLASSINFO("BottomDetectionSnrPowCorrection", "type=enum name=BottomDetectionSnrPowCorrection enumList=ON;off")
    Q_CLASSINFO("BottomDetectionSnrBottomCorrection", "type=value name=BottomDetectionSnrBottomCorrection measurement=other unit=dB validator=float;0;40 defaultValue=6.0")
    Q_CLASSINFO("BottomDetectionStartIndexSnrCorrection", "type=value name=BottomDetectionStartIndexSnrCorrection measurement=other unit=dB validator=float;0;80 defaultValue=9.0")
    Q_CLASSINFO("BottomDetectionKalmanFilter", "type=enum name=BottomDetectionKalmanFilter enumList=ON;off")
    Q_CLASSINFO("BottomDetectionRefineResult", "type=enum name=BottomDetectionRefineResult enumList=ON;off")
    Q_CLASSINFO("BottomDetectionRefineResult2", "type=enum name=BottomDetectionRefineResult2 enumList=ON;off")
    Q_CLASSINFO("BottomDetectionRefineInShallow", "type=enum name=BottomDetectionRefineInShallow enumList=Never;As_Deep")
    Q_CLASSINFO("BottomDetectionRefineUsingRawData", "type=enum name=BottomDetectionRefineUsingRawData enumList=off;Low_Sens;Med_Sens;High_Sens defaultValue=1")
    Q_CLASSINFO("BottomDetectionInterferenceReduction", "type=enum name=BottomDetectionInterferenceReduction enumList=ON;off")
    Q_CLASSINFO("BottomDetectionAlternativeFilter", "type=enum name=BottomDetectionAlternativeFilter enumList=ON;off")
    Q_CLASSINFO("BottomDetectionRefinementSensitivity", "type=enum name=BottomDetectionRefinementSensitivity enumList=Very_Low;Low;Medium;High;Very_High defaultValue=3")
    Q_CLASSINFO("BottomDetectionMaxDepthTest", "type=value name=BottomDetectionMaxDepthTest measurement=depth unit=m validator=float;0.0;10000.0 defaultValue=10000.0")
    Q_CLASSINFO("BottomDetectionAboutToLoseBottomLimit", "type=value name=BottomDetectionAboutToLoseBottomLimit measurement=other validator=int;0;20 defaultValue=4")
    Q_CLASSINFO("BottomDetectionLostBottomLimit", "type=value name=BottomDetectionLostBottomLimit measurement=other validator=int;4;20 defaultValue=14")
    Q_CLASSINFO("BottomDetectionMinNumberOfNonZeroWindows", "type=value name=BottomDetectionMinNumberOfNonZeroWindows measurement=other validator=int;1;12 defaultValue=6")
    Q_CLASSINFO("BottomDetectionBlankingAsStartIndex", "type=enum name=BottomDetectionBlankingAsStartIndex enumList=Always;Shallow_Range;Never defaultValue=1")
    Q_CLASSINFO("BottomDetectionAmplifyShallowestIndex", "type=enum name=BottomDetectionAmplifyShallowestIndex enumList=Always;Shallow_Range;Never defaultValue=1")
    Q_CLASSINFO("DptMax", "type=enum name=DptMax enumList=ABS_MAX;15_min;Current defaultValue=0")
    Q_CLASSINFO("NoiseDetectionDisplayNoiseRemoval", "type=enum name=NoiseDetectionDisplayNoiseRemoval enumList=ON;off defaultValue=0")
    Q_CLASSINFO("NoiseDetectionNumberOfLevels", "type=value name=NoiseDetectionNumberOfLevels measurement=other validator=int;1;10000 defaultValue=5000")
    Q_CLASSINFO("NoiseDetectionMinNumberOfLevels", "type=value name=NoiseDetectionMinNumberOfLevels measurement=other validator=int;1;5000 defaultValue=200")
    Q_CLASSINFO("NoiseDetectionGroupWidth", "type=value name=NoiseDetectionGroupWidth measurement=other validator=int;1;50 defaultValue=10")
    Q_CLASSINFO("NoiseDetectionMinPercentageOfGroups", "type=value name=NoiseDetectionMinPercentageOfGroups measurement=other validator=float;0.05;0.95 defaultValue=0.2")
    Q_CLASSINFO("NoiseDetectionMultiplyingFactor", "type=value name=NoiseDetectionMultiplyingFactor measurement=other validator=float;0.01;30.0 defaultValue=1.2")
    Q_CLASSINFO("NoiseDetectionMaxNoiseLevel", "type=value name=NoiseDetectionMaxNoiseLevel measurement=other validator=int;1;10000 defaultValue=1000")
    Q_CLASSINFO("NoiseDetectionUseDifferentTresholds", "type=enum name=NoiseDetectionUseDifferentTresholds enumList=Always;Bottom_Lost;Never defaultValue=2")
    Q_CLASSINFO("NoiseDetectionCutOutBegining", "type=enum name=NoiseDetectionCutOutBegining enumList=Always;Deep_Range;Never defaultValue=2")
    Q_CLASSINFO("NoiseDetectionMethod", "type=enum name=NoiseDetectionMethod enumList=MinOfMax;MinPerc")
    Q_CLASSINFO("NoiseDetectionMinOfMaxWindow", "type=value name=NoiseDetectionMinOfMaxWindow measurement=other validator=int;10;1250 defaultValue=400")
    Q_CLASSINFO("FileLoggingImportance", "type=enum name=FileLoggingImportance enumList=None;Low;Medium;High")
    Q_PROPERTY(int SimulateDepth READ getSimulateDepth WRITE setSimulateDepth NOTIFY SimulateDepthChanged)
    Q_PROPERTY(int Source READ getSource WRITE setSource NOTIFY SourceChanged)
    Q_PROPERTY(double Depth READ getDepth WRITE setDepth NOTIFY DepthChanged)
    Q_PROPERTY(int TestAlarm READ getTestAlarm WRITE setTestAlarm NOTIFY TestAlarmChanged)
    Q_PROPERTY(double SimulationSpeed READ getSimulationSpeed WRITE setSimulationSpeed NOTIFY SimulationSpeedChanged)
    Q_PROPERTY(int NoiseSelfTest READ getNoiseSelfTest WRITE setNoiseSelfTest NOTIFY NoiseSelfTestChanged)
    Q_PROPERTY(int UseSelfTestResults READ getUseSelfTestResults WRITE setUseSelfTestResults NOTIFY UseSelfTestResultsChanged)
    Q_PROPERTY(int BottomDetectionMaxStartingIndexAtLowRange READ getBottomDetectionMaxStartingIndexAtLowRange WRITE setBottomDetectionMaxStartingIndexAtLowRange NOTIFY BottomDetectionMaxStartingIndexAtLowRangeChanged)
    Q_PROPERTY(double BottomDetectionWindowWidth READ getBottomDetectionWindowWidth WRITE setBottomDetectionWindowWidth NOTIFY BottomDetectionWindowWidthChanged)
    Q_PROPERTY(double BottomDetectionNoiseLimitingFactor READ getBottomDetectionNoiseLimitingFactor WRITE setBottomDetectionNoiseLimitingFactor NOTIFY BottomDetectionNoiseLimitingFactorChanged)
    Q_PROPERTY(int BottomDetectionSnrPowCorrection READ getBottomDetectionSnrPowCorrection WRITE setBottomDetectionSnrPowCorrection NOTIFY BottomDetectionSnrPowCorrectionChanged)
    Q_PROPERTY(double BottomDetectionSnrBottomCorrection READ getBottomDetectionSnrBottomCorrection WRITE setBottomDetectionSnrBottomCorrection NOTIFY BottomDetectionSnrBottomCorrectionChanged)
    Q_PROPERTY(double BottomDetectionStartIndexSnrCorrection READ getBottomDetectionStartIndexSnrCorrection WRITE setBottomDetectionStartIndexSnrCorrection NOTIFY BottomDetectionStartIndexSnrCorrectionChanged)
    Q_PROPERTY(int BottomDetectionKalmanFilter READ getBottomDetectionKalmanFilter WRITE setBottomDetectionKalmanFilter NOTIFY BottomDetectionKalmanFilterChanged)
    Q_PROPERTY(int BottomDetectionRefineResult READ getBottomDetectionRefineResult WRITE setBottomDetectionRefineResult NOTIFY BottomDetectionRefineResultChanged)
    Q_PROPERTY(int BottomDetectionRefineResult2 READ getBottomDetectionRefineResult2 WRITE setBottomDetectionRefineResult2 NOTIFY BottomDetectionRefineResult2Changed)
    Q_PROPERTY(int BottomDetectionRefineInShallow READ getBottomDetectionRefineInShallow WRITE setBottomDetectionRefineInShallow NOTIFY BottomDetectionRefineInShallowChanged)
    Q_PROPERTY(int BottomDetectionRefineUsingRawData READ getBottomDetectionRefineUsingRawData WRITE setBottomDetectionRefineUsingRawData NOTIFY BottomDetectionRefineUsingRawDataChanged)
    Q_PROPERTY(int BottomDetectionInterferenceReduction READ getBottomDetectionInterferenceReduction WRITE setBottomDetectionInterferenceReduction NOTIFY BottomDetectionInterferenceReductionChanged)
    Q_PROPERTY(int BottomDetectionAlternativeFilter READ getBottomDetectionAlternativeFilter WRITE setBottomDetectionAlternativeFilter NOTIFY BottomDetectionAlternativeFilterChanged)
    Q_PROPERTY(int BottomDetectionRefinementSensitivity READ getBottomDetectionRefinementSensitivity WRITE setBottomDetectionRefinementSensitivity NOTIFY BottomDetectionRefinementSensitivityChanged)
    Q_PROPERTY(double BottomDetectionMaxDepthTest READ getBottomDetectionMaxDepthTest WRITE setBottomDetectionMaxDepthTest NOTIFY BottomDetectionMaxDepthTestChanged)
    Q_PROPERTY(int BottomDetectionAboutToLoseBottomLimit READ getBottomDetectionAboutToLoseBottomLimit WRITE setBottomDetectionAboutToLoseBottomLimit NOTIFY BottomDetectionAboutToLoseBottomLimitChanged)
    Q_PROPERTY(int BottomDetectionLostBottomLimit READ getBottomDetectionLostBottomLimit WRITE setBottomDetectionLostBottomLimit NOTIFY BottomDetectionLostBottomLimitChanged)
    Q_PROPERTY(int BottomDetectionMinNumberOfNonZeroWindows READ getBottomDetectionMinNumberOfNonZeroWindows WRITE setBottomDetectionMinNumberOfNonZeroWindows NOTIFY BottomDetectionMinNumberOfNonZeroWindowsChanged)
    Q_PROPERTY(int BottomDetectionBlankingAsStartIndex READ getBottomDetectionBlankingAsStartIndex WRITE setBottomDetectionBlankingAsStartIndex NOTIFY BottomDetectionBlankingAsStartIndexChanged)
    Q_PROPERTY(int BottomDetectionAmplifyShallowestIndex READ getBottomDetectionAmplifyShallowestIndex WRITE setBottomDetectionAmplifyShallowestIndex NOTIFY BottomDetectionAmplifyShallowestIndexChanged)
    Q_PROPERTY(int DptMax READ getDptMax WRITE setDptMax NOTIFY DptMaxChanged)
    Q_PROPERTY(int NoiseDetectionDisplayNoiseRemoval READ getNoiseDetectionDisplayNoiseRemoval WRITE setNoiseDetectionDisplayNoiseRemoval NOTIFY NoiseDetectionDisplayNoiseRemovalChanged)
    Q_PROPERTY(int NoiseDetectionNumberOfLevels READ getNoiseDetectionNumberOfLevels WRITE setNoiseDetectionNumberOfLevels NOTIFY NoiseDetectionNumberOfLevelsChanged)
    Q_PROPERTY(int NoiseDetectionMinNumberOfLevels READ getNoiseDetectionMinNumberOfLevels WRITE setNoiseDetectionMinNumberOfLevels NOTIFY NoiseDetectionMinNumberOfLevelsChanged)
    Q_PROPERTY(int NoiseDetectionGroupWidth READ getNoiseDetectionGroupWidth WRITE setNoiseDetectionGroupWidth NOTIFY NoiseDetectionGroupWidthChanged)
    Q_PROPERTY(double NoiseDetectionMinPercentageOfGroups READ getNoiseDetectionMinPercentageOfGroups WRITE setNoiseDetectionMinPercentageOfGroups NOTIFY NoiseDetectionMinPercentageOfGroupsChanged)
    Q_PROPERTY(double NoiseDetectionMultiplyingFactor READ getNoiseDetectionMultiplyingFactor WRITE setNoiseDetectionMultiplyingFactor NOTIFY NoiseDetectionMultiplyingFactorChanged)
    Q_PROPERTY(int NoiseDetectionMaxNoiseLevel READ getNoiseDetectionMaxNoiseLevel WRITE setNoiseDetectionMaxNoiseLevel NOTIFY NoiseDetectionMaxNoiseLevelChanged)
    Q_PROPERTY(int NoiseDetectionUseDifferentTresholds READ getNoiseDetectionUseDifferentTresholds WRITE setNoiseDetectionUseDifferentTresholds NOTIFY NoiseDetectionUseDifferentTresholdsChanged)
    Q_PROPERTY(int NoiseDetectionCutOutBegining READ getNoiseDetectionCutOutBegining WRITE setNoiseDetectionCutOutBegining NOTIFY NoiseDetectionCutOutBeginingChanged)
    Q_PROPERTY(int NoiseDetectionMethod READ getNoiseDetectionMethod WRITE setNoiseDetectionMethod NOTIFY NoiseDetectionMethodChanged)
    Q_PROPERTY(int NoiseDetectionMinOfMaxWindow READ getNoiseDetectionMinOfMaxWindow WRITE setNoiseDetectionMinOfMaxWindow NOTIFY NoiseDetectionMinOfMaxWindowChanged)
    Q_PROPERTY(int FileLoggingImportance READ getFileLoggingImportance WRITE setFileLoggingImportance NOTIFY FileLoggingImportanceChanged)

public:
    // Both parameters have defaults, so the class can be built without arguments, and explicit
    // keeps a bare QObject pointer from turning into a setup object by itself. An object built
    // without a name passes UNINITIALIZED to the base class.
    explicit ESDiagnosticsSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // QObject has no usable copy constructor, so one has to be written by hand for the class to
    // have any. Only the base class receives other; the fields below take their initialisers.
    ESDiagnosticsSetup(const ESDiagnosticsSetup &other) : SetupSerializableClass(other) {}

    // 0 is off, 1 Fixed, 2 Changing and 3 From_File. The class info names 3 as the default, while
    // a fresh object holds 0 and so reads as off until something writes the field.
    int getSimulateDepth() const { return m_simulateDepth; }
    // The field is stored before the signal goes out, so a directly connected slot that calls the
    // getter sees the new value. The old value is not compared: writing 1 twice announces 1 twice.
    // A slot that writes the same property back therefore has to end the loop itself. The other
    // inline setters work the same way.
    void setSimulateDepth(int value) { m_simulateDepth = value; emit SimulateDepthChanged(value); }
    // 0 is the TH_35 entry, which is also what a fresh object holds. The class info states no
    // default for this setting.
    int getSource() const { return m_source; }
    void setSource(int value) { m_source = value; emit SourceChanged(value); }
    // In metres, with a described range of 1.0 to 6000.0. A fresh object holds 0.0, which is below
    // that range, so a reader must not take the range as a guarantee.
    double getDepth() const { return m_depth; }
    void setDepth(double value) { m_depth = value; emit DepthChanged(value); }
    // 0 is the Start entry and 1 is Stop, so the number is no true-or-false flag; compare it with
    // the position of the entry that is meant.
    int getTestAlarm() const { return m_testAlarm; }
    // Writing 0 to a fresh object still emits TestAlarmChanged(0), although the field already held
    // 0. A comparison added here would silence such a repeated request.
    void setTestAlarm(int value) { m_testAlarm = value; emit TestAlarmChanged(value); }
    // A factor with the unit x, so 1.0 is normal speed. The described range of 0.0 to 50.0
    // includes 0, and code that divides by the speed has to handle that.
    double getSimulationSpeed() const { return m_simulationSpeed; }
    void setSimulationSpeed(double value) { m_simulationSpeed = value; emit SimulationSpeedChanged(value); }
    // 0 is the Start entry, 1 is Running. Other numbers are not rejected by the setter.
    int getNoiseSelfTest() const { return m_noiseSelfTest; }
    // The one setter that compares first. On a fresh object, writing 0 does nothing, 1 stores and
    // emits, a second 1 does nothing, and a final 0 emits again. Listeners can thus take each
    // signal as a change of state.
    void setNoiseSelfTest(int value);
    // Yes is 0 and No is 1, the reverse of a bool: if (getUseSelfTestResults()) takes the branch
    // for No. The described default is 1, No.
    int getUseSelfTestResults() const { return m_useSelfTestResults; }
    void setUseSelfTestResults(int value) { m_useSelfTestResults = value; emit UseSelfTestResultsChanged(value); }
    // The described default, 2000, is also the top of the range, which starts at 1. Within that
    // range the setting can only be lowered from its default.
    int getBottomDetectionMaxStartingIndexAtLowRange() const { return m_bottomDetectionMaxStartingIndexAtLowRange; }
    void setBottomDetectionMaxStartingIndexAtLowRange(int value) { m_bottomDetectionMaxStartingIndexAtLowRange = value; emit BottomDetectionMaxStartingIndexAtLowRangeChanged(value); }
    // No unit is given for this width. It has to stay a double, since its range of 0.1 to 10
    // admits fractions: as an int the default 1.1 would become 1 and the minimum 0.1 would become
    // 0.
    double getBottomDetectionWindowWidth() const { return m_bottomDetectionWindowWidth; }
    void setBottomDetectionWindowWidth(double value) { m_bottomDetectionWindowWidth = value; emit BottomDetectionWindowWidthChanged(value); }
    // The range of 0 to 10 includes 0, so a factor of 0 is a legal choice and not a sign of a
    // missing value. The described default is 1.0, which leaves a product unchanged.
    double getBottomDetectionNoiseLimitingFactor() const { return m_bottomDetectionNoiseLimitingFactor; }
    void setBottomDetectionNoiseLimitingFactor(double value) { m_bottomDetectionNoiseLimitingFactor = value; emit BottomDetectionNoiseLimitingFactorChanged(value); }
    // The list reads ON;off, so 0 means ON and 1 means off. Ask whether the value equals 0, not
    // whether it is true. The same holds for each later setting with an ON;off list.
    int getBottomDetectionSnrPowCorrection() const { return m_bottomDetectionSnrPowCorrection; }
    void setBottomDetectionSnrPowCorrection(int value) { m_bottomDetectionSnrPowCorrection = value; emit BottomDetectionSnrPowCorrectionChanged(value); }
    // In dB, from 0 to 40. The described default of 6.0 is a factor of about 2 between amplitudes
    // (10^(6/20) = 1.995) but about 4 between powers (10^(6/10) = 3.98), so code that converts it
    // must know which of the two it works with.
    double getBottomDetectionSnrBottomCorrection() const { return m_bottomDetectionSnrBottomCorrection; }
    void setBottomDetectionSnrBottomCorrection(double value) { m_bottomDetectionSnrBottomCorrection = value; emit BottomDetectionSnrBottomCorrectionChanged(value); }
    // Separate from the bottom correction above, with twice its range, 0 to 80 dB, and 9.0 as the
    // described default. Writing one leaves the other as it was.
    double getBottomDetectionStartIndexSnrCorrection() const { return m_bottomDetectionStartIndexSnrCorrection; }
    void setBottomDetectionStartIndexSnrCorrection(double value) { m_bottomDetectionStartIndexSnrCorrection = value; emit BottomDetectionStartIndexSnrCorrectionChanged(value); }
    // The class info states no default here, so the initial 0 is the only starting value this
    // class gives, and it stands for ON.
    int getBottomDetectionKalmanFilter() const { return m_bottomDetectionKalmanFilter; }
    void setBottomDetectionKalmanFilter(int value) { m_bottomDetectionKalmanFilter = value; emit BottomDetectionKalmanFilterChanged(value); }
    // Independent of BottomDetectionRefineResult2: neither setter looks at the other field, so all
    // four combinations can occur, from 0 and 0 (both ON) to 1 and 1 (both off).
    int getBottomDetectionRefineResult() const { return m_bottomDetectionRefineResult; }
    void setBottomDetectionRefineResult(int value) { m_bottomDetectionRefineResult = value; emit BottomDetectionRefineResultChanged(value); }
    int getBottomDetectionRefineResult2() const { return m_bottomDetectionRefineResult2; }
    void setBottomDetectionRefineResult2(int value) { m_bottomDetectionRefineResult2 = value; emit BottomDetectionRefineResult2Changed(value); }
    // Here 0 is the negative answer, Never, and 1 is As_Deep. That is the opposite sense of the
    // ON;off switches just above, so a shared helper for "enabled" would misread one of the two
    // kinds.
    int getBottomDetectionRefineInShallow() const { return m_bottomDetectionRefineInShallow; }
    void setBottomDetectionRefineInShallow(int value) { m_bottomDetectionRefineInShallow = value; emit BottomDetectionRefineInShallowChanged(value); }
    // 0 is off, and 1 to 3 run from Low_Sens to High_Sens, with 1 as the described default. As off
    // comes first, a non-zero value does mean enabled for this setting.
    int getBottomDetectionRefineUsingRawData() const { return m_bottomDetectionRefineUsingRawData; }
    void setBottomDetectionRefineUsingRawData(int value) { m_bottomDetectionRefineUsingRawData = value; emit BottomDetectionRefineUsingRawDataChanged(value); }
    int getBottomDetectionInterferenceReduction() const { return m_bottomDetectionInterferenceReduction; }
    void setBottomDetectionInterferenceReduction(int value) { m_bottomDetectionInterferenceReduction = value; emit BottomDetectionInterferenceReductionChanged(value); }
    // Writing 1 selects off, not ON. Code that passes a bool has to invert it first, since true
    // would arrive as 1.
    int getBottomDetectionAlternativeFilter() const { return m_bottomDetectionAlternativeFilter; }
    void setBottomDetectionAlternativeFilter(int value) { m_bottomDetectionAlternativeFilter = value; emit BottomDetectionAlternativeFilterChanged(value); }
    // Five steps from Very_Low (0) to Very_High (4); the described default of 3 is High, one above
    // the middle. The scale differs from BottomDetectionRefineUsingRawData at the low end: 0 is
    // Very_Low here but off there.
    int getBottomDetectionRefinementSensitivity() const { return m_bottomDetectionRefinementSensitivity; }
    void setBottomDetectionRefinementSensitivity(int value) { m_bottomDetectionRefinementSensitivity = value; emit BottomDetectionRefinementSensitivityChanged(value); }
    // In metres, up to 10000.0, which is also the described default. That lies above the 6000.0
    // allowed for the Depth property, so at the default every depth within that other range stays
    // below this figure.
    double getBottomDetectionMaxDepthTest() const { return m_bottomDetectionMaxDepthTest; }
    void setBottomDetectionMaxDepthTest(double value) { m_bottomDetectionMaxDepthTest = value; emit BottomDetectionMaxDepthTestChanged(value); }
    // Described as 0 to 20 with a default of 4, so unlike the limit that follows it may be set to
    // 0.
    int getBottomDetectionAboutToLoseBottomLimit() const { return m_bottomDetectionAboutToLoseBottomLimit; }
    void setBottomDetectionAboutToLoseBottomLimit(int value) { m_bottomDetectionAboutToLoseBottomLimit = value; emit BottomDetectionAboutToLoseBottomLimitChanged(value); }
    // Described as 4 to 20 with a default of 14. The range overlaps that of the limit above, and
    // neither setter compares the two. The defaults 4 and 14 are in rising order, but 15 and 10
    // fit both ranges as well, so code that needs an order has to check it.
    int getBottomDetectionLostBottomLimit() const { return m_bottomDetectionLostBottomLimit; }
    void setBottomDetectionLostBottomLimit(int value) { m_bottomDetectionLostBottomLimit = value; emit BottomDetectionLostBottomLimitChanged(value); }
    // Described as 1 to 12, with 6 as the default. At the initial 0 a check of the form count >=
    // minimum passes for any count, even for none.
    int getBottomDetectionMinNumberOfNonZeroWindows() const { return m_bottomDetectionMinNumberOfNonZeroWindows; }
    void setBottomDetectionMinNumberOfNonZeroWindows(int value) { m_bottomDetectionMinNumberOfNonZeroWindows = value; emit BottomDetectionMinNumberOfNonZeroWindowsChanged(value); }
    // A three-way choice: 0 Always, 1 Shallow_Range, 2 Never, with 1 as the described default.
    // Turning it into a bool would merge Shallow_Range with Never.
    int getBottomDetectionBlankingAsStartIndex() const { return m_bottomDetectionBlankingAsStartIndex; }
    void setBottomDetectionBlankingAsStartIndex(int value) { m_bottomDetectionBlankingAsStartIndex = value; emit BottomDetectionBlankingAsStartIndexChanged(value); }
    // Uses the same three entries and the same default as the blanking setting above, but the list
    // is written out again in its own class info. Reordering one list does not reorder the other,
    // so shared constants hold only while both agree.
    int getBottomDetectionAmplifyShallowestIndex() const { return m_bottomDetectionAmplifyShallowestIndex; }
    void setBottomDetectionAmplifyShallowestIndex(int value) { m_bottomDetectionAmplifyShallowestIndex = value; emit BottomDetectionAmplifyShallowestIndexChanged(value); }
    // 0 is ABS_MAX, 1 is 15_min and 2 is Current. The described default and the initial value are
    // both 0, so a fresh object already holds its default.
    int getDptMax() const { return m_dptMax; }
    void setDptMax(int value) { m_dptMax = value; emit DptMaxChanged(value); }
    // Another ON;off list, this time with the default written out as 0, so ON is both the
    // described and the initial choice.
    int getNoiseDetectionDisplayNoiseRemoval() const { return m_noiseDetectionDisplayNoiseRemoval; }
    void setNoiseDetectionDisplayNoiseRemoval(int value) { m_noiseDetectionDisplayNoiseRemoval = value; emit NoiseDetectionDisplayNoiseRemovalChanged(value); }
    // Described as 1 to 10000 with a default of 5000, twice as far up as the range of the minimum
    // that follows.
    int getNoiseDetectionNumberOfLevels() const { return m_noiseDetectionNumberOfLevels; }
    void setNoiseDetectionNumberOfLevels(int value) { m_noiseDetectionNumberOfLevels = value; emit NoiseDetectionNumberOfLevelsChanged(value); }
    // Described as 1 to 5000 with a default of 200. The minimum is not tied to the number above:
    // lowering NoiseDetectionNumberOfLevels to 100 leaves this at 200, so a reader of both has to
    // cope with a minimum above the number.
    int getNoiseDetectionMinNumberOfLevels() const { return m_noiseDetectionMinNumberOfLevels; }
    void setNoiseDetectionMinNumberOfLevels(int value) { m_noiseDetectionMinNumberOfLevels = value; emit NoiseDetectionMinNumberOfLevelsChanged(value); }
    // The described range of 1 to 50 leaves out 0, yet a fresh object holds 0. A loop that steps
    // by this width would not advance, and a division by it would fail, until a value has been
    // written.
    int getNoiseDetectionGroupWidth() const { return m_noiseDetectionGroupWidth; }
    void setNoiseDetectionGroupWidth(int value) { m_noiseDetectionGroupWidth = value; emit NoiseDetectionGroupWidthChanged(value); }
    // A fraction, despite the word percentage in the name: the range is 0.05 to 0.95, and the
    // default of 0.2 stands for 20 percent. Writing 20 would be stored as it is and mean a hundred
    // times as much.
    double getNoiseDetectionMinPercentageOfGroups() const { return m_noiseDetectionMinPercentageOfGroups; }
    void setNoiseDetectionMinPercentageOfGroups(double value) { m_noiseDetectionMinPercentageOfGroups = value; emit NoiseDetectionMinPercentageOfGroupsChanged(value); }
    // The default of 1.2 raises what it multiplies by a fifth, for example 500 to 600. The range
    // starts at 0.01, so factors below 1.0, which lower the result, are allowed too.
    double getNoiseDetectionMultiplyingFactor() const { return m_noiseDetectionMultiplyingFactor; }
    void setNoiseDetectionMultiplyingFactor(double value) { m_noiseDetectionMultiplyingFactor = value; emit NoiseDetectionMultiplyingFactorChanged(value); }
    // A whole number, while the factor above is a double. A product of the two, passed to this
    // setter, loses its fraction on the way in.
    int getNoiseDetectionMaxNoiseLevel() const { return m_noiseDetectionMaxNoiseLevel; }
    void setNoiseDetectionMaxNoiseLevel(int value) { m_noiseDetectionMaxNoiseLevel = value; emit NoiseDetectionMaxNoiseLevelChanged(value); }
    // 0 is Always, 1 Bottom_Lost and 2 Never, which is the described default. The spelling
    // Tresholds belongs to the property name, so lookups by text have to use it exactly like this.
    int getNoiseDetectionUseDifferentTresholds() const { return m_noiseDetectionUseDifferentTresholds; }
    void setNoiseDetectionUseDifferentTresholds(int value) { m_noiseDetectionUseDifferentTresholds = value; emit NoiseDetectionUseDifferentTresholdsChanged(value); }
    // The middle entry is Deep_Range, whereas the two three-way settings of the bottom detection
    // have Shallow_Range at position 1. The number 1 must not be carried over from one to the
    // other.
    int getNoiseDetectionCutOutBegining() const { return m_noiseDetectionCutOutBegining; }
    void setNoiseDetectionCutOutBegining(int value) { m_noiseDetectionCutOutBegining = value; emit NoiseDetectionCutOutBeginingChanged(value); }
    // 0 is MinOfMax and 1 is MinPerc. Writing the method touches no other field, so the tuning
    // values keep what they held when the method changes.
    int getNoiseDetectionMethod() const { return m_noiseDetectionMethod; }
    void setNoiseDetectionMethod(int value) { m_noiseDetectionMethod = value; emit NoiseDetectionMethodChanged(value); }
    // Described as 10 to 1250 with a default of 400. The value survives a switch to MinPerc and
    // back, because the method setter does not reset it.
    int getNoiseDetectionMinOfMaxWindow() const { return m_noiseDetectionMinOfMaxWindow; }
    void setNoiseDetectionMinOfMaxWindow(int value) { m_noiseDetectionMinOfMaxWindow = value; emit NoiseDetectionMinOfMaxWindowChanged(value); }
    // The entries rise from None (0) to High (3), so they can be compared by size: with Medium (2)
    // stored, a test for at least Low (1) passes and one for at least High (3) fails. Inserting an
    // entry in the middle would shift every later number.
    int getFileLoggingImportance() const { return m_fileLoggingImportance; }
    void setFileLoggingImportance(int value) { m_fileLoggingImportance = value; emit FileLoggingImportanceChanged(value); }

signals:
    // Each argument has the type of its property, as Qt requires of a NOTIFY signal that takes
    // one. The Q_PROPERTY lines refer to these signals by name, so a signal and its NOTIFY clause
    // have to be renamed together.
    void SimulateDepthChanged(int value);
    void SourceChanged(int value);
    void DepthChanged(double value);
    void TestAlarmChanged(int value);
    void SimulationSpeedChanged(double value);
    // Sent only when the state differs from the one held. The other signals follow every write, so
    // their receivers may get the same value several times in a row.
    void NoiseSelfTestChanged(int value);
    void UseSelfTestResultsChanged(int value);
    void BottomDetectionMaxStartingIndexAtLowRangeChanged(int value);
    void BottomDetectionWindowWidthChanged(double value);
    void BottomDetectionNoiseLimitingFactorChanged(double value);
    void BottomDetectionSnrPowCorrectionChanged(int value);
    void BottomDetectionSnrBottomCorrectionChanged(double value);
    void BottomDetectionStartIndexSnrCorrectionChanged(double value);
    void BottomDetectionKalmanFilterChanged(int value);
    void BottomDetectionRefineResultChanged(int value);
    void BottomDetectionRefineResult2Changed(int value);
    void BottomDetectionRefineInShallowChanged(int value);
    void BottomDetectionRefineUsingRawDataChanged(int value);
    void BottomDetectionInterferenceReductionChanged(int value);
    void BottomDetectionAlternativeFilterChanged(int value);
    void BottomDetectionRefinementSensitivityChanged(int value);
    void BottomDetectionMaxDepthTestChanged(double value);
    void BottomDetectionAboutToLoseBottomLimitChanged(int value);
    void BottomDetectionLostBottomLimitChanged(int value);
    void BottomDetectionMinNumberOfNonZeroWindowsChanged(int value);
    void BottomDetectionBlankingAsStartIndexChanged(int value);
    void BottomDetectionAmplifyShallowestIndexChanged(int value);
    void DptMaxChanged(int value);
    void NoiseDetectionDisplayNoiseRemovalChanged(int value);
    void NoiseDetectionNumberOfLevelsChanged(int value);
    void NoiseDetectionMinNumberOfLevelsChanged(int value);
    void NoiseDetectionGroupWidthChanged(int value);
    void NoiseDetectionMinPercentageOfGroupsChanged(double value);
    void NoiseDetectionMultiplyingFactorChanged(double value);
    void NoiseDetectionMaxNoiseLevelChanged(int value);
    void NoiseDetectionUseDifferentTresholdsChanged(int value);
    void NoiseDetectionCutOutBeginingChanged(int value);
    void NoiseDetectionMethodChanged(int value);
    void NoiseDetectionMinOfMaxWindowChanged(int value);
    void FileLoggingImportanceChanged(int value);

private:
    // These initialisers run after the base class constructor, and the body of this class's own
    // constructor is empty, so every field is 0 when construction ends. The defaults in the class
    // info take effect only through a later write.
    int m_simulateDepth = 0;
    int m_source = 0;
    double m_depth = 0.0;
    int m_testAlarm = 0;
    double m_simulationSpeed = 0.0;
    int m_noiseSelfTest = 0;
    // 0 is the Yes entry, so a fresh object says to use the results until the described default,
    // No, is written.
    int m_useSelfTestResults = 0;
    int m_bottomDetectionMaxStartingIndexAtLowRange = 0;
    double m_bottomDetectionWindowWidth = 0.0;
    double m_bottomDetectionNoiseLimitingFactor = 0.0;
    // The switches with an ON;off list start at 0 and are therefore on, not off, in a fresh
    // object.
    int m_bottomDetectionSnrPowCorrection = 0;
    double m_bottomDetectionSnrBottomCorrection = 0.0;
    double m_bottomDetectionStartIndexSnrCorrection = 0.0;
    int m_bottomDetectionKalmanFilter = 0;
    int m_bottomDetectionRefineResult = 0;
    int m_bottomDetectionRefineResult2 = 0;
    int m_bottomDetectionRefineInShallow = 0;
    // In contrast to the ON;off switches, 0 is off here, one step below the described default of
    // Low_Sens.
    int m_bottomDetectionRefineUsingRawData = 0;
    int m_bottomDetectionInterferenceReduction = 0;
    int m_bottomDetectionAlternativeFilter = 0;
    int m_bottomDetectionRefinementSensitivity = 0;
    // The initial 0.0 is the bottom of the range, while the described default is its top, 10000.0.
    // Code that uses this as an upper bound would shut out every positive depth before the first
    // write.
    double m_bottomDetectionMaxDepthTest = 0.0;
    int m_bottomDetectionAboutToLoseBottomLimit = 0;
    int m_bottomDetectionLostBottomLimit = 0;
    int m_bottomDetectionMinNumberOfNonZeroWindows = 0;
    int m_bottomDetectionBlankingAsStartIndex = 0;
    int m_bottomDetectionAmplifyShallowestIndex = 0;
    int m_dptMax = 0;
    int m_noiseDetectionDisplayNoiseRemoval = 0;
    int m_noiseDetectionNumberOfLevels = 0;
    int m_noiseDetectionMinNumberOfLevels = 0;
    int m_noiseDetectionGroupWidth = 0;
    double m_noiseDetectionMinPercentageOfGroups = 0.0;
    // Starts below the described minimum of 0.01. A product formed with it is 0 until a value has
    // been written.
    double m_noiseDetectionMultiplyingFactor = 0.0;
    int m_noiseDetectionMaxNoiseLevel = 0;
    // The initial 0 is Always, the opposite end of the list from the described default, Never. The
    // field after it starts the same way.
    int m_noiseDetectionUseDifferentTresholds = 0;
    int m_noiseDetectionCutOutBegining = 0;
    int m_noiseDetectionMethod = 0;
    int m_noiseDetectionMinOfMaxWindow = 0;
    // 0 is None, the lowest step of the list.
    int m_fileLoggingImportance = 0;
};
