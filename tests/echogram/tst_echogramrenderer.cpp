/*
 * Drives EchogramRenderer the way the program does, in a thread of its own and over a real
 * EchosounderDataBuffer, and reads the pictures it sends back. Rig adds columns as the buffer's
 * writer, queues a full render or a single new line, waits until the renderer's queue has run dry
 * and returns the newest picture. Sample values map to equal greys, so a pixel shows directly
 * which sample landed where. The tests cover depth scaling, scrolling, lock conflicts, merged and
 * dropped jobs, and the bottom line.
 */
#include "echogram/echogramrenderer.h"

#include "echogram/echosounderdatabuffer.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Blue and red differ from every grey of the table, so neither can be mistaken for a sample.
const QColor inactive(0, 0, 200);
const QColor lineColour(255, 0, 0);

// Builds the comma-separated text that goes with a column; the tests vary only the depth in the
// third field and the range in the sixth. Depth is passed as text so that "x", which is no number,
// can stand for a column without a bottom.
QString info(const QString &depth, int range)
{
    return QStringLiteral("05-01-2020,14-03-59-250,%1,11.8,13.1,%2,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,40")
        .arg(depth)
        .arg(range);
}

// Sample r of a ramp is r; a flat column holds one value.
QByteArray ramp(int length)
{
    QByteArray samples(length, '\0');
    for (int r = 0; r < length; ++r)
        samples[r] = char(r % 250);
    return samples;
}

QByteArray flat(int length, int value)
{
    return QByteArray(length, char(value));
}

// Sample v is the grey (v, v, v), so a pixel tells which sample it shows.
QVector<QRgb> greys()
{
    QVector<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.append(qRgb(i, i, i));
    return table;
}

// A renderer in its own thread over a real buffer, the test being the
// buffer's writer. The picture comes back at canvas size, so pixels are canvas
// pixels.
class Rig
{
public:
    Rig(int columns, int length)
        : buffer(columns, length)
        , columnLength(length)
        , width(columns)
    {
        // Made without a parent, since moveToThread() refuses an object that has one. The setters
        // can be called directly here because the thread is not running yet.
        renderer = new EchogramRenderer(nullptr);
        renderer->setCanvasWidth(columns);
        renderer->setCanvasHeight(length);
        renderer->setDepthRangeInDefaultUnit(100.0f);
        renderer->setTimeScaleInMinutes(10);
        renderer->setPixelOffset(0);
        renderer->setDepthLineWidth(1);
        renderer->setAdjacentDepthDistLimit(300);
        renderer->setInactiveColor(inactive);
        renderer->setDepthLineColor(lineColour);
        renderer->setColorTable(greys());
        renderer->setWidgetSize(QSize(columns, length));
        // A QSignalSpy records in the emitting thread, so no event loop is needed here. In return
        // its count may be read only after settle(), when the renderer is idle.
        spy = std::make_unique<QSignalSpy>(renderer, &EchogramRenderer::renderedImage);
        renderer->moveToThread(&thread);
        // The renderer is deleted in its own thread as that thread ends; the destructor waits for
        // this, so the buffer outlives every job.
        QObject::connect(&thread, &QThread::finished, renderer, &QObject::deleteLater);
        thread.start(QThread::LowPriority);
    }
    ~Rig()
    {
        thread.quit();
        thread.wait();
    }

    // Runs f in the renderer thread and returns when it is done.
    void onRenderer(const std::function<void()> &f)
    {
        // Blocks until the renderer thread gets to f, so calling this from within that thread
        // would deadlock.
        QMetaObject::invokeMethod(renderer, f, Qt::BlockingQueuedConnection);
    }
    // Everything queued so far, and what it queued in turn, has run.
    void settle()
    {
        // A job may queue another: a line can turn into a full render, which queues a closing
        // line. Each empty call waits for what was queued before it, so one round per link is
        // needed; a longer chain would need more rounds.
        for (int i = 0; i < 4; ++i)
            onRenderer([] {});
    }

