/*
 * Checks BeepGenerator by driving its segment timer by hand instead of waiting for real time. Most
 * cases load a segment list, start the generator, fire the timer a set number of times and compare
 * the recorded signals with an expected list. The spies are attached at the point from which
 * emissions should count, so their position in a case matters. The last case is different: there
 * the generator runs in a second thread with real queued calls, and its signals are collected back
 * in the test thread.
 */
#include "app/beepgenerator.h"
#include "support/busydeadline.h"
#include "support/timerdriver.h"

#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

class tst_beepgenerator : public QObject
{
    Q_OBJECT
private slots:
    void patternPlaysItsSegments_data();
    void patternPlaysItsSegments();
    void finishedPatternPlaysAgain();
    void startWhilePlaying_data();
    void startWhilePlaying();
    void emptyListStaysIdle();
    void stopMidSegmentSwitchesOffAtOnce();
    void stopWhenIdleEmitsNothing();
    void callsFromAnotherThreadRunInTheBeepThread();
};

namespace {

// Relies on the timer being a child object of the generator. findChild returns null when there is
// none, and the cases use the result without a check of their own.
QTimer *segmentTimer(BeepGenerator &generator)
{
    return generator.findChild<QTimer *>();
}

// A spy keeps one argument list per emission, so the first argument of each entry gives the on and
// off states in the order they were emitted.
QList<bool> states(const QSignalSpy &spy)
{
    QList<bool> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).toBool());
    return out;
}

// Same flattening for start_timer, whose first argument is the segment length. The result has one
// entry per timer start, not per timeout.
QList<int> durations(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out.append(args.at(0).toInt());
    return out;
}

} // namespace

// The start itself emits the first on state, so there is one more state than timeouts: 6 timeouts
// give 7 states, 3 give 4. A repeating pattern also starts a seventh timer, while the third
// timeout of the warning only switches off and leaves three timer starts.
void tst_beepgenerator::patternPlaysItsSegments_data()
{
    QTest::addColumn<QList<int>>("segments");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<int>("timeouts");
    QTest::addColumn<QList<bool>>("expectedStates");
    QTest::addColumn<QList<int>>("expectedTimers");
    QTest::addColumn<bool>("runningAfter");

    // The sixth timeout ends the alarm pattern and starts it over, on again.
    QTest::newRow("alarm repeats") << QList<int>{400, 400, 400, 400, 400, 8000} << true << 6
                                   << QList<bool>{true, false, true, false, true, false, true}
                                   << QList<int>{400, 400, 400, 400, 400, 8000, 400} << true;
    QTest::newRow("warning ends off") << QList<int>{500, 500, 500} << false << 3
                                      << QList<bool>{true, false, true, false} << QList<int>{500, 500, 500}
                                      << false;
}

void tst_beepgenerator::patternPlaysItsSegments()
{
    QFETCH(QList<int>, segments);
    QFETCH(bool, repeat);
    QFETCH(int, timeouts);
    QFETCH(QList<bool>, expectedStates);
    QFETCH(QList<int>, expectedTimers);
    QFETCH(bool, runningAfter);

    BeepGenerator generator;
    // Both spies must exist before the start, because the first on state and the first timer start
    // come from that call.
    QSignalSpy stateSpy(&generator, &BeepGenerator::beepStateChanged);
    QSignalSpy timerSpy(&generator, &BeepGenerator::start_timer);
    generator.setBeepSegments(segments);
    generator.setRepeat(repeat);
    generator.startBeepFuction(true);
    QVERIFY(generator.isRunning());

    for (int i = 0; i < timeouts; ++i) {
        QVERIFY2(TimerDriver::fire(segmentTimer(generator)), qPrintable(QStringLiteral("timeout %1").arg(i + 1)));
        // The length announced by the signal and the interval set on the timer must agree after
        // each timeout. When the last warning segment ends no timer is started, so both sides
        // still hold 500.
        QCOMPARE(segmentTimer(generator)->interval(), timerSpy.last().at(0).toInt());
    }

    QCOMPARE(states(stateSpy), expectedStates);
    QCOMPARE(durations(timerSpy), expectedTimers);
    QCOMPARE(generator.isRunning(), runningAfter);
    QCOMPARE(segmentTimer(generator)->isActive(), runningAfter);
}

