/*
 * Drives a single BasicAlert through its state machine: raising, clearing, acknowledging,
 * silencing, transferring, testing and escalating. Tests build an alert with makeAlert(), send it
 * requests and compare its state, its counters and the reports it emits. Escalation and the end of
 * a silence are mostly triggered by invoking the timeout slots directly, so no test has to wait
 * for the long periods. The report delay, silence period and escalation time are static and shared
 * by the alerts, so init() sets the first two again before each test and makeAlert() passes in the
 * third.
 */
#include "alerts/alertpriority.h"
#include "alerts/basicalert.h"
#include "alerts/escalationkind.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

class tst_basicalert : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void freshRaiseReportsAtOnceAndTheStateAfterTheDelay();
    void warningToAlarmEscalatesUnderTheLoweredIdentifier_data();
    void warningToAlarmEscalatesUnderTheLoweredIdentifier();
    void silencedWarningEscalatesWhenTheSilenceEnds();
    void pendingEscalationIsDroppedWhenTheAlertLeftTheSilence();
    void countersWrap();
    void escalationTimeZeroNeverStartsTheTimer();
    void identifierZeroSwitchesTheAlertOff();
    void clearingFromActiveUnacknowledged_data();
    void clearingFromActiveUnacknowledged();
    void silencePeriodEndsInActiveUnacknowledged();
    void operatorRequests_data();
    void operatorRequests();
    void deactivationClearsAndBlocksRaising();

private:
    static std::unique_ptr<BasicAlert> makeAlert(int identifier, int priority, int kind, bool rectifyNeedsAck = true,
                                                 int escalationSeconds = 60);
    // Calls the slot by name. The alert lives in the calling thread, so the slot has finished when
    // this returns. A failed QVERIFY here leaves only this helper; the calling test carries on to
    // its next line.
    static void escalate(BasicAlert *alert) { QVERIFY(QMetaObject::invokeMethod(alert, "escalationTimeout")); }
    static void endSilence(BasicAlert *alert) { QVERIFY(QMetaObject::invokeMethod(alert, "silenceTimeout")); }
};

std::unique_ptr<BasicAlert> tst_basicalert::makeAlert(int identifier, int priority, int kind, bool rectifyNeedsAck,
                                                      int escalationSeconds)
{
    // The alert gets no QObject parent, so the unique_ptr is its only owner.
    return std::make_unique<BasicAlert>(nullptr, identifier, priority, CatB, kind, rectifyNeedsAck,
                                        escalationSeconds);
}

void tst_basicalert::init()
{
    // Both values are long enough not to run out during a test; a test that needs one to expire
    // shortens it itself.
    BasicAlert::setReportDelay(3000);
    BasicAlert::setSilencePeriod(30000);
}

void tst_basicalert::freshRaiseReportsAtOnceAndTheStateAfterTheDelay()
{
    // Set before the raise, so that the delayed report is due after 30 ms instead of 3000 ms.
    BasicAlert::setReportDelay(30);
    auto alert = makeAlert(3015, Warning, WarningToAlarm);
    QSignalSpy alr(alert.get(), &BasicAlert::alrStateChanged);
    QSignalSpy state(alert.get(), &BasicAlert::stateChanged);

    alert->raiseAlert();
    QCOMPARE(alr.count(), 1);
    QCOMPARE(alr.at(0).at(0).toInt(), 3015);
    QCOMPARE(alr.at(0).at(1).toInt(), alert->getInstanceNumber());
    QCOMPARE(alr.at(0).at(2).value<AlertState>(), ActiveUnacknowledged);
    QCOMPARE(alert->getRevisionCounter(), 1);
    QVERIFY(alert->isEscalationTimerRunning());
    // alrStateChanged comes during raiseAlert() itself, while stateChanged waits for the report
    // delay and needs a running event loop.
    QCOMPARE(state.count(), 0);

    // QTRY_COMPARE keeps processing events until the value matches or its timeout ends, which lets
    // the delayed report arrive.
    QTRY_COMPARE(state.count(), 1);
    QCOMPARE(state.at(0).at(2).value<AlertState>(), ActiveUnacknowledged);
}

void tst_basicalert::warningToAlarmEscalatesUnderTheLoweredIdentifier_data()
{
    QTest::addColumn<int>("identifierWhileEscalated");
    QTest::addColumn<int>("normalReportedAs");
    QTest::addColumn<int>("identifierAfterNormal");

    // The alarm is reported one below the configured identifier: 3015 becomes 3014 while
    // escalated, and 3015 returns once the alert is Normal.
    QTest::newRow("identifier kept") << 0 << 3014 << 3015;
    // An identifier set during the escalation is lowered too: 457 is reported as 456, and 457
    // stays as the configured value afterwards.
    QTest::newRow("identifier set while escalated") << 457 << 456 << 457;
}

