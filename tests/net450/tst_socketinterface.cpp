/*
 * Sends real multicast datagrams over the loopback interface to a live socketInterface and checks
 * which of them it hands on, counts, logs or drops. Before each test, init() builds a Unit
 * (controller plus socket interface), a Sender that plays the other equipment, and a spy on
 * recievedMessage, then primes the unit, whose first read throws its queue away. Tests mostly send
 * through sendAndSettle(), whose marker datagram proves that what went before it has been read, or
 * through sendUnread(), which leaves datagrams waiting in the unit's sockets. Error counters, the
 * list of connected SFIs and the communication logs are singletons shared by the whole run, so
 * tests compare differences or start offsets and put back what they change. Group 239.192.0.N is
 * reached on port base + N throughout.
 */
#include "app/ratelimitedlog.h"
#include "app/systeminformation.h"
#include "devices/esstoragedevicecontroller.h"
#include "devices/ethernetinterfaces.h"
#include "instrument/commsloggingsetup.h"
#include "logging/bufferedrecorder.h"
#include "logging/communicationslogging.h"
#include "logging/inputerrorlogger.h"
#include "logging/messagelogger.h"
#include "net450/binarydatagramheader.h"
#include "net450/binaryinputbuffer.h"
#include "net450/binaryoverudperrortype.h"
#include "net450/binarytransmissioncontroller.h"
#include "net450/errorlogger.h"
#include "net450/networkfiltersetup.h"
#include "net450/nmeainputbuffer.h"
#include "net450/nmeaoverudpcontroller.h"
#include "net450/nmeaoverudperrortype.h"
#include "net450/socketinterface.h"
#include "net450/udp61162450controller.h"
#include "settings/listofsfisonnetwork.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/sentencedatagrams.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

using SentenceDatagrams::datagram;
using SentenceDatagrams::line;
using SentenceDatagrams::sentence;

namespace {

// The three roles a source can have in these tests. Own must equal the SFI the list reports as the
// paired source, and Connected is connected for the whole run; initTestCase() checks both. Unknown
// is left unconnected, so its datagrams must get past the sentence filter.
const QString Own = QStringLiteral("SD1235");
const QString Connected = QStringLiteral("VL0001");
const QString Unknown = QStringLiteral("VL0009");
// The line end belongs to the constant, because the tests compare whole datagrams and whole
// sentences byte for byte.
const QString Gga = QStringLiteral("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n");

// Gives an invalid interface on a machine where loopback has another name; initTestCase() skips
// the run in that case.
QNetworkInterface loopback()
{
    return QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
}

// One line of a datagram from the source with the given sentence.
QByteArray lineFrom(const QString &source, const QString &sentence_text, int n = 1,
                    const QString &more = QString())
{
    // Further TAG fields in more must bring their own leading comma: ",d:VL0005" gives
    // "s:VL0001,n:1,d:VL0005".
    return line(QStringLiteral("s:%1,n:%2%3").arg(source).arg(n).arg(more), sentence_text);
}

QByteArray from(const QString &source, const QString &sentence_text, const QString &more = QString())
{
    return datagram({lineFrom(source, sentence_text, 1, more)});
}

// The counter lives in a singleton and keeps its value from test to test, so read it before and
// after and compare the difference.
int udpCount(int code)
{
    return ErrorLogger::getInstance()->getNmeaOverUdpErrorCount(code);
}

int binaryCount(int code)
{
    return ErrorLogger::getInstance()->getBinaryOverUdpErrorCount(code);
}

// The unit's network side on lo: controller and socket interface, its groups
// on ports of their own for this run, sent datagrams kept on the host.
struct Unit
{
    // Members are built in the order of their declaration. The port base has to reach the
    // controller before the socket interface is given it, so the comma expression runs configure()
    // once the controller exists and then yields its address. Reordering the members would break
    // this.
    explicit Unit(const SystemInformation *identity = nullptr)
        : base(QRandomGenerator::global()->bounded(200, 590) * 100),
          interfaces(nullptr, QStringLiteral("lo")),
          controller(&interfaces, identity),
          sockets((configure(), &controller))
    {
        controller.setMulticastGroups(QStringLiteral("239.192.0.4"), base + 4);
        // As the central object starts it: a junction box on the default alert group.
        controller.setAlertGroup(QStringLiteral("239.192.0.4"), base + 4);
        // From here until the first read the unit treats whatever is queued as stale; prime() gets
        // that read over with.
        sockets.init();
        // While reception is off, datagrams stay in the sockets unread, as
        // receptionDisabledKeepsQueue() shows, and prime() would time out.
        sockets.setReceptionEnabled(true);
    }

    // Called from the constructor's initializer list, so it may touch just base and controller,
    // which are already built at that point, and never sockets.
    void configure()
    {
        controller.setPortBase(base);
        // A time to live of 0 stops multicast at this host, so a test run does not disturb
        // equipment on a real network.
        controller.setMulticastTtl(0);
    }

    // A multiple of 100 from 20000 to 58900, as the upper bound 590 is exclusive. With group
    // numbers added as offsets, two runs that draw different bases do not share a port.
    const int base;
    // Declared ahead of the network members, so it already exists while they are built and is
    // still there while they are destroyed.
    MessageCapture quiet;
    EthernetInterfaces interfaces;
    Udp61162450Controller controller;
    socketInterface sockets;
};

// A socket of other equipment on lo.
class Sender
{
public:
    Sender()
    {
        m_socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
        m_socket.setMulticastInterface(loopback());
        m_socket.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
    }

    bool send(const QByteArray &bytes, const QString &group, int port)
    {
        // A datagram goes out whole or not at all, so any result other than the full size,
        // including -1, counts as a failure.
        return m_socket.writeDatagram(bytes, QHostAddress(group), quint16(port)) == bytes.size();
    }

private:
    QUdpSocket m_socket;
};

// A listener joined to a group on lo.
bool listen(QUdpSocket &socket, const QString &group, int port)
{
    // The unit's own socket is bound to the same port, so the address must be shared. Each socket
    // joined to the group then gets its own copy of a datagram, and reading here takes nothing
    // away from the unit.
    return socket.bind(QHostAddress::AnyIPv4, quint16(port), QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)
        && socket.joinMulticastGroup(QHostAddress(group), loopback());
}

// Sends the datagrams to a group of the unit and waits, the event loop not
// turning, until a listener beside the unit's socket has them all: the
// unit's socket got them in the same pass and has not read them.
bool sendUnread(Sender &sender, const QByteArrayList &datagrams, int group, int base)
{
    const QString address = QStringLiteral("239.192.0.%1").arg(group);
    QUdpSocket beside;
    // The listener has to join before the first datagram is sent, or it would miss some and the
    // wait below would run to its limit.
    if (!listen(beside, address, base + group))
        return false;
    for (const QByteArray &bytes : datagrams) {
        if (!sender.send(bytes, address, base + group))
            return false;
    }
    QElapsedTimer waited;
    waited.start();
    int heard = 0;
    while (heard < datagrams.size() && waited.elapsed() < 10000) {
        // Sleeps instead of using QTest::qWait(), which would run the event loop and let the unit
        // read the datagrams that have to stay queued.
        if (!beside.hasPendingDatagrams()) {
            QThread::usleep(200);
            continue;
        }
        // The buffer is sized from the waiting datagram and read at once, so that the next one
        // becomes visible. The contents are not compared; arrival is counted.
        QByteArray bytes(int(beside.pendingDatagramSize()), '\0');
        beside.readDatagram(bytes.data(), bytes.size());
        ++heard;
    }
    // False after ten seconds without the full number, so callers wrap the call in QVERIFY rather
    // than go on with a half-filled queue.
    return heard == datagrams.size();
}

// Takes the first signal argument, the raw datagram, in the order of emission. It serves the
// sentence spy and the binary spy alike, since both signals carry the bytes first.
QByteArrayList received(const QSignalSpy &spy)
{
    QByteArrayList datagrams;
    for (const QList<QVariant> &arguments : spy)
        datagrams << arguments.first().toByteArray();
    return datagrams;
}

} // namespace

