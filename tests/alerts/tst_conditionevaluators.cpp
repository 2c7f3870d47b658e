/*
 * Checks how condition evaluators turn measured values, ticks and flags into raise, clear and
 * state signals. init() creates an alert type under a new name, and each test builds evaluators
 * for that name. Tests that look at the alert's state call SignalExtender::makeConnections() once
 * the evaluator exists, so that its signals reach the type; the others watch the evaluator with
 * signal spies alone. Evaluators keep their own state between calls, so the order of the values
 * fed in matters.
 */
#include "alerts/alertpriority.h"
#include "alerts/alertstate.h"
#include "alerts/basicalert.h"
#include "alerts/escalationkind.h"
#include "alerts/exceedingconditionevaluator.h"
#include "alerts/signalextender.h"
#include "alerts/simpleconditionevaluator.h"
#include "alerts/singlealerttypecontroller.h"
#include "alerts/timeoutconditionevaluator.h"
#include "alerts/valuewithinrangeconditionevaluator.h"

#include "support/timerdriver.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <limits>

// Each evaluator is wired to a real alert type by name, so every raise and
// clear lands in that type's alert.
class tst_conditionevaluators : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void evaluatorsRegisterUnderNumberedNames();
    void exceedingWithHysteresis_data();
    void exceedingWithHysteresis();
    void exceedingWaitsForTheDelay();
    void zeroLimitSwitchesTheAlertOff();
    void unconnectedExceedingReportsTheAbnormalFlag();
    void rangeLimitsAreStrict_data();
    void rangeLimitsAreStrict();
    void timeoutWarnsOnceAndRaisesOnce();
    void timeoutNormalReportAfterRaise_data();
    void timeoutNormalReportAfterRaise();
    void sharedTimerCountsForSharedEvaluatorsOnly();
    void simpleReportsRepeatedStates();

private:
    SingleAlertTypeController *m_type = nullptr;
    // Keeps growing over the whole run, as Qt Test uses one object for all tests. Each test and
    // data row thus gets a name that has not been used before.
    int m_typeNumber = 0;
    QString typeName() const { return QStringLiteral("EvaluatedAlert%1").arg(m_typeNumber); }
};

void tst_conditionevaluators::init()
{
    ++m_typeNumber;
    // A warning that needs an acknowledgement, which is why a clear in these tests ends in
    // RectifiedUnacknowledged and not in Normal.
    m_type = new SingleAlertTypeController(typeName(), nullptr, 3033, Warning, CatB, WarningToWarning, true, 60);
}

void tst_conditionevaluators::cleanup()
{
    // The evaluators are locals of the tests and are gone by now, so none of them outlives the
    // type.
    delete m_type;
    m_type = nullptr;
}

void tst_conditionevaluators::evaluatorsRegisterUnderNumberedNames()
{
    SignalExtender *extender = SignalExtender::getInstance();
    // The counter is shared by all evaluators and depends on the tests run before, so it is read
    // first and compared relatively.
    const int counter = AlertConditionEvaluator::getEvaluatorCounter();
    SimpleConditionEvaluator connected(typeName(), QStringLiteral("Test"));
    ExceedingConditionEvaluator first(typeName(), QStringLiteral("Test"), true, false);
    ExceedingConditionEvaluator second(typeName(), QStringLiteral("Test"), true, false);

    // The number in the name is the counter's value before this evaluator was added.
    QCOMPARE(connected.getRegisteredName(), QStringLiteral("ConditionEvaluator") + typeName() + QString::number(counter));
    QCOMPARE(extender->getObject(connected.getRegisteredName()), &connected);
    // Unconnected evaluators of one alert share a name; the last one wins.
    QCOMPARE(extender->getObject(QStringLiteral("ConditionEvaluator") + typeName()), &second);
    // Unconnected evaluators are counted as well, although their names carry no number.
    QCOMPARE(AlertConditionEvaluator::getEvaluatorCounter(), counter + 3);
}

