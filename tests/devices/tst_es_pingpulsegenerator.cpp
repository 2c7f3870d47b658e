/*
 * Checks how ping requests become a pulse: the state rises a lead time of 20 ms after the request
 * and falls 20 ms after the ping's end. The tests fire the generator's two timers by hand and
 * compare their intervals with the recorded state changes. A request that arrives while a pulse is
 * active either queues another pulse on the lead timer or stretches the running one, depending on
 * how much of it remains.
 */
#include "devices/es_pingpulsegenerator.h"
#include "support/timerdriver.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

struct Pulse
{
    Pulse()
        : timer(generator.findChild<QTimer *>(QStringLiteral("pulseTimer"))),
          leadTimer(generator.findChild<QTimer *>(QStringLiteral("leadTimer"))),
          states(&generator, &ES_pingPulseGenerator::pingPulseStateChanged)
    {
    }

    // Unpacks the bool of each recorded signal, so the list shows the rises and falls in order.
    QList<bool> seen() const
    {
        QList<bool> result;
        for (const QList<QVariant> &args : states)
            result << args.at(0).toBool();
        return result;
    }

    // Must stay declared before the timers and the spy: members are built in declaration order,
    // and their initialisers search or connect to this object.
    ES_pingPulseGenerator generator;
    QTimer *timer;
    QTimer *leadTimer;
    QSignalSpy states;
};

} // namespace

class tst_es_pingpulsegenerator : public QObject
{
    Q_OBJECT

private slots:
    void pulseRisesAfterLeadAndFallsAfterTail();
    void requestDuringPulseThatEndsSoonQueuesTheNext();
    void requestDuringLongerRemainderExtendsThePulse_data();
    void requestDuringLongerRemainderExtendsThePulse();
};

void tst_es_pingpulsegenerator::pulseRisesAfterLeadAndFallsAfterTail()
{
    Pulse p;
    QVERIFY(p.timer && p.leadTimer);
    QCOMPARE(p.generator.pulseLength(), 100);

    p.generator.pingRequestSent(5000);
    QVERIFY(p.seen().isEmpty());
    // The request alone changes no state; it only starts the 20 ms lead.
    QCOMPARE(p.timer->interval(), 20);
    QVERIFY(TimerDriver::fire(p.timer));
    QCOMPARE(p.seen(), QList<bool>{true});
    QVERIFY(p.generator.isPulseActive());
    // The ping length is in microseconds: 5000 gives 5 ms, and the 20 ms tail makes 25.
    QCOMPARE(p.timer->interval(), 25);
    QVERIFY(TimerDriver::fire(p.timer));
    QCOMPARE(p.seen(), (QList<bool>{true, false}));
    QVERIFY(!p.generator.isPulseActive());
    QVERIFY(!p.timer->isActive());
}

void tst_es_pingpulsegenerator::requestDuringPulseThatEndsSoonQueuesTheNext()
{
    Pulse p;
    p.generator.pingRequestSent(10000);
    QVERIFY(TimerDriver::fire(p.timer));
    // 30 ms left at most: the next pulse comes a lead time after this request.
    p.generator.pingRequestSent(50000);
    QCOMPARE(p.generator.pulseLength(), 50);
    QVERIFY(p.leadTimer->isActive());
    QCOMPARE(p.leadTimer->interval(), 20);
    QVERIFY(TimerDriver::fire(p.timer));
    QVERIFY(TimerDriver::fire(p.leadTimer));
    // The pulse timer ends the first pulse and the lead timer then raises the second, which runs
    // 50 + 20 = 70 ms.
    QCOMPARE(p.seen(), (QList<bool>{true, false, true}));
    QCOMPARE(p.timer->interval(), 70);
}

void tst_es_pingpulsegenerator::requestDuringLongerRemainderExtendsThePulse_data()
{
    QTest::addColumn<int>("pingLength");
    QTest::addColumn<int>("pulseLength");
    QTest::addColumn<int>("interval");

    // A 1000 ms pulse is active with 1020 ms on its timer.
    QTest::newRow("longer ping extends") << 2000000 << 2000 << 2040;
    // 500 ms would end before the running pulse does, so both length and interval stay.
    QTest::newRow("shorter ping changes nothing") << 500000 << 1000 << 1020;
}

void tst_es_pingpulsegenerator::requestDuringLongerRemainderExtendsThePulse()
{
    QFETCH(int, pingLength);
    QFETCH(int, pulseLength);
    QFETCH(int, interval);

    Pulse p;
    p.generator.pingRequestSent(1000000);
    QVERIFY(TimerDriver::fire(p.timer));
    QCOMPARE(p.timer->interval(), 1020);

    p.generator.pingRequestSent(pingLength);
    QCOMPARE(p.generator.pulseLength(), pulseLength);
    QCOMPARE(p.timer->interval(), interval);
    // Extending uses the pulse timer alone: no second lead starts and no second rise is signalled.
    QVERIFY(!p.leadTimer->isActive());
    QCOMPARE(p.seen(), QList<bool>{true});
}

QTEST_GUILESS_MAIN(tst_es_pingpulsegenerator)
#include "tst_es_pingpulsegenerator.moc"