    void add(const QByteArray &samples, const QString &depth = QStringLiteral("x"), int range = 100)
    {
        // Only the pointer is passed on, so samples must hold at least columnLength bytes.
        buffer.addColumn(samples.constData(), info(depth, range));
    }
    void fill(const QByteArray &samples, int range = 100)
    {
        // As many columns as the buffer has, so no unwritten slot is left.
        for (int i = 0; i < width; ++i)
            add(samples, QStringLiteral("x"), range);
    }
    QImage fullRender()
    {
        // Comparing counts tells a new picture from an old one: if the request produced nothing, a
        // null image comes back and not the last picture.
        const int before = spy->count();
        renderer->requestFullRender(&buffer, true);
        settle();
        return spy->count() > before ? spy->last().at(0).value<QImage>() : QImage();
    }
    QImage addLine()
    {
        const int before = spy->count();
        renderer->requestAddLine(&buffer);
        settle();
        return spy->count() > before ? spy->last().at(0).value<QImage>() : QImage();
    }

    EchosounderDataBuffer buffer;
    int columnLength;
    int width;
    QThread thread;
    EchogramRenderer *renderer;
    std::unique_ptr<QSignalSpy> spy;
};

// Expected sample per canvas row, -1 for the inactive colour.
using RowRule = std::function<int(int row)>;

// Compares one canvas column with the rule; rows next to a change of the
// expectation are left out, where smooth stretching blends neighbours.
QString columnMismatch(const QImage &image, int x, int height, const RowRule &expected)
{
    if (image.isNull())
        return QStringLiteral("no picture");
    for (int r = 1; r + 1 < height; ++r) {
        const int want = expected(r);
        if ((expected(r - 1) < 0) != (want < 0) || (expected(r + 1) < 0) != (want < 0))
            continue;
        const QColor got = image.pixelColor(x, r);
        if (want < 0) {
            if (got != inactive)
                return QStringLiteral("row %1: %2 instead of the inactive colour").arg(r).arg(got.name());
        } else if (got.red() != got.blue() || qAbs(got.red() - want) > 2) {
            return QStringLiteral("row %1: %2 instead of sample %3").arg(r).arg(got.name()).arg(want);
        }
    }
    return QString();
}

bool hasColour(const QImage &image, int x, const QColor &colour)
{
    for (int r = 0; r < image.height(); ++r) {
        if (image.pixelColor(x, r) == colour)
            return true;
    }
    return false;
}

} // namespace

// Lets a test row carry the rule as a function, stored in a QVariant.
Q_DECLARE_METATYPE(RowRule)

class tst_echogramrenderer : public QObject
{
    Q_OBJECT

private slots:
    void depthRangeAndOffset_data();
    void depthRangeAndOffset();
    void columnWidthFollowsTimeScale_data();
    void columnWidthFollowsTimeScale();
    void columnsWithoutRangeAreInactive();
    void lineLockedOutByTheWriterIsNotLost();
    void pendingFullRendersCoalesce();
    void stoppedRendererDropsItsJobs();
    void scrollingKeepsEveryColumnAndSentPicture_data();
    void scrollingKeepsEveryColumnAndSentPicture();
    void bottomLineJoins_data();
    void bottomLineJoins();
};

void tst_echogramrenderer::depthRangeAndOffset_data()
{
    QTest::addColumn<float>("displayRange");
    QTest::addColumn<int>("pixelOffset");
    QTest::addColumn<RowRule>("expected");

    QTest::newRow("range of the columns") << 100.0f << 0 << RowRule([](int r) { return r; });
    // Half the range spreads samples 0 to 49 over all 100 rows, so row 60 shows sample 30.
    QTest::newRow("half: upper half stretched") << 50.0f << 0 << RowRule([](int r) { return r / 2; });
    // Twice the range squeezes the column into rows 0 to 49, so row 30 shows sample 60; below that
    // there is no data.
    QTest::newRow("double: upper half, inactive below")
        << 200.0f << 0 << RowRule([](int r) { return r < 50 ? 2 * r : -1; });
    // A positive offset shifts the picture down, so row 50 shows sample 30; with -20 it shows
    // sample 70.
    QTest::newRow("offset 20: top rows inactive") << 100.0f << 20 << RowRule([](int r) { return r < 20 ? -1 : r - 20; });
    QTest::newRow("offset -20: bottom rows inactive")
        << 100.0f << -20 << RowRule([](int r) { return r < 80 ? r + 20 : -1; });
}

