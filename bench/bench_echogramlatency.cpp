#include "echogram/echocolourpalettes.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "echogram/singlees_transducerruntimewidget.h"
#include "instrument/esdataclass.h"
#include "presentation/esdatainfoclass.h"

#include "echostoreapplication.h"
#include "support/busyloops.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

qint64 pingClock = 0;

void ensureApplication()
{
    // One ping a second, so that the store neither repeats nor holds back columns.
    ensureEchoStoreApplication("bench_echogramlatency", DataInfo::Built, [] { return pingClock; });
}

int distance(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
}

// Scaling to the widget may blend the edge with its neighbour a little.
bool showsColumn(const QImage &picture, QRgb column, QRgb previous)
{
    const QRgb edge = picture.pixel(picture.width() - 1, 100);
    return distance(edge, column) < distance(edge, previous);
}

const QString ColumnInfo = QStringLiteral(
    "KVDcolumnEch005-01-2020,14-03-59-250,120.5,11.8,13.1,500,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,40");

} // namespace

// From a column added to the echo store until the shown live echogram's
// picture has it at its right edge, idle (0) and with one busy loop per core
// (1). Each column differs from the one before, so its colour tells it apart.
static void BM_ColumnToPicture(benchmark::State &state)
{
    ensureApplication();
    MultipleES_TransducersBuffer *store = ESDataClass::getInstance()->getTransducersBuffer();
    auto widget = std::make_unique<SingleES_TransducerRuntimeWidget>(QStringLiteral("A"), 0);
    widget->setChannelNumber(0);
    widget->resize(628, 500);
    widget->show();
    const QVector<QRgb> table = ESDataClass::getInstance()->getEchoPalettes()->getColorTable(0);
    const qint64 waitLimitMs = 20000;

    // The first picture, before the clock starts.
    QElapsedTimer waited;
    waited.start();
    while (widget->picture().isNull() || widget->picture().size() != widget->size()) {
        if (waited.elapsed() > waitLimitMs) {
            state.SkipWithError("no first picture");
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    QTimer wake;
    wake.start(50);
    // Seconds until the column is at the picture's edge; negative when it never is.
    const auto addAndWait = [&](int sample, QRgb previous) {
        pingClock += 1000;
        QElapsedTimer latency;
        latency.start();
        store->addData(QByteArray(500, char(sample)), ColumnInfo, 0);
        while (!showsColumn(widget->picture(), table.at(sample), previous)) {
            if (latency.elapsed() > waitLimitMs)
                return -1.0;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return double(latency.nsecsElapsed()) / 1e9;
    };
    const QRgb inactive = ESDataClass::getInstance()->getEchoPalettes()->getInactiveColor(0).rgb();
    int sample = 50;
    if (addAndWait(sample, inactive) < 0) {
        state.SkipWithError("the first column never reached the picture");
        return;
    }

    std::optional<BusyLoops> load;
    if (state.range(0) != 0)
        load.emplace();
    double longest = 0.0;
    for (auto _ : state) {
        const int previous = sample;
        sample = sample == 50 ? 200 : 50;
        const double seconds = addAndWait(sample, table.at(previous));
        if (seconds < 0) {
            state.SkipWithError("the column never reached the picture");
            return;
        }
        longest = std::max(longest, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["longest_ms"] = longest * 1000.0;
    state.counters["busy_loops"] = load ? load->count() : 0;
}
BENCHMARK(BM_ColumnToPicture)->ArgName("load")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