class tst_socketinterface : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the class, while init() and cleanup() run around each test and each data row,
    // so every row starts with a new unit on a newly drawn port base.
    void initTestCase();
    void init();
    void cleanup();

    void sentenceDatagrams_data();
    void sentenceDatagrams();
    void firstReadDiscardsQueue();
    void bypassSfiSetting();
    void bypassSfiFromFile();
    void binaryDatagrams();
    void sentenceGroupEndToEnd();
    void datagramWithoutSentenceCounted();
    void binaryImageEndToEnd();
    void jammedSocketsServed();
    void groupSettingKeepsWhatIsQueued_data();
    void groupSettingKeepsWhatIsQueued();
    void receptionDisabledKeepsQueue();
    void sendSlots();
    void alertSocketDetached();
    void alertSocketAcrossNmeaGroupChanges();
    void rejectedDatagramsLogged();
    void floodWritesOneLinePerKindAndSender_data();
    void floodWritesOneLinePerKindAndSender();
    void refusedSendsLoggedOncePerOutageAndNeverAsSent();
    void settingsTextOfAnotherUnitIsHeardOnly_data();
    void settingsTextOfAnotherUnitIsHeardOnly();

private:
    // Sends to the unit's NMEA group and waits until the unit has read it.
    void sendAndSettle(const QByteArray &bytes);
    // The unit again as a junction box, which has an alert socket.
    std::unique_ptr<SystemInformation> startAsJunctionBox();
    bool prime();

    // Holds the files the storage controller writes. Declared first and therefore destroyed last,
    // after the storage controller that has its path.
    std::unique_ptr<TestWorkDir> m_workDir;
    std::unique_ptr<Unit> m_unit;
    std::unique_ptr<Sender> m_sender;
    // Watches the sockets of the unit that existed when the spy was made. A test that replaces
    // m_unit needs a new spy too, as in startAsJunctionBox().
    std::unique_ptr<QSignalSpy> m_messages;
    // This and the storage controller are handed as plain pointers to the logging singleton, so
    // they are members that last for the whole run and not locals of initTestCase().
    std::unique_ptr<CommsLoggingSetup> m_loggingSetup;
    std::unique_ptr<ESStorageDeviceController> m_storage;
};

void tst_socketinterface::initTestCase()
{
    // A skip here skips every test of the class, since none can work without the interface.
    if (!loopback().isValid())
        QSKIP("No loopback interface named lo on this machine");
    m_workDir.reset(new TestWorkDir);
    MessageCapture quiet;
    ListOfSfisOnNetwork *sfis = ListOfSfisOnNetwork::getInstance();
    // The tests hard-code SD1235 as this unit's name; with any other paired SFI the own-source and
    // destination rows would mean something else.
    QCOMPARE(sfis->pairedSourceSfi(), Own);
    // The list is a singleton, so this connection holds for all tests. binaryDatagrams() removes
    // it for a while and adds it again.
    sfis->connectSfi(Connected);
    QCOMPARE(sfis->connectedSfis(), QStringList{Connected});

    // The recorders read by rejectedDatagramsLogged() and by the refused-sends test come from this
    // instance, so it has to exist before any of them runs.
    m_loggingSetup.reset(new CommsLoggingSetup(nullptr, QStringLiteral("CommunicationsLoggingSetup")));
    m_storage.reset(new ESStorageDeviceController);
    m_storage->setDefaultDevicePath(m_workDir->path());
    CommunicationsLogging::createInstance(m_loggingSetup.get(), m_storage.get(), true);
}

void tst_socketinterface::init()
{
    m_unit.reset(new Unit);
    m_sender.reset(new Sender);
    // The spy must be in place before prime(), which also checks that the priming datagram was not
    // handed on.
    m_messages.reset(new QSignalSpy(&m_unit->sockets, &socketInterface::recievedMessage));
    // Distinguishes a machine that does not deliver multicast on loopback from a failing unit: the
    // test is skipped instead of reported as an error.
    if (!prime())
        QSKIP("Multicast datagrams on lo do not arrive on this machine");
}

void tst_socketinterface::cleanup()
{
    // The spy goes before the unit whose signals it watches. Resetting an empty pointer does
    // nothing, so startAsJunctionBox() can call this in the middle of a test and the framework can
    // call it again at the end.
    m_messages.reset();
    m_sender.reset();
    m_unit.reset();
}

// The first datagram after init only empties the queue; it must not be processed.
bool tst_socketinterface::prime()
{
    const int base = m_unit->base;
    // The content is sound and comes from a connected source, so it would be handed on in ordinary
    // operation. An empty spy afterwards therefore proves that the first read discarded it.
    m_sender->send(from(Connected, sentence(QStringLiteral("GPTXT,prime"))), QStringLiteral("239.192.0.4"), base + 4);
    QElapsedTimer waited;
    waited.start();
    while (m_unit->sockets.isFirstReadAfterInit() && waited.elapsed() < 3000)
        QTest::qWait(5);
    // False when nothing arrived within three seconds, or when the datagram was handed on after
    // all.
    return !m_unit->sockets.isFirstReadAfterInit() && m_messages->isEmpty();
}

void tst_socketinterface::sendAndSettle(const QByteArray &bytes)
{
    // The number of messages so far makes each marker different from the earlier ones. The count
    // grows by at least the marker itself with each call, so an old marker in the spy is not taken
    // for the new one: after "marker,0" alone the next is "marker,1", and "marker,2" if the tested
    // datagram passed as well.
    const QByteArray marker = from(Connected, sentence(QStringLiteral("GPTXT,marker,%1").arg(m_messages->count())));
    QVERIFY(m_sender->send(bytes, QStringLiteral("239.192.0.4"), m_unit->base + 4));
    QVERIFY(m_sender->send(marker, QStringLiteral("239.192.0.4"), m_unit->base + 4));
    // Both datagrams go through one socket in order, so once the marker is handed on, the tested
    // one has been read and judged. Its absence from the spy then means that it was dropped. A
    // failing check returns from this helper and not from the calling test.
    QTRY_VERIFY(received(*m_messages).contains(marker));
}

void tst_socketinterface::firstReadDiscardsQueue()
{
    // init() has already spent the discarding read, so this test starts with an empty spy and
    // shows that the second read hands its datagram on.
    QVERIFY(!m_unit->sockets.isFirstReadAfterInit());
    QCOMPARE(m_messages->count(), 0);
    const QByteArray sound = from(Connected, Gga);
    sendAndSettle(sound);
    QCOMPARE(received(*m_messages).first(), sound);
    QCOMPARE(m_messages->first().at(1).toBool(), false);
    QCOMPARE(m_messages->first().at(2).toBool(), false);
}