void tst_basicalert::warningToAlarmEscalatesUnderTheLoweredIdentifier()
{
    QFETCH(int, identifierWhileEscalated);
    QFETCH(int, normalReportedAs);
    QFETCH(int, identifierAfterNormal);

    auto alert = makeAlert(3015, Warning, WarningToAlarm);
    alert->raiseAlert();
    QSignalSpy alr(alert.get(), &BasicAlert::alrStateChanged);

    escalate(alert.get());
    QCOMPARE(alr.count(), 2);
    // The warning is first closed under its old identifier, then the alarm opens under the lowered
    // one. Without the Normal report a receiver would keep 3015 as active beside 3014.
    QCOMPARE(alr.at(0).at(0).toInt(), 3015);
    QCOMPARE(alr.at(0).at(2).value<AlertState>(), Normal);
    QCOMPARE(alr.at(1).at(0).toInt(), 3014);
    QCOMPARE(alr.at(1).at(2).value<AlertState>(), ActiveUnacknowledged);
    QCOMPARE(alert->getPriority(), int(Alarm));
    QCOMPARE(alert->getEscalationCounter(), 0);
    // The alarm counts its revisions from the start, so the counter reads 1 although reports were
    // already sent for the warning.
    QCOMPARE(alert->getRevisionCounter(), 1);
    // The alarm does not escalate again from this activation.
    QVERIFY(!alert->isEscalationTimerRunning());

    if (identifierWhileEscalated != 0)
        alert->setAlertIdentifier(identifierWhileEscalated);
    alr.clear();
    // An alarm that needs an acknowledgement would only reach RectifiedUnacknowledged on clearing,
    // so it is acknowledged first to get to Normal.
    alert->acknowledgeAlert();
    alert->clearAlert();
    QCOMPARE(alert->getState(), Normal);
    QCOMPARE(alr.last().at(0).toInt(), normalReportedAs);
    QCOMPARE(alr.last().at(2).value<AlertState>(), Normal);
    QCOMPARE(alert->getAlertIdentifier(), identifierAfterNormal);
}

void tst_basicalert::silencedWarningEscalatesWhenTheSilenceEnds()
{
    auto alert = makeAlert(3033, Warning, WarningToWarning);
    alert->raiseAlert();
    alert->silenceAlert();
    QCOMPARE(alert->getState(), ActiveSilenced);

    QSignalSpy alr(alert.get(), &BasicAlert::alrStateChanged);
    // Escalation falling due during a silence is only remembered: state, counter and reports stay
    // as they are until the silence ends.
    escalate(alert.get());
    QCOMPARE(alert->getState(), ActiveSilenced);
    QCOMPARE(alert->getEscalationCounter(), 0);
    QCOMPARE(alr.count(), 0);

    endSilence(alert.get());
    QCOMPARE(alert->getState(), ActiveUnacknowledged);
    QCOMPARE(alert->getEscalationCounter(), 1);
    QCOMPARE(alert->getPriority(), int(Warning));
    // The return to ActiveUnacknowledged and the escalation go out as one report, not two.
    QCOMPARE(alr.count(), 1);
    QCOMPARE(alr.at(0).at(2).value<AlertState>(), ActiveUnacknowledged);
    // A warning that escalates to a warning can do so repeatedly, so the timer runs again, unlike
    // after the change to an alarm.
    QVERIFY(alert->isEscalationTimerRunning());
}

void tst_basicalert::pendingEscalationIsDroppedWhenTheAlertLeftTheSilence()
{
    auto alert = makeAlert(3033, Warning, WarningToWarning);
    alert->raiseAlert();
    alert->silenceAlert();
    // Leaves an escalation pending, which the acknowledgement on the next line has to make void.
    escalate(alert.get());
    alert->acknowledgeAlert();
    QCOMPARE(alert->getState(), ActiveAcknowledged);

    // The late end of the silence must neither reopen the acknowledged alert nor carry out the old
    // escalation.
    endSilence(alert.get());
    QCOMPARE(alert->getState(), ActiveAcknowledged);
    QCOMPARE(alert->getEscalationCounter(), 0);

    // The pending flag is gone: a later period escalates normally, even
    // through a raise that keeps the flags (from a transfer).
    alert->transferResponsibility();
    alert->raiseAlert();
    QCOMPARE(alert->getState(), ActiveUnacknowledged);
    escalate(alert.get());
    QCOMPARE(alert->getEscalationCounter(), 1);
}

