/*
 * Sends a hand-written datagram over loopback multicast and checks what the mark object signals at
 * the far end. initTestCase() prepares the shared singletons once; for each row start() builds a
 * new receiving chain and sender, and cleanup() takes them down. The objects are joined by
 * signals, partly queued, so nothing arrives unless the event loop runs while the test waits.
 * Where multicast on lo does not work, the rows are skipped rather than failed.
 */
#include "devices/ethernetinterfaces.h"
#include "echogram/markclass.h"
#include "instrument/esdataclass.h"
#include "net450/nmeainputbuffer.h"
#include "net450/nmeaoverudpcontroller.h"
#include "net450/socketinterface.h"
#include "net450/udp61162450controller.h"
#include "nmea/nmeacontroller.h"
#include "nmea/nmeagroupinfo.h"
#include "settings/listofsfisonnetwork.h"
#include "settings/serializationcontroller.h"
#include "support/messagecapture.h"
#include "support/sentencedatagrams.h"
#include "support/testworkdir.h"

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {

// The rows spell out both SFIs again in their d: and s: fields, so a change here needs the same
// change there, with new checksums.
const QString Own = QStringLiteral("SD1235");
const QString JunctionBox = QStringLiteral("VL0001");
const QString Group = QStringLiteral("239.192.0.4");

QNetworkInterface loopback()
{
    return QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
}

} // namespace

// Datagrams from the connected junction box through a real socket on lo, the
// socket interface, the group assembly, the sentence router and the settings
// dispatcher to the object they are meant for.
class tst_receiveroad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void markFromTheJunctionBox_data();
    void markFromTheJunctionBox();

private:
    bool start();

    // cleanup() leaves this one in place, so it lasts for all rows, unlike the objects below,
    // which start() makes anew.
    std::unique_ptr<TestWorkDir> m_workDir;
    int m_base = 0;
    std::unique_ptr<EthernetInterfaces> m_interfaces;
    std::unique_ptr<Udp61162450Controller> m_controller;
    std::unique_ptr<socketInterface> m_sockets;
    std::unique_ptr<NmeaController> m_router;
    std::unique_ptr<QUdpSocket> m_sender;
};

void tst_receiveroad::initTestCase()
{
    // A skip in initTestCase() skips every test function of the class.
    if (!loopback().isValid())
        QSKIP("No loopback interface named lo on this machine");
    m_workDir.reset(new TestWorkDir);
    MessageCapture quiet;
    ListOfSfisOnNetwork *sfis = ListOfSfisOnNetwork::getInstance();
    // The rows are addressed to this SFI; a mismatch stops the run here instead of showing up
    // later as a mark that never arrives.
    QCOMPARE(sfis->pairedSourceSfi(), Own);
    sfis->connectSfi(JunctionBox);
    QVERIFY(ESDataClass::getInstance()->getMarkObject());
}

void tst_receiveroad::cleanup()
{
    // Reverse of the order in start(): the sockets were given a plain pointer to the controller,
    // and the controller one to the interfaces, so each user goes before what it points to. This
    // also runs after a skipped row.
    m_sender.reset();
    m_router.reset();
    m_sockets.reset();
    m_controller.reset();
    m_interfaces.reset();
}

