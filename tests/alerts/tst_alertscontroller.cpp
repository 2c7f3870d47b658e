/*
 * Drives the alert controllers through raising, acknowledging, silencing, escalating and handing
 * over alerts, and compares the resulting states and sources. A SystemAlerts is built before each
 * test and destroyed after it, so alert states do not carry over, while instance numbers and the
 * escalation time belong to the whole process. The handover tests raise an alert, transfer it by
 * an ACN sentence or directly, and then fire the timeout timer by hand. A heartbeat from the
 * monitored station keeps the transfer; 61 ticks without one make the alert unacknowledged again.
 */
#include "alerts/alertcategory.h"
#include "alerts/alertscontroller.h"
#include "alerts/alfcontroller.h"
#include "alerts/alrcontroller.h"
#include "alerts/basicalert.h"
#include "alerts/heartbeatmonitorslist.h"
#include "alerts/heartbeatreceiver.h"
#include "alerts/responsibilityownerheartbeatmonitor.h"
#include "alerts/signalextender.h"
#include "alerts/singlealerttypecontroller.h"
#include "alerts/systemalerts.h"
#include "alerts/timeoutconditionevaluator.h"
#include "instrument/esth35setup.h"
#include "support/alerttable.h"
#include "support/timerdriver.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

// The alert system built from the mirror's alert table, a fresh one per test.
class tst_alertscontroller : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function and each data row, so a row
    // also starts with newly built alerts. The slots run in the order declared here, and a slot
    // ending in _data supplies the rows for its namesake.
    void init();
    void cleanup();
    // Runs first: instance numbers are process-wide.
    void lookupsByIdentifierInstanceAndName();
    void systemRegistersItsControllersAndSwitchesOneFamily();
    void acknowledgeCategoriesBAndC();
    void acknowledgeByExactText_data();
    void acknowledgeByExactText();
    void silenceAllSparesCautionsAcknowledgedAndNormal();
    void escalationTimeAppliesToEveryAlert();
    void missingHeartbeatRaisesOnTheSixtyFirstTick();
    void regularHeartbeatsKeepTheTransfer();
    void heartbeatFromAnotherSourceDoesNotCount_data();
    void heartbeatFromAnotherSourceDoesNotCount();
    void secondMonitorReplacesTheFirst();
    void clearingRemovesTheMonitor();

private:
    SingleAlertTypeController *type(const QString &name) const;
    void raiseAll();
    void transferFromSerial(const QString &name);
    // Advances the heartbeat timeout by a number of ticks instead of waiting for real time. The
    // timer is reached through a static accessor, so no particular monitor has to be named.
    static void tick(int times) { QVERIFY(TimerDriver::fire(TimeoutConditionEvaluator::sharedTimer(), times)); }
    // Objects passed to deleteLater() normally live until control returns to an event loop, which
    // does not happen inside a test function. Sending the deferred deletes for all receivers
    // destroys them at a known point.
    static void deleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The ALF controller gets a plain pointer to m_th35, so the system has to go first. cleanup()
    // sees to that by resetting m_system while the setup is still a live member.
    std::unique_ptr<SystemAlerts> m_system;
    ESTH35Setup m_th35{nullptr, QStringLiteral("TH35Setup")};
};

// The result is null for a name that is not in the alert table, and the tests dereference it
// unchecked. The match is case sensitive, so names must be spelled exactly as in the table.
SingleAlertTypeController *tst_alertscontroller::type(const QString &name) const
{
    return m_system->alertsController()->alertTypeByName(name);
}

void tst_alertscontroller::init()
{
    // The alerts must exist before makeConnections() runs, because that call joins the requests
    // made while they were constructed.
    m_system = std::make_unique<SystemAlerts>(alertTableLines());
    // Requests queued by earlier systems are done; these connect to this one.
    SignalExtender::getInstance()->makeConnections();
    m_system->alfController()->setTH35Setup(&m_th35);
}