void tst_basicalert::countersWrap()
{
    auto alert = makeAlert(3033, Warning, WarningToWarning);
    alert->raiseAlert();
    // Nine timeouts take the counter from 0 to 9. The tenth goes to 1, because 0 is the value of
    // an activation that has not escalated.
    for (int i = 0; i < 9; ++i)
        escalate(alert.get());
    QCOMPARE(alert->getEscalationCounter(), 9);
    escalate(alert.get());
    QCOMPARE(alert->getEscalationCounter(), 1);

    // Each repeated report adds one revision, so the loop stops at 99 and the next report wraps to
    // 1, skipping 0.
    while (alert->getRevisionCounter() != 99)
        alert->reportAgain();
    alert->reportAgain();
    QCOMPARE(alert->getRevisionCounter(), 1);
}

void tst_basicalert::escalationTimeZeroNeverStartsTheTimer()
{
    auto alert = makeAlert(3033, Warning, WarningToWarning, true, 0);
    // Read through the class, as the time passed to the constructor is stored for all alerts
    // together.
    QCOMPARE(BasicAlert::getEscalationTime(), 0);
    alert->raiseAlert();
    QCOMPARE(alert->getState(), ActiveUnacknowledged);
    QVERIFY(!alert->isEscalationTimerRunning());
    // Puts the shared time back, so the 0 does not stay behind after this test.
    alert->setEscaltionTime(60);
}

void tst_basicalert::identifierZeroSwitchesTheAlertOff()
{
    auto alert = makeAlert(0, Warning, WarningToWarning);
    QSignalSpy alr(alert.get(), &BasicAlert::alrStateChanged);
    QSignalSpy state(alert.get(), &BasicAlert::stateChanged);

    alert->raiseAlert();
    // With identifier 0 the raise is ignored altogether: no state change and no report.
    QCOMPARE(alert->getState(), Normal);
    QCOMPARE(alr.count() + state.count(), 0);

    // A test runs even while off, but nothing is reported.
    alert->testAlert();
    QCOMPARE(alert->getState(), ActiveUnacknowledged);
    QCOMPARE(alr.count() + state.count(), 0);
    QVERIFY(!alert->isEscalationTimerRunning());

    auto pending = makeAlert(0, Warning, WarningToWarning);
    QSignalSpy pendingAlr(pending.get(), &BasicAlert::alrStateChanged);
    // False means the condition is not normal. The alert is off and stays Normal, but it remembers
    // this and becomes active as soon as it gets an identifier.
    pending->noteConditionState(false);
    QCOMPARE(pending->getState(), Normal);
    pending->setAlertIdentifier(3032);
    QCOMPARE(pending->getState(), ActiveUnacknowledged);
    QCOMPARE(pendingAlr.count(), 1);
    QCOMPARE(pendingAlr.at(0).at(0).toInt(), 3032);

    // Switching off reports Normal under the old identifier.
    pending->setAlertIdentifier(0);
    QCOMPARE(pending->getState(), Normal);
    // The previous state shows that the alert went to Normal in one step, without stopping at
    // RectifiedUnacknowledged.
    QCOMPARE(pending->getPreviousState(), ActiveUnacknowledged);
    QCOMPARE(pendingAlr.count(), 2);
    QCOMPARE(pendingAlr.at(1).at(0).toInt(), 3032);
    QCOMPARE(pending->getAlertIdentifier(), 0);
}

void tst_basicalert::clearingFromActiveUnacknowledged_data()
{
    QTest::addColumn<int>("priority");
    QTest::addColumn<bool>("rectifyNeedsAck");
    QTest::addColumn<AlertState>("expected");

    // Only warnings and alarms wait for an acknowledgement after clearing. Cautions and emergency
    // alarms go to Normal even when the flag asks for one.
    QTest::newRow("caution, ack needed") << int(Caution) << true << Normal;
    QTest::newRow("caution, no ack") << int(Caution) << false << Normal;
    QTest::newRow("emergency alarm, ack needed") << int(EmergencyAlarm) << true << Normal;
    QTest::newRow("warning, ack needed") << int(Warning) << true << RectifiedUnacknowledged;
    QTest::newRow("warning, no ack") << int(Warning) << false << Normal;
    QTest::newRow("alarm, ack needed") << int(Alarm) << true << RectifiedUnacknowledged;
}

void tst_basicalert::clearingFromActiveUnacknowledged()
{
    QFETCH(int, priority);
    QFETCH(bool, rectifyNeedsAck);
    QFETCH(AlertState, expected);

    auto alert = makeAlert(3119, priority, EscalationNone, rectifyNeedsAck);
    alert->raiseAlert();
    QCOMPARE(alert->getState(), ActiveUnacknowledged);
    alert->clearAlert();
    QCOMPARE(alert->getState(), expected);
}

