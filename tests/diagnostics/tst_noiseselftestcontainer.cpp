/*
 * Checks how the noise self-test container condenses the low and high frequency results of channel
 * 1 into one text of rating and test time. The largest of the four averages decides which result
 * is described and how it rates; channel 2 results have no part in it. The summary is refreshed
 * only when updateNoiseResultCH1() is called, so the tests fill in the results first and call it
 * afterwards. Further tests cover month names under a German locale and the files written for the
 * results.
 */
#include "diagnostics/noiseselftestcontainer.h"
#include "support/testworkdir.h"

#include <QtTest>

class tst_noiseselftestcontainer : public QObject
{
    Q_OBJECT

private slots:
    void freshContainerRatesGood();
    void channelOneSummary_data();
    void channelOneSummary();
    void monthNamesAreEnglishInAnyLocale();
    void channelTwoResultsLeaveTheSummaries();
    void onlyTheResultsHaveFiles();

private:
    // Settings objects make their directory when built: never in the source tree.
    TestWorkDir m_workDir;
};

void tst_noiseselftestcontainer::freshContainerRatesGood()
{
    NoiseSelfTestContainer container(nullptr, QStringLiteral("NoiseSelfTest"));
    // Without loaded defaults the summary is a rating and a space with no date, and it already
    // counts as valid.
    QCOMPARE(container.getNoiseResultCH1(), QStringLiteral("Good "));
    QVERIFY(container.isPropertyValid(QStringLiteral("NoiseResultCH1")));
}

// The rows fix the limits on the largest average: below 20 is Good, from 20 Poor, from 40 Bad. The
// summary also takes its date from the result that holds this average.
void tst_noiseselftestcontainer::channelOneSummary_data()
{
    QTest::addColumn<QString>("lowTime");
    QTest::addColumn<double>("lowExternal");
    QTest::addColumn<double>("lowInternal");
    QTest::addColumn<QString>("highTime");
    QTest::addColumn<double>("highExternal");
    QTest::addColumn<double>("highInternal");
    QTest::addColumn<QString>("summary");

    const QString notTested = QStringLiteral("Not_Tested");
    const QString march = QStringLiteral("21_Mar_05_(14:22:10)");
    // Two-digit years belong to the 2000s, so 99 has to come out as 2099, not 1999.
    const QString december = QStringLiteral("99_Dec_31_(23:59:59)");
    QTest::newRow("nothing tested") << notTested << 0.0 << 0.0 << notTested << 0.0 << 0.0 << QStringLiteral("-/- ");
    QTest::newRow("low tested, good") << march << 12.5 << 8.0 << notTested << 0.0 << 0.0
                                      << QStringLiteral("Good 05.Mar.2021 14:22:10");
    QTest::newRow("19.99 good") << march << 19.99 << 0.0 << notTested << 0.0 << 0.0
                                << QStringLiteral("Good 05.Mar.2021 14:22:10");
    QTest::newRow("20.0 poor") << march << 20.0 << 0.0 << notTested << 0.0 << 0.0
                               << QStringLiteral("Poor 05.Mar.2021 14:22:10");
    // The internal average counts just like the external one: here it alone reaches 40.
    QTest::newRow("40.0 bad") << march << 0.0 << 40.0 << notTested << 0.0 << 0.0
                              << QStringLiteral("Bad 05.Mar.2021 14:22:10");
    // Both results reach 30.0. The low frequency one keeps its place, so the March time is shown
    // and not the December one.
    QTest::newRow("tie keeps low") << march << 30.0 << 0.0 << december << 30.0 << 0.0
                                   << QStringLiteral("Poor 05.Mar.2021 14:22:10");
    // The averages are 10, 0, 0 and 45. The 45 belongs to the high frequency result, which
    // supplies both the Bad and the December time.
    QTest::newRow("high holds the largest") << march << 10.0 << 0.0 << december << 0.0 << 45.0
                                            << QStringLiteral("Bad 31.Dec.2099 23:59:59");
    // The untested result holds the largest average, 25, and is still the one chosen. The summary
    // then says untested although the low frequency was tested.
    QTest::newRow("largest untested") << march << 10.0 << 0.0 << notTested << 25.0 << 0.0
                                      << QStringLiteral("-/- ");
    // A time that cannot be parsed drops the date but keeps the rating and its trailing space.
    QTest::newRow("unreadable time") << QStringLiteral("yesterday") << 5.0 << 0.0 << notTested << 0.0 << 0.0
                                     << QStringLiteral("Good ");
    // Comparisons with NaN are false, so the 3.0 beside it decides the rating.
    QTest::newRow("not a number never wins") << march << qQNaN() << 3.0 << notTested << 0.0 << 0.0
                                             << QStringLiteral("Good 05.Mar.2021 14:22:10");
}

