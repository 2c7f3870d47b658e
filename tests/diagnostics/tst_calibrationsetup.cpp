/*
 * Exercises a CalibrationSetup tree filled with its default values: the speed points, which pick
 * one of three pairs of values, and the temperature history, which is kept as one text. A point
 * takes its default, sea trial or manual pair according to the chosen source, falling back to the
 * default pair when the chosen one is not usable. Most tests write through setters and then
 * compare the values in effect with the signals sent. Each test gets a new working directory and a
 * new tree, since some of them save to files.
 */
#include "diagnostics/calibrationsetup.h"
#include "settings/signalemitter.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

class tst_calibrationsetup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void defaults();
    void sourceRule_data();
    void sourceRule();
    void defaultPairFollowsWhileDefaultIsActive();
    void valuesOfAnInactiveSourceOnlyStore();
    void directWriteLastsUntilTheRuleRuns();
    void fileRestoresTheChosenSource();
    void historyPadsToAHundredValues_data();
    void historyPadsToAHundredValues();
    void sameHistoryTextChangesNothing();
    void addedValueDropsTheOldestAndIsSentAndSaved();
    void addedValueOnAnEmptyHistory();
    void placeholderNameIsRefused();

private:
    SpeedCalibrationPoint *point(int n) const
    {
        // The points are found by object name among the children, so n must be 1 to 5; any other
        // number gives a null pointer.
        return m_calibration->getSpeedCalibSetup()->findChild<SpeedCalibrationPoint *>(
            QStringLiteral("SpeedCalibPoint%1").arg(n));
    }

    // Declared before the tree, so that it is destroyed after it, in the same order that cleanup()
    // follows.
    std::unique_ptr<TestWorkDir> m_workDir;
    std::unique_ptr<CalibrationSetup> m_calibration;
};

// Runs before every test and every data row, so values set by one row cannot leak into the next.
// The directory has to exist before the tree is built, and the defaults must be loaded explicitly;
// a history that skips this step starts out empty.
void tst_calibrationsetup::init()
{
    m_workDir.reset(new TestWorkDir);
    m_calibration.reset(new CalibrationSetup(nullptr, QStringLiteral("CalibrationSetup")));
    m_calibration->setDefaultValuesFromClassInfo_RecursivelyForAllChildren({});
}

void tst_calibrationsetup::cleanup()
{
    m_calibration.reset();
    m_workDir.reset();
}

void tst_calibrationsetup::defaults()
{
    const TemperatureCalibrationSetup *temperature = m_calibration->getTempCalibSetup();
    QCOMPARE(temperature->getRealTemp(), 15.0);
    QCOMPARE(temperature->getMeasTemp(), 15.0);
    QCOMPARE(temperature->getOffset(), 0.0);

    // The defaults rise in steps of 5 from 3.0, so point n starts at 3 + 5 * (n - 1).
    const QList<double> speeds = {3.0, 8.0, 13.0, 18.0, 23.0};
    for (int n = 1; n <= 5; ++n) {
        QCOMPARE(point(n)->getRealStw(), speeds.at(n - 1));
        QCOMPARE(point(n)->getMeasStw(), speeds.at(n - 1));
        QCOMPARE(point(n)->getDefRealStw(), speeds.at(n - 1));
        QCOMPARE(point(n)->getPointSource(), 0);
        QCOMPARE(point(n)->activeSource(), 0);
    }
    QCOMPARE(m_calibration->getSpeedCalibSetup()->getSpeedCalibPoint3(), point(3));

    const TemperatureHistory *history = m_calibration->getTempHistory();
    // The default text "NA" is padded in front to a hundred entries: 99 times -1 and the original
    // text last. "NA" itself also reads as -1, as the next check shows.
    QCOMPARE(history->getValues(), QStringLiteral("-1<").repeated(99) + QStringLiteral("NA"));
    QCOMPARE(history->valueList(), QVector<float>(100, -1.0f).toList());
    QCOMPARE(history->maxValues() * history->valueInterval(), history->historyLength());
}

