/*
 * Exercises ESDiagnosticsSetup alone, without the settings tree or any widgets. Each test builds
 * its own object, fills it through setDefaultValuesFromClassInfo and then looks at it from
 * outside, through change signals and getters in one test and through its serialized text in the
 * other. The tests therefore share no settings values and can run in either order.
 */
#include "diagnostics/esdiagnosticssetup.h"

#include "support/testworkdir.h"

#include <QtTest>

class tst_esdiagnosticssetup : public QObject
{
    Q_OBJECT

private slots:
    void commandsWithState();
    void freshDefaults();

private:
    // Settings objects make their directory when built: never in the source tree.
    TestWorkDir m_workDir;
};

// The self-test state is announced once per change; every test-alarm write is
// announced.
void tst_esdiagnosticssetup::commandsWithState()
{
    ESDiagnosticsSetup setup(nullptr, QStringLiteral("DiagnosticsSetup"));
    setup.setDefaultValuesFromClassInfo(QStringList());
    QSignalSpy selfTest(&setup, &ESDiagnosticsSetup::NoiseSelfTestChanged);
    QSignalSpy alarm(&setup, &ESDiagnosticsSetup::TestAlarmChanged);

    // The default is 0, so the first write is a change and is announced; the second repeats 1 and
    // must stay silent, leaving the spy at 1.
    setup.setNoiseSelfTest(1);
    setup.setNoiseSelfTest(1);
    // The same pair of writes must give two announcements here, because a repeated test alarm is a
    // command again and not a state already reached.
    setup.setTestAlarm(1);
    setup.setTestAlarm(1);

    QCOMPARE(selfTest.count(), 1);
    QCOMPARE(selfTest.at(0).at(0).toInt(), 1);
    QCOMPARE(alarm.count(), 2);
    QCOMPARE(setup.getTestAlarm(), 1);
    QCOMPARE(setup.getNoiseSelfTest(), 1);
}

void tst_esdiagnosticssetup::freshDefaults()
{
    ESDiagnosticsSetup setup(nullptr, QStringLiteral("DiagnosticsSetup"));
    setup.setDefaultValuesFromClassInfo(QStringList());
    // The whole text is compared, so property order, spelling and number format count as well as
    // values: 10000.00 has two decimals, 5000 has none. A property added, moved or given a new
    // default has to be changed here too.
    QCOMPARE(setup.serialize(),
             QStringLiteral("Type_Setup,SimulateDepth=3,Source=0,Depth=0.00,TestAlarm=0,SimulationSpeed=1.00,"
                            "NoiseSelfTest=0,UseSelfTestResults=1,BottomDetectionMaxStartingIndexAtLowRange=2000,"
                            "BottomDetectionWindowWidth=1.10,BottomDetectionNoiseLimitingFactor=1.00,"
                            "BottomDetectionSnrPowCorrection=0,BottomDetectionSnrBottomCorrection=6.00,"
                            "BottomDetectionStartIndexSnrCorrection=9.00,BottomDetectionKalmanFilter=0,"
                            "BottomDetectionRefineResult=0,BottomDetectionRefineResult2=0,"
                            "BottomDetectionRefineInShallow=0,BottomDetectionRefineUsingRawData=1,"
                            "BottomDetectionInterferenceReduction=0,BottomDetectionAlternativeFilter=0,"
                            "BottomDetectionRefinementSensitivity=3,BottomDetectionMaxDepthTest=10000.00,"
                            "BottomDetectionAboutToLoseBottomLimit=4,BottomDetectionLostBottomLimit=14,"
                            "BottomDetectionMinNumberOfNonZeroWindows=6,BottomDetectionBlankingAsStartIndex=1,"
                            "BottomDetectionAmplifyShallowestIndex=1,DptMax=0,NoiseDetectionDisplayNoiseRemoval=0,"
                            "NoiseDetectionNumberOfLevels=5000,NoiseDetectionMinNumberOfLevels=200,"
                            "NoiseDetectionGroupWidth=10,NoiseDetectionMinPercentageOfGroups=0.20,"
                            "NoiseDetectionMultiplyingFactor=1.20,NoiseDetectionMaxNoiseLevel=1000,"
                            "NoiseDetectionUseDifferentTresholds=2,NoiseDetectionCutOutBegining=2,"
                            "NoiseDetectionMethod=0,NoiseDetectionMinOfMaxWindow=400,FileLoggingImportance=0"));
}

QTEST_GUILESS_MAIN(tst_esdiagnosticssetup)
#include "tst_esdiagnosticssetup.moc"
