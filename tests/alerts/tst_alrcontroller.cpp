/*
 * Checks how alert state changes turn into ALR field text, how the periodic list is built and how
 * ACK requests reach the alerts. Each test gets a new SystemAlerts from the alert table; init()
 * wires it up and turns ALF reporting off, which is the mode in which the ALR controller reports.
 * Tests then drive alert types by name and spy on the controller's two signals, one for single
 * sentences and one for the list. Requests going the other way enter through handleAck() and are
 * judged by the state of the alerts.
 */
#include "alerts/alertscontroller.h"
#include "alerts/alrcontroller.h"
#include "alerts/basicalert.h"
#include "alerts/signalextender.h"
#include "alerts/singlealerttypecontroller.h"
#include "alerts/systemalerts.h"
#include "support/alerttable.h"
#include "support/timerdriver.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

// ALR field parts and ACK acknowledgements on the alert table's alerts.
class tst_alrcontroller : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void changeIsReportedWithTheConditionLetters();
    void periodicListHoldsTheActiveAlerts();
    void normalAlertIsReportedOnceThenLeavesTheList();
    void acknowledgementByIdentifier_data();
    void acknowledgementByIdentifier();
    void disabledControllerIsSilent();

private:
    SingleAlertTypeController *type(const QString &name) const
    {
        return m_system->alertsController()->alertTypeByName(name);
    }
    AlrController *alr() const { return m_system->alrController(); }

    std::unique_ptr<SystemAlerts> m_system;
};

void tst_alrcontroller::init()
{
    // The alert types must exist before makeConnections() joins objects to them, so the system is
    // built first.
    m_system = std::make_unique<SystemAlerts>(alertTableLines());
    SignalExtender::getInstance()->makeConnections();
    // ALR output depends on this being false; disabledControllerIsSilent() sets it to true and
    // expects nothing to be sent.
    m_system->setAlfReporting(false);
}

void tst_alrcontroller::cleanup()
{
    m_system.reset();
}

void tst_alrcontroller::changeIsReportedWithTheConditionLetters()
{
    QSignalSpy alrs(alr(), &AlrController::alrSentenceContents);
    SingleAlertTypeController *failure = type(QStringLiteral("AlertSystemFailure"));
    failure->raiseAlert(QStringLiteral("Test"));
    failure->silenceAlert(QStringLiteral("Test"));
    failure->acknowledgeAlert(QStringLiteral("Test"));
    failure->transferResponsibility(QStringLiteral("Test"));
    failure->clearAlert(QStringLiteral("Test"));

    QStringList texts;
    for (const QList<QVariant> &arguments : alrs)
        texts << arguments.first().toString();
    const QString prefix = QStringLiteral(",,3015");
    const QString text = QStringLiteral("System Error-Sensor Communications");
    // The first letter tells whether the condition is active, the second whether it has been
    // acknowledged. Silencing keeps A,V, acknowledging gives A,A, a transfer also counts as
    // acknowledged, and the final clear gives V,A.
    QCOMPARE(texts, (QStringList{prefix + ",A,V," + text, prefix + ",A,V," + text, prefix + ",A,A," + text,
                                 prefix + ",A,A," + text, prefix + ",V,A," + text}));
    QVERIFY(!failure->basicAlert()->isChangePresent());
}