void tst_socketinterface::sentenceDatagrams_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("passes");
    // Code is the one UDP error the row should add, or 0 for none. Passing and counting are
    // independent: a row may pass with an error or be filtered out without one.
    QTest::addColumn<int>("code");

    const QByteArray sound = lineFrom(Connected, Gga);
    // A trial build with 1460 letters measures the overhead of header, TAG block and sentence
    // frame. The excess over 1460 is that overhead, so building again with 1460 - excess letters
    // gives exactly 1460 bytes, the largest size accepted, and one letter more gives 1461.
    QByteArray longest = from(Connected, sentence(QStringLiteral("GPTXT,") + QString(1460, QLatin1Char('x'))));
    const int excess = longest.size() - 1460;
    longest = from(Connected, sentence(QStringLiteral("GPTXT,") + QString(1460 - excess, QLatin1Char('x'))));
    QCOMPARE(longest.size(), 1460);
    QTest::newRow("1460 bytes") << longest << true << 0;
    QTest::newRow("1461 bytes")
        << from(Connected, sentence(QStringLiteral("GPTXT,") + QString(1461 - excess, QLatin1Char('x'))))
        << false << int(NmeaDatagramTooLongError);

    // Lengths are passed wherever a header is written by hand, because a QByteArray made from a
    // plain C string would stop at the zero byte that ends the correct header.
    QTest::newRow("header byte not zero") << QByteArray("UdPbC\x01", 6) + sound << false << int(DatagramHeaderError);
    QTest::newRow("header in lower case") << QByteArray("udpbc\0", 6) + sound << false << int(DatagramHeaderError);
    QTest::newRow("shorter than the header") << QByteArray("UdP") << false << int(DatagramHeaderError);

    // TAG text of 77 or 78 characters, with "*" and checksum 80 or 81.
    const QString tag80 = QStringLiteral("s:VL0001,n:1,c:") + QString(62, QLatin1Char('1'));
    // The fixed part "s:VL0001,n:1,c:" has 15 characters; with 62 digits that is 77, and "*" with
    // two checksum digits makes 80. The backslashes around the block do not count towards the
    // limit.
    QTest::newRow("TAG block of 80") << datagram({line(tag80, Gga)}) << true << 0;
    QTest::newRow("TAG block of 81") << datagram({line(tag80 + QLatin1Char('1'), Gga)}) << false
                                     << int(TagBlockFramingError);
    QTest::newRow("no TAG block") << QByteArray("UdPbC\0", 6) + Gga.toLatin1() << false << int(TagBlockFramingError);
    QTest::newRow("TAG block not closed") << QByteArray("UdPbC\0\\s:VL0001,n:1*00", 22) << false
                                          << int(TagBlockFramingError);
    QByteArray wrongChecksum = lineFrom(Connected, Gga, 2);
    // The first "*" in the line ends the TAG block, so this spoils the TAG checksum and not the
    // one of the sentence. The right value for "s:VL0001,n:2" is 18, so 00 is certain to be wrong.
    wrongChecksum.replace(wrongChecksum.indexOf('*') + 1, 2, "00");
    // One good line is enough for the datagram to be handed on, and the bad line is counted all
    // the same. With no good line left, as in the next row, it is dropped.
    QTest::newRow("one of two lines with a wrong checksum") << datagram({sound, wrongChecksum}) << true
                                                            << int(TagBlockChecksumError);
    QTest::newRow("only line with a wrong checksum") << datagram({wrongChecksum}) << false
                                                     << int(TagBlockChecksumError);
    QTest::newRow("no source field") << datagram({line(QStringLiteral("n:1"), Gga)}) << false
                                     << int(TagBlockFieldError);
    QTest::newRow("destination of five") << datagram({line(QStringLiteral("s:VL0001,d:SD123,n:1"), Gga)})
                                         << false << int(TagBlockFieldError);

    // From a source that is not connected the sentence address decides. Letter case does not
    // matter, and DPT passes with talker II but not with SD. A filtered datagram is no error, so
    // its code is 0.
    QTest::newRow("unknown source, GPGGA") << from(Unknown, Gga) << true << 0;
    QTest::newRow("unknown source, GPgga") << from(Unknown, sentence(QStringLiteral("GPgga,1"))) << true << 0;
    QTest::newRow("unknown source, PVRLPAIR") << from(Unknown, sentence(QStringLiteral("PVRLPAIR,1"))) << true << 0;
    QTest::newRow("unknown source, IIDPT") << from(Unknown, sentence(QStringLiteral("IIDPT,12.3,0.5"))) << true << 0;
    QTest::newRow("unknown source, SDDPT") << from(Unknown, sentence(QStringLiteral("SDDPT,12.3,0.5"))) << false << 0;
    QTest::newRow("unknown source, short address") << from(Unknown, sentence(QStringLiteral("GPGG,1"))) << false << 0;
    QTest::newRow("unknown source, no sentence")
        << from(Unknown, QStringLiteral("!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26\r\n")) << false
        << int(UdpSentenceError);
    // The same sentence that is refused from an unknown source passes from a connected one and
    // from the bypass SFI.
    QTest::newRow("connected source, SDDPT") << from(Connected, sentence(QStringLiteral("SDDPT,12.3,0.5"))) << true << 0;
    QTest::newRow("bypass source, SDDPT") << from(QStringLiteral("VL1111"), sentence(QStringLiteral("SDDPT,1,2")))
                                          << true << 0;
    // Multicast loops a unit's own datagrams back to it, so its own source is dropped without an
    // error even though GGA would pass the filter.
    QTest::newRow("own source") << from(Own, Gga) << false << 0;
    QTest::newRow("addressed to another unit") << from(Connected, Gga, QStringLiteral(",d:VL0005")) << false << 0;
    // With several destination fields it is enough that one of them names this unit.
    QTest::newRow("addressed to this unit") << from(Unknown, Gga, QStringLiteral(",d:VL0005,d:SD1235")) << true << 0;
    // Unit-to-unit text must name its receiver. Without a destination it is dropped even from a
    // connected source, while ordinary sentences need none.
    QTest::newRow("unit-to-unit without destination")
        << from(Connected, sentence(QStringLiteral("PVRLAVG,x")), QStringLiteral(",t:pvrlruntime")) << false << 0;
    QTest::newRow("unit-to-unit to this unit")
        << from(Connected, sentence(QStringLiteral("PVRLAVG,x")), QStringLiteral(",d:SD1235,t:pvrlruntime")) << true
        << 0;
    // The sentence text contains "t:pvrl" inside "Contact:pvrlink" and "d:VL0005" inside
    // "Read:VL0005". A search through the whole datagram would take it for unit-to-unit traffic
    // addressed to another unit; fields may be looked for in the TAG block alone.
    QTest::newRow("text holding a text tag and a destination")
        << from(Connected, sentence(QStringLiteral("GPTXT,01,01,02,Position: lost Contact:pvrlink Read:VL0005")))
        << true << 0;
}