void tst_alertscontroller::cleanup()
{
    m_system.reset();
    // Deletions still pending from the old system are carried out here, so that no leftover object
    // reacts to the ticks or heartbeats of the next test.
    deleteLaterNow();
}

void tst_alertscontroller::raiseAll()
{
    // Using "Test" as the source gives each alert a known last source. A different source after a
    // later call then shows which alerts that call touched.
    for (SingleAlertTypeController *alertType : m_system->alertsController()->getAlertTypes())
        alertType->raiseAlert(QStringLiteral("Test"));
}

void tst_alertscontroller::lookupsByIdentifierInstanceAndName()
{
    AlertsController *alerts = m_system->alertsController();
    QCOMPARE(alerts->getAlertTypes().size(), 9);
    SingleAlertTypeController *failure = type(QStringLiteral("AlertPowerFailure"));
    SingleAlertTypeController *reduction = type(QStringLiteral("AlertPowerReduction"));
    // Holds only for the first system built in the process, since a later one continues the
    // numbering. The instance lookups below rely on this 7.
    QCOMPARE(reduction->basicAlert()->getInstanceNumber(), 7);

    const QList<SingleAlertTypeController *> both{failure, reduction};
    QCOMPARE(alerts->alertTypesByIdentifier(3022), both);
    // Instance 0 matches any instance of the identifier, so 3022 with 0 yields both alerts. With 7
    // it yields the reduction alone, and with 4 nothing, because neither alert has that number.
    QCOMPARE(alerts->alertTypesByIdentifierAndInstance(3022, 0), both);
    QCOMPARE(alerts->alertTypesByIdentifierAndInstance(3022, 7), QList<SingleAlertTypeController *>{reduction});
    QVERIFY(alerts->alertTypesByIdentifierAndInstance(3022, 4).isEmpty());
    QVERIFY(alerts->alertTypesByIdentifier(4711).isEmpty());
    QCOMPARE(alerts->alertTypeAt(0), type(QStringLiteral("AlarmShallow")));
    // With nine alert types the valid indexes are 0 to 8. The positions just outside, -1 and 9,
    // give null instead of an out-of-range access.
    QCOMPARE(alerts->alertTypeAt(-1), nullptr);
    QCOMPARE(alerts->alertTypeAt(9), nullptr);
    QCOMPARE(alerts->alertTypeByName(QStringLiteral("alertdeep")), nullptr);
}

void tst_alertscontroller::systemRegistersItsControllersAndSwitchesOneFamily()
{
    SignalExtender *extender = SignalExtender::getInstance();
    QCOMPARE(extender->getObject(QStringLiteral("AlertsController")), m_system->alertsController());
    QCOMPARE(extender->getObject(QStringLiteral("AlfController")), m_system->alfController());
    QCOMPARE(extender->getObject(QStringLiteral("AlrController")), m_system->alrController());
    // Both controllers start disabled. The first setAlfReporting() call enables one of them, and
    // later calls switch between the two so that just one is enabled.
    QVERIFY(!m_system->alfController()->isEnabled());
    QVERIFY(!m_system->alrController()->isEnabled());

    m_system->setAlfReporting(true);
    QVERIFY(m_system->isAlfReporting());
    QVERIFY(m_system->alfController()->isEnabled());
    QVERIFY(!m_system->alrController()->isEnabled());
    m_system->setAlfReporting(false);
    QVERIFY(!m_system->alfController()->isEnabled());
    QVERIFY(m_system->alrController()->isEnabled());
}

void tst_alertscontroller::acknowledgeCategoriesBAndC()
{
    raiseAll();
    m_system->alertsController()->ackCatB_and_CatC_Alerts(QStringLiteral("Display"));
    for (SingleAlertTypeController *alertType : m_system->alertsController()->getAlertTypes()) {
        // The alarm and the clock caution both stay unacknowledged, but for different reasons,
        // which the last source reveals. The alarm still shows "Test", so the call passed it by;
        // the caution shows "Display", so the call reached it without changing its state.
        const bool spared = alertType->name() == QLatin1String("AlarmShallow")
                            || alertType->name() == QLatin1String("AlertUnsynchronizedClock");
        QCOMPARE(alertType->basicAlert()->getState(), spared ? ActiveUnacknowledged : ActiveAcknowledged);
        QCOMPARE(alertType->lastSource(),
                 alertType->name() == QLatin1String("AlarmShallow") ? QStringLiteral("Test")
                                                                    : QStringLiteral("Display"));
    }
}