void tst_beepgenerator::finishedPatternPlaysAgain()
{
    BeepGenerator generator;
    // Repeat is not set here, so the case depends on a new generator playing its list once.
    generator.setBeepSegments({500, 500, 500});
    generator.startBeepFuction(true);
    TimerDriver::fire(segmentTimer(generator), 3);
    QVERIFY(!generator.isRunning());

    // Created after the first run, so it holds only what the second start emits. The segments are
    // not set again: a finished generator must still have its list and begin at the first segment.
    QSignalSpy stateSpy(&generator, &BeepGenerator::beepStateChanged);
    generator.startBeepFuction(true);
    QCOMPARE(states(stateSpy), QList<bool>{true});
    QVERIFY(generator.isRunning());
    QVERIFY(segmentTimer(generator)->isActive());
}

// Both rows start while the alarm list is in its first off segment. Setting the same list must
// leave that segment undisturbed, with no signal at all. A different list must begin at once with
// an on state and its own first length, 500.
void tst_beepgenerator::startWhilePlaying_data()
{
    QTest::addColumn<QList<int>>("secondList");
    QTest::addColumn<QList<bool>>("expectedStates");
    QTest::addColumn<QList<int>>("expectedTimers");

    QTest::newRow("same list goes on") << QList<int>{400, 400, 400, 400, 400, 8000} << QList<bool>{}
                                       << QList<int>{};
    QTest::newRow("new list restarts") << QList<int>{500, 500, 500} << QList<bool>{true} << QList<int>{500};
}

void tst_beepgenerator::startWhilePlaying()
{
    QFETCH(QList<int>, secondList);
    QFETCH(QList<bool>, expectedStates);
    QFETCH(QList<int>, expectedTimers);

    BeepGenerator generator;
    generator.setBeepSegments({400, 400, 400, 400, 400, 8000});
    generator.setRepeat(true);
    generator.startBeepFuction(true);
    TimerDriver::fire(segmentTimer(generator), 1); // now in the first off segment

    // Attached after the first timeout, so the on, the off and the two timer starts of the first
    // run do not count.
    QSignalSpy stateSpy(&generator, &BeepGenerator::beepStateChanged);
    QSignalSpy timerSpy(&generator, &BeepGenerator::start_timer);
    generator.setBeepSegments(secondList);
    generator.startBeepFuction(true);

    QCOMPARE(states(stateSpy), expectedStates);
    QCOMPARE(durations(timerSpy), expectedTimers);
    QVERIFY(generator.isRunning());
}

void tst_beepgenerator::emptyListStaysIdle()
{
    BeepGenerator generator;
    QSignalSpy stateSpy(&generator, &BeepGenerator::beepStateChanged);
    QSignalSpy segmentSpy(&generator, &BeepGenerator::beepSegmentChanged);
    generator.setBeepSegments({});
    generator.startBeepFuction(true);

    QVERIFY(!generator.isRunning());
    QVERIFY(!segmentTimer(generator)->isActive());
    QVERIFY(stateSpy.isEmpty());
    // The list is still announced exactly once across the set and start calls, although there is
    // nothing to play.
    QCOMPARE(segmentSpy.count(), 1);
}