void tst_socketinterface::sentenceDatagrams()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, passes);
    QFETCH(int, code);

    // Code 0 stands for no error and is not looked up as a counter of its own; the total still
    // shows that nothing was counted.
    const int before = code ? udpCount(code) : 0;
    const int total = udpCount(NmeaOverUdpErrorTotal);
    const int framing = ErrorLogger::getInstance()->getNmeaErrorCount(FramingError, UDP);
    sendAndSettle(bytes);

    // The first message in the spy is the tested datagram when it passes, since the priming one
    // was not handed on and the marker follows. Its TAG text starts at index 7, after the six
    // header bytes and the opening backslash, and runs to the next backslash.
    QCOMPARE(received(*m_messages).contains(bytes), passes);
    // Unit-to-unit by the first TAG block's text tag, never by a sentence's text.
    if (passes)
        QCOMPARE(m_messages->first().at(1).toBool(), bytes.mid(7, bytes.indexOf('\\', 7) - 7).contains("t:pvrl"));
    QCOMPARE(udpCount(NmeaOverUdpErrorTotal), total + (code ? 1 : 0));
    if (code)
        QCOMPARE(udpCount(code), before + 1);
    // The sound marker read afterwards does not reset the last error. A missing sentence is
    // counted but not kept as the last error, so a new unit still reports 0 for it.
    if (code)
        QCOMPARE(m_unit->sockets.getLastErrorCode(), code == UdpSentenceError ? 0 : code);
    // A datagram without a sentence is counted twice over: as a UDP error and as a framing error
    // of the UDP port.
    QCOMPARE(ErrorLogger::getInstance()->getNmeaErrorCount(FramingError, UDP),
             framing + (code == UdpSentenceError ? 1 : 0));
}