void tst_alertscontroller::acknowledgeByExactText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acknowledged");

    QTest::newRow("exact") << "Power Fail DC-Voltage Too Low < 12V" << true;
    // Differs from the exact row in letter case alone and must acknowledge nothing, which fixes
    // the comparison as case sensitive.
    QTest::newRow("lower case") << "power fail dc-voltage too low < 12v" << false;
}

void tst_alertscontroller::acknowledgeByExactText()
{
    QFETCH(QString, text);
    QFETCH(bool, acknowledged);

    raiseAll();
    m_system->alertsController()->ackAlertByText(QStringLiteral("Display"), text);
    for (SingleAlertTypeController *alertType : m_system->alertsController()->getAlertTypes()) {
        // Checking the whole table, not just the addressed alert, also catches a text match that
        // acknowledges too many alerts.
        const bool expected = acknowledged && alertType->name() == QLatin1String("AlertPowerFailure");
        QCOMPARE(alertType->basicAlert()->getState(), expected ? ActiveAcknowledged : ActiveUnacknowledged);
    }
}

void tst_alertscontroller::silenceAllSparesCautionsAcknowledgedAndNormal()
{
    // Sets up one alert for each outcome: an alarm and a warning that can be silenced, a caution
    // that cannot, an acknowledged alert and, with AlertBottomLost, one that was never raised.
    type(QStringLiteral("AlarmShallow"))->raiseAlert(QStringLiteral("Test"));
    type(QStringLiteral("AlertDeep"))->raiseAlert(QStringLiteral("Test"));
    type(QStringLiteral("AlertUnsynchronizedClock"))->raiseAlert(QStringLiteral("Test"));
    type(QStringLiteral("AlertPowerFailure"))->raiseAlert(QStringLiteral("Test"));
    type(QStringLiteral("AlertPowerFailure"))->acknowledgeAlert(QStringLiteral("Test"));

    m_system->alertsController()->silenceAllAlerts(QStringLiteral("Display"));
    QCOMPARE(type(QStringLiteral("AlarmShallow"))->basicAlert()->getState(), ActiveSilenced);
    QCOMPARE(type(QStringLiteral("AlertDeep"))->basicAlert()->getState(), ActiveSilenced);
    QCOMPARE(type(QStringLiteral("AlertUnsynchronizedClock"))->basicAlert()->getState(), ActiveUnacknowledged);
    QCOMPARE(type(QStringLiteral("AlertPowerFailure"))->basicAlert()->getState(), ActiveAcknowledged);
    QCOMPARE(type(QStringLiteral("AlertBottomLost"))->basicAlert()->getState(), Normal);
}

void tst_alertscontroller::escalationTimeAppliesToEveryAlert()
{
    m_system->alertsController()->setEscalationTime(180);
    QCOMPARE(BasicAlert::getEscalationTime(), 180);
    SingleAlertTypeController *deep = type(QStringLiteral("AlertDeep"));
    deep->raiseAlert(QStringLiteral("Test"));
    QVERIFY(deep->basicAlert()->isEscalationTimerRunning());
    // Puts the process-wide value at 60, which later tests inherit and which the check below needs
    // as its starting point.
    m_system->alertsController()->setEscalationTime(60);

    // The value is stored by way of the alerts in the list. A controller built from an empty table
    // has none to pass 300 on to, so the shared value remains 60.
    AlertsController empty{QStringList()};
    empty.setEscalationTime(300);
    QCOMPARE(BasicAlert::getEscalationTime(), 60);
}

