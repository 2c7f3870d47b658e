/*
 * Measures what one live echo column costs in CPU time while an entry panel may lie over the page.
 * Each round adds a column to the echo store, turns the event loop until the renderer's signal has
 * raised a picture counter, then delivers the pending update requests so that painting falls
 * inside the measurement. The store's clock reads a variable that the loop moves on by 1000 per
 * column. The window, the panel and the timers are settled before the first CPU reading, so their
 * cost stays out of the result.
 */
#include "devices/dimmingcontroller.h"
#include "echogram/echogramrenderer.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "echogram/singlees_transducerruntimewidget.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupvalueinterface.h"
#include "presentation/valuepropertyinfo.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "widgets/keyboardscreen.h"
#include "widgets/passwordwidget.h"

#include "echostoreapplication.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QStackedWidget>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <memory>

namespace {

qint64 pingClock = 0;

void ensureApplication()
{
    // One ping a second, so that the store neither repeats nor holds back columns.
    ensureEchoStoreApplication("bench_entrypanel", DataInfo::Built, [] { return pingClock; });
}

// User and system time of all threads together, so rendering counts whichever thread does it,
// while sleeping costs nothing. 2.5 s user and 0.25 s system give 2750.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1000.0 + usage.ru_utime.tv_usec / 1000.0 + usage.ru_stime.tv_sec * 1000.0
           + usage.ru_stime.tv_usec / 1000.0;
}

ValuePropertyInfo *valueInfo(const char *property, const char *object)
{
    return qobject_cast<ValuePropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("es"), QLatin1String(property), QLatin1String(object)));
}

} // namespace

// The main window at 800 x 480 with runtime page A live: a new column through
// the echo store, drawn by the renderer and shown, as each ping brings one;
// with no panel open (0), the value keyboard (1) or the password panel (2)
// over the page. The process's CPU time per column, and per 10 s at 10 pings
// a second, in ms and in the kernel's 10 ms ticks.
static void BM_LiveColumnUnderEntryPanel(benchmark::State &state)
{
    ensureApplication();
    // Static because this function is entered anew for each argument: the controller is set up
    // once and outlives every window that holds its address.
    static DimmingController dimming;
    static bool dimmingReady = false;
    if (!dimmingReady) {
        dimming.init();
        dimmingReady = true;
    }
    auto window = std::make_unique<BaseScreen>(ESDataClass::getInstance()->esAlerts, &dimming);
    window->initializeScreens();
    window->resize(800, 480);
    window->show();
    for (int i = 0; i < 1000 && !(window->windowHandle() && window->windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    window->clockTimer()->stop();
    // The slot is found by name at run time, so renaming it would still compile and the page would
    // not change.
    QMetaObject::invokeMethod(window.get(), "goToRuntimeScreen");
    window->getRuntimeScreens()->getRuntimePagesStack()->setCurrentIndex(0);
    SingleES_TransducerRuntimeWidget *echogram = nullptr;
    for (auto *shown : window->getRuntimeScreens()->findChildren<SingleES_TransducerRuntimeWidget *>()) {
        if (shown->isVisible() && shown->channelNumber() == 0)
            echogram = shown;
    }
    if (!echogram) {
        state.SkipWithError("no live echogram shown");
        return;
    }
    int pictures = 0;
    QObject::connect(echogram->renderer(), &EchogramRenderer::renderedImage, echogram, [&pictures] { ++pictures; });

    if (state.range(0) == 1)
        SetupValueInterface::getInstance()->openEditor(valueInfo("AlarmShallow", "AlertSetup"));
    else if (state.range(0) == 2)
        SetupValueInterface::getInstance()->openEditor(valueInfo("Draft", "TransducerSetup1"));
    // No quiet spell closes the panel while the columns come.
    window->getKeyBoardScreen()->findChild<QTimer *>(QStringLiteral("idle_timer"))->setInterval(24 * 3600 * 1000);
    window->getPasswordWidget()->findChild<QTimer *>(QStringLiteral("idle_timer"))->setInterval(24 * 3600 * 1000);
    QCoreApplication::processEvents();

    MultipleES_TransducersBuffer *store = ESDataClass::getInstance()->getTransducersBuffer();
    QByteArray samples(500, char(0));
    const QString info = QStringLiteral(
        "KVDcolumnEch005-01-2020,14-03-59-250,120.5,11.8,13.1,500,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,40");
    // WaitForMoreEvents sleeps until something happens. This timer wakes it, so that the 20 s
    // limit below is tested even when no picture comes.
    QTimer wake;
    wake.start(100);
    const double start = processCpuMs();
    int columns = 0;
    for (auto _ : state) {
        // Each column differs from the last: sample 10 is 70 in column 0 and 83 in column 1. The
        // pattern returns after 256 columns.
        for (int i = 0; i < samples.size(); ++i)
            samples[i] = char((i * 7 + columns * 13) % 256);
        // Taken before the column is added, so that a picture announced during addData counts too.
        const int target = pictures + 1;
        pingClock += 1000;
        store->addData(samples, info, 0);
        QElapsedTimer waited;
        waited.start();
        while (pictures < target && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (pictures < target) {
            state.SkipWithError("no picture from the renderer");
            break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        ++columns;
    }
    // qMax avoids a division by zero when the first picture never came. At 1.5 ms per column, the
    // 100 columns of 10 s make 150 ms, or 15 ticks.
    const double perColumn = (processCpuMs() - start) / double(qMax(1, columns));
    state.counters["cpu_ms_per_column"] = perColumn;
    state.counters["cpu_ms_per_10s_at_10_pings"] = perColumn * 100.0;
    state.counters["ticks_per_10s_at_10_pings"] = perColumn * 100.0 / 10.0;
}
BENCHMARK(BM_LiveColumnUnderEntryPanel)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(300);