// The unit's network side on ports of its own for this run, wired as the
// central object wires it; false when multicast on lo does not work here.
bool tst_receiveroad::start()
{
    MessageCapture quiet;
    // bounded() excludes its upper end, so the base is a multiple of 100 from 20000 to 58900, and
    // base + 4 still fits a quint16 port.
    m_base = QRandomGenerator::global()->bounded(200, 590) * 100;
    m_interfaces.reset(new EthernetInterfaces(nullptr, QStringLiteral("lo")));
    m_controller.reset(new Udp61162450Controller(m_interfaces.get()));
    m_controller->setPortBase(m_base);
    // A TTL of 0 keeps multicast datagrams on this host; the sender gets the same below.
    m_controller->setMulticastTtl(0);
    m_controller->setMulticastGroups(Group, m_base + 4);
    m_sockets.reset(new socketInterface(m_controller.get()));
    m_sockets->init();
    m_sockets->setReceptionEnabled(true);

    NmeaOverUdpController *transfer = m_controller->getNmeaOverUdpController();
    // Queued, so a datagram is processed from the event loop and not inside the socket interface's
    // emission.
    connect(m_sockets.get(), &socketInterface::recievedMessage, transfer,
            &NmeaOverUdpController::processReceivedDatagram, Qt::QueuedConnection);
    m_router.reset(new NmeaController);
    m_router->connectSettingsDispatcher(SerializationController::getInstance());
    connect(transfer->getNmeaInputBuffer(), &NmeaInputBuffer::parse, m_router.get(),
            &NmeaController::handleReceivedNmeaList);

    m_sender.reset(new QUdpSocket);
    // Port 0 lets the system pick a free one. The bind must come first, since QUdpSocket refuses
    // to set a multicast interface while unbound.
    m_sender->bind(QHostAddress(QHostAddress::LocalHost), 0);
    m_sender->setMulticastInterface(loopback());
    m_sender->setSocketOption(QAbstractSocket::MulticastTtlOption, 0);

    // The first datagram after init only empties the queue.
    const QByteArray prime = SentenceDatagrams::datagram(
        {SentenceDatagrams::line(QStringLiteral("s:VL0001,n:1"),
                                 SentenceDatagrams::sentence(QStringLiteral("GPTXT,prime")))});
    // Without this datagram, the row's own would be the one used up by the first read.
    m_sender->writeDatagram(prime, QHostAddress(Group), quint16(m_base + 4));
    QElapsedTimer waited;
    waited.start();
    while (m_sockets->isFirstReadAfterInit() && waited.elapsed() < 3000)
        QTest::qWait(5);
    // Still set after 3 seconds means nothing arrived, and the caller skips the row.
    return !m_sockets->isFirstReadAfterInit();
}

void tst_receiveroad::markFromTheJunctionBox_data()
{
    QTest::addColumn<QString>("datagram");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("channel");
    // Empty means that no log message is checked for the row.
    QTest::addColumn<QString>("logged");

    // The largest gain index would overflow when made a gain step.
    QTest::newRow("gain index past the list")
        << "UdPbC<NUL>\\g:1-1-5,s:VL0001,d:SD1235,n:7,t:pvrlsetup*24\\$PVRLAVG,Type_Mark,"
           "MarkData=##CombinedGain//2147483647*2C<CR><LF>"
        << "##CombinedGain//2147483647" << -1
        << "Gain index outside the gain list in MarkParser::parseGainValue()!";
    // Setup 2 is expected as channel 1 and index 4 as gain 5. The two digits after each * are an
    // XOR checksum, so any edit needs a new one: against the row above, 5 to 6 flips 3 and 7 to 8
    // flips 0xF, together 0x0C, which turns 24 into 28.
    QTest::newRow("gain in the list")
        << "UdPbC<NUL>\\g:1-1-6,s:VL0001,d:SD1235,n:8,t:pvrlsetup*28\\$PVRLAVG,Type_Mark,"
           "MarkData=TransducerSetup2##CombinedGain//4_auto*08<CR><LF>"
        << "Gain=5 auto" << 1 << QString();
}

void tst_receiveroad::markFromTheJunctionBox()
{
    QFETCH(QString, datagram);
    QFETCH(QString, label);
    QFETCH(int, channel);
    QFETCH(QString, logged);

    // The skip stands here because QSKIP only returns from the function it is in; start()
    // therefore reports by its result.
    if (!start())
        QSKIP("Multicast datagrams on lo do not arrive on this machine");
    MarkClass *mark = ESDataClass::getInstance()->getMarkObject();
    // The spy must exist before the datagram is sent, as it records only later emissions.
    QSignalSpy received(mark, &MarkClass::markReceived);
    MessageCapture capture;
    const QByteArray bytes = SentenceDatagrams::fromNotation(datagram);
    QCOMPARE(m_sender->writeDatagram(bytes, QHostAddress(Group), quint16(m_base + 4)), qint64(bytes.size()));

    // Runs the event loop while it waits, which lets the socket read and the queued call happen.
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.first().at(0).toInt(), channel);
    QCOMPARE(received.first().at(1).toString(), label);
    if (!logged.isEmpty())
        QCOMPARE(capture.count(logged), 1);
}

// Sockets and queued calls need an application object with an event loop, but no GUI.
QTEST_GUILESS_MAIN(tst_receiveroad)
#include "tst_receiveroad.moc"
