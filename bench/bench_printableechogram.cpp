#include "echogram/multiplees_transducersbuffer.h"
#include "instrument/esdataclass.h"
#include "printing/printableechogramwidget.h"

#include "echostoreapplication.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

namespace {

void ensureApplication()
{
    ensureEchoStoreApplication("bench_printableechogram", DataInfo::NotBuilt, [] { return qint64(0); });
}

} // namespace

// Columns through the echo store until file pairs are announced: the whole
// print road, strips drawn in the GUI thread and PDFs written in the printer
// threads. Reported in pages (file pairs) per second.
static void BM_PrintedPages(benchmark::State &state)
{
    ensureApplication();
    MultipleES_TransducersBuffer *store = ESDataClass::getInstance()->getTransducersBuffer();
    PrintableEchogramWidget widget(0);
    widget.setChannelNumber(0);
    int announced = 0;
    QObject::connect(&widget, &PrintableEchogramWidget::marksFileReady, [&announced] { ++announced; });

    QByteArray samples(500, char(0));
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = char((i * 7) % 256);
    const QString info = QStringLiteral(
        "KVDcolumnEch005-01-2020,14-03-59-250,120.5,11.8,13.1,500,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,40");

    QEventLoop loop;
    for (auto _ : state) {
        const int target = announced + 1;
        const qint32 pair = widget.fileNumber();
        while (widget.fileNumber() == pair)
            store->addData(samples, info, 0);
        while (announced < target)
            loop.processEvents(QEventLoop::WaitForMoreEvents, 100);
    }
    state.counters["pages/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrintedPages)->Unit(benchmark::kMillisecond)->UseRealTime();
