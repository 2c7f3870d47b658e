/*
 * Checks the serial loop test: it sends a fixed sentence on its sending ports twenty times, counts
 * what comes back on three ports and then judges each of them. Two timers drive it, one for the
 * sends and one for the judgement, and the tests fire both by hand. Received lines are fed in
 * directly, so no serial port is needed.
 */
#include "devices/looptest.h"
#include "support/timerdriver.h"

#include <QSignalSpy>
#include <QtTest>

// The line ending belongs to the sentence: a copy without it counts as received but not as
// matching.
const QString TestSentence = QStringLiteral("$PVRLTEST,0,1,2,3,4,5,6,7,8,9\r\n");

class tst_looptest : public QObject
{
    Q_OBJECT

private slots:
    void sendsTwentyTimesThenJudges();
    void passMark_data();
    void passMark();
    void secondRunOnlyAnnounces();
};

void tst_looptest::sendsTwentyTimesThenJudges()
{
    // The first three arguments are the ports that are judged, the list names those that send.
    LoopTest test(0, 1, 2, {0, 2});
    QSignalSpy sent(&test, &LoopTest::sendMessage);
    QSignalSpy finished(&test, &LoopTest::finishedTesting);
    QCOMPARE(LoopTest::testSentence(), TestSentence);
    QCOMPARE(test.sendTimer()->interval(), 200);

    test.runTest();
    QVERIFY(test.isTestRunning());
    // The first round goes out inside runTest, before the timer fires. With 19 more ticks that
    // makes 20 rounds on two ports, 40 messages.
    QCOMPARE(sent.count(), 2);
    QVERIFY(TimerDriver::fire(test.sendTimer(), 19));
    QCOMPARE(sent.count(), 40);
    // Each round sends on port 0 first and then on port 2.
    for (int i = 0; i < sent.count(); ++i)
        QCOMPARE(sent.at(i), (QVariantList{TestSentence, i % 2 == 0 ? 0 : 2}));
    QVERIFY(!test.evaluationTimer()->isActive());

    // The 21st tick sends nothing and schedules the judgement.
    QVERIFY(TimerDriver::fire(test.sendTimer()));
    QCOMPARE(sent.count(), 40);
    QVERIFY(!test.sendTimer()->isActive());
    QCOMPARE(test.evaluationTimer()->interval(), 500);
    QVERIFY(test.isTestRunning());
    // Sending is over, but the results count only once the evaluation timer has fired.
    QVERIFY(!test.areResultsValid());
    QVERIFY(TimerDriver::fire(test.evaluationTimer()));
    QCOMPARE(finished.count(), 1);
    QVERIFY(!test.isTestRunning());
    QVERIFY(test.areResultsValid());
}

void tst_looptest::passMark_data()
{
    QTest::addColumn<int>("returned");
    QTest::addColumn<int>("others");
    QTest::addColumn<bool>("passed");

    QTest::newRow("all 20 back") << 20 << 0 << true;
    // One lost sentence out of 20 is tolerated, two are not.
    QTest::newRow("19 back") << 19 << 0 << true;
    QTest::newRow("18 back") << 18 << 0 << false;
    QTest::newRow("18 back and other lines") << 18 << 5 << false;
    QTest::newRow("nothing back") << 0 << 3 << false;
}

void tst_looptest::passMark()
{
    QFETCH(int, returned);
    QFETCH(int, others);
    QFETCH(bool, passed);

    LoopTest test(0, 1, 2, {0, 2});
    test.runTest();
    // Ports 0 and 1 get the same number of sentences, so they share one verdict. Port 5 is not
    // part of the test and must not disturb the counts.
    for (int i = 0; i < returned; ++i) {
        test.messageReceived(TestSentence, 1);
        test.messageReceived(TestSentence, 0);
        test.messageReceived(TestSentence, 5);
    }
    // Each round adds two lines that do not match: a different sentence, and the right one without
    // its line ending. With 18 returned and 5 others, port 1 has received 28 lines but matched 18,
    // and fails.
    for (int i = 0; i < others; ++i) {
        test.messageReceived(QStringLiteral("$GPZDA,120000.00,01,01,2026,,*4A\r\n"), 1);
        test.messageReceived(TestSentence.trimmed(), 1);
    }
    // The third port hears every sentence.
    for (int i = 0; i < 20; ++i)
        test.messageReceived(TestSentence, 2);
    // Nineteen ticks send and the twentieth closes the sending, since runTest has already sent
    // once.
    QVERIFY(TimerDriver::fire(test.sendTimer(), 20));
    QVERIFY(TimerDriver::fire(test.evaluationTimer()));

    QCOMPARE(test.isPort1Ok(), passed);
    QCOMPARE(test.isPort2Ok(), passed);
    QVERIFY(test.isPort3Ok());
    QCOMPARE(test.receivedCount(1), returned + 2 * others);
    QCOMPARE(test.matchingCount(1), returned);
    QCOMPARE(test.matchingCount(2), 20);
}

void tst_looptest::secondRunOnlyAnnounces()
{
    LoopTest test(0, 1, 2, {0, 2});
    QSignalSpy announced(&test, &LoopTest::aboutToStartTest);
    QSignalSpy sent(&test, &LoopTest::sendMessage);
    test.runTest();
    QVERIFY(TimerDriver::fire(test.sendTimer(), 4));
    test.messageReceived(TestSentence, 0);

    // Starting again while a run is active emits the announcement but sends nothing and keeps the
    // counts: still 5 rounds on two ports, 10 messages.
    test.runTest();
    QCOMPARE(announced.count(), 2);
    QCOMPARE(sent.count(), 10);
    QCOMPARE(test.matchingCount(0), 1);
    // The first run goes on to its end: 15 more sends, then the judgement.
    QVERIFY(TimerDriver::fire(test.sendTimer(), 16));
    QCOMPARE(sent.count(), 40);
    QVERIFY(test.evaluationTimer()->isActive());

    // After the judgement a new run starts from zero.
    QVERIFY(TimerDriver::fire(test.evaluationTimer()));
    test.runTest();
    QCOMPARE(announced.count(), 3);
    QCOMPARE(test.matchingCount(0), 0);
    QCOMPARE(sent.count(), 42);
}

QTEST_GUILESS_MAIN(tst_looptest)
#include "tst_looptest.moc"