void tst_echogramrenderer::depthRangeAndOffset()
{
    QFETCH(float, displayRange);
    QFETCH(int, pixelOffset);
    QFETCH(RowRule, expected);

    Rig rig(8, 100);
    rig.fill(ramp(100));
    // Once the thread runs, settings are changed inside it, between two jobs and not during one.
    rig.onRenderer([&] {
        rig.renderer->setDepthRangeInDefaultUnit(displayRange);
        rig.renderer->setPixelOffset(pixelOffset);
    });

    const QImage full = rig.fullRender();
    QCOMPARE(full.size(), QSize(8, 100));
    for (int x = 0; x < 8; ++x)
        QVERIFY2(columnMismatch(full, x, 100, expected).isEmpty(), qPrintable(columnMismatch(full, x, 100, expected)));

    // A new column at the right edge follows the same rule; the one before it moved left.
    rig.add(ramp(100));
    const QImage added = rig.addLine();
    QVERIFY2(columnMismatch(added, 7, 100, expected).isEmpty(), qPrintable(columnMismatch(added, 7, 100, expected)));
    QVERIFY2(columnMismatch(added, 6, 100, expected).isEmpty(), qPrintable(columnMismatch(added, 6, 100, expected)));
}

void tst_echogramrenderer::columnWidthFollowsTimeScale_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("lineWidth");

    // Of these scales only 5 minutes widens a column to 2 pixels; longer ones stay at 1.
    QTest::newRow("5 min") << 5 << 2;
    QTest::newRow("10 min") << 10 << 1;
    QTest::newRow("24 hr") << 1440 << 1;
}

void tst_echogramrenderer::columnWidthFollowsTimeScale()
{
    QFETCH(int, minutes);
    QFETCH(int, lineWidth);

    Rig rig(12, 20);
    rig.fill(flat(20, 30));
    rig.onRenderer([&] { rig.renderer->setTimeScaleInMinutes(minutes); });
    rig.fullRender();

    rig.add(flat(20, 200));
    rig.addLine();
    rig.add(flat(20, 100));
    const QImage image = rig.addLine();
    QVERIFY(!image.isNull());
    // Marker column 200 followed by 100: each is lineWidth wide at the right edge.
    const int grey[] = {30, 200, 100};
    for (int x = 12 - 3 * lineWidth; x < 12; ++x) {
        // With a width of 2, columns 6 and 7 are 30, columns 8 and 9 are 200 and columns 10 and 11
        // are 100.
        const int want = grey[(x - (12 - 3 * lineWidth)) / lineWidth];
        QCOMPARE(image.pixelColor(x, 10).red(), want);
    }
}

void tst_echogramrenderer::columnsWithoutRangeAreInactive()
{
    Rig rig(8, 50);
    // Never-written slots: nothing but the inactive colour.
    QImage image = rig.fullRender();
    QVERIFY(!image.isNull());
    for (int x = 0; x < 8; ++x)
        QVERIFY(columnMismatch(image, x, 50, [](int) { return -1; }).isEmpty());

    // The store's filler column has range 0.
    rig.fill(flat(50, 40));
    rig.fullRender();
    rig.add(flat(50, 90), QStringLiteral("x"), 0);
    image = rig.addLine();
    QVERIFY(columnMismatch(image, 7, 50, [](int) { return -1; }).isEmpty());
    QVERIFY(columnMismatch(image, 6, 50, [](int) { return 40; }).isEmpty());

    image = rig.fullRender();
    QVERIFY(columnMismatch(image, 7, 50, [](int) { return -1; }).isEmpty());
    // Column 5 and not 6: the closing line of a full render draws the newest column a second time,
    // so the filler fills both 6 and 7.
    QVERIFY(columnMismatch(image, 5, 50, [](int) { return 40; }).isEmpty());
}

void tst_echogramrenderer::lineLockedOutByTheWriterIsNotLost()
{
    Rig rig(8, 20);
    rig.fill(flat(20, 30));
    rig.fullRender();
    QVERIFY(!rig.renderer->isRendering());

    // Written before the lock is taken, as the writer needs the buffer itself. This is the column
    // that must not get lost.
    rig.add(flat(20, 150));
    const int before = rig.spy->count();
    rig.buffer.lock();
    rig.renderer->requestAddLine(&rig.buffer);
    rig.settle();
    // The line turned into a full render, which found the buffer locked too.
    QCOMPARE(rig.spy->count(), before);
    // Still marked as rendering although no job is left: this mark makes the next line request do
    // the full render that was missed.
    QVERIFY(rig.renderer->isRendering());
    QCOMPARE(rig.renderer->pendingFullRenders(), 0);
    QVERIFY(!rig.renderer->isLineQueued());
    rig.buffer.unlock();

    rig.add(flat(20, 220));
    const QImage image = rig.addLine();
    // A single picture makes up for both columns. Merely adding the 220 line would have left out
    // the 150.
    QCOMPARE(rig.spy->count(), before + 1);
    QVERIFY(!rig.renderer->isRendering());
    // Full render and its closing line: 150, then 220 twice at the edge.
    QCOMPARE(image.pixelColor(5, 10).red(), 150);
    QCOMPARE(image.pixelColor(6, 10).red(), 220);
    QCOMPARE(image.pixelColor(7, 10).red(), 220);
    QCOMPARE(image.pixelColor(4, 10).red(), 30);
}

