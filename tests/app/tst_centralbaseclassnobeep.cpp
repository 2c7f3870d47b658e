/*
 * Builds a central system whose beepGeneratorMode() returns 2 and checks that it has neither beep
 * generator nor beep thread, and that the signals which would drive a buzzer are not connected to
 * it. SilentSystem supplies the required overrides and opens protected members to the single test,
 * which constructs the system on the loopback interface and then inspects it.
 */
#include "alerts/alarmwidget.h"
#include "app/centralbaseclass.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "screens/basescreen.h"
#include "settings/serializationcontroller.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QNetworkInterface>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// A product without a buzzer.
class SilentSystem : public CentralBaseClass
{
public:
    // Must stay 0 in mode 2; the start-up test, which uses mode 0, expects one call.
    int connectAlertsCalls = 0;

    // True if either part exists, so the negated check in the test demands that both are null.
    bool hasBeepParts() const { return m_beepGenerator || m_beepThread; }
    BaseScreen *mainWindow() const { return m_mainWindow; }

protected:
    int beepGeneratorMode() override { return 2; }
    void auxiliarySystemHook(int, int, const QString &) override {}
    void connectAlerts() override { ++connectAlertsCalls; }
    bool checkAlertsForBuzzer(bool &, bool &, int &) override { return true; }
    QList<int> getInvalidGroupIndexes() override { return {}; }
    void epvCommandReceived(int, QString) override {}
};

} // namespace

class tst_centralbaseclassnobeep : public QObject
{
    Q_OBJECT

private slots:
    void modeTwoBuildsNoBuzzer();
};

void tst_centralbaseclassnobeep::modeTwoBuildsNoBuzzer()
{
    if (!QNetworkInterface::interfaceFromName(QStringLiteral("lo")).isValid())
        QSKIP("No loopback interface named lo on this machine");
    // Declared before the system, so it is destroyed after it.
    TestWorkDir dir;
    MessageCapture quiet;
    SilentSystem system;
    // Taken before construction, so the later comparison counts only threads that construction
    // added as children of the system.
    const int threadsBefore = system.findChildren<QThread *>().size();

    system.constructWithInterface(QStringLiteral("lo"), false, false);
    QVERIFY(!system.hasBeepParts());
    QCOMPARE(system.connectAlertsCalls, 0);
    QCOMPARE(system.findChildren<QThread *>().size(), threadsBefore);

    // No connection at all from the buzzer's senders to the system: with a
    // null slot, disconnect reports connections of any kind.
    CU_R550_Setup *display = ESDataClass::getInstance()->getESLocalSetup()->getDisplaySetup();
    QVERIFY(!QObject::disconnect(display, SIGNAL(AlarmSounderChanged(int)), &system, nullptr));
    QVERIFY(!QObject::disconnect(ESDataClass::getInstance()->esAlerts, SIGNAL(dataReceivedFromCommunication()),
                                 &system, nullptr));
    QVERIFY(!QObject::disconnect(system.mainWindow()->getAlarmWidget(), SIGNAL(ackAlerts()), &system, nullptr));
    QVERIFY(!QObject::disconnect(system.mainWindow()->getAlarmWidget(), SIGNAL(silenceAlerts()), &system, nullptr));
    QVERIFY(!QObject::disconnect(SerializationController::getInstance(), SIGNAL(commsToTH35StateChanged(bool)),
                                 &system, nullptr));
}

QTEST_MAIN(tst_centralbaseclassnobeep)
#include "tst_centralbaseclassnobeep.moc"