void tst_noiseselftestcontainer::channelOneSummary()
{
    QFETCH(QString, lowTime);
    QFETCH(double, lowExternal);
    QFETCH(double, lowInternal);
    QFETCH(QString, highTime);
    QFETCH(double, highExternal);
    QFETCH(double, highInternal);
    QFETCH(QString, summary);
    NoiseSelfTestContainer container(nullptr, QStringLiteral("NoiseSelfTest"));
    container.setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
    NoiseSelfTestResults *low = container.getNoiseTestResultsCh1FreqLow();
    NoiseSelfTestResults *high = container.getNoiseTestResultsCh1FreqHigh();
    low->setTestDateTime(lowTime);
    low->setExternalNoiseAvg(lowExternal);
    low->setInternalNoiseAvg(lowInternal);
    high->setTestDateTime(highTime);
    high->setExternalNoiseAvg(highExternal);
    high->setInternalNoiseAvg(highInternal);
    // Cleared so that the check at the end shows that the update itself makes the property valid
    // again.
    container.setPropertyValid(QStringLiteral("NoiseResultCH1"), false);
    QSignalSpy spy(&container, &NoiseSelfTestContainer::NoiseResultCH1Changed);

    // The second call yields the same text but must still emit the signal, which gives the count
    // of 2.
    container.updateNoiseResultCH1();
    container.updateNoiseResultCH1();

    QCOMPARE(container.getNoiseResultCH1(), summary);
    QCOMPARE(spy.count(), 2);
    QVERIFY(container.isPropertyValid(QStringLiteral("NoiseResultCH1")));
}

// The whole executable runs with a German system and default locale (see
// main), where "Mar" would read "März" and "Dec" "Dez".
void tst_noiseselftestcontainer::monthNamesAreEnglishInAnyLocale()
{
    // Whether the variables set in main() take effect depends on the host, so the test is skipped
    // there instead of failing.
    if (!QLocale::system().name().startsWith(QLatin1String("de")))
        QSKIP("the system locale could not be set to German");
    // Confirms that the default locale would really give a German name. Without this the final
    // comparison could pass without proving anything.
    QCOMPARE(QLocale().monthName(3, QLocale::ShortFormat), QStringLiteral("März"));
    NoiseSelfTestContainer container(nullptr, QStringLiteral("NoiseSelfTest"));
    container.getNoiseTestResultsCh1FreqHigh()->setTestDateTime(QStringLiteral("99_Dec_31_(23:59:59)"));
    container.getNoiseTestResultsCh1FreqHigh()->setExternalNoiseAvg(12.5);
    container.updateNoiseResultCH1();
    QCOMPARE(container.getNoiseResultCH1(), QStringLiteral("Good 31.Dec.2099 23:59:59"));
}

void tst_noiseselftestcontainer::channelTwoResultsLeaveTheSummaries()
{
    NoiseSelfTestContainer container(nullptr, QStringLiteral("NoiseSelfTest"));
    // A marker text: it must survive the update of the other channel's summary.
    container.setNoiseResultCH2(QStringLiteral("Not_Tested"));
    NoiseSelfTestResults *ch2 = container.getNoiseTestResultsCh2FreqHigh();
    ch2->setTestDateTime(QStringLiteral("21_Mar_05_(14:22:10)"));
    // 55.0 would rate Bad if channel 2 were counted, yet the channel 1 summary stays Good.
    ch2->setExternalNoiseAvg(55.0);
    container.updateNoiseResultCH1();
    QCOMPARE(container.getNoiseResultCH1(), QStringLiteral("Good "));
    QCOMPARE(container.getNoiseResultCH2(), QStringLiteral("Not_Tested"));
}

void tst_noiseselftestcontainer::onlyTheResultsHaveFiles()
{
    TestWorkDir dir;
    NoiseSelfTestContainer container(nullptr, QStringLiteral("NoiseSelfTest"));
    container.setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
    container.getNoiseTestResultsCh2FreqLow()->setInternalNoiseMax(3.25);
    container.writeAllToFiles();
    QStringList files = QDir(container.getDirectory()).entryList(QDir::Files);
    files.sort();
    // The exact list also shows that the container writes no file for itself, only one for each of
    // its four results.
    QCOMPARE(files, QStringList({"JB_NoiseTestResultsCh1FreqHigh.txt", "JB_NoiseTestResultsCh1FreqLow.txt",
                                 "JB_NoiseTestResultsCh2FreqHigh.txt", "JB_NoiseTestResultsCh2FreqLow.txt"}));

    NoiseSelfTestContainer loaded(nullptr, QStringLiteral("NoiseSelfTest"));
    loaded.readAllFromFiles(SerializableClass::ExclusionMap());
    QCOMPARE(loaded.getNoiseTestResultsCh2FreqLow()->getInternalNoiseMax(), 3.25);
    // A result left untouched comes back with its defaults, here Not_Tested and status 1.
    QCOMPARE(loaded.getNoiseTestResultsCh1FreqLow()->getTestDateTime(), QStringLiteral("Not_Tested"));
    QCOMPARE(loaded.getNoiseTestResultsCh1FreqLow()->getTestStatus(), 1);
}

int main(int argc, char *argv[])
{
    // Qt reads these variables for the system locale on Unix, so they have to be set before the
    // application object and the first locale query.
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANG", "de_DE.UTF-8");
    // The default locale used by QLocale() is separate from the system locale, so both are
    // switched to German.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCoreApplication app(argc, argv);
    tst_noiseselftestcontainer test;
    // A hand-written main() has to do this step itself; the QTEST_MAIN macros include it for
    // finding test data.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_noiseselftestcontainer.moc"