void tst_conditionevaluators::exceedingWithHysteresis_data()
{
    QTest::addColumn<bool>("upward");
    QTest::addColumn<float>("limit");
    QTest::addColumn<QList<float>>("values");
    QTest::addColumn<QList<AlertState>>("states");

    // 121 exceeds the limit and raises. 119 is back below 120 but too close to it to clear, and
    // 117.9 is far enough away.
    QTest::newRow("upward 120")
        << true << 120.0f << QList<float>{119.0f, 121.0f, 119.0f, 117.9f}
        << QList<AlertState>{Normal, ActiveUnacknowledged, ActiveUnacknowledged, RectifiedUnacknowledged};
    // The same in the other direction: at limit 10 a value of 12.0 still holds the alert and 12.1
    // clears it, so a value hovering at the limit does not toggle the alert.
    QTest::newRow("downward 10")
        << false << 10.0f << QList<float>{11.0f, 9.0f, 12.0f, 12.1f}
        << QList<AlertState>{Normal, ActiveUnacknowledged, ActiveUnacknowledged, RectifiedUnacknowledged};
    QTest::newRow("not a number never raises")
        << true << 120.0f << QList<float>{std::numeric_limits<float>::quiet_NaN()} << QList<AlertState>{Normal};
}

void tst_conditionevaluators::exceedingWithHysteresis()
{
    QFETCH(bool, upward);
    QFETCH(float, limit);
    QFETCH(QList<float>, values);
    QFETCH(QList<AlertState>, states);

    ExceedingConditionEvaluator evaluator(typeName(), QStringLiteral("Depth"), upward, true);
    // Connections are made by registered name, so the evaluator has to be constructed before this
    // call.
    SignalExtender::getInstance()->makeConnections();
    evaluator.setConditionLimit(limit);
    for (int i = 0; i < values.size(); ++i) {
        evaluator.evaluateCondition(values.at(i));
        QCOMPARE(m_type->basicAlert()->getState(), states.at(i));
    }
    // The row with a single value does not raise, so no source has been recorded there.
    QCOMPARE(m_type->lastSource(), values.size() > 1 ? QStringLiteral("Depth") : QString());
}

void tst_conditionevaluators::exceedingWaitsForTheDelay()
{
    ExceedingConditionEvaluator evaluator(typeName(), QStringLiteral("Depth"), true, true);
    evaluator.setConditionLimit(120.0f);
    evaluator.setDelayLimit(2);
    QSignalSpy raised(&evaluator, &AlertConditionEvaluator::raiseAlert);

    // With a delay of 2 the third exceeding value in a row raises. The 119 in the middle restarts
    // the count even though it lies within the hysteresis, so the last two values count as one and
    // two.
    for (float value : {121.0f, 121.0f, 119.0f, 121.0f, 121.0f})
        evaluator.evaluateCondition(value);
    QCOMPARE(raised.count(), 0);
    // Third exceeding value since the restart, so the alert is raised now.
    evaluator.evaluateCondition(121.0f);
    QCOMPARE(raised.count(), 1);
    QVERIFY(!evaluator.isConditionNormal());
}

void tst_conditionevaluators::zeroLimitSwitchesTheAlertOff()
{
    ExceedingConditionEvaluator evaluator(typeName(), QStringLiteral("Depth"), true, true);
    SignalExtender::getInstance()->makeConnections();
    // Must be set before the limit becomes 0 for that limit to mean off.
    evaluator.setZeroLimitSwitchesOff(true);
    evaluator.setConditionLimit(50.0f);
    evaluator.evaluateCondition(60.0f);
    QCOMPARE(m_type->basicAlert()->getState(), ActiveUnacknowledged);

    QSignalSpy deactivated(&evaluator, &AlertConditionEvaluator::setAlertDeactivated);
    QSignalSpy cleared(&evaluator, &AlertConditionEvaluator::clearAlert);
    // Deactivates the type, which takes the active alert directly to Normal without an
    // acknowledgement.
    evaluator.setConditionLimit(0.0f);
    QCOMPARE(deactivated.count(), 1);
    QCOMPARE(deactivated.at(0).at(0).toBool(), true);
    QCOMPARE(m_type->basicAlert()->getState(), Normal);

    evaluator.evaluateCondition(60.0f);
    evaluator.evaluateCondition(10.0f);
    // The spy also covers the change to limit 0 above. What matters for the state is that neither
    // 60 nor 10 raises while the alert is off.
    QCOMPARE(cleared.count(), 2);
    QCOMPARE(m_type->basicAlert()->getState(), Normal);

    // Any change back to a usable limit has to lift the deactivation, or the type would ignore the
    // next raise.
    evaluator.setConditionLimit(50.0f);
    QCOMPARE(deactivated.count(), 2);
    QCOMPARE(deactivated.at(1).at(0).toBool(), false);
    evaluator.evaluateCondition(60.0f);
    QCOMPARE(m_type->basicAlert()->getState(), ActiveUnacknowledged);
}