void tst_beepgenerator::stopMidSegmentSwitchesOffAtOnce()
{
    BeepGenerator generator;
    generator.setBeepSegments({400, 400, 400, 400, 400, 8000});
    generator.setRepeat(true);
    generator.startBeepFuction(true);
    TimerDriver::fire(segmentTimer(generator), 2); // on again, mid-segment

    QSignalSpy stateSpy(&generator, &BeepGenerator::beepStateChanged);
    // Passing false does not switch anything off by itself; the beep stays on until
    // stopBeepFuction, which then emits the single off state.
    generator.startBeepFuction(false);
    QVERIFY(stateSpy.isEmpty());
    generator.stopBeepFuction();

    QCOMPARE(states(stateSpy), QList<bool>{false});
    QVERIFY(!generator.isRunning());
    QVERIFY(!segmentTimer(generator)->isActive());
}

// Both ways of stopping must stay silent when nothing plays, so listeners get no off state without
// an on before it.
void tst_beepgenerator::stopWhenIdleEmitsNothing()
{
    BeepGenerator generator;
    QSignalSpy stateSpy(&generator, &BeepGenerator::beepStateChanged);
    QSignalSpy stopSpy(&generator, &BeepGenerator::stop_timer);
    generator.stopBeepFuction();
    generator.stopBeep();
    QVERIFY(stateSpy.isEmpty());
    QVERIFY(stopSpy.isEmpty());
}

void tst_beepgenerator::callsFromAnotherThreadRunInTheBeepThread()
{
    QThread beepThread;
    // Created on the heap without a parent, because Qt refuses to move an object that has one, and
    // because it is deleted later in its own thread.
    auto *generator = new BeepGenerator;
    generator->moveToThread(&beepThread);
    beepThread.start();

    // Recorded through queued connections into this thread, so the lists are
    // only ever touched here.
    QList<bool> states;
    QList<QList<int>> lists;
    connect(generator, &BeepGenerator::beepStateChanged, this, [&](bool on) { states.append(on); });
    connect(generator, &BeepGenerator::beepSegmentChanged, this, [&](const QList<int> &l) { lists.append(l); });
    // A timer belongs to its thread, so its state is read there. The blocking call keeps the
    // captured local alive until the answer is written, and would deadlock if it were used from
    // the beep thread itself.
    auto timerActive = [&] {
        bool active = false;
        QMetaObject::invokeMethod(
            generator, [&] { active = segmentTimer(*generator)->isActive(); }, Qt::BlockingQueuedConnection);
        return active;
    };

    // Segments far longer than the test, so only the calls move the state.
    generator->setBeepSegments({60000, 60000});
    generator->setRepeat(true);
    generator->startBeepFuction(true);
    QTRY_COMPARE_WITH_TIMEOUT(states, QList<bool>{true}, BusyDeadlineMs);
    // The list is announced before the beep goes on, and queued events to one receiver keep their
    // order, so once the on state has arrived this needs no wait.
    QCOMPARE(lists, (QList<QList<int>>{{60000, 60000}}));
    QVERIFY(generator->isRunning());
    QVERIFY(timerActive());

    generator->stopBeep();
    QTRY_COMPARE_WITH_TIMEOUT(states, (QList<bool>{true, false}), BusyDeadlineMs);
    QVERIFY(!generator->isRunning());
    QVERIFY(!timerActive());

    // The same list starts again after a stop.
    generator->startBeepFuction(true);
    QTRY_COMPARE_WITH_TIMEOUT(states, (QList<bool>{true, false, true}), BusyDeadlineMs);
    generator->startBeepFuction(false);
    generator->stopBeepFuction();
    QTRY_COMPARE_WITH_TIMEOUT(states, (QList<bool>{true, false, true, false}), BusyDeadlineMs);
    QVERIFY(!timerActive());

    // Posted before quit: a pending deferred delete is carried out at the latest when the thread
    // finishes, so the generator is destroyed in the thread it lives in.
    generator->deleteLater();
    beepThread.quit();
    // The thread must have ended before beepThread goes out of scope, since destroying a running
    // QThread aborts the program.
    QVERIFY(beepThread.wait(5000));
}

QTEST_GUILESS_MAIN(tst_beepgenerator)
#include "tst_beepgenerator.moc"