void tst_alertscontroller::transferFromSerial(const QString &name)
{
    // ALF reporting is off in a new system, and the ACN command goes to the ALF controller, so it
    // is switched on first.
    m_system->setAlfReporting(true);
    SingleAlertTypeController *alertType = type(name);
    alertType->raiseAlert(QStringLiteral("Test"));
    const BasicAlert *alert = alertType->basicAlert();
    // The O field asks for the responsibility transfer. The leading II and the "Serial_1" passed
    // alongside become the talker and SFI that the new monitor listens for. For identifier 3015
    // and instance 4 the body reads IIACN,,,3015,4,O,C.
    const QString body = QStringLiteral("IIACN,,,%1,%2,O,C").arg(alert->getAlertIdentifier()).arg(alert->getInstanceNumber());
    m_system->alfController()->handleAcm(QLatin1Char('$') + body + QStringLiteral("*00\r\n"), QStringLiteral("Serial_1"));
    QCOMPARE(alert->getState(), ActiveResponsibilityTransferred);
}

void tst_alertscontroller::missingHeartbeatRaisesOnTheSixtyFirstTick()
{
    transferFromSerial(QStringLiteral("AlertSystemFailure"));
    HeartbeatMonitorsList *monitors = m_system->alertsController()->getHeartbeatMonitors();
    // QPointer turns null when its object is destroyed, so the test can observe the deletion of
    // the monitor and its evaluator without touching freed memory.
    QPointer<ResponsibilityOwnerHeartbeatMonitor> monitor = monitors->monitor(QStringLiteral("AlertSystemFailure"));
    QVERIFY(monitor);
    QCOMPARE(monitor->getSourceTalker(), QStringLiteral("II"));
    QCOMPARE(monitor->getSourceSfi(), QStringLiteral("Serial_1"));
    QPointer<TimeoutConditionEvaluator> evaluator = monitor->getTimeoutEvaluator();

    // The limit lies between these two calls: after 60 ticks the transfer still stands, and tick
    // 61 raises the alert with "HeartbeatMissing" as its source.
    tick(60);
    QCOMPARE(type(QStringLiteral("AlertSystemFailure"))->basicAlert()->getState(), ActiveResponsibilityTransferred);
    tick(1);
    QCOMPARE(type(QStringLiteral("AlertSystemFailure"))->basicAlert()->getState(), ActiveUnacknowledged);
    QCOMPARE(type(QStringLiteral("AlertSystemFailure"))->lastSource(), QStringLiteral("HeartbeatMissing"));
    QCOMPARE(monitors->count(), 0);

    // Gone only once the raise has returned.
    QVERIFY(monitor);
    deleteLaterNow();
    QVERIFY(!monitor);
    QVERIFY(!evaluator);
    // A late heartbeat and another full timeout after the deletion must find no receiver left
    // behind, so the alert state stays as it was.
    HeartbeatReceiver::getInstance()->heartbeatReceived(QStringLiteral("II"), QStringLiteral("Serial_1"));
    tick(61);
    QCOMPARE(type(QStringLiteral("AlertSystemFailure"))->basicAlert()->getState(), ActiveUnacknowledged);
}

void tst_alertscontroller::regularHeartbeatsKeepTheTransfer()
{
    transferFromSerial(QStringLiteral("AlertDeep"));
    // Each round stops one tick short of the timeout before a heartbeat restarts the count. The
    // 240 ticks in total far exceed 61, so the transfer survives only if the heartbeats are
    // counted.
    for (int minute = 0; minute < 4; ++minute) {
        tick(60);
        HeartbeatReceiver::getInstance()->heartbeatReceived(QStringLiteral("II"), QStringLiteral("Serial_1"));
    }
    QCOMPARE(type(QStringLiteral("AlertDeep"))->basicAlert()->getState(), ActiveResponsibilityTransferred);
    QCOMPARE(m_system->alertsController()->getHeartbeatMonitors()->count(), 1);
}

