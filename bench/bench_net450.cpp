/*
 * Measures how fast datagrams are taken in, on three roads: NMEA sentences through a multicast
 * socket and the whole receive pipeline, the same sentences through a plain socket, and
 * echo-column images reassembled in memory without a network. The two socket roads share
 * LoopbackRun, which sends a batch and turns the event loop until the caller's counter has caught
 * up. Its prepare() must succeed before run(), and report() comes last because it uses the losses
 * and allocations that run() leaves behind. The pipeline and reassembly benchmarks also check
 * their counts afterwards and turn a mismatch into an error.
 */
#include "countingallocator.h"

#include "devices/ethernetinterfaces.h"
#include "net450/binarydatagramheader.h"
#include "net450/binaryinputbuffer.h"
#include "net450/binarytransmissioncontroller.h"
#include "net450/errorlogger.h"
#include "net450/nmeainputbuffer.h"
#include "net450/nmeaoverudpcontroller.h"
#include "net450/socketinterface.h"
#include "net450/udp61162450controller.h"
#include "nmea/nmeacontroller.h"
#include "nmea/nmeaframing.h"
#include "nmea/nmeagroupinfo.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/listofsfisonnetwork.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString JunctionBox = QStringLiteral("VL0001");

// Dropping the text keeps terminal output out of the timings. Qt still ends the program on a fatal
// message once the handler returns.
void quietHandler(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// Application object, a working directory of its own for the settings files,
// the junction box connected, and no debug text.
void ensureApplication()
{
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both must
    // live as long as the static application object.
    static int argc = 1;
    static char name[] = "bench_net450";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static QTemporaryDir workDir;
    static bool prepared = false;
    // Every benchmark calls this function, but the handler, the directory and the junction box are
    // set up by the first call alone.
    if (prepared)
        return;
    prepared = true;
    qInstallMessageHandler(quietHandler);
    QDir::setCurrent(workDir.path());
    ListOfSfisOnNetwork::getInstance()->connectSfi(JunctionBox);
}

QString framed(const QString &body)
{
    // The checksum covers the body without the dollar sign and the asterisk, so callers pass the
    // bare text: GPTXT,prime becomes $GPTXT,prime*hh and a line end, with hh the checksum.
    return QLatin1Char('$') + body + QLatin1Char('*') + calculateNmeaChecksum(body) + QStringLiteral("\r\n");
}

QByteArray sentenceDatagram(int group_id, int line, const QString &sentence)
{
    const QString tag = QStringLiteral("g:1-1-%1,s:GP0001,n:%2").arg(group_id).arg(line);
    QByteArray bytes("UdPbC", 5);
    // The zero byte is appended by itself because the constructor above takes just the five
    // letters; together they form a six-byte header.
    bytes.append('\0');
    bytes += (QLatin1Char('\\') + tag + QLatin1Char('*') + calculateNmeaChecksum(tag) + QLatin1Char('\\')
              + sentence)
                 .toLatin1();
    return bytes;
}

// Sentence datagrams of a GNSS receiver, sent by a socket on lo to the unit's
// NMEA group. A batch is sent, then the event loop runs until every datagram
// of it has been received, or 2 s have passed (the rest count as lost).
class LoopbackRun
{
public:
    explicit LoopbackRun(benchmark::State &state) : m_state(state) {}

    bool prepare()
    {
        const QNetworkInterface lo = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
        if (!lo.isValid()) {
            m_state.SkipWithError("no loopback interface named lo");
            return false;
        }
        // Port 0 lets the system choose a free one. The bind has to come first, since Qt sets
        // multicast options on a bound socket, and a TTL of 0 keeps the datagrams on this machine.
        m_sender.bind(QHostAddress(QHostAddress::LocalHost), 0);
        m_sender.setMulticastInterface(lo);
        m_sender.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
        return true;
    }

    // Sends batches of datagrams until the state ends; received() counts what
    // the receiving side took in.
    template<class Received>
    void run(const QByteArrayList &datagrams, quint16 port, Received received)
    {
        const int batch = int(m_state.range(0));
        const long long allocationsBefore = CountingAllocator::count();
        qint64 sent = 0;
        int next = 0;
        // Expected is a running total since the start of the run, as received() is, not the size
        // of one batch. AllEvents returns at once when nothing is pending, so this loop polls
        // instead of sleeping.
        const auto waitFor = [&](qint64 expected) {
            QElapsedTimer waited;
            waited.start();
            while (received() < expected && waited.elapsed() < 2000)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            return received() >= expected;
        };
        for (auto _ : m_state) {
            for (int i = 0; i < batch; ++i) {
                m_sender.writeDatagram(datagrams.at(next), m_group, port);
                // The position carries on from batch to batch and wraps at the end of the list, so
                // the list length need not be a multiple of the batch.
                next = (next + 1) % datagrams.size();
            }
            sent += batch;
            if (!waitFor(sent)) {
                // With 64 sent and 60 received, 4 are lost and the total drops to 60. The next
                // batch of 32 then waits for 92; without the correction each later batch would
                // wait out its 2 s for the same four.
                m_lost += sent - received();
                sent = received();
            }
        }
        m_allocations = CountingAllocator::count() - allocationsBefore;
    }

    void report(qint64 handled, const char *unit)
    {
        m_state.SetItemsProcessed(handled);
        m_state.counters[unit] = benchmark::Counter(double(handled), benchmark::Counter::kIsRate);
        m_state.counters["lost"] = double(m_lost);
        if (handled > 0)
            m_state.counters["allocs/datagram"] = double(m_allocations) / double(handled);
        // A rate with losses would contain the 2 s waits, so such a run ends as an error and not
        // as a figure.
        if (m_lost > 0)
            m_state.SkipWithError("datagrams were lost");
    }

    QUdpSocket &sender() { return m_sender; }
    const QHostAddress &group() const { return m_group; }

private:
    benchmark::State &m_state;
    QUdpSocket m_sender;
    // The pipeline's setMulticastGroups call and the bare reader's join spell out this same
    // address; change them together, or the datagrams miss their receiver.
    const QHostAddress m_group{QStringLiteral("239.192.0.4")};
    qint64 m_lost = 0;
    long long m_allocations = 0;
};

QByteArrayList ggaDatagrams(const QString &gga)
{
    QByteArrayList datagrams;
    for (int i = 0; i < 990; ++i)
        datagrams << sentenceDatagram(i % 99 + 1, i + 1, framed(gga));
    return datagrams;
}

// Through the socket interface, the group assembly and the receive pipeline
// to the handler: the GGA handler announces each sentence it is handed.
void runSentenceDatagrams(benchmark::State &state, const QString &gga, bool sound)
{
    ensureApplication();
    // The upper bound is exclusive, so the base lies between 20000 and 58900 in steps of 100. A
    // random one makes it unlikely that two runs meet on a port; base 20000 puts the sentences on
    // 20004.
    const int base = QRandomGenerator::global()->bounded(200, 590) * 100;

    EthernetInterfaces interfaces(nullptr, QStringLiteral("lo"));
    Udp61162450Controller controller(&interfaces);
    controller.setPortBase(base);
    controller.setMulticastTtl(0);
    controller.setMulticastGroups(QStringLiteral("239.192.0.4"), base + 4);
    socketInterface sockets(&controller);
    sockets.init();
    sockets.setReceptionEnabled(true);

    NmeaOverUdpController *transfer = controller.getNmeaOverUdpController();
    QObject::connect(&sockets, &socketInterface::recievedMessage, transfer,
                     &NmeaOverUdpController::processReceivedDatagram, Qt::QueuedConnection);
    NmeaController router;
    qint64 delivered = 0;
    QObject::connect(transfer->getNmeaInputBuffer(), &NmeaInputBuffer::parse, &router,
                     [&router, &delivered](const NmeaGroupInfo &group) {
                         // Counted after the router returns, so the wait in LoopbackRun includes
                         // the time spent in routing and in directly called handlers.
                         router.handleReceivedNmeaList(group);
                         ++delivered;
                     });
    qint64 handled = 0;
    // NmeaData is shared by all runs, while the counter is local. Naming the router as context
    // ends the connection when it is destroyed, so a later run cannot write to a counter that is
    // gone.
    QObject::connect(NmeaData::getInstance(), &NmeaData::ggaReceived, &router, [&handled] { ++handled; });

    LoopbackRun run(state);
    if (!run.prepare())
        return;
    // The first datagram after init only empties the queue.
    run.sender().writeDatagram(sentenceDatagram(1, 1, framed(QStringLiteral("GPTXT,prime"))), run.group(),
                               quint16(base + 4));
    QElapsedTimer primed;
    primed.start();
    while (sockets.isFirstReadAfterInit() && primed.elapsed() < 2000)
        QCoreApplication::processEvents();

    ErrorLogger *errors = ErrorLogger::getInstance();
    // The error logger is shared by all runs too; without the reset, errors of an earlier run
    // would spoil the comparison with this run's deliveries.
    errors->resetCounters();
    run.run(ggaDatagrams(gga), quint16(base + 4), [&delivered] { return delivered; });
    run.report(delivered, "datagrams/s");
    // For 3200 groups delivered, a sound run needs 3200 handled and no length errors, a faulty run
    // none handled and 3200 errors.
    const bool reachedHandlers = handled == delivered;
    const bool counted = errors->getNmeaErrorCount(FieldLengthError, UDP) == (sound ? 0 : delivered);
    if (sound && (!reachedHandlers || !counted))
        state.SkipWithError("sentences did not reach their handler");
    if (!sound && (handled != 0 || !counted))
        state.SkipWithError("faulty sentences were not counted, or reached a handler");
}

void BM_SentenceDatagramsOverLoopback(benchmark::State &state)
{
    runSentenceDatagrams(
        state, QStringLiteral("GPGGA,092750.000,5321.6802,N,00630.3372,W,1,08,1.03,61.7,M,55.2,M,,"), true);
}
// With 1, each datagram is awaited before the next is sent; with 32, they queue up at the
// receiver.
BENCHMARK(BM_SentenceDatagramsOverLoopback)->Arg(1)->Arg(32)->UseRealTime();

// The error road: a one-digit satellite count fails its fixed length, so every
// datagram is counted and logged and its group reaches no handler.
void BM_FaultySentenceDatagramsOverLoopback(benchmark::State &state)
{
    runSentenceDatagrams(
        state, QStringLiteral("GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,"), false);
}
BENCHMARK(BM_FaultySentenceDatagramsOverLoopback)->Arg(32)->UseRealTime();

// The reference: the same datagrams read by a bare QUdpSocket in the same
// loop, which is what the machine's loopback can feed one core.
void BM_BareUdpReadLoop(benchmark::State &state)
{
    ensureApplication();
    const int base = QRandomGenerator::global()->bounded(200, 590) * 100;
    const QNetworkInterface lo = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    QUdpSocket receiver;
    if (!lo.isValid()
        || !receiver.bind(QHostAddress::AnyIPv4, quint16(base + 4), QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)
        || !receiver.joinMulticastGroup(QHostAddress(QStringLiteral("239.192.0.4")), lo)) {
        state.SkipWithError("cannot join the group on lo");
        return;
    }
    qint64 received = 0;
    QObject::connect(&receiver, &QUdpSocket::readyRead, &receiver, [&receiver, &received] {
        // One readyRead may stand for many datagrams, and Qt does not announce further ones while
        // some are left unread, so the queue is emptied each time.
        while (receiver.hasPendingDatagrams()) {
            QByteArray datagram(int(receiver.pendingDatagramSize()), Qt::Uninitialized);
            if (receiver.readDatagram(datagram.data(), datagram.size()) < 0)
                break;
            ++received;
        }
    });

    LoopbackRun run(state);
    if (!run.prepare())
        return;
    run.run(ggaDatagrams(QStringLiteral("GPGGA,092750.000,5321.6802,N,00630.3372,W,1,08,1.03,61.7,M,55.2,M,,")),
            quint16(base + 4), [&received] { return received; });
    run.report(received, "datagrams/s");
}
BENCHMARK(BM_BareUdpReadLoop)->Arg(1)->Arg(32)->UseRealTime();

// Echo-column images of the junction box through the binary reassembly: a
// pool of images with their own block identifiers, the buffer ticking after
// each round as its timer would.
void BM_EchoColumnReassembly(benchmark::State &state)
{
    ensureApplication();
    const int imageSize = int(state.range(0));
    const int poolSize = 20;

    BinaryTransmissionController junctionBox;
    QList<QByteArrayList> pool;
    QObject::connect(&junctionBox, &BinaryTransmissionController::sendDatagrams, &junctionBox,
                     [&pool](QByteArrayList datagrams) {
                         // Bytes 10 to 15 take the name of the junction box that ensureApplication
                         // connected. Six bytes replace six, so everything behind them keeps its
                         // place.
                         for (QByteArray &datagram : datagrams)
                             datagram.replace(10, 6, JunctionBox.toLatin1());
                         pool << datagrams;
                     });
    QByteArray column(imageSize, '\0');
    for (int i = 0; i < imageSize; ++i)
        column[i] = char(i % 200);
    const QString information = QStringLiteral(
        "Ch1,Time=2026-12-12T18:00:00.000,Depth=12.45,Range=50,Gain=12,Power=3,Pulse=2,Draft=1.20");
    for (int i = 0; i < poolSize; ++i)
        junctionBox.packBinaryMessageForSending(column, information, 1);

    BinaryTransmissionController receiver;
    BinaryInputBuffer *buffer = receiver.getInputBuffer();
    // Stopped so that the tick comes at a fixed point, once after each round below, and not at
    // whatever moment the timer would fire.
    buffer->getTimer()->stop();
    qint64 images = 0;
    QObject::connect(buffer, &BinaryInputBuffer::useBinaryMessage, buffer,
                     [&images](const QByteArray &, const QString &, int) { ++images; });

    for (auto _ : state) {
        for (const QByteArrayList &datagrams : qAsConst(pool)) {
            for (const QByteArray &datagram : datagrams)
                receiver.processRecievedBinaryDatagram(datagram);
        }
        // Called by name, so a renamed slot would still compile; the call would merely return
        // false and the buffer would get no tick.
        QMetaObject::invokeMethod(buffer, "imageTimeout");
    }
    // Every round must yield the whole pool, so 50 rounds make 1000 images. No event loop runs in
    // between: the images have to be announced within the calls themselves.
    if (images != state.iterations() * poolSize)
        state.SkipWithError("images were not reassembled");
    state.SetItemsProcessed(images);
    state.counters["images/s"] = benchmark::Counter(double(images), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EchoColumnReassembly)->Arg(500)->Arg(3000);

} // namespace