void tst_socketinterface::bypassSfiSetting()
{
    NetworkFilterSetup *setup = m_unit->sockets.getNetworkFilterSetup();
    QCOMPARE(setup->getFilterBypassSfi(), QStringLiteral("VL1111"));
    QFile file(setup->getDirectory() + QStringLiteral("CU_NetworkFilterSetup.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The default must already be in the file, so that it can be found and edited there, and not
    // just in memory.
    QVERIFY(file.readAll().contains("FilterBypassSfi=VL1111"));

    // Changed on the running unit, with no restart in between. SDDPT is chosen because the filter
    // refuses it from unknown sources, so it can pass through the bypass alone.
    setup->setFilterBypassSfi(QStringLiteral("VL2222"));
    const QByteArray fromNew = from(QStringLiteral("VL2222"), sentence(QStringLiteral("SDDPT,1,2")));
    const QByteArray fromOld = from(QStringLiteral("VL1111"), sentence(QStringLiteral("SDDPT,1,2")));
    sendAndSettle(fromNew);
    sendAndSettle(fromOld);
    QVERIFY(received(*m_messages).contains(fromNew));
    QVERIFY(!received(*m_messages).contains(fromOld));
}

void tst_socketinterface::bypassSfiFromFile()
{
    // The old unit goes first, so that the file is written with no unit running and the new one
    // has to load it. m_messages still watches the old sockets from here on, so sendAndSettle()
    // cannot be used in this test.
    m_unit.reset();
    NetworkFilterSetup written;
    written.setFilterBypassSfi(QStringLiteral("VL3333"));
    written.saveToFile();
    m_unit.reset(new Unit);
    QCOMPARE(m_unit->sockets.getNetworkFilterSetup()->getFilterBypassSfi(), QStringLiteral("VL3333"));
    // The file outlasts the test, and other tests expect VL1111 as the bypass SFI, so the default
    // is written back.
    written.setFilterBypassSfi(QStringLiteral("VL1111"));
    written.saveToFile();
}

void tst_socketinterface::binaryDatagrams()
{
    QSignalSpy binary(&m_unit->sockets, &socketInterface::recievedBinaryMessage);
    const int base = m_unit->base;
    // Gives 58 bytes: a header of 38 and 20 of payload. That is where the 58 in tooLong comes
    // from, which ends up at 1461 bytes, one over the limit.
    const auto header = [](const QString &source) {
        return BinaryDatagramHeader(5, 1, source, 1).headerForDatagram(1) + QByteArray(20, 'p');
    };
    const QByteArray fromConnected = header(Connected);
    const QByteArray fromOther = header(Unknown);
    const QByteArray tooLong = header(Connected) + QByteArray(1461 - 58, 'q');
    const QByteArray threeBytes("RaU");
    const int tooLongCount = binaryCount(BinaryDatagramTooLongError);

    // The acceptable datagram goes last. When it arrives, the three before it have been read, so a
    // count of one shows that the unconnected source, the three-byte stub and the oversize one
    // were all held back, with just the last of these counted as too long.
    for (const QByteArray &bytes : {fromOther, threeBytes, tooLong, fromConnected})
        QVERIFY(m_sender->send(bytes, QStringLiteral("239.192.0.24"), base + 24));
    QTRY_COMPARE(binary.count(), 1);
    QCOMPARE(binary.first().first().toByteArray(), fromConnected);
    QCOMPARE(binaryCount(BinaryDatagramTooLongError), tooLongCount + 1);

    // With nothing connected, no binary datagram is taken, not even one with an empty source.
    ListOfSfisOnNetwork *sfis = ListOfSfisOnNetwork::getInstance();
    // Three bytes are too few to hold a source, so what is read as the source could be empty. An
    // empty list of connected SFIs must not match it.
    sfis->disconnectSfi(Connected);
    QVERIFY(sfis->connectedSfis().isEmpty());
    QVERIFY(m_sender->send(threeBytes, QStringLiteral("239.192.0.24"), base + 24));
    QVERIFY(m_sender->send(fromConnected, QStringLiteral("239.192.0.24"), base + 24));
    // An oversize datagram is counted whoever sends it: once it is, the
    // socket has read every datagram sent before it.
    QVERIFY(m_sender->send(tooLong, QStringLiteral("239.192.0.24"), base + 24));
    QTRY_COMPARE(binaryCount(BinaryDatagramTooLongError), tooLongCount + 2);
    QCOMPARE(binary.count(), 1);
    // Connecting again makes the same datagram pass, which shows that the list is consulted for
    // each datagram, and it restores the state other tests rely on.
    sfis->connectSfi(Connected);
    QVERIFY(m_sender->send(fromConnected, QStringLiteral("239.192.0.24"), base + 24));
    QVERIFY(m_sender->send(tooLong, QStringLiteral("239.192.0.24"), base + 24));
    QTRY_COMPARE(binaryCount(BinaryDatagramTooLongError), tooLongCount + 3);
    QCOMPARE(binary.count(), 2);
}

void tst_socketinterface::sentenceGroupEndToEnd()
{
    NmeaOverUdpController *transfer = m_unit->controller.getNmeaOverUdpController();
    // The queued connection lets the socket interface finish its read before the assembly starts
    // from the event loop, so results have to be awaited with QTRY.
    connect(&m_unit->sockets, &socketInterface::recievedMessage, transfer,
            &NmeaOverUdpController::processReceivedDatagram, Qt::QueuedConnection);
    QSignalSpy parsed(transfer->getNmeaInputBuffer(), &NmeaInputBuffer::parse);

    const QString rmc = sentence(QStringLiteral("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"));
    // The group field reads part, total and group number: 1-2-17 and 2-2-17 are the two halves of
    // group 17. Nothing is parsed after the first half; the single parse signal carries both
    // sentences in order.
    const QByteArray first = datagram({line(QStringLiteral("g:1-2-17,s:VL0009,n:41"), Gga)});
    const QByteArray second = datagram({line(QStringLiteral("g:2-2-17,s:VL0009,n:42"), rmc)});
    QVERIFY(m_sender->send(first, QStringLiteral("239.192.0.4"), m_unit->base + 4));
    QVERIFY(m_sender->send(second, QStringLiteral("239.192.0.4"), m_unit->base + 4));
    QTRY_COMPARE(parsed.count(), 1);
    const auto group = parsed.first().first().value<NmeaGroupInfo>();
    QCOMPARE(group.getMessages(), (QStringList{Gga, rmc}));
    QCOMPARE(group.getSourceSfi(), Unknown);
    QCOMPARE(group.getPort(), UDP);
}

// Datagrams that reach the group assembly without a sentence are counted
// like a sentence without start on the UDP port.
void tst_socketinterface::datagramWithoutSentenceCounted()
{
    NmeaOverUdpController *transfer = m_unit->controller.getNmeaOverUdpController();
    connect(&m_unit->sockets, &socketInterface::recievedMessage, transfer,
            &NmeaOverUdpController::processReceivedDatagram, Qt::QueuedConnection);
    const int framing = ErrorLogger::getInstance()->getNmeaErrorCount(FramingError, UDP);
    const int code76 = udpCount(UdpSentenceError);

    const QByteArray noSentence = from(Connected, QStringLiteral("!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26\r\n"));
    // The marker is connected to the assembly as well, but it holds a proper sentence and adds
    // nothing to either count.
    sendAndSettle(noSentence);
    QTRY_COMPARE(ErrorLogger::getInstance()->getNmeaErrorCount(FramingError, UDP), framing + 1);
    // Both counters must rise by exactly one, so the socket interface and the assembly may not
    // each count the same datagram.
    QCOMPARE(udpCount(UdpSentenceError), code76 + 1);
}

void tst_socketinterface::binaryImageEndToEnd()
{
    BinaryTransmissionController *transfer = m_unit->controller.getBinaryTransmissionController();
    connect(&m_unit->sockets, &socketInterface::recievedBinaryMessage, transfer,
            &BinaryTransmissionController::processRecievedBinaryDatagram, Qt::QueuedConnection);
    QSignalSpy used(transfer->getInputBuffer(), &BinaryInputBuffer::useBinaryMessage);

    // A second controller plays the sending side, so the image is cut by the real packing code and
    // the test checks both directions against each other.
    BinaryTransmissionController junctionBox;
    QSignalSpy cut(&junctionBox, &BinaryTransmissionController::sendDatagrams);
    QByteArray column(3000, '\0');
    // The pattern repeats after 251 bytes, a prime, so pieces that are lost, repeated or put
    // together in the wrong order change the result and are noticed.
    for (int i = 0; i < column.size(); ++i)
        column[i] = char(i % 251);
    const QString information(59, QLatin1Char('i'));
    junctionBox.packBinaryMessageForSending(column, information, 2);
    QByteArrayList datagrams = cut.first().first().value<QByteArrayList>();
    // 3000 bytes do not fit into two datagrams of at most 1460, which carry 2920 even before
    // headers are taken off, so the image needs three.
    QCOMPARE(datagrams.size(), 3);
    for (QByteArray &bytes : datagrams) {
        // The six bytes at offset 10 are the source SFI. They are overwritten with the connected
        // one, of equal length, so that the unit accepts the datagrams and the other header fields
        // stay in place.
        bytes.replace(10, 6, Connected.toLatin1());
        QVERIFY(m_sender->send(bytes, QStringLiteral("239.192.0.24"), m_unit->base + 24));
    }
    QTRY_COMPARE(used.count(), 1);
    QCOMPARE(used.first().at(0).toByteArray(), column);
    QCOMPARE(used.first().at(1).toString(), information);
    QCOMPARE(used.first().at(2).toInt(), 1);
}

void tst_socketinterface::jammedSocketsServed()
{
    QUdpSocket *nmea = m_unit->controller.getNmeaSocket();
    QUdpSocket *binarySocket = m_unit->controller.getBinaryLocalSocket();
    QSignalSpy binary(&m_unit->sockets, &socketInterface::recievedBinaryMessage);
    // Blocking the signals keeps readyRead from reaching the socket interface, so datagrams pile
    // up as they would on a jammed socket. The jam timer is then the one way left to get them
    // read.
    nmea->blockSignals(true);
    binarySocket->blockSignals(true);
    const QByteArray sound = from(Connected, Gga);
    const QByteArray image = BinaryDatagramHeader(5, 1, Connected, 1).headerForDatagram(1);
    QVERIFY(m_sender->send(sound, QStringLiteral("239.192.0.4"), m_unit->base + 4));
    QVERIFY(m_sender->send(image, QStringLiteral("239.192.0.24"), m_unit->base + 24));
    QTRY_VERIFY(nmea->hasPendingDatagrams() && binarySocket->hasPendingDatagrams());

    MessageCapture capture;
    QTimer *jam = m_unit->sockets.getJamTimer();
    QCOMPARE(jam->interval(), 550);
    // The first firing just notes that something is waiting, since a datagram may have arrived a
    // moment ago and be about to be read normally. The second finds it still there, reads it and
    // logs one line for each jammed socket. Tests that need the jam check to act therefore fire
    // the timer twice.
    QVERIFY(TimerDriver::fire(jam));
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(binary.count(), 0);
    QVERIFY(TimerDriver::fire(jam));
    QCOMPARE(received(*m_messages), QByteArrayList{sound});
    QCOMPARE(binary.count(), 1);
    QCOMPARE(capture.count(QStringLiteral("######## N")), 1);
    QCOMPARE(capture.count(QStringLiteral("######## B")), 1);
    QCOMPARE(capture.count(QStringLiteral("######## L")), 0);
    nmea->blockSignals(false);
    binarySocket->blockSignals(false);
}

void tst_socketinterface::groupSettingKeepsWhatIsQueued_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("nmeaGroup");
    QTest::newRow("sentences, the group in force") << 4 << 3;
    QTest::newRow("sentences, another group") << 4 << 5;
    QTest::newRow("echo images, the group in force") << 24 << 3;
    QTest::newRow("echo images, another NMEA group") << 24 << 5;
    QTest::newRow("logged images, another NMEA group") << 23 << 5;
}

// Datagrams in a socket when the unit takes up an NMEA group setting are
// handed on once each, in order, whether or not the socket has to move.
void tst_socketinterface::groupSettingKeepsWhatIsQueued()
{
    QFETCH(int, group);
    QFETCH(int, nmeaGroup);
    const int base = m_unit->base;
    const bool images = group != 4;
    QSignalSpy binary(&m_unit->sockets, &socketInterface::recievedBinaryMessage);
    // Refers to one of the two spies without copying it, so messages that arrive later show up
    // here as well.
    QSignalSpy &handed = images ? binary : *m_messages;
    const auto datagramOf = [images](const QString &text) {
        return images ? BinaryDatagramHeader(5, 1, Connected, 1).headerForDatagram(1) + text.toLatin1()
                      : from(Connected, sentence(QStringLiteral("GPTXT,") + text));
    };
    QByteArrayList queued;
    for (int i = 1; i <= 3; ++i)
        queued << datagramOf(QStringLiteral("queued %1").arg(i));
    QVERIFY(sendUnread(*m_sender, queued, group, base));

    MessageCapture capture;
    // Called with three datagrams still unread in the socket. A socket that moves is bound again,
    // which would lose its queue if it were not read out first.
    m_unit->controller.updateNmeaGroup(nmeaGroup);
    // The closing datagram has to go where the socket is now: images keep their group, sentences
    // follow the setting, so group 5 is reached at 239.192.0.6.
    const int now = images ? group : nmeaGroup + 1;
    const QByteArray after = datagramOf(QStringLiteral("after"));
    QVERIFY(m_sender->send(after, QStringLiteral("239.192.0.%1").arg(now), base + now));
    QTRY_VERIFY(received(handed).contains(after));
    // Comparing the complete list catches loss, repetition and a changed order in one step.
    QCOMPARE(received(handed), queued + QByteArrayList{after});
    // Only a socket whose group moved was bound again.
    QCOMPARE(capture.count(QStringLiteral("JOIN MULTICAST OK!")), nmeaGroup == 3 ? 0 : 1);
}

void tst_socketinterface::receptionDisabledKeepsQueue()
{
    m_unit->sockets.setReceptionEnabled(false);
    QUdpSocket *nmea = m_unit->controller.getNmeaSocket();
    const QByteArray sound = from(Connected, Gga);
    QVERIFY(m_sender->send(sound, QStringLiteral("239.192.0.4"), m_unit->base + 4));
    QTRY_VERIFY(nmea->hasPendingDatagrams());
    QTimer *jam = m_unit->sockets.getJamTimer();
    // Two firings are enough for the jam check to read a waiting datagram, so its staying in the
    // queue shows that the check respects disabled reception too.
    QVERIFY(TimerDriver::fire(jam, 2));
    QVERIFY(nmea->hasPendingDatagrams());
    QCOMPARE(m_messages->count(), 0);

    m_unit->sockets.setReceptionEnabled(true);
    QVERIFY(TimerDriver::fire(jam, 2));
    // Exactly one copy, whether it is read when reception is enabled or by the jam check after it.
    QCOMPARE(received(*m_messages), QByteArrayList{sound});
}

void tst_socketinterface::sendSlots()
{
    const int base = m_unit->base;
    // The listeners join before anything is sent, since multicast does not keep datagrams for
    // those who join later.
    QUdpSocket nmeaListener, binaryListener, loggingListener;
    QVERIFY(listen(nmeaListener, QStringLiteral("239.192.0.4"), base + 4));
    QVERIFY(listen(binaryListener, QStringLiteral("239.192.0.24"), base + 24));
    QVERIFY(listen(loggingListener, QStringLiteral("239.192.0.23"), base + 23));

    const QByteArray one = from(Own, Gga);
    const QByteArray two = from(Own, sentence(QStringLiteral("SDDPT,1,2")));
    QVERIFY(m_unit->sockets.sendNmeaDatagrams({one, two}, false));
    QVERIFY(m_unit->sockets.sendBinaryDatagrams({QByteArray("internal")}, true));
    QVERIFY(m_unit->sockets.sendBinaryDatagrams({QByteArray("logging")}, false));
    // These two report failure on the plain unit built by init(). An alert socket belongs to a
    // unit started as a junction box.
    QVERIFY(!m_unit->sockets.sendNetworkAdministrationDatagrams({one}));
    QVERIFY(!m_unit->sockets.slotSendAlertDatagrams({one}));

    const auto take = [](QUdpSocket &socket) {
        QByteArrayList datagrams;
        while (socket.hasPendingDatagrams()) {
            QByteArray bytes(int(socket.pendingDatagramSize()), '\0');
            socket.readDatagram(bytes.data(), bytes.size());
            datagrams << bytes;
        }
        return datagrams;
    };
    QByteArrayList nmea;
    // The condition is evaluated again on each poll, and once more after it holds. Adding to the
    // list keeps what earlier polls took out of the socket, and a poll that finds nothing adds
    // nothing.
    QTRY_VERIFY((nmea += take(nmeaListener)).size() == 2);
    QCOMPARE(nmea, (QByteArrayList{one, two}));
    QByteArrayList binary, logging;
    QTRY_VERIFY(!(binary += take(binaryListener)).isEmpty());
    QTRY_VERIFY(!(logging += take(loggingListener)).isEmpty());
    QCOMPARE(binary, QByteArrayList{QByteArray("internal")});
    QCOMPARE(logging, QByteArrayList{QByteArray("logging")});
    // The unit hears its own datagrams and drops them as its own: they came
    // to its socket before a datagram sent after them.
    sendAndSettle(from(Connected, sentence(QStringLiteral("GPTXT,after own"))));
    QVERIFY(!received(*m_messages).contains(one));
    QVERIFY(!received(*m_messages).contains(two));
}

std::unique_ptr<SystemInformation> tst_socketinterface::startAsJunctionBox()
{
    // Drops the unit from init(), with its spy and sender, before another is built. The new unit
    // has drawn a new port base and has not made its first read, so callers must run prime() and
    // take the base from m_unit again.
    cleanup();
    auto jb = SystemInformationTestSeam::construct(SystemInformationTestSeam::identity(
        QStringLiteral("JB"), QStringLiteral("WINDOWS"), QStringLiteral("KVD410")));
    m_unit.reset(new Unit(jb.get()));
    m_sender.reset(new Sender);
    m_messages.reset(new QSignalSpy(&m_unit->sockets, &socketInterface::recievedMessage));
    return jb;
}

void tst_socketinterface::alertSocketDetached()
{
    // Alert and NMEA group are one from the start: only the NMEA socket reads
    // them, and what queued before the unit was ready is stale on both sockets.
    const auto jb = startAsJunctionBox();
    QVERIFY(prime());
    const QByteArray first = from(Connected, sentence(QStringLiteral("VRALF,0,1")));
    sendAndSettle(first);
    // Both sockets sit on the same group and each got a copy. Even after the jam check has acted
    // there are two messages, the alert and the marker, so the alert socket's copy was not handed
    // on.
    QVERIFY(TimerDriver::fire(m_unit->sockets.getJamTimer(), 2));
    QCOMPARE(m_messages->count(), 2);
    QCOMPARE(received(*m_messages).count(first), 1);

    m_unit->controller.setAlertGroupToDefault();
    QCOMPARE(m_unit->controller.getAlertGroupPort(), quint16(m_unit->base + 4));
    const QByteArray alert = from(Connected, sentence(QStringLiteral("VRALF,1,2")));
    sendAndSettle(alert);
    // Leaves time for a second copy to come through the alert socket's ordinary path before the
    // count is checked.
    QTest::qWait(50);
    QCOMPARE(received(*m_messages).count(alert), 1);
    // The detached alert socket receives the same datagrams; the jam check
    // must not hand them on a second time, nor let them pile up.
    QVERIFY(TimerDriver::fire(m_unit->sockets.getJamTimer(), 2));
    QCOMPARE(received(*m_messages).count(alert), 1);
    QVERIFY(!m_unit->controller.getAlertOverUdpSocket()->hasPendingDatagrams());

    // An alert group of its own is read by the alert socket again. The
    // copies it held when it moved are not handed on a second time.
    const int base = m_unit->base;
    const QByteArray copied = from(Connected, sentence(QStringLiteral("VRALF,1,3")));
    // Leaves one copy unread in each of the two sockets. The NMEA socket stays on the group and
    // hands its copy on; the alert socket has to throw its own away when it moves.
    QVERIFY(sendUnread(*m_sender, {copied}, 4, base));
    m_unit->controller.updateAlertGroup(1);
    QCOMPARE(m_unit->controller.getAlertGroupAddress(), QHostAddress(QStringLiteral("239.192.0.17")));
    const QByteArray own = from(Connected, sentence(QStringLiteral("VRALF,3,4")));
    QVERIFY(m_sender->send(own, QStringLiteral("239.192.0.17"), base + 17));
    QTRY_COMPARE(received(*m_messages).count(own), 1);
    QCOMPARE(received(*m_messages).count(copied), 1);

    // What it holds when the alert group changes again is still read, once.
    const QByteArray queued = from(Connected, sentence(QStringLiteral("VRALF,5,6")));
    // No other socket of the unit listens on group 17, so here the alert socket's queue holds the
    // sole copy. Unlike the move before, it has to be handed on and not discarded.
    QVERIFY(sendUnread(*m_sender, {queued}, 17, base));
    m_unit->controller.updateAlertGroup(2);
    QCOMPARE(m_unit->controller.getAlertOverUdpSocket()->localPort(), quint16(base + 18));
    const QByteArray later = from(Connected, sentence(QStringLiteral("VRALF,7,8")));
    QVERIFY(m_sender->send(later, QStringLiteral("239.192.0.18"), base + 18));
    QTRY_COMPARE(received(*m_messages).count(later), 1);
    QCOMPARE(received(*m_messages).count(queued), 1);
}

// On the default alert group the alert socket stays on the group the NMEA
// socket leaves, and the NMEA socket may come back to it: what either holds
// at the move is handed on once.
void tst_socketinterface::alertSocketAcrossNmeaGroupChanges()
{
    const auto jb = startAsJunctionBox();
    QVERIFY(prime());
    const int base = m_unit->base;
    QTimer *jam = m_unit->sockets.getJamTimer();

    // In both sockets when the NMEA socket moves away; the alert socket is attached again.
    const QByteArray both = from(Connected, sentence(QStringLiteral("VRALF,1,2")));
    QVERIFY(sendUnread(*m_sender, {both}, 4, base));
    // The NMEA socket leaves for 239.192.0.6. Both sockets hold the datagram at this moment, and
    // one of the two copies has to go while the other is handed on.
    m_unit->controller.updateNmeaGroup(5);
    QCOMPARE(m_unit->controller.getAlertOverUdpSocket()->localPort(), quint16(base + 4));
    const QByteArray alertOnly = from(Connected, sentence(QStringLiteral("VRALF,3,4")));
    QVERIFY(m_sender->send(alertOnly, QStringLiteral("239.192.0.4"), base + 4));
    QTRY_COMPARE(received(*m_messages).count(alertOnly), 1);
    QVERIFY(TimerDriver::fire(jam, 2));
    // The full list in order shows that nothing was repeated, including after two jam checks.
    QCOMPARE(received(*m_messages), (QByteArrayList{both, alertOnly}));

    // In the alert socket alone when the NMEA socket comes back and it is detached.
    const QByteArray waiting = from(Connected, sentence(QStringLiteral("VRALF,5,6")));
    QVERIFY(sendUnread(*m_sender, {waiting}, 4, base));
    m_unit->controller.updateNmeaGroup(3);
    const QByteArray after = from(Connected, sentence(QStringLiteral("VRALF,7,8")));
    QVERIFY(m_sender->send(after, QStringLiteral("239.192.0.4"), base + 4));
    QTRY_COMPARE(received(*m_messages).count(after), 1);
    QVERIFY(TimerDriver::fire(jam, 2));
    QCOMPARE(received(*m_messages), (QByteArrayList{both, alertOnly, waiting, after}));
}

void tst_socketinterface::rejectedDatagramsLogged()
{
    InputErrorLogger *log = CommunicationsLogging::getInstance()->getInputErrorLogger();
    // The entries after the start, without their time stamps.
    const auto entries = [](BufferedRecorder *recorder, int start) {
        QStringList texts;
        // An entry looks like "<<time>> text": splitting at "<<" separates the entries, and the
        // part after the first ">> " is the text without its time stamp.
        for (const QString &entry : recorder->getBuffer().mid(start).split(QStringLiteral("<<"), Qt::SkipEmptyParts))
            texts << entry.section(QStringLiteral(">> "), 1);
        return texts;
    };
    // The recorders are shared by the whole run, so the end of the buffer is noted and later just
    // what was added behind it is read.
    const int sentenceStart = log->getNmeaDatagramRecorder()->getBuffer().size();
    const int binaryStart = log->getBinaryDatagramRecorder()->getBuffer().size();

    const QString noSentence = QStringLiteral("!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26\r\n");
    // Eight bytes: the name, a 1 where the zero byte belongs, and two letters. The letter z is no
    // hex digit, so it does not become part of the escape before it.
    sendAndSettle(QByteArray("UdPbC\x01zz", 8));
    sendAndSettle(QByteArray("UdPbC\0\\s:VL0009,n:1*00\\", 23) + Gga.toLatin1());
    sendAndSettle(from(Unknown, noSentence));
    // Each entry starts with the error code, and the text depends on the kind of error: a wrong
    // header is logged with the whole datagram, a wrong checksum with its line alone and without
    // the line end, and a missing sentence with the header, whose zero byte is left out.
    QCOMPARE(entries(log->getNmeaDatagramRecorder(), sentenceStart),
             (QStringList{QStringLiteral("79: UdPbC\x01zz"),
                          QStringLiteral("71: \\s:VL0009,n:1*00\\") + Gga.left(Gga.size() - 2),
                          QStringLiteral("76: UdPbC\\s:VL0009,n:1*13\\") + noSentence}));

    BinaryTransmissionController *transfer = m_unit->controller.getBinaryTransmissionController();
    // Called directly, without the sockets, as the socket interface would hold back such a stub.
    // The logged text stops before the first zero byte.
    transfer->processRecievedBinaryDatagram(QByteArray("RaUdP\0\0\x03", 8));
    QCOMPARE(entries(log->getBinaryDatagramRecorder(), binaryStart), QStringList{QStringLiteral("82: RaUdP")});
}

void tst_socketinterface::floodWritesOneLinePerKindAndSender_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("kind");
    // Kind and source form the key under which the rate limiter counts repeated lines. The rows
    // use different pairs, so none of them inherits a count from another.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("lines");

    const QByteArray oversize = from(QStringLiteral("GP0002"), sentence(QStringLiteral("GPTXT,") + QString(1500, 'x')));
    QTest::newRow("oversize, named by its SFI")
        << oversize << 4 << int(NmeaDatagramTooLongError) << "UDP datagram size"
        << "GP0002"
        << QStringList{QStringLiteral("UDP datagram size: %1 is greater than MAX_UDP_SIZE (1460)! (from GP0002)")
                           .arg(oversize.size())};
    // Without a TAG block there is no SFI to name, so the sender's address stands in. The size is
    // 6 header bytes plus 1600, which is 1606.
    QTest::newRow("oversize without TAG block, named by its address")
        << QByteArray("UdPbC\0", 6) + QByteArray(1600, 'x') << 4 << int(NmeaDatagramTooLongError)
        << "UDP datagram size"
        << "127.0.0.1"
        << QStringList{"UDP datagram size: 1606 is greater than MAX_UDP_SIZE (1460)! (from 127.0.0.1)"};
    const QByteArray noSource = datagram({line(QStringLiteral("n:1"), Gga)});
    // The text between the two backslashes, checksum included, as the log line quotes it.
    const QString tag = QString::fromLatin1(noSource.mid(7, noSource.indexOf('\\', 7) - 7));
    QTest::newRow("TAG block without source, named by its address")
        << noSource << 4 << int(TagBlockFieldError) << "Source tag not found"
        << "127.0.0.1" << QStringList{QStringLiteral("Source tag not found: ") + tag};
    const QByteArray binary = BinaryDatagramHeader(5, 1, QStringLiteral("VL0003"), 1).headerForDatagram(1)
        + QByteArray(1500, 'q');
    // The header has 38 bytes, so with 1500 of payload the line reports 1538. This kind writes two
    // lines for the first datagram, and the second is the one the later summary repeats.
    QTest::newRow("binary oversize, named by its SFI")
        << binary << 24 << int(BinaryDatagramTooLongError) << "UDP datagram (binary) size"
        << "VL0003"
        << QStringList{"Binary over udp error type: 83",
                       "UDP datagram (binary) size: 1538 is greater than MAX_UDP_SIZE (1460)! (from VL0003)"};
}

