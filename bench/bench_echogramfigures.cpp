#include "echogram/singlees_transducerruntimewidget.h"
#include "echogram/timemarks.h"
#include "instrument/esdataclass.h"
#include "instrument/esruntime.h"

#include "echostoreapplication.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QWindow>

#include <memory>

namespace {

void ensureApplication()
{
    ensureEchoStoreApplication("bench_echogramfigures", DataInfo::Built, [] { return qint64(0); });
}

// An echo picture that differs from the next one everywhere, as the picture
// does once the columns have moved on by one.
QImage echoPicture(const QSize &size, int shift)
{
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int v = ((x + shift) * 7 + y * 13) % 256;
            line[x] = qRgb(v, 255 - v, (v * 3) % 256);
        }
    }
    return picture;
}

} // namespace

// One repaint of page A's echogram (628 x 447 at 800 x 480) after a new
// picture: the echo, the depth scale with its four figures, the time scale
// with an hour label, the depth read-out and the information line, all over
// a picture that changed.
static void BM_RepaintEchogramWithFigures(benchmark::State &state)
{
    ensureApplication();
    auto echogram = std::make_unique<SingleES_TransducerRuntimeWidget>(QStringLiteral("A"), 0);
    echogram->setChannelNumber(0);
    echogram->timeMarks()->setDisplayTimeSource([] { return QDateTime(QDate(2026, 5, 4), QTime(14, 5), Qt::UTC); });
    echogram->resize(628, 447);
    echogram->show();
    // Painted only once the window is on the screen.
    for (int i = 0; i < 1000 && !(echogram->windowHandle() && echogram->windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!echogram->windowHandle() || !echogram->windowHandle()->isExposed()) {
        state.SkipWithError("the echogram was never shown");
        return;
    }
    echogram->timeMarks()->resizeTimeMarks(echogram->width(), echogram->height());
    ESDataClass::getInstance()->getESRuntime()->setPropertyValid(QStringLiteral("DepthTransducerCh1"), true);
    echogram->setDepthValue(QStringLiteral("30.0"));
    const QImage pictures[2] = {echoPicture(echogram->size(), 0), echoPicture(echogram->size(), 1)};
    int figures = 0;
    for (QLabel *label : echogram->findChildren<QLabel *>())
        figures += label->isVisible();

    int paints = 0;
    struct PaintCount : QObject
    {
        int *count;
        bool eventFilter(QObject *, QEvent *event) override
        {
            *count += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    counter.count = &paints;
    echogram->installEventFilter(&counter);
    int frame = 0;
    for (auto _ : state) {
        echogram->renderedImageReady(pictures[++frame % 2]);
        echogram->repaint();
    }
    state.counters["figures_shown"] = figures;
    state.counters["paints_per_repaint"] = double(paints) / double(state.iterations());
}
BENCHMARK(BM_RepaintEchogramWithFigures)->Unit(benchmark::kMicrosecond);
