#include "app/centralbaseclass.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QThread>
#include <QtTest>

#include <memory>

namespace {

// A product without a buzzer.
class SilentSystem : public CentralBaseClass
{
public:
    int connectAlertsCalls = 0;

    void startBeeps() { startBeepGeneratorThread(beepGeneratorMode()); }
    bool hasBeepParts() const { return m_beepGenerator || m_beepThread || m_alertBeepTimer; }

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
    TestWorkDir dir;
    MessageCapture quiet;
    SilentSystem system;
    const int threadsBefore = system.findChildren<QThread *>().size();

    system.startBeeps();
    QVERIFY(!system.hasBeepParts());
    QCOMPARE(system.connectAlertsCalls, 0);
    QCOMPARE(system.findChildren<QThread *>().size(), threadsBefore);

    CU_R550_Setup *display = ESDataClass::getInstance()->getESLocalSetup()->getDisplaySetup();
    QVERIFY(!QObject::disconnect(display, SIGNAL(AlarmSounderChanged(int)), &system,
                                 SLOT(setAlarmBuzzerRequiredState())));
    QVERIFY(!QObject::disconnect(ESDataClass::getInstance()->esAlerts, SIGNAL(dataReceivedFromCommunication()),
                                 &system, SLOT(setAlarmBuzzerRequiredState())));
}

QTEST_MAIN(tst_centralbaseclassnobeep)
#include "tst_centralbaseclassnobeep.moc"