void tst_alrcontroller::periodicListHoldsTheActiveAlerts()
{
    QSignalSpy lists(alr(), &AlrController::alrListContents);
    QTimer *timer = alr()->getAlrListTimer();
    QCOMPARE(timer->interval(), 60000);
    // Fires the timer by hand, as a test cannot wait out the 60000 ms interval.
    QVERIFY(TimerDriver::fire(timer));
    // With nothing to list, one placeholder entry is sent instead of an empty list.
    QCOMPARE(lists.last().first().value<QList<QString>>(), QList<QString>{",,,V,V,"});

    SingleAlertTypeController *shallow = type(QStringLiteral("AlarmShallow"));
    SingleAlertTypeController *lost = type(QStringLiteral("AlertBottomLost"));
    shallow->raiseAlert(QStringLiteral("Test"));
    lost->raiseAlert(QStringLiteral("Test"));
    lost->clearAlert(QStringLiteral("Test"));
    alr()->createAlrList();
    // The lost bottom alert was cleared without an acknowledgement, so it stays in the list as V,V
    // until someone acknowledges it.
    const QList<QString> expected{QStringLiteral(",,230,A,V,Shallow Water-Depth Below Keel <"),
                                  QStringLiteral(",,32345,V,V,Lost Bottom-No Depth Detected")};
    QCOMPARE(lists.last().first().value<QList<QString>>(), expected);
    QVERIFY(!shallow->basicAlert()->isChangePresent());
}

void tst_alrcontroller::normalAlertIsReportedOnceThenLeavesTheList()
{
    SingleAlertTypeController *deep = type(QStringLiteral("AlertDeep"));
    deep->raiseAlert(QStringLiteral("Test"));
    deep->acknowledgeAlert(QStringLiteral("Test"));
    QSignalSpy alrs(alr(), &AlrController::alrSentenceContents);
    QSignalSpy lists(alr(), &AlrController::alrListContents);

    deep->clearAlert(QStringLiteral("Test"));
    // The alert is already Normal and its change was reported by the clear, so asking for the
    // message again must leave the count at 1.
    alr()->createAlrMessage(3033, 0);
    alr()->createAlrList();
    QCOMPARE(alrs.count(), 1);
    QCOMPARE(alrs.first().first().toString(), QStringLiteral(",,3033,V,A,Deep Water-Depth Below Keel >"));
    QCOMPARE(lists.last().first().value<QList<QString>>(), QList<QString>{",,,V,V,"});
}

void tst_alrcontroller::acknowledgementByIdentifier_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("acknowledged");

    // Two alert types share identifier 3022, and one ACK has to reach both.
    QTest::newRow("3022, both instances") << "3022" << QStringList{"AlertPowerFailure", "AlertPowerReduction"};
    QTest::newRow("230, category A") << "230" << QStringList();
    QTest::newRow("3119, caution") << "3119" << QStringList();
    QTest::newRow("not a number") << "abc" << QStringList();
}

void tst_alrcontroller::acknowledgementByIdentifier()
{
    QFETCH(QString, body);
    QFETCH(QStringList, acknowledged);

    // Every type is raised first, so an ACK that hits the wrong alert shows up as a wrong state
    // below.
    for (SingleAlertTypeController *alertType : m_system->alertsController()->getAlertTypes())
        alertType->raiseAlert(QStringLiteral("Test"));
    alr()->handleAck(body, QStringLiteral("CA1235"));
    for (SingleAlertTypeController *alertType : m_system->alertsController()->getAlertTypes()) {
        const bool expected = acknowledged.contains(alertType->name());
        QCOMPARE(alertType->basicAlert()->getState(), expected ? ActiveAcknowledged : ActiveUnacknowledged);
        if (expected)
            QCOMPARE(alertType->lastSource(), QStringLiteral("CA1235"));
    }
}

void tst_alrcontroller::disabledControllerIsSilent()
{
    m_system->setAlfReporting(true);
    QSignalSpy alrs(alr(), &AlrController::alrSentenceContents);
    QSignalSpy lists(alr(), &AlrController::alrListContents);
    // This type answers to 3022, so the ACK below would change its state if the controller still
    // handled it.
    SingleAlertTypeController *reduction = type(QStringLiteral("AlertPowerReduction"));
    reduction->raiseAlert(QStringLiteral("Test"));
    alr()->createAlrList();
    alr()->handleAck(3022);
    QCOMPARE(alrs.count() + lists.count(), 0);
    QCOMPARE(reduction->basicAlert()->getState(), ActiveUnacknowledged);
}

QTEST_GUILESS_MAIN(tst_alrcontroller)
#include "tst_alrcontroller.moc"