// Every datagram is counted; the log gets the first line in full and then
// one summary a period.
void tst_socketinterface::floodWritesOneLinePerKindAndSender()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, group);
    QFETCH(int, code);
    QFETCH(QString, kind);
    QFETCH(QString, source);
    QFETCH(QStringList, lines);
    // Sentence and binary errors are kept in separate tables; in these rows the binary codes start
    // at 80.
    const auto counted = [code] { return code >= 80 ? binaryCount(code) : udpCount(code); };
    const int before = counted();
    const int flood = 50;

    // Stands in for the limiter's time, so the test can end a period at once instead of waiting
    // ten seconds.
    LimitedLogClock clock;
    MessageCapture capture;
    for (int i = 0; i < flood; ++i)
        QVERIFY(m_sender->send(bytes, QStringLiteral("239.192.0.%1").arg(group), m_unit->base + group));
    QTRY_COMPARE(counted(), before + flood);
    // Fifty datagrams were counted but the log holds just the lines for the first. The other 49
    // are pending in the limiter for the summary.
    QCOMPARE(capture.messages(), lines);
    QCOMPARE(RateLimitedLog::instance()->pendingCount(kind, source), flood - 1);

    clock.passPeriod();
    // The first arg() fills %1 with 49, and the second fills %2 to %4 in one pass, so a percent
    // sign inside the inserted texts is not taken for a placeholder.
    QVERIFY2(capture.messages().contains(QStringLiteral("%1 more of \"%2\" from %3 in the last 10 s, the latest: %4")
                                             .arg(flood - 1)
                                             .arg(kind, source, lines.last())),
             qPrintable(capture.messages().join(QLatin1Char('\n'))));
}