void tst_echogramrenderer::pendingFullRendersCoalesce()
{
    Rig rig(8, 20);
    rig.fill(flat(20, 30));
    // Twice the canvas in both directions, so canvas column 7 becomes columns 14 and 15.
    rig.onRenderer([&] { rig.renderer->setWidgetSize(QSize(16, 40)); });

    // Hold the renderer thread so that every request queues.
    QSemaphore hold;
    // Queued without blocking, otherwise the test would wait for a semaphore that only it can
    // release.
    QMetaObject::invokeMethod(rig.renderer, [&hold] { hold.acquire(); }, Qt::QueuedConnection);
    rig.renderer->requestFullRender(&rig.buffer, true);
    rig.renderer->requestFullRender(&rig.buffer, false);
    rig.renderer->requestFullRender(&rig.buffer, false);
    rig.add(flat(20, 180));
    rig.renderer->requestAddLine(&rig.buffer);
    // A line is not queued while full renders are waiting, as they read the buffer when they run
    // and so include it; the 180 below proves it.
    QVERIFY(!rig.renderer->isLineQueued());
    QCOMPARE(rig.renderer->pendingFullRenders(), 3);

    hold.release();
    rig.settle();
    // Three requests give one picture: the earlier ones see that others are pending and leave the
    // work to the last.
    QCOMPARE(rig.spy->count(), 1);
    QCOMPARE(rig.renderer->pendingFullRenders(), 0);
    const QImage image = rig.spy->last().at(0).value<QImage>();
    QCOMPARE(image.size(), QSize(16, 40));
    QCOMPARE(image.pixelColor(15, 20).red(), 180);
    QCOMPARE(image.pixelColor(2, 20).red(), 30);
}

void tst_echogramrenderer::stoppedRendererDropsItsJobs()
{
    Rig rig(8, 20);
    rig.fill(flat(20, 30));

    QSemaphore hold;
    QMetaObject::invokeMethod(rig.renderer, [&hold] { hold.acquire(); }, Qt::QueuedConnection);
    rig.add(flat(20, 90));
    rig.renderer->requestAddLine(&rig.buffer);
    rig.renderer->requestFullRender(&rig.buffer, true);
    // Called directly from the test's thread while the renderer is held, so it takes effect before
    // either queued job starts.
    rig.renderer->stop();
    hold.release();
    rig.settle();

    QCOMPARE(rig.spy->count(), 0);
    // Nothing was left holding the buffer: its writer goes on.
    QVERIFY(rig.buffer.tryLock(0));
    rig.buffer.unlock();
}

void tst_echogramrenderer::scrollingKeepsEveryColumnAndSentPicture_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("lineWidth");
    QTest::addColumn<QSize>("widgetSize");

    QTest::newRow("10 min, canvas size") << 10 << 1 << QSize(8, 20);
    QTest::newRow("5 min, canvas size") << 5 << 2 << QSize(8, 20);
    QTest::newRow("10 min, scaled") << 10 << 1 << QSize(13, 20);
}

