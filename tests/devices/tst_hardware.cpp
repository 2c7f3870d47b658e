/*
 * Checks how the hardware object builds its parts, hands them out and reports a failed start.
 * Before init the getters that are tested return null; afterwards the parts exist, whether or not
 * the serial ports could be opened. One test runs an identity without serial ports and follows
 * ownership through to deletion, the other mixes a working pseudo-terminal with missing paths and
 * reads the log.
 */
#include "devices/dimmingcontroller.h"
#include "devices/esstoragedevicecontroller.h"
#include "devices/ethernetinterfaces.h"
#include "devices/gpiocontainer.h"
#include "devices/hardware.h"
#include "devices/nmeaports.h"
#include "devices/serialreader.h"
#include "devices/spi_device.h"
#include "devices/supplyvoltagechannels.h"
#include "support/messagecapture.h"
#include "support/pseudoterminal.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

namespace {

// The failure report is four messages: this line, the two texts below, and this line again. They
// are compared whole, so the spacing inside them matters.
const QString Bang = QString(81, QLatin1Char('!'));
const QString Failed = QStringLiteral("!!!!!!!!!!!!!!!!!!!!!!!!!!!!  Hardware init failed   !!!!!!!!!!!!!!!!!!!!!!!!!!!!");
const QString Check = QStringLiteral("!!!!!!!!!!!!!!!!!!!!!!!!!!!!  Check Hardware!        !!!!!!!!!!!!!!!!!!!!!!!!!!!!");

// The capture keeps messages logged during construction out of the test output. Callers hold the
// result in a variable declared before the hardware, which gets only a raw pointer, so the
// identity is destroyed last.
std::unique_ptr<SystemInformation> makeIdentity(const QString &role, const QString &platform)
{
    MessageCapture quiet;
    return SystemInformationTestSeam::construct(SystemInformationTestSeam::identity(role, platform, "KVD430"));
}

} // namespace

class tst_hardware : public QObject
{
    Q_OBJECT

private slots:
    void partsExistOnlyAfterInit();
    void initOfThisUnit();
    void failedPortsAreReportedAndKept();
};

void tst_hardware::partsExistOnlyAfterInit()
{
    Hardware hardware;
    QVERIFY(!hardware.getNmeaPort1());
    QVERIFY(!hardware.getNmeaPort3());
    QVERIFY(!hardware.getSpiDevice());
    QVERIFY(!hardware.getDimmingController());
}

void tst_hardware::initOfThisUnit()
{
    const auto identity = makeIdentity("CU", "WINDOWS");
    QObject owner;
    // Created on the heap because the test deletes it itself further down; Qt then takes it off
    // the owner's child list, so it is not deleted twice.
    auto *hardware = new Hardware(&owner, identity.get());
    MessageCapture capture;
    QVERIFY(hardware->init(QStringLiteral("lo")));
    QVERIFY(!capture.contains(Failed));

    QCOMPARE(hardware->getDimmingController()->brightness(), 128);
    QCOMPARE(hardware->getDimmingController()->parent(), hardware);
    QCOMPARE(hardware->getEthernetInterfaces()->parent(), hardware);
    QCOMPARE(hardware->getGpioContainer()->parent(), hardware);
    QCOMPARE(hardware->getStorageDeviceController()->parent(), hardware);
    QVERIFY(hardware->getSupplyVoltageChannels());
    // The unit without serial ports keeps three unnamed readers.
    QCOMPARE(hardware->getNmeaPorts()->getPortCount(), 0);
    QCOMPARE(hardware->getNmeaPort1(), hardware->getNmeaPorts()->getFirstPort());
    QCOMPARE(hardware->getNmeaPort2(), hardware->getNmeaPorts()->getSecondPort());
    QCOMPARE(hardware->getNmeaPort3(), hardware->getNmeaPorts()->getThirdPort());
    QVERIFY(hardware->getNmeaPort3()->portName().isEmpty());

    SPI_Device *spi = hardware->getSpiDevice();
    QVERIFY(!spi->parent());
    QCOMPARE(spi->getDevicePath(), QStringLiteral("/dev/spidev32766"));
    QCOMPARE(spi->getDeviceNumber(), 0);
    // Setup reports 0 even when every argument is -1.
    QCOMPARE(spi->setup(-1, -1, -1, -1, -1), 0);
    QList<QByteArray> frame{QByteArray("\xEF\xFF"), QByteArray("\xFF\xFF")};
    const QList<QByteArray> sent = frame;
    // Transfer returns false and must leave the frame as it was, hence the copy taken beforehand.
    QVERIFY(!spi->transfer(frame, spi->getSetting1(), spi->getSetting3(), spi->getFlag1(), 0));
    QCOMPARE(frame, sent);

    // The SPI device has no parent but goes with its owner.
    QPointer<SPI_Device> spiGuard(spi);
    // A QPointer turns null when its object is destroyed, which makes the deletion visible without
    // touching freed memory.
    delete hardware;
    QVERIFY(spiGuard.isNull());
}

void tst_hardware::failedPortsAreReportedAndKept()
{
    TestWorkDir dir;
    PseudoTerminal pty;
    if (!pty.isValid())
        QSKIP("No pseudo-terminal available on this machine");
    const auto identity = makeIdentity("JB", "LINUX");
    // Only the middle path exists. A success between two failures shows that opening goes on after
    // the first error.
    Hardware hardware(nullptr, identity.get(),
                      {dir.filePath(QStringLiteral("ttyA")), pty.slavePath(), dir.filePath(QStringLiteral("ttyC"))});
    MessageCapture capture;
    QVERIFY(!hardware.init(QStringLiteral("lo")));

    // Dimming and Ethernet were initialised before the ports and stay in place.
    QCOMPARE(hardware.getDimmingController()->brightness(), 128);
    QVERIFY(hardware.getEthernetInterfaces());
    QCOMPARE(hardware.getNmeaPorts()->getPortCount(), 3);
    QCOMPARE(hardware.getNmeaPort2()->portName(), pty.slavePath());
    QVERIFY(capture.contains(QStringLiteral("Opened port for reading: ") + pty.slavePath()));

    const QStringList messages = capture.messages();
    // The report starts one message before the failure text. If that text is missing, indexOf
    // gives -1 and start becomes -2, so the next check stops the test.
    const int start = messages.indexOf(Failed) - 1;
    QVERIFY(start >= 0);
    QCOMPARE(messages.mid(start, 4), QStringList({Bang, Failed, Check, Bang}));
    // Two ports failed, yet the report appears once for the whole init.
    QCOMPARE(capture.count(Failed), 1);
    QCOMPARE(capture.count(Check), 1);
}

QTEST_GUILESS_MAIN(tst_hardware)
#include "tst_hardware.moc"