void tst_socketinterface::refusedSendsLoggedOncePerOutageAndNeverAsSent()
{
    BufferedRecorder *sent = CommunicationsLogging::getInstance()->getOutputMessagesLogger()->getRecorder(UDP);
    const auto sentSince = [sent](int start) {
        QStringList texts;
        for (const QString &entry : sent->getBuffer().mid(start).split(QStringLiteral("<<"), Qt::SkipEmptyParts))
            texts << entry.section(QStringLiteral(" >> "), 1);
        return texts;
    };
    const int start = sent->getBuffer().size();
    const QString dpt = sentence(QStringLiteral("SDDPT,1,2"));
    const QString refusedSentence = sentence(QStringLiteral("SDTXT,refused"));
    // More than a UDP datagram can carry: the system refuses it.
    const QByteArray tooLarge = datagram({lineFrom(Own, refusedSentence)}) + QByteArray(70000, 'x');
    const QByteArray settings = from(Own, sentence(QStringLiteral("PVRLAVG,Type_Runtime")),
                                     QStringLiteral(",d:VL0001,t:pvrlruntime"));

    MessageCapture capture;
    for (int attempt = 0; attempt < 3; ++attempt)
        QVERIFY(!m_unit->sockets.sendNmeaDatagrams({tooLarge, from(Own, dpt)}, false));
    QCOMPARE(capture.messages(),
             QStringList{"ERROR STRING: Datagram was too large to send (Message too long)   nmeaSocket"});
    QCOMPARE(sentSince(start), QStringList());

    // The first success ends the outage: it logs one line with the number refused and makes the
    // limiter ready to report the next outage in full.
    QVERIFY(m_unit->sockets.sendNmeaDatagrams({from(Own, Gga), settings, from(Own, dpt)}, false));
    QCOMPARE(capture.messages(),
             (QStringList{"ERROR STRING: Datagram was too large to send (Message too long)   nmeaSocket",
                          "nmeaSocket sends again; datagrams refused meanwhile: 3"}));
    // Unit-to-unit traffic is not logged.
    QCOMPARE(sentSince(start), (QStringList{Gga, dpt}));

    // A new outage after a success gets its own error line, so the total is two and not one.
    QVERIFY(!m_unit->sockets.sendNmeaDatagrams({tooLarge}, false));
    QCOMPARE(capture.count(QStringLiteral("ERROR STRING: ")), 2);
}