void tst_alertscontroller::heartbeatFromAnotherSourceDoesNotCount_data()
{
    QTest::addColumn<QString>("monitoredSfi");
    QTest::addColumn<QString>("talker");
    QTest::addColumn<QString>("sfi");
    QTest::addColumn<bool>("counts");

    // Talker and SFI must both match the monitored station; a difference in just one of them makes
    // the heartbeat useless.
    QTest::newRow("same station") << "CA1235" << "II" << "CA1235" << true;
    QTest::newRow("other SFI") << "CA1235" << "II" << "CA0001" << false;
    QTest::newRow("other talker") << "CA1235" << "IN" << "CA1235" << false;
    QTest::newRow("any SFI accepted") << "" << "II" << "CA0001" << true;
}

void tst_alertscontroller::heartbeatFromAnotherSourceDoesNotCount()
{
    QFETCH(QString, monitoredSfi);
    QFETCH(QString, talker);
    QFETCH(QString, sfi);
    QFETCH(bool, counts);

    SingleAlertTypeController *deep = type(QStringLiteral("AlertDeep"));
    deep->raiseAlert(QStringLiteral("Test"));
    deep->transferResponsibility(QStringLiteral("Test"));
    // Emitting the signal directly, without an ACN sentence, lets each row choose the SFI to be
    // monitored.
    emit deep->addMonitor(deep->name(), QStringLiteral("II"), monitoredSfi);

    // The two runs add up to 61 ticks. An ignored heartbeat therefore lets the timeout expire on
    // the last tick, while an accepted one restarts the count and leaves it at 31.
    tick(30);
    HeartbeatReceiver::getInstance()->heartbeatReceived(talker, sfi);
    tick(31);
    QCOMPARE(deep->basicAlert()->getState(), counts ? ActiveResponsibilityTransferred : ActiveUnacknowledged);
}

void tst_alertscontroller::secondMonitorReplacesTheFirst()
{
    SingleAlertTypeController *deep = type(QStringLiteral("AlertDeep"));
    deep->raiseAlert(QStringLiteral("Test"));
    deep->transferResponsibility(QStringLiteral("Test"));
    HeartbeatMonitorsList *monitors = m_system->alertsController()->getHeartbeatMonitors();
    monitors->addMonitor(deep->name(), QStringLiteral("II"), QStringLiteral("CA1235"));
    QPointer<ResponsibilityOwnerHeartbeatMonitor> first = monitors->monitor(deep->name());
    // Uses up 40 ticks of the first monitor, so that a count carried over to its replacement would
    // expire during the 60 ticks further down.
    tick(40);

    monitors->addMonitor(deep->name(), QStringLiteral("IN"));
    QCOMPARE(monitors->count(), 1);
    QVERIFY(monitors->monitor(deep->name()) != first);
    QCOMPARE(monitors->monitor(deep->name())->getSourceSfi(), QString());
    deleteLaterNow();
    QVERIFY(!first);

    // The second monitor starts from zero: it holds for 60 ticks of its own and expires on the
    // next, although 101 have passed since the first was added.
    tick(60);
    QCOMPARE(deep->basicAlert()->getState(), ActiveResponsibilityTransferred);
    tick(1);
    QCOMPARE(deep->basicAlert()->getState(), ActiveUnacknowledged);
}

void tst_alertscontroller::clearingRemovesTheMonitor()
{
    transferFromSerial(QStringLiteral("AlertDeep"));
    HeartbeatMonitorsList *monitors = m_system->alertsController()->getHeartbeatMonitors();
    QCOMPARE(monitors->count(), 1);
    type(QStringLiteral("AlertDeep"))->clearAlert(QStringLiteral("Depth"));
    QCOMPARE(type(QStringLiteral("AlertDeep"))->basicAlert()->getState(), Normal);
    QCOMPARE(monitors->count(), 0);
    // Would be enough to expire a monitor that had survived the clearing and to raise the alert
    // again.
    tick(61);
    QCOMPARE(type(QStringLiteral("AlertDeep"))->basicAlert()->getState(), Normal);
}

// Creates a QCoreApplication, which event delivery needs, without requiring a display.
QTEST_GUILESS_MAIN(tst_alertscontroller)
#include "tst_alertscontroller.moc"
