#include "devices/ethernetinterfaces.h"
#include "net450/binarydatagramheader.h"
#include "net450/binaryinputbuffer.h"
#include "net450/binarytransmissioncontroller.h"
#include "net450/nmeainputbuffer.h"
#include "net450/nmeaoverudpcontroller.h"
#include "net450/socketinterface.h"
#include "net450/udp61162450controller.h"
#include "nmea/nmeacontroller.h"
#include "nmea/nmeaframing.h"
#include "nmea/nmeagroupinfo.h"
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

void quietHandler(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// Application object, a working directory of its own for the settings files,
// the junction box connected, and no debug text.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_net450";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static QTemporaryDir workDir;
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    qInstallMessageHandler(quietHandler);
    QDir::setCurrent(workDir.path());
    ListOfSfisOnNetwork::getInstance()->connectSfi(JunctionBox);
}

QString framed(const QString &body)
{
    return QLatin1Char('$') + body + QLatin1Char('*') + calculateNmeaChecksum(body) + QStringLiteral("\r\n");
}

QByteArray sentenceDatagram(int group_id, int line, const QString &sentence)
{
    const QString tag = QStringLiteral("g:1-1-%1,s:GP0001,n:%2").arg(group_id).arg(line);
    QByteArray bytes("UdPbC", 5);
    bytes.append('\0');
    bytes += (QLatin1Char('\\') + tag + QLatin1Char('*') + calculateNmeaChecksum(tag) + QLatin1Char('\\')
              + sentence)
                 .toLatin1();
    return bytes;
}

// Sentence datagrams of a GNSS receiver, sent by a socket on lo to the unit's
// NMEA group, through the socket interface, the group assembly and the
// receive pipeline to the handlers. A batch is sent, then the event loop runs
// until every group of it has reached the pipeline.
void BM_SentenceDatagramsOverLoopback(benchmark::State &state)
{
    ensureApplication();
    const QNetworkInterface lo = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    if (!lo.isValid()) {
        state.SkipWithError("no loopback interface named lo");
        return;
    }
    const int batch = int(state.range(0));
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
    qint64 handled = 0;
    QObject::connect(transfer->getNmeaInputBuffer(), &NmeaInputBuffer::parse, &router,
                     [&router, &handled](const NmeaGroupInfo &group) {
                         router.handleReceivedNmeaList(group);
                         ++handled;
                     });

    QUdpSocket sender;
    sender.bind(QHostAddress(QHostAddress::LocalHost), 0);
    sender.setMulticastInterface(lo);
    sender.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
    const QHostAddress group(QStringLiteral("239.192.0.4"));
    const auto waitFor = [&](qint64 expected) {
        QElapsedTimer waited;
        waited.start();
        while (handled < expected && waited.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return handled >= expected;
    };

    // The first datagram after init only empties the queue.
    sender.writeDatagram(sentenceDatagram(1, 1, framed(QStringLiteral("GPTXT,prime"))), group, quint16(base + 4));
    QElapsedTimer primed;
    primed.start();
    while (sockets.isFirstReadAfterInit() && primed.elapsed() < 2000)
        QCoreApplication::processEvents();

    const QString gga = framed(QStringLiteral("GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,"));
    QByteArrayList datagrams;
    for (int i = 0; i < 990; ++i)
        datagrams << sentenceDatagram(i % 99 + 1, i + 1, gga);

    qint64 sent = 0;
    qint64 lost = 0;
    int next = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i) {
            sender.writeDatagram(datagrams.at(next), group, quint16(base + 4));
            next = (next + 1) % datagrams.size();
        }
        sent += batch;
        if (!waitFor(sent)) {
            lost += sent - handled;
            sent = handled;
        }
    }
    state.SetItemsProcessed(handled);
    state.counters["datagrams/s"] = benchmark::Counter(double(handled), benchmark::Counter::kIsRate);
    state.counters["lost"] = double(lost);
    if (lost > 0)
        state.SkipWithError("datagrams were lost");
}
BENCHMARK(BM_SentenceDatagramsOverLoopback)->Arg(1)->Arg(32)->UseRealTime();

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
    buffer->getTimer()->stop();
    qint64 images = 0;
    QObject::connect(buffer, &BinaryInputBuffer::useBinaryMessage, buffer,
                     [&images](const QByteArray &, const QString &, int) { ++images; });

    for (auto _ : state) {
        for (const QByteArrayList &datagrams : qAsConst(pool)) {
            for (const QByteArray &datagram : datagrams)
                receiver.processRecievedBinaryDatagram(datagram);
        }
        QMetaObject::invokeMethod(buffer, "imageTimeout");
    }
    if (images != state.iterations() * poolSize)
        state.SkipWithError("images were not reassembled");
    state.SetItemsProcessed(images);
    state.counters["images/s"] = benchmark::Counter(double(images), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EchoColumnReassembly)->Arg(500)->Arg(3000);

} // namespace
