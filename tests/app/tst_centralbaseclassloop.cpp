#include "devices/looptest.h"
#include "devices/nmeaportscommunicationcontroller.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esotherlocalsettings.h"
#include "settings/settingsfilewriter.h"
#include "support/barecentralsystem.h"
#include "support/messagecapture.h"
#include "support/pseudoterminal.h"
#include "support/smallvolume.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QtTest>

#include <memory>
#include <vector>

// The identity's logs go below /opt: a volume of the test's own there, so a
// run as root leaves nothing on the machine.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

// A junction box whose serial ports are pseudo-terminals: the identity that
// runs the serial loop test. Only the transport part is built.
class LoopTestSystem : public BareCentralSystem
{
public:
    void build(const QStringList &devices)
    {
        setSerialDeviceNames(devices);
        createTransport(QStringLiteral("lo"));
    }
    LoopTest *loopTest() const { return m_serialPortController->getLoopTest(); }
};

} // namespace

class tst_centralbaseclassloop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void portResultsBecomeStatuses();

private:
    std::unique_ptr<SmallVolume> m_opt;
    std::unique_ptr<TestWorkDir> m_dir;
    std::vector<std::unique_ptr<PseudoTerminal>> m_ptys;
    std::unique_ptr<LoopTestSystem> m_system;
};

void tst_centralbaseclassloop::initTestCase()
{
    // Each case reads the files it has just saved.
    SettingsFileWriter::instance()->setIntervalMs(0);
    QVERIFY(SystemInformationTestSeam::useIdentity(
        SystemInformationTestSeam::identity(QStringLiteral("JB"), QStringLiteral("LINUX"), QStringLiteral("KVD430"))));
    QStringList devices;
    for (int i = 0; i < 3; ++i) {
        m_ptys.emplace_back(new PseudoTerminal);
        if (!m_ptys.back()->isValid())
            QSKIP("No pseudo-terminal available on this machine");
        devices << m_ptys.back()->slavePath();
    }
    if (privateMounts) {
        m_opt = std::make_unique<SmallVolume>();
        QVERIFY2(m_opt->isValid() && m_opt->showAlsoAt(QStringLiteral("/opt")), qPrintable(m_opt->why()));
    }
    m_dir = std::make_unique<TestWorkDir>();
    MessageCapture quiet;
    m_system = std::make_unique<LoopTestSystem>();
    m_system->build(devices);
    QVERIFY(m_system->loopTest());
}

void tst_centralbaseclassloop::cleanupTestCase()
{
    m_system.reset();
    m_ptys.clear();
    m_opt.reset();
}

void tst_centralbaseclassloop::portResultsBecomeStatuses()
{
    ESOtherLocalSettings *settings = ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings();
    settings->setNmeaPort1Status(0);
    settings->setNmeaPort2Status(0);
    settings->setNmeaPort3Status(0);
    settings->setNMEALoopTest(1);
    LoopTest *test = m_system->loopTest();
    // Only the test moves the test's time: its sends and its end are fired below.
    test->sendTimer()->setInterval(3600000);
    test->evaluationTimer()->setInterval(3600000);
    MessageCapture quiet;

    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "loopTestChanged", Q_ARG(int, 1)));
    QVERIFY(test->isTestRunning());

    // A part of the test ending while it still runs only clears the request.
    QSignalSpy loop(settings, &ESOtherLocalSettings::NMEALoopTestChanged);
    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "partOfSerialPortsTestingFinished"));
    QCOMPARE(settings->getNmeaPort1Status(), 0);
    QCOMPARE(settings->getNMEALoopTest(), 0);
    QCOMPARE(loop.count(), 1);

    // Ports 1 and 3 loop back all but two of the 21 sentences; port 2 none.
    QByteArray returned;
    for (int i = 0; i < 19; ++i)
        returned += LoopTest::testSentence().toLatin1();
    QVERIFY(m_ptys.at(0)->write(returned));
    QVERIFY(m_ptys.at(2)->write(returned));
    QTRY_COMPARE(test->matchingCount(0) + test->matchingCount(2), 38);
    QVERIFY(TimerDriver::fire(test->sendTimer(), 20));
    QVERIFY(TimerDriver::fire(test->evaluationTimer()));
    QVERIFY(!test->isTestRunning());

    QSignalSpy port1(settings, &ESOtherLocalSettings::NmeaPort1StatusChanged);
    QSignalSpy port2(settings, &ESOtherLocalSettings::NmeaPort2StatusChanged);
    QSignalSpy port3(settings, &ESOtherLocalSettings::NmeaPort3StatusChanged);
    const QString file = settings->getDirectory() + settings->getFileName();
    QFile::remove(file);
    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "partOfSerialPortsTestingFinished"));
    QCOMPARE(settings->getNmeaPort1Status(), 1);
    QCOMPARE(settings->getNmeaPort2Status(), 2);
    QCOMPARE(settings->getNmeaPort3Status(), 1);
    QCOMPARE(port1.count(), 1);
    QCOMPARE(port2.count(), 1);
    QCOMPARE(port3.count(), 1);
    QCOMPARE(loop.count(), 2);
    QVERIFY(QFileInfo::exists(file));
}

QTEST_MAIN(tst_centralbaseclassloop)
#include "tst_centralbaseclassloop.moc"