// The last three columns give the pair in effect and the source it came from, which may differ
// from the source asked for.
void tst_calibrationsetup::sourceRule_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("grade");
    QTest::addColumn<double>("stReal");
    QTest::addColumn<double>("stMeas");
    QTest::addColumn<double>("manReal");
    QTest::addColumn<double>("manMeas");
    QTest::addColumn<double>("real");
    QTest::addColumn<double>("measured");
    QTest::addColumn<int>("active");
    // Point 2: the default pair is 8.0 / 8.0.
    QTest::newRow("sea trial not done") << 1 << 0 << 10.0 << 9.5 << 6.0 << 5.5 << 8.0 << 8.0 << 0;
    // A bad grade does not rule the sea trial out; grade 0 in the row above does.
    QTest::newRow("sea trial graded bad") << 1 << 3 << 10.0 << 9.5 << 6.0 << 5.5 << 10.0 << 9.5 << 1;
    QTest::newRow("sea trial graded unknown") << 1 << 4 << 10.0 << 9.5 << 0.0 << 0.0 << 10.0 << 9.5 << 1;
    // The value has to be greater than 0.001, so exactly 0.001 is refused and both default values
    // are used, including the measured one.
    QTest::newRow("sea trial real at the limit") << 1 << 1 << 0.001 << 9.5 << 6.0 << 5.5 << 8.0 << 8.0 << 0;
    QTest::newRow("sea trial measured zero") << 1 << 2 << 10.0 << 0.0 << 6.0 << 5.5 << 8.0 << 8.0 << 0;
    // The grade has no say over the manual pair, which is used here with grade 0.
    QTest::newRow("manual") << 2 << 0 << 10.0 << 9.5 << 6.0 << 5.5 << 6.0 << 5.5 << 2;
    // The sea trial pair would be usable in this row, but an unusable manual pair falls back to
    // the defaults and not to the sea trial.
    QTest::newRow("manual real at the limit") << 2 << 1 << 10.0 << 9.5 << 0.001 << 5.5 << 8.0 << 8.0 << 0;
    QTest::newRow("default despite other values") << 0 << 1 << 10.0 << 9.5 << 6.0 << 5.5 << 8.0 << 8.0 << 0;
    QTest::newRow("unknown source counts as sea trial") << 7 << 1 << 10.0 << 9.5 << 6.0 << 5.5 << 10.0 << 9.5 << 1;
}

void tst_calibrationsetup::sourceRule()
{
    QFETCH(int, source);
    QFETCH(int, grade);
    QFETCH(double, stReal);
    QFETCH(double, stMeas);
    QFETCH(double, manReal);
    QFETCH(double, manMeas);
    QFETCH(double, real);
    QFETCH(double, measured);
    QFETCH(int, active);
    // The values are written while the source is still 0, and the spies are created after that, so
    // the counts below belong to the change of source alone.
    SpeedCalibrationPoint *p = point(2);
    p->setStRealStw(stReal);
    p->setStMeasStw(stMeas);
    p->setStResultStatus(grade);
    p->setManRealStw(manReal);
    p->setManMeasStw(manMeas);

    QSignalSpy realSpy(p, &SpeedCalibrationPoint::RealStwChanged);
    QSignalSpy measSpy(p, &SpeedCalibrationPoint::MeasStwChanged);
    p->setPointSource(source);
    QCOMPARE(p->getRealStw(), real);
    QCOMPARE(p->getMeasStw(), measured);
    QCOMPARE(p->activeSource(), active);
    // The chosen source is kept as written even when another one is in effect; 7 stays 7 while
    // source 1 is active.
    QCOMPARE(p->getPointSource(), source);
    // One signal is expected in every row, including those where the pair stays at 8.0.
    QCOMPARE(realSpy.count(), 1);
    QCOMPARE(realSpy.at(0).at(0).toDouble(), real);
    QCOMPARE(measSpy.count(), 1);
    QCOMPARE(measSpy.at(0).at(0).toDouble(), measured);
}