void tst_socketinterface::settingsTextOfAnotherUnitIsHeardOnly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("heard");
    const QString mark = sentence(QStringLiteral("PVRLAVG,Type_Setup,SingleProperty,ESSetup,OtherSettings,Mark=0"));
    const auto one = [&mark](const QString &tag) { return datagram({line(tag, mark)}); };
    // Heard are texts tagged pvrlsetup, whole in one datagram, from another panel to the box. Each
    // following row changes one of these conditions: the tag, the direction, the sender or the
    // number of parts.
    QTest::newRow("another panel's text to the box")
        << one(QStringLiteral("g:1-1-7,s:SD1236,d:VL0001,n:3,t:pvrlsetup")) << true;
    QTest::newRow("another panel's runtime text")
        << one(QStringLiteral("g:1-1-7,s:SD1236,d:VL0001,n:3,t:pvrlruntime")) << false;
    QTest::newRow("another panel's acknowledgement")
        << datagram({line(QStringLiteral("g:1-1-7,s:SD1236,d:VL0001,n:3,t:pvrlack1-1-12-40"),
                          QStringLiteral("$PVRLAVG,ackmessage\r\n"))})
        << false;
    QTest::newRow("the box's text to another panel")
        << one(QStringLiteral("g:1-1-7,s:VL0001,d:SD1236,n:3,t:pvrlsetup")) << false;
    QTest::newRow("this unit's own, looped back")
        << one(QStringLiteral("g:1-1-7,s:SD1235,d:VL0001,n:3,t:pvrlsetup")) << false;
    // The group field 1-2-7 announces a second part. A text that is merely overheard is not
    // assembled, so a partial one is ignored.
    QTest::newRow("one datagram of a text in two")
        << one(QStringLiteral("g:1-2-7,s:SD1236,d:VL0001,n:3,t:pvrlsetup")) << false;
}

// Settings texts go to the units named; this unit hears another's to the
// box, whole in its datagram, without taking it up.
void tst_socketinterface::settingsTextOfAnotherUnitIsHeardOnly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, heard);
    QSignalSpy others(&m_unit->sockets, &socketInterface::textForAnotherUnitHeard);
    // No wait is needed for the other signal: once the marker has been handed on, the text before
    // it has been dealt with.
    sendAndSettle(bytes);
    // Hearing a text must not pass it on as a received message, or this unit would take up
    // settings meant for another.
    QVERIFY(!received(*m_messages).contains(bytes));
    QCOMPARE(others.count(), heard ? 1 : 0);
    if (!heard)
        return;
    QCOMPARE(others.first().at(0).toString(), QStringLiteral("SD1236"));
    QCOMPARE(others.first().at(1).toStringList(), QStringList{Connected});
    // The identifier joins the group field 1-1-7 and the line number 3 of the TAG block.
    QCOMPARE(others.first().at(2).toString(), QStringLiteral("1-1-7-3"));
    QCOMPARE(others.first().at(3).toStringList(),
             QStringList{QStringLiteral("$PVRLAVG,Type_Setup,SingleProperty,ESSetup,OtherSettings,Mark=0*51\r\n")});
}

// Runs the tests with a QCoreApplication: sockets, timers and queued connections need its event
// loop, but no display is required.
QTEST_GUILESS_MAIN(tst_socketinterface)
#include "tst_socketinterface.moc"
