/*
 * Runs small system programs and compares what the runner reports with what they are known to do:
 * started or not, out of time or not, exit code and output. One kind of call hands its result
 * straight back, while another returns a ticket and delivers the result through a signal that
 * carries the same ticket. The last test swaps the shared runner for a recording one and checks
 * that the real one comes back.
 */
#include "app/commandrunner.h"
#include "support/recordingcommandrunner.h"

#include <QSignalSpy>
#include <QtTest>

class tst_commandrunner : public QObject
{
    Q_OBJECT
private slots:
    void argumentsReachTheProgramUntouched_data();
    void argumentsReachTheProgramUntouched();
    void timeOutKillsTheProgram();
    void missingProgramIsNotStarted();
    void startReportsThroughFinished_data();
    void startReportsThroughFinished();
    void detachedStartTellsWhetherItStarted();
    void standInRecordsAndReplacesTheRunner();
};

void tst_commandrunner::argumentsReachTheProgramUntouched_data()
{
    QTest::addColumn<QString>("argument");
    // A shell would split, expand or reject these texts, so getting one back unchanged shows that
    // no shell stands in between.
    QTest::newRow("blank and semicolon") << QStringLiteral("a b;c");
    QTest::newRow("shell expansion") << QStringLiteral("$(echo x) `id` *");
    QTest::newRow("quotes") << QStringLiteral("'\"");
}

void tst_commandrunner::argumentsReachTheProgramUntouched()
{
    QFETCH(QString, argument);
    CommandRunner runner;
    // With %s as the format, printf prints the argument as it is and adds no newline, so the
    // output can be compared exactly.
    const CommandResult result = runner.run(QStringLiteral("printf"), {QStringLiteral("%s"), argument}, 5000);
    QVERIFY(result.started);
    QVERIFY(!result.timedOut);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(QString::fromUtf8(result.output), argument);
}

void tst_commandrunner::timeOutKillsTheProgram()
{
    CommandRunner runner;
    const CommandResult result = runner.run(QStringLiteral("sleep"), {QStringLiteral("5")}, 100);
    QVERIFY(result.started);
    QVERIFY(result.timedOut);
    QCOMPARE(result.exitCode, -1);
}

void tst_commandrunner::missingProgramIsNotStarted()
{
    CommandRunner runner;
    const CommandResult result = runner.run(QStringLiteral("no-such-program-here"), {}, 1000);
    QVERIFY(!result.started);
    QVERIFY(!result.timedOut);
}

void tst_commandrunner::startReportsThroughFinished_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("timedOut");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    // The script prints before it exits with 3, so output must survive a nonzero exit code; x
    // merely fills $0.
    QTest::newRow("exit code and output")
        << "sh" << QStringList{"-c", "printf out; exit 3", "x"} << 5000 << true << false << 3 << QByteArray("out");
    QTest::newRow("timed out") << "sleep" << QStringList{"5"} << 100 << true << true << -1 << QByteArray();
    // The exit code is -1 just as after a time-out; started and timedOut tell the two cases apart.
    QTest::newRow("missing") << "no-such-program-here" << QStringList{} << 1000 << false << false << -1
                             << QByteArray();
}

void tst_commandrunner::startReportsThroughFinished()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, timeoutMs);
    CommandRunner runner;
    // Connected before the start, so a signal sent during the call itself is counted too.
    QSignalSpy spy(&runner, &CommandRunner::finished);
    const quint64 ticket = runner.start(program, arguments, timeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 10000);
    QCOMPARE(spy.at(0).at(0).value<quint64>(), ticket);
    const auto result = spy.at(0).at(1).value<CommandResult>();
    QTEST(result.started, "started");
    QTEST(result.timedOut, "timedOut");
    QTEST(result.exitCode, "exitCode");
    QTEST(result.output, "output");
    // Gives a second signal for the same run, say one for the time-out and one for the exit, time
    // to show up.
    QTest::qWait(50);
    QCOMPARE(spy.count(), 1);
}

void tst_commandrunner::detachedStartTellsWhetherItStarted()
{
    CommandRunner runner;
    QVERIFY(runner.startDetached(QStringLiteral("true"), {}));
    QVERIFY(!runner.startDetached(QStringLiteral("no-such-program-here"), {}));
}

void tst_commandrunner::standInRecordsAndReplacesTheRunner()
{
    CommandRunner *real = CommandRunner::instance();
    {
        // Takes over instance() while it lives; the end of the block gives the place back.
        RecordingCommandRunner standIn;
        QCOMPARE(CommandRunner::instance(), &standIn);
        QVERIFY(CommandRunner::instance()->run(QStringLiteral("reboot"), {}, 10).started);
        // From here a call reports failure but is still recorded, hence two calls below.
        standIn.fail = true;
        QVERIFY(!CommandRunner::instance()->startDetached(QStringLiteral("reboot"), {QStringLiteral("now")}));
        QCOMPARE(standIn.calls.size(), 2);
        QCOMPARE(standIn.calls.at(1).kind, RecordingCommandRunner::Call::Detached);
        QCOMPARE(standIn.calls.at(1).arguments, QStringList{QStringLiteral("now")});
    }
    QCOMPARE(CommandRunner::instance(), real);
}

QTEST_GUILESS_MAIN(tst_commandrunner)
#include "tst_commandrunner.moc"