void tst_calibrationsetup::defaultPairFollowsWhileDefaultIsActive()
{
    SpeedCalibrationPoint *p = point(1);
    // The sea trial is chosen but has grade 0, so the default pair is in effect and a change to it
    // shows at once.
    p->setPointSource(1);
    QCOMPARE(p->activeSource(), 0);
    QCOMPARE(p->getRealStw(), 3.0);
    p->setDefRealStw(5.0);
    QCOMPARE(p->getRealStw(), 5.0);

    // Once the sea trial is usable, its grade switches the point over, and the
    // defaults no longer show.
    p->setStRealStw(10.0);
    p->setStMeasStw(9.5);
    // Both sea trial values are usable by now, but the grade is still 0.
    QCOMPARE(p->activeSource(), 0);
    QSignalSpy offsetSpy(p, &SpeedCalibrationPoint::StMeasOffsetDegChanged);
    p->setStResultStatus(1);
    QCOMPARE(offsetSpy.count(), 1);
    QCOMPARE(p->activeSource(), 1);
    QCOMPARE(p->getRealStw(), 10.0);
    // This is stored without touching the value in effect, which now comes from the sea trial.
    p->setDefMeasStw(7.0);
    QCOMPARE(p->getMeasStw(), 9.5);
}

void tst_calibrationsetup::valuesOfAnInactiveSourceOnlyStore()
{
    SpeedCalibrationPoint *p = point(4);
    p->setManRealStw(6.0);
    p->setManMeasStw(5.5);
    p->setPointSource(2);
    QCOMPARE(p->activeSource(), 2);

    QSignalSpy realSpy(p, &SpeedCalibrationPoint::RealStwChanged);
    QSignalSpy stSpy(p, &SpeedCalibrationPoint::StRealStwChanged);
    // The manual pair is active, so the sea trial value reports its own change but must leave the
    // value in effect alone and send no signal for it.
    p->setStRealStw(12.0);
    p->setStResultStatus(1);
    QCOMPARE(stSpy.count(), 1);
    QCOMPARE(realSpy.count(), 0);
    QCOMPARE(p->getRealStw(), 6.0);
    QCOMPARE(p->getMeasStw(), 5.5);

    // A manual value that is no longer usable falls back to the default pair.
    p->setManMeasStw(0.0);
    QCOMPARE(p->activeSource(), 0);
    QCOMPARE(p->getRealStw(), 18.0);
    QCOMPARE(p->getMeasStw(), 18.0);
}

void tst_calibrationsetup::directWriteLastsUntilTheRuleRuns()
{
    SpeedCalibrationPoint *p = point(5);
    // Overwrites the value in effect without changing any of the pairs behind it. Setting the
    // offset does not run the rule, so 1.5 remains; setting the source does, even though it was 0
    // already, and brings back 23.0.
    p->setRealStw(1.5);
    QCOMPARE(p->getRealStw(), 1.5);
    p->setOffsetDeg(2.0);
    QCOMPARE(p->getRealStw(), 1.5);
    p->setPointSource(0);
    QCOMPARE(p->getRealStw(), 23.0);
}

void tst_calibrationsetup::fileRestoresTheChosenSource()
{
    SpeedCalibrationPoint *p = point(3);
    p->setManRealStw(6.0);
    p->setManMeasStw(5.5);
    p->setPointSource(2);
    p->saveToFile();

    // Reading the file runs the setters in property order, the source last.
    CalibrationSetup restored(nullptr, QStringLiteral("CalibrationSetup"));
    // With the defaults loaded first, source 0 is in effect, so finding source 2 afterwards shows
    // that it came from the file.
    restored.setDefaultValuesFromClassInfo_RecursivelyForAllChildren({});
    restored.readAllFromFiles({});
    const SpeedCalibrationPoint *again = restored.getSpeedCalibSetup()->getSpeedCalibPoint3();
    QCOMPARE(again->activeSource(), 2);
    QCOMPARE(again->getRealStw(), 6.0);
    QCOMPARE(again->getMeasStw(), 5.5);
    QCOMPARE(again->getDefRealStw(), 13.0);
}

