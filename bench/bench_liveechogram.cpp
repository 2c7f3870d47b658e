#include "echogram/echogramrenderer.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "echogram/singlees_transducerruntimewidget.h"
#include "instrument/esdataclass.h"
#include "presentation/esdatainfoclass.h"

#include "echostoreapplication.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>
#include <memory>

namespace {

qint64 pingClock = 0;

void ensureApplication()
{
    // One ping a second, so that the store neither repeats nor holds back columns.
    ensureEchoStoreApplication("bench_liveechogram", DataInfo::Built, [] { return pingClock; });
}

// Two echograms of one runtime page (10 and 5 minutes), each 628 x 500, shown, counting the
// pictures their renderers deliver to the GUI thread.
struct Page : QObject
{
    Page()
    {
        for (int i = 0; i < 2; ++i) {
            widgets[i] = std::make_unique<SingleES_TransducerRuntimeWidget>(QStringLiteral("A"), 0);
            widgets[i]->setChannelNumber(0);
            // Two buffers: renderers of one buffer would lock each other out.
            widgets[i]->slotChangeTimeRange(i == 0 ? QStringLiteral("10 min") : QStringLiteral("5 min"));
            widgets[i]->resize(628, 500);
            QObject::connect(widgets[i]->renderer(), &EchogramRenderer::renderedImage, widgets[i].get(),
                             [this] { ++pictures; });
            widgets[i]->installEventFilter(this);
            widgets[i]->show();
        }
        waitFor(2);
    }
    // False when the pictures did not come in time (generous: under a loaded
    // machine or callgrind a picture can take long). The thread
    // sleeps while it waits: a busy wait would count as the page's CPU time.
    bool waitFor(int count)
    {
        QElapsedTimer waited;
        waited.start();
        QTimer wake;
        wake.start(100);
        while (pictures < count) {
            if (waited.elapsed() > waitLimitMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        return true;
    }
    // Shows what the pictures asked for, as the event loop would: one paint
    // of each widget that changed.
    void show()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
    void repaint()
    {
        for (auto &widget : widgets)
            widget->repaint();
    }

    std::unique_ptr<SingleES_TransducerRuntimeWidget> widgets[2];
    int pictures = 0;
    int paints = 0;
    qint64 waitLimitMs = 20000;
};

void reportCpu(benchmark::State &state, std::clock_t start, int paints)
{
    state.counters["echogram_paints_per_frame"] = double(paints) / double(state.iterations());
    const double cpuSeconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    const double perFrame = cpuSeconds / double(state.iterations());
    state.counters["process_cpu_ms_per_frame"] = perFrame * 1000.0;
    // Share of one core at 60 frames a second; the goal is below 10 %.
    state.counters["core_percent_at_60fps"] = perFrame * 60.0 * 100.0;
}

// BENCH_LIVEECHOGRAM_FRAMES=n runs exactly n frames, so that instruction
// counts of two runs (under callgrind) can be compared frame for frame.
void fixedFrames(benchmark::internal::Benchmark *benchmark)
{
    const int frames = qEnvironmentVariableIntValue("BENCH_LIVEECHOGRAM_FRAMES");
    if (frames > 0)
        benchmark->Iterations(frames);
}

} // namespace

// A new column through the echo store, drawn by both renderers and shown on
// both widgets.
static void BM_NewColumnOnTwoEchograms(benchmark::State &state)
{
    ensureApplication();
    MultipleES_TransducersBuffer *store = ESDataClass::getInstance()->getTransducersBuffer();
    Page page;
    QByteArray samples(500, char(0));
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = char((i * 7) % 256);
    const QString info = QStringLiteral(
        "KVDcolumnEch005-01-2020,14-03-59-250,120.5,11.8,13.1,500,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,40");

    page.show();
    page.paints = 0;
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        const int target = page.pictures + 2;
        pingClock += 1000;
        store->addData(samples, info, 0);
        if (!page.waitFor(target)) {
            state.SkipWithError("no picture from the renderers");
            break;
        }
        page.show();
    }
    reportCpu(state, start, page.paints);
}
BENCHMARK(BM_NewColumnOnTwoEchograms)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(fixedFrames);

// A full render of both echograms with a repaint of the whole page.
static void BM_FullRenderOfTwoEchograms(benchmark::State &state)
{
    ensureApplication();
    Page page;
    page.show();
    page.paints = 0;
    const std::clock_t start = std::clock();
    for (auto _ : state) {
        const int target = page.pictures + 2;
        for (auto &widget : page.widgets)
            widget->requestRender(true);
        if (!page.waitFor(target)) {
            state.SkipWithError("no picture from the renderers");
            break;
        }
        page.repaint();
    }
    reportCpu(state, start, page.paints);
}
BENCHMARK(BM_FullRenderOfTwoEchograms)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(fixedFrames);