void tst_basicalert::silencePeriodEndsInActiveUnacknowledged()
{
    // Must come before silenceAlert(), so that the silence uses 20 ms and ends by its own timer
    // here.
    BasicAlert::setSilencePeriod(20);
    auto alert = makeAlert(3033, Warning, WarningToWarning);
    alert->raiseAlert();
    alert->silenceAlert();
    QCOMPARE(alert->getState(), ActiveSilenced);
    QTRY_COMPARE(alert->getState(), ActiveUnacknowledged);

    auto caution = makeAlert(3119, Caution, EscalationNone);
    caution->raiseAlert();
    caution->silenceAlert();
    // A caution cannot be silenced, so the request leaves its state alone.
    QCOMPARE(caution->getState(), ActiveUnacknowledged);
}

void tst_basicalert::operatorRequests_data()
{
    // Steps: r raise, c clear, a acknowledge, s silence, t transfer, T test,
    // S stop test.
    QTest::addColumn<int>("priority");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<AlertState>("expected");
    QTest::addColumn<int>("revision");

    QTest::newRow("acknowledged warning") << int(Warning) << "ra" << ActiveAcknowledged << 2;
    // A request that is ignored adds no revision, so the counter stays at the 1 from the raise.
    QTest::newRow("caution ignores acknowledge") << int(Caution) << "ra" << ActiveUnacknowledged << 1;
    // Raise makes revision 1, clear 2 with the state RectifiedUnacknowledged, and the
    // acknowledgement 3 with the state Normal.
    QTest::newRow("rectified then acknowledged") << int(Warning) << "rca" << Normal << 3;
    // The alert had not reached Normal, so the second raise continues at 3 instead of starting
    // over at 1.
    QTest::newRow("rectified raised again keeps counting") << int(Warning) << "rcr" << ActiveUnacknowledged << 3;
    QTest::newRow("silenced then acknowledged") << int(Warning) << "rsa" << ActiveAcknowledged << 3;
    QTest::newRow("transferred") << int(Alarm) << "rat" << ActiveResponsibilityTransferred << 3;
    QTest::newRow("transferred raised again") << int(Alarm) << "rtr" << ActiveUnacknowledged << 3;
    QTest::newRow("transferred cleared") << int(Alarm) << "rtc" << Normal << 3;
    // Raising an acknowledged alert changes nothing, otherwise a repeated condition would undo the
    // acknowledgement.
    QTest::newRow("acknowledged raised stays") << int(Warning) << "rar" << ActiveAcknowledged << 2;
    QTest::newRow("test from normal") << int(Warning) << "T" << ActiveUnacknowledged << 1;
    // Raise, acknowledge, test and stop each add one revision, giving 4, and stopping brings back
    // the state from before the test.
    QTest::newRow("test stopped restores acknowledged") << int(Warning) << "raTS" << ActiveAcknowledged << 4;
}

void tst_basicalert::operatorRequests()
{
    QFETCH(int, priority);
    QFETCH(QString, steps);
    QFETCH(AlertState, expected);
    QFETCH(int, revision);

    auto alert = makeAlert(3015, priority, EscalationNone);
    for (const QChar step : steps) {
        switch (step.toLatin1()) {
        case 'r': alert->raiseAlert(); break;
        case 'c': alert->clearAlert(); break;
        case 'a': alert->acknowledgeAlert(); break;
        case 's': alert->silenceAlert(); break;
        case 't': alert->transferResponsibility(); break;
        case 'T': alert->testAlert(); break;
        case 'S': alert->stopTestAlert(); break;
        default: QFAIL("unknown step");
        }
    }
    QCOMPARE(alert->getState(), expected);
    QCOMPARE(alert->getRevisionCounter(), revision);
}

void tst_basicalert::deactivationClearsAndBlocksRaising()
{
    auto alert = makeAlert(3033, Warning, WarningToWarning);
    alert->raiseAlert();
    // Deactivating goes straight to Normal, although an ordinary clear of this warning would leave
    // it waiting for an acknowledgement.
    alert->setAlertDeactivated(true);
    QCOMPARE(alert->getState(), Normal);
    QVERIFY(!alert->isEscalationTimerRunning());

    alert->raiseAlert();
    QCOMPARE(alert->getState(), Normal);

    alert->setAlertDeactivated(false);
    alert->raiseAlert();
    QCOMPARE(alert->getState(), ActiveUnacknowledged);
}

QTEST_GUILESS_MAIN(tst_basicalert)
#include "tst_basicalert.moc"