void tst_conditionevaluators::unconnectedExceedingReportsTheAbnormalFlag()
{
    ExceedingConditionEvaluator evaluator(typeName(), QStringLiteral("Depth"), true, false);
    // The evaluator was built as not connected, so it reports its state through reportState and
    // emits no raise for 121.
    evaluator.setConditionLimit(120.0f);
    QSignalSpy state(&evaluator, &AlertConditionEvaluator::reportState);
    QSignalSpy raised(&evaluator, &AlertConditionEvaluator::raiseAlert);

    evaluator.evaluateCondition(121.0f);
    evaluator.evaluateCondition(100.0f);
    QCOMPARE(raised.count(), 0);
    QCOMPARE(state.count(), 2);
    // True means abnormal here, the opposite of SimpleConditionEvaluator, whose reportState
    // carries true for normal.
    QCOMPARE(state.at(0).at(0).toBool(), true);
    QCOMPARE(state.at(1).at(0).toBool(), false);
}

void tst_conditionevaluators::rangeLimitsAreStrict_data()
{
    QTest::addColumn<bool>("normalInside");
    QTest::addColumn<float>("value");
    QTest::addColumn<bool>("normal");

    // The range in use runs from 0 to 5, and a value exactly on a limit is not inside it.
    QTest::newRow("upper limit") << true << 5.0f << false;
    QTest::newRow("lower limit") << true << 0.0f << false;
    QTest::newRow("inside") << true << 2.5f << true;
    QTest::newRow("not a number") << true << std::numeric_limits<float>::quiet_NaN() << false;
    QTest::newRow("outside wanted, inside") << false << 2.5f << false;
    // The limit is not outside either, so 5.0 is abnormal in both modes.
    QTest::newRow("outside wanted, limit") << false << 5.0f << false;
    QTest::newRow("outside wanted, beyond") << false << 5.5f << true;
    // A value that is not a number is abnormal in both modes, so a broken reading cannot pass as
    // normal.
    QTest::newRow("outside wanted, not a number") << false << std::numeric_limits<float>::quiet_NaN() << false;
}

void tst_conditionevaluators::rangeLimitsAreStrict()
{
    QFETCH(bool, normalInside);
    QFETCH(float, value);
    QFETCH(bool, normal);

    ValueWithinRangeConditionEvaluator evaluator(typeName(), QStringLiteral("Supply"), true);
    evaluator.setNormalInside(normalInside);
    QSignalSpy raised(&evaluator, &AlertConditionEvaluator::raiseAlert);
    evaluator.evaluateCondition(value);
    QCOMPARE(evaluator.isConditionNormal(), normal);
    // One abnormal value is enough to raise; this evaluator is used here without any delay.
    QCOMPARE(raised.count(), normal ? 0 : 1);
}

void tst_conditionevaluators::timeoutWarnsOnceAndRaisesOnce()
{
    TimeoutConditionEvaluator evaluator(typeName(), QStringLiteral("ZDA"));
    SignalExtender::getInstance()->makeConnections();
    evaluator.setEnableInternalWarning(true);
    QSignalSpy warned(&evaluator, &TimeoutConditionEvaluator::timeoutInternalWarning);
    QSignalSpy raised(&evaluator, &AlertConditionEvaluator::raiseAlert);

    // Each abnormal report counts as one tick. The internal warning comes at tick 5, and the alert
    // must still be quiet at tick 9.
    for (int tick = 1; tick <= 9; ++tick) {
        evaluator.evaluateCondition(false);
        QCOMPARE(warned.count(), tick >= 5 ? 1 : 0);
    }
    QCOMPARE(raised.count(), 0);
    // The tenth tick raises.
    evaluator.evaluateCondition(false);
    QCOMPARE(raised.count(), 1);
    QCOMPARE(raised.at(0).at(0).toString(), QStringLiteral("ZDA"));
    QCOMPARE(m_type->basicAlert()->getState(), ActiveUnacknowledged);

    // Further ticks of the same outage repeat neither the warning nor the raise.
    for (int tick = 0; tick < 20; ++tick)
        evaluator.evaluateCondition(false);
    QCOMPARE(warned.count(), 1);
    QCOMPARE(raised.count(), 1);
}

