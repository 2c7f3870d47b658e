#include "net450/binarydatagramheader.h"
#include "net450/binaryimagedescriptor.h"
#include "net450/binaryinputbuffer.h"
#include "net450/nmeainputbuffer.h"
#include "net450/nmeaoverudpcontroller.h"
#include "nmea/nmeaframing.h"
#include "settings/listofsfisonnetwork.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <vector>

// A flood of datagrams that each open a sentence group or a binary image that
// never completes: the cost of one datagram must not depend on how many are
// open. Each source holds its full share of open groups (the cap), so
// 10,000 open groups come from ten sources. Binary images come from the one
// connected source only, whose share is raised to the number open.

namespace {

const int GroupsPerSource = 1000;
// Datagrams prepared for every run, however many groups are open, so that
// reading them costs the same; a group id comes round again only long after
// its group was dropped.
const int Prepared = 20000;

void quietHandler(QtMsgType, const QMessageLogContext &, const QString &)
{
}

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_opengroups";
    static char *argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    static QTemporaryDir workDir;
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    qInstallMessageHandler(quietHandler);
    QDir::setCurrent(workDir.path());
}

QString source(int index)
{
    return QStringLiteral("GP%1").arg(index + 1, 4, 10, QLatin1Char('0'));
}

// The first sentence of a two-sentence group.
QByteArray openingDatagram(int source_index, int group_id)
{
    const QString tag = QStringLiteral("g:1-2-%1,s:%2,n:%3")
                            .arg(group_id)
                            .arg(source(source_index))
                            .arg(group_id % 999 + 1);
    const QString body = QStringLiteral("GPTXT,01,01,02,open group %1").arg(group_id);
    QByteArray bytes("UdPbC", 5);
    bytes.append('\0');
    bytes += (QLatin1Char('\\') + tag + QLatin1Char('*') + calculateNmeaChecksum(tag) + QLatin1Char('\\')
              + QLatin1Char('$') + body + QLatin1Char('*') + calculateNmeaChecksum(body)
              + QStringLiteral("\r\n"))
                 .toLatin1();
    return bytes;
}

// The first datagram of a two-datagram image.
QByteArray openingImageDatagram(int source_index, int block_identifier)
{
    const BinaryDatagramHeader header(block_identifier, 2, source(source_index), 1);
    BinaryImageDescriptor descriptor;
    descriptor.build(1000, QStringLiteral("Depth=12.3"), QStringLiteral("application/octet-stream"), 0);
    return header.headerForDatagram(1) + descriptor.getDescriptorBytes() + QByteArray(500, 'e');
}

// Datagrams in the order of arrival: the sources take turns.
std::vector<QByteArray> flood(int sources)
{
    std::vector<QByteArray> datagrams;
    datagrams.reserve(size_t(Prepared));
    for (int id = 1; int(datagrams.size()) < Prepared; ++id) {
        for (int s = 0; s < sources; ++s)
            datagrams.push_back(openingDatagram(s, id));
    }
    return datagrams;
}

void BM_DatagramOpeningSentenceGroup(benchmark::State &state)
{
    ensureApplication();
    const int open = int(state.range(0));
    const int sources = open / GroupsPerSource;
    const std::vector<QByteArray> datagrams = flood(sources);

    NmeaOverUdpController controller(56, 5, 10);
    NmeaInputBuffer *buffer = controller.getNmeaInputBuffer();
    size_t next = 0;
    for (; next < size_t(open); ++next)
        controller.processReceivedDatagram(datagrams[next], false, false);
    if (buffer->groupCount() != open) {
        state.SkipWithError("groups not open as expected");
        return;
    }
    for (auto _ : state) {
        controller.processReceivedDatagram(datagrams[next], false, false);
        if (++next == datagrams.size())
            next = 0;
    }
    state.counters["open"] = buffer->groupCount();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DatagramOpeningSentenceGroup)->Arg(1000)->Arg(10000);

void BM_DatagramOpeningBinaryImage(benchmark::State &state)
{
    ensureApplication();
    const int open = int(state.range(0));
    ListOfSfisOnNetwork::getInstance()->connectSfi(source(0));
    std::vector<QByteArray> datagrams;
    for (int block = 1; block <= Prepared; ++block)
        datagrams.push_back(openingImageDatagram(0, block));

    BinaryInputBuffer buffer(1000);
    buffer.setMaxOpenImagesPerSource(open);
    size_t next = 0;
    for (; next < size_t(open); ++next)
        buffer.processDatagram(datagrams[next]);
    if (buffer.imageCount() != open) {
        state.SkipWithError("images not open as expected");
        return;
    }
    for (auto _ : state) {
        buffer.processDatagram(datagrams[next]);
        if (++next == datagrams.size())
            next = 0;
    }
    state.counters["open"] = buffer.imageCount();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DatagramOpeningBinaryImage)->Arg(1000)->Arg(10000);

} // namespace
