/*
 * Checks that SIGTERM and SIGINT come out as the received signal of TerminationSignals once the
 * event loop runs, one run per signal, and that the handler installed before is back when the
 * object is gone.
 */
#include "app/terminationsignals.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>

// A stop asked for by signal reaches the event loop instead of ending the
// process where it stands.
class tst_terminationsignals : public QObject
{
    Q_OBJECT

private slots:
    void signalReachesTheEventLoop_data();
    void signalReachesTheEventLoop();
};

void tst_terminationsignals::signalReachesTheEventLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<QString>("name");

    QTest::newRow("SIGTERM, as the system stops a service") << int(SIGTERM) << QStringLiteral("SIGTERM");
    QTest::newRow("SIGINT, as Ctrl+C on a console") << int(SIGINT) << QStringLiteral("SIGINT");
}

void tst_terminationsignals::signalReachesTheEventLoop()
{
    QFETCH(int, signalNumber);
    QFETCH(QString, name);

    struct sigaction before;
    // A null new action only reads the current one.
    QCOMPARE(::sigaction(signalNumber, nullptr, &before), 0);
    {
        TerminationSignals termination;
        QVERIFY(termination.isInstalled());
        QSignalSpy spy(&termination, &TerminationSignals::received);
        // Twice, as an impatient operator does: each arrives.
        QCOMPARE(::raise(signalNumber), 0);
        QCOMPARE(::raise(signalNumber), 0);
        // Nothing arrives inside raise itself; QTRY_COMPARE runs the event loop, and the two
        // signals come then.
        QVERIFY(spy.isEmpty());
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0).at(0).toInt(), signalNumber);
        QCOMPARE(TerminationSignals::signalName(signalNumber), name);
    }
    // Past the inner scope, whose end destroyed the object.
    struct sigaction after;
    QCOMPARE(::sigaction(signalNumber, nullptr, &after), 0);
    QVERIFY(after.sa_handler == before.sa_handler);
}

QTEST_GUILESS_MAIN(tst_terminationsignals)
#include "tst_terminationsignals.moc"