void tst_conditionevaluators::timeoutNormalReportAfterRaise_data()
{
    QTest::addColumn<bool>("suppressClear");
    QTest::addColumn<int>("clears");
    QTest::addColumn<AlertState>("state");

    QTest::newRow("clears") << false << 1 << RectifiedUnacknowledged;
    // Suppression affects only the clear signal. The evaluator itself returns to normal with a
    // tick count of 0, while the alert stays active.
    QTest::newRow("clear suppressed") << true << 0 << ActiveUnacknowledged;
}

void tst_conditionevaluators::timeoutNormalReportAfterRaise()
{
    QFETCH(bool, suppressClear);
    QFETCH(int, clears);
    QFETCH(AlertState, state);

    TimeoutConditionEvaluator evaluator(typeName(), QStringLiteral("ZDA"));
    SignalExtender::getInstance()->makeConnections();
    evaluator.setSuppressClear(suppressClear);
    // Ten ticks are needed to reach the raise, so that the normal report below has something to
    // clear.
    for (int tick = 0; tick < 10; ++tick)
        evaluator.evaluateCondition(false);
    QVERIFY(!evaluator.isConditionNormal());

    QSignalSpy cleared(&evaluator, &AlertConditionEvaluator::clearAlert);
    evaluator.evaluateCondition(true);
    QCOMPARE(cleared.count(), clears);
    QCOMPARE(evaluator.getTickCount(), 0);
    QVERIFY(evaluator.isConditionNormal());
    QCOMPARE(m_type->basicAlert()->getState(), state);
}

void tst_conditionevaluators::sharedTimerCountsForSharedEvaluatorsOnly()
{
    TimeoutConditionEvaluator shared(typeName(), QStringLiteral("HBT"));
    // Only evaluators that opt in are counted by the timer; the second one stays on its own
    // reports.
    shared.setUseSharedTimer(true);
    TimeoutConditionEvaluator own(typeName(), QStringLiteral("ZDA"));
    QTimer *timer = TimeoutConditionEvaluator::sharedTimer();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1000);

    // Three timeouts fired by hand stand for three seconds at the 1000 ms interval.
    QVERIFY(TimerDriver::fire(timer, 3));
    QCOMPARE(shared.getTickCount(), 3);
    QCOMPARE(own.getTickCount(), 0);
    // With the shared timer counting, abnormal reports add nothing.
    shared.evaluateCondition(false);
    QCOMPARE(shared.getTickCount(), 3);
    own.evaluateCondition(false);
    QCOMPARE(own.getTickCount(), 1);
}

void tst_conditionevaluators::simpleReportsRepeatedStates()
{
    SimpleConditionEvaluator evaluator(typeName(), QStringLiteral("Aux"));
    QSignalSpy raised(&evaluator, &AlertConditionEvaluator::raiseAlert);
    QSignalSpy cleared(&evaluator, &AlertConditionEvaluator::clearAlert);
    QSignalSpy state(&evaluator, &AlertConditionEvaluator::reportState);

    evaluator.setConditionStateNormal(true);
    // A new evaluator counts as normal, so this repeats its state and gives a state report instead
    // of a clear.
    QCOMPARE(state.count(), 1);
    QCOMPARE(state.at(0).at(0).toBool(), true);

    evaluator.setConditionStateNormal(false);
    QCOMPARE(raised.count(), 1);
    // A real change emits only the raise; the state report is kept for repeats, as the next call
    // shows.
    QCOMPARE(state.count(), 1);
    evaluator.setConditionStateNormal(false);
    QCOMPARE(raised.count(), 1);
    QCOMPARE(state.count(), 2);
    QCOMPARE(state.at(1).at(0).toBool(), false);

    evaluator.setConditionStateNormal(true);
    QCOMPARE(cleared.count(), 1);
}

QTEST_GUILESS_MAIN(tst_conditionevaluators)
#include "tst_conditionevaluators.moc"
