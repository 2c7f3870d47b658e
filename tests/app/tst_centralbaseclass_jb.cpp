#include "app/centralbaseclass.h"
#include "instrument/esalertsetup.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "net450/udp61162450controller.h"
#include "support/messagecapture.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"

#include <QHostAddress>
#include <QtTest>

#include <memory>

namespace {

// A junction box's system: only the network part is built.
class JunctionBoxSystem : public CentralBaseClass
{
public:
    void buildTransport()
    {
        createTransport(QStringLiteral("lo"));
        connectGroupAndSfiSignals();
    }
    void joinGroups() { setInitialCommunicationParameters(); }
    Udp61162450Controller *networkController() const { return m_networkController; }

protected:
    int beepGeneratorMode() override { return 2; }
    void auxiliarySystemHook(int, int, const QString &) override {}
    void connectAlerts() override {}
    bool checkAlertsForBuzzer(bool &, bool &, int &) override { return false; }
    QList<int> getInvalidGroupIndexes() override { return {}; }
    void epvCommandReceived(int, QString) override {}
};

} // namespace

class tst_centralbaseclass_jb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void initialGroups_data();
    void initialGroups();
    void alertGroupFollowsSetting();

private:
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<JunctionBoxSystem> m_system;
    ESAlertSetup *m_alertSetup = nullptr;
    ESTH35Setup *m_th35 = nullptr;
};

void tst_centralbaseclass_jb::initTestCase()
{
    QVERIFY(SystemInformationTestSeam::useIdentity(
        SystemInformationTestSeam::identity(QStringLiteral("JB"), QStringLiteral("WINDOWS"), QStringLiteral("KVD410"))));
    m_dir = std::make_unique<TestWorkDir>();
    MessageCapture quiet;
    m_system = std::make_unique<JunctionBoxSystem>();
    m_system->buildTransport();
    m_alertSetup = ESDataClass::getInstance()->getESSetup()->getAlertSetup();
    m_th35 = ESDataClass::getInstance()->getESSetup()->getTH35Setup();
}

void tst_centralbaseclass_jb::cleanupTestCase()
{
    m_system.reset();
}

void tst_centralbaseclass_jb::initialGroups_data()
{
    QTest::addColumn<int>("alertGroup");
    QTest::addColumn<QString>("alertAddress");
    QTest::addColumn<int>("alertPort");

    QTest::newRow("Default shares the NMEA group") << 0 << "239.192.0.4" << 60004;
    QTest::newRow("BAM1") << 1 << "239.192.0.17" << 60017;
    QTest::newRow("CAM2") << 4 << "239.192.0.20" << 60020;
}

void tst_centralbaseclass_jb::initialGroups()
{
    QFETCH(int, alertGroup);
    QFETCH(QString, alertAddress);
    QFETCH(int, alertPort);

    m_th35->setGroup(3);
    m_alertSetup->setAlertGroup(alertGroup);
    m_system->joinGroups();
    Udp61162450Controller *network = m_system->networkController();
    QCOMPARE(network->getNmeaGroupAddress(), QHostAddress(QStringLiteral("239.192.0.4")));
    QCOMPARE(network->getNmeaGroupPort(), quint16(60004));
    QCOMPARE(network->getAlertGroupAddress(), QHostAddress(alertAddress));
    QCOMPARE(network->getAlertGroupPort(), quint16(alertPort));
}

void tst_centralbaseclass_jb::alertGroupFollowsSetting()
{
    m_th35->setGroup(3);
    m_alertSetup->setAlertGroup(0);
    m_system->joinGroups();
    Udp61162450Controller *network = m_system->networkController();

    m_alertSetup->setAlertGroup(3);
    QCOMPARE(network->getAlertGroupAddress(), QHostAddress(QStringLiteral("239.192.0.19")));
    QCOMPARE(network->getAlertGroupPort(), quint16(60019));

    m_alertSetup->setAlertGroup(0);
    QCOMPARE(network->getAlertGroupAddress(), QHostAddress(QStringLiteral("239.192.0.4")));
    QCOMPARE(network->getAlertGroupPort(), quint16(60004));
}

QTEST_MAIN(tst_centralbaseclass_jb)
#include "tst_centralbaseclass_jb.moc"