// Lines for several canvas widths: each picture shows the newest columns in
// order, and a picture once sent never changes afterwards.
void tst_echogramrenderer::scrollingKeepsEveryColumnAndSentPicture()
{
    QFETCH(int, minutes);
    QFETCH(int, lineWidth);
    QFETCH(QSize, widgetSize);

    const int width = 8;
    Rig rig(width, 20);
    // Values from 10 to 249 that do not repeat within the 40 columns used, so each grey names its
    // column: column 7 gives 29 and column 8 gives 66.
    auto value = [](int n) { return 10 + (n * 37) % 240; };
    int added = 0;
    for (; added < width; ++added)
        rig.add(flat(20, value(added)));
    rig.onRenderer([&] {
        rig.renderer->setTimeScaleInMinutes(minutes);
        rig.renderer->setWidgetSize(widgetSize);
    });
    rig.fullRender();

    QVector<QImage> sent;
    QVector<QImage> copies;
    for (; added < 5 * width; ++added) {
        rig.add(flat(20, value(added)));
        const QImage image = rig.addLine();
        QVERIFY(!image.isNull());
        // append() shares the pixel data with the picture sent, whereas copy() duplicates it.
        // Should the renderer later paint into memory it has given away, the two differ.
        sent.append(image);
        copies.append(image.copy());
        // Scaling 8 columns to 13 blends neighbours, so exact greys hold only at canvas size.
        if (widgetSize != QSize(width, 20))
            continue;
        for (int x = 0; x < width; ++x) {
            // How many columns back x lies from the newest: with a width of 2, x = 7 has age 0 and
            // x = 5 age 1.
            const int age = (width - 1 - x) / lineWidth;
            // Columns from before the first line came with the full render, whose closing line
            // doubles the newest one and shifts the rest, so only columns added as lines are
            // compared.
            if (added - age >= width)
                QCOMPARE(image.pixelColor(x, 10).red(), value(added - age));
        }
    }
    for (int i = 0; i < sent.size(); ++i)
        QVERIFY2(sent.at(i) == copies.at(i), qPrintable(QStringLiteral("picture %1 changed").arg(i)));
}

void tst_echogramrenderer::bottomLineJoins_data()
{
    QTest::addColumn<int>("pixelOffset");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("newest");
    QTest::addColumn<bool>("joined");

    // Canvas of 500 rows over 100 m: five rows a metre.
    QTest::newRow("near") << 0 << "10" << "20" << true;
    // 69.75 m is row 348.75 and 10 m is row 50; the distance of 298.75 is below the limit of 300.
    // At 70 m it is exactly 300 and no longer joined, so the limit is exclusive.
    QTest::newRow("298.75 rows apart") << 0 << "10" << "69.75" << true;
    QTest::newRow("300 rows apart") << 0 << "10" << "70" << false;
    // A depth of 0 falls on the offset row and counts as no bottom, whichever end of the segment
    // it is.
    QTest::newRow("depth 0 on the offset row") << 0 << "0" << "10" << false;
    QTest::newRow("newest on the offset row") << 0 << "10" << "0" << false;
    // With offset 20, a depth of 1 m lies on row 25, below the offset row, and is joined.
    QTest::newRow("below a shifted offset row") << 20 << "1" << "10" << true;
    QTest::newRow("on a shifted offset row") << 20 << "0" << "10" << false;
}

void tst_echogramrenderer::bottomLineJoins()
{
    QFETCH(int, pixelOffset);
    QFETCH(QString, previous);
    QFETCH(QString, newest);
    QFETCH(bool, joined);

    Rig rig(8, 500);
    rig.fill(flat(500, 30));
    // These two are the only columns with a numeric depth, so the one segment possible is the one
    // between them.
    rig.add(flat(500, 30), previous);
    rig.add(flat(500, 30), newest);
    rig.onRenderer([&] {
        rig.renderer->setPixelOffset(pixelOffset);
        // Two pixels wide, so that a steep segment reaches its right column.
        rig.renderer->setDepthLineWidth(2);
    });

    const QImage image = rig.fullRender();
    QVERIFY(!image.isNull());
    const int previousRow = int(previous.toDouble() * 5 + pixelOffset);
    const int newestRow = int(newest.toDouble() * 5 + pixelOffset);
    if (joined) {
        // The render's segment moved one column left; the closing line joins the edge.
        QCOMPARE(image.pixelColor(5, previousRow), lineColour);
        QCOMPARE(image.pixelColor(6, newestRow), lineColour);
        QVERIFY(hasColour(image, 7, lineColour));
    } else {
        // Without a partner to join, a depth draws nothing at all, not even a dot.
        for (int x = 0; x < 8; ++x)
            QVERIFY2(!hasColour(image, x, lineColour), qPrintable(QStringLiteral("line in column %1").arg(x)));
    }
    // Nothing joins the newest depth to the oldest at the left edge.
    QVERIFY(!hasColour(image, 0, lineColour));
}

QTEST_GUILESS_MAIN(tst_echogramrenderer)
#include "tst_echogramrenderer.moc"