void tst_calibrationsetup::historyPadsToAHundredValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<float>>("lastValues");
    QTest::addColumn<int>("count");
    // 99 separators divide the text into a hundred entries, the last of them empty, and an empty
    // entry reads as -1.
    QTest::newRow("empty") << "" << QStringLiteral("-1<").repeated(99) << QList<float>{-1.0f} << 100;
    // Three entries are topped up with 97 to make a hundred. The "x" stays in the text as written
    // but reads as -1.
    QTest::newRow("three values") << "12.5<x<-3" << QStringLiteral("-1<").repeated(97) + QStringLiteral("12.5<x<-3")
                                  << QList<float>{12.5f, -1.0f, -3.0f} << 100;
    const QString longText = QStringLiteral("1<").repeated(120) + QStringLiteral("2");
    // 120 entries plus the last one make 121; padding adds nothing and setValues() does not
    // shorten the text.
    QTest::newRow("more than a hundred kept whole") << longText << longText << QList<float>{1.0f, 2.0f} << 121;
}

void tst_calibrationsetup::historyPadsToAHundredValues()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QList<float>, lastValues);
    QFETCH(int, count);
    TemperatureHistory *history = m_calibration->getTempHistory();
    QSignalSpy spy(history, &TemperatureHistory::ValuesChanged);
    history->setValues(text);
    QCOMPARE(history->getValues(), stored);
    const QList<float> values = history->valueList();
    QCOMPARE(values.size(), count);
    QCOMPARE(values.mid(values.size() - lastValues.size()), lastValues);
    QCOMPARE(spy.count(), 1);
    // The signal carries the padded text, not the one passed in.
    QCOMPARE(spy.at(0).at(0).toString(), stored);
}

void tst_calibrationsetup::sameHistoryTextChangesNothing()
{
    TemperatureHistory *history = m_calibration->getTempHistory();
    QSignalSpy spy(history, &TemperatureHistory::ValuesChanged);
    history->setValues(history->getValues());
    QCOMPARE(spy.count(), 0);
    // "NA" is stored padded, so the same "NA" again is a new text.
    history->setValues(QStringLiteral("NA"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(history->getValues(), QStringLiteral("-1<").repeated(99) + QStringLiteral("NA"));
}

void tst_calibrationsetup::addedValueDropsTheOldestAndIsSentAndSaved()
{
    TemperatureHistory *history = m_calibration->getTempHistory();
    // The 0.5 marks the oldest entry, so its absence afterwards shows that entries are dropped
    // from the front.
    history->setValues(QStringLiteral("0.5<") + QStringLiteral("-1<").repeated(98) + QStringLiteral("NA"));
    // The emitter belongs to the class and not to one object, so the spy is created just before
    // the call it is meant to watch.
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    QSignalSpy changed(history, &TemperatureHistory::ValuesChanged);

    history->addValue(12.34f);
    const QString expected = QStringLiteral("-1<").repeated(97) + QStringLiteral("NA<12.3");
    QCOMPARE(history->getValues(), expected);
    const QList<float> values = history->valueList();
    QCOMPARE(values.size(), 99);
    // The text holds one decimal, 12.3, while the list keeps the number as it was given.
    QCOMPARE(values.last(), 12.34f);
    QCOMPARE(values.first(), -1.0f);
    QCOMPARE(changed.count(), 1);

    QCOMPARE(sent.count(), 1);
    const QString text = sent.at(0).at(0).toString();
    QVERIFY2(text.contains(QStringLiteral("SingleProperty")) && text.contains(QStringLiteral("TempHistory"))
                 && text.contains(QStringLiteral("Values")) && text.contains(QStringLiteral("NA<12.3")),
             qPrintable(text));

    // The file name is built from the object name, and the new value must be in it without a
    // separate call to save.
    QFile file(history->getDirectory() + QStringLiteral("JB_TempHistory.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("NA<12.3")));
}

void tst_calibrationsetup::addedValueOnAnEmptyHistory()
{
    // This history is built without loading defaults, so there is no padding and the added value
    // is the only one in the list.
    TemperatureHistory history(nullptr, QStringLiteral("TempHistory"));
    history.addValue(5.0f);
    QCOMPARE(history.getValues(), QStringLiteral("<5.0"));
    QCOMPARE(history.valueList(), QList<float>{5.0f});
}

void tst_calibrationsetup::placeholderNameIsRefused()
{
    bool refused = false;
    try {
        TemperatureHistory history;
    } catch (const char *) {
        refused = true;
    }
    QVERIFY(refused);
}

QTEST_GUILESS_MAIN(tst_calibrationsetup)
#include "tst_calibrationsetup.moc"
