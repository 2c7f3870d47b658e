/*
 * Checks a ring buffer of echo sounder columns, each a block of samples plus a comma-separated
 * text that supplies bottom depth and range. Helpers write numbered columns and collect a whole
 * reading pass as a list of runs, so a test can tell from one sample value which column it got.
 * Columns are written towards lower slots and read towards higher ones, newest first. Reading
 * happens between lock and unlock, and resetReading has to close a pass before the lock is
 * released, or the next column written is dropped. The last test covers a free function that thins
 * raw columns.
 */
#include "echogram/echosounderdatabuffer.h"

#include "support/messagecapture.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const int columns = 8;
const int length = 4;

// The depth is passed as text so that a test can supply an empty or unreadable one. It lands in
// the third field and the range in the sixth; the remaining fields are fixed filler.
QString info(const QString &depth, int range = 50)
{
    return QStringLiteral("05-01-2020,14-03-59-250,%1,11.8,13.1,%2,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,40")
        .arg(depth)
        .arg(range);
}

QByteArray column(int value)
{
    return QByteArray(length, char(value));
}

// Column n carries the samples n and the depth n.
void addColumns(EchosounderDataBuffer &buffer, int first, int last, int range = 50)
{
    // The temporary byte array lives until addColumn returns. The tests read samples back later,
    // so the buffer has to keep its own copy.
    for (int n = first; n <= last; ++n)
        buffer.addColumn(column(n).constData(), info(QString::number(n), range));
}

// One result of getNextColumnRun. As all samples of a column are equal, the first byte names the
// newest column of the run.
struct Run
{
    int firstSample;
    int count;
    float range;
    bool more;
};

// Reads one complete pass under a single lock. A columnsToRead of 0 means the whole ring,
// unwritten slots included. A largestRun of -1 gives single columns when a count is set, but runs
// as long as possible when the count is 0.
QList<Run> readPass(EchosounderDataBuffer &buffer, int columnsToRead, int largestRun)
{
    QList<Run> runs;
    buffer.lock();
    bool more = true;
    // A correct pass has at most one run per column, so the limit on the list ends the loop if the
    // buffer keeps reporting more; the size checks then fail instead of the test hanging.
    while (more && runs.size() <= 2 * columns) {
        uchar *data = nullptr;
        int count = 0;
        float range = 0;
        more = buffer.getNextColumnRun(&data, &count, &range, columnsToRead, largestRun);
        runs.append({data[0], count, range, more});
    }
    buffer.resetReading();
    buffer.unlock();
    return runs;
}

// Busy-waits without sleeping for a condition set by another thread.
bool waitUntil(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

} // namespace

// QtTest runs the private slots as tests and feeds each one from its _data partner, if it has one.
// Each test builds its own buffer, so none depends on what another wrote.
class tst_echosounderdatabuffer : public QObject
{
    Q_OBJECT

private slots:
    void freshBuffer();
    void slotOrder();
    void bottomDepthOffsets();
    void bottomDepthFromText_data();
    void bottomDepthFromText();
    void readingPasses_data();
    void readingPasses();
    void runsSplitAtRangeChange();
    void abandonedPassStartsAfresh();
    void writerSkipsWhileReadInProgress();
    void readerGivesWayToWriterInAnotherThread();
    void tryLockFailsWhileHeld();
    void reduceRawColumn_data();
    void reduceRawColumn();
};

void tst_echosounderdatabuffer::freshBuffer()
{
    EchosounderDataBuffer buffer(600, 500);
    buffer.lock();
    QCOMPARE(buffer.getColumnSize(), 500);
    // Slots not yet written hold -1000, distinct from the -100 stored for a written column without
    // a usable depth.
    QCOMPARE(buffer.getBottomDepths(), QVector<float>(600, -1000.0f).toList());
    float a = 0, b = 0, c = 0;
    buffer.getLastBottomDepths(a, b, c);
    QCOMPARE(a, -1000.0f);
    QCOMPARE(b, -1000.0f);
    QCOMPARE(c, -1000.0f);
    for (int offset : {0, 1, 599})
        QCOMPARE(buffer.getBottomDepthAt(offset), -1000.0f);
    QCOMPARE(buffer.getNewestRange(), 99999999.0f);
    QVERIFY(!buffer.isWriterWaiting());
    buffer.unlock();
}

void tst_echosounderdatabuffer::slotOrder()
{
    EchosounderDataBuffer buffer(columns, length);
    addColumns(buffer, 1, 1);
    buffer.lock();
    QCOMPARE(buffer.getCurrentColumn()[0], uchar(1));
    // The first write goes to slot C - 2, here 6. Later ones step down: column 7 reaches slot 0
    // and column 8 wraps to slot 7.
    QCOMPARE(buffer.getBottomDepths().at(columns - 2), 1.0f);
    QCOMPARE(buffer.getBottomDepthAt(0), 1.0f);
    QCOMPARE(buffer.getNewestRange(), 50.0f);
    buffer.unlock();
    // Slot C - 1 still holds the default range, so the first run is the new column alone.
    QList<Run> runs = readPass(buffer, 0, -1);
    // The three runs are column 1 in slot 6, the unwritten slot 7, and the unwritten slots 0 to 5.
    // The last two share a range, but a run cannot cross the end of the storage.
    QCOMPARE(runs.size(), 3);
    QCOMPARE(runs.at(0).count, 1);
    QCOMPARE(runs.at(0).firstSample, 1);
    QCOMPARE(runs.at(1).range, 99999999.0f);

    addColumns(buffer, 2, columns);
    buffer.lock();
    QCOMPARE(buffer.getBottomDepths().at(columns - 1), float(columns));
    QCOMPARE(buffer.getBottomDepths().at(0), float(columns - 1));
    buffer.unlock();
    // Newest in slot C - 1: one run up to the end, then the rest from slot 0.
    runs = readPass(buffer, 0, -1);
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs.at(0).count, 1);
    QCOMPARE(runs.at(0).firstSample, columns);
    QCOMPARE(runs.at(1).firstSample, columns - 1);
    QCOMPARE(runs.at(1).count, columns - 1);
}

void tst_echosounderdatabuffer::bottomDepthOffsets()
{
    EchosounderDataBuffer buffer(columns, length);
    addColumns(buffer, 1, columns + 3);
    const int newest = columns + 3;
    buffer.lock();
    QCOMPARE(buffer.getBottomDepthAt(0), float(newest));
    // Offsets count from the newest slot in the direction of writing, modulo the ring. Column 11
    // stands in slot 4, so offset 1 is slot 3 with the oldest column, 4, while offsets 7 and -1
    // both reach slot 5 with column 10.
    QCOMPARE(buffer.getBottomDepthAt(1), float(newest - columns + 1));
    QCOMPARE(buffer.getBottomDepthAt(columns - 1), float(newest - 1));
    QCOMPARE(buffer.getBottomDepthAt(-1), float(newest - 1));
    float a = 0, b = 0, c = 0;
    buffer.getLastBottomDepths(a, b, c);
    QCOMPARE(a, float(newest - 2));
    QCOMPARE(b, float(newest - 1));
    QCOMPARE(c, float(newest));
    buffer.unlock();
}

void tst_echosounderdatabuffer::bottomDepthFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("depth");
    QTest::addColumn<float>("range");

    QTest::newRow("plain") << info(QStringLiteral("12.5")) << 12.5f << 50.0f;
    QTest::newRow("Set_Mark removed") << info(QStringLiteral("12.5")) + QStringLiteral(",Set_Mark") << 12.5f << 50.0f;
    // The marker has to go before the fields are counted: left in place, it would shift 13.1 into
    // the range field instead of 50.
    QTest::newRow("Set_Mark inside") << info(QStringLiteral("12.5")).replace(QStringLiteral(",11.8"),
                                                                              QStringLiteral(",Set_Mark,11.8"))
                                     << 12.5f << 50.0f;
    QTest::newRow("no valid depth") << info(QStringLiteral("-100")) << -100.0f << 50.0f;
    QTest::newRow("unreadable depth") << info(QStringLiteral("abc")) << -100.0f << 50.0f;
    QTest::newRow("empty depth") << info(QString()) << -100.0f << 50.0f;
    // 1e39 is a valid double but exceeds the largest float, about 3.4e38, so it counts as no
    // depth.
    QTest::newRow("depth beyond a float") << info(QStringLiteral("1e39")) << -100.0f << 50.0f;
    QTest::newRow("infinite depth") << info(QStringLiteral("inf")) << -100.0f << 50.0f;
    QTest::newRow("depth not a number") << info(QStringLiteral("nan")) << -100.0f << 50.0f;
    QTest::newRow("filler column") << QStringLiteral("05-01-2020,14-03-59-250,-100,-100,-100,0,0,0,0,0,0")
                                   << -100.0f << 0.0f;
    // The slot held depth 7 from one ring ago: a text without a depth must not revive it.
    QTest::newRow("date and time only") << QStringLiteral("05-01-2020,14-03-59-250") << -100.0f << -1.0f;
    QTest::newRow("empty text") << QString() << -100.0f << -1.0f;
}

void tst_echosounderdatabuffer::bottomDepthFromText()
{
    QFETCH(QString, text);
    QFETCH(float, depth);
    QFETCH(float, range);

    // With two slots, column 7 lands in slot 0, column 8 in slot 1, and the tested column
    // overwrites slot 0. Column 8 must keep its depth.
    EchosounderDataBuffer buffer(2, length);
    addColumns(buffer, 7, 8);
    buffer.addColumn(column(1).constData(), text);
    buffer.lock();
    QCOMPARE(buffer.getBottomDepthAt(0), depth);
    if (range >= 0)
        QCOMPARE(buffer.getNewestRange(), range);
    QCOMPARE(buffer.getBottomDepthAt(1), 8.0f);
    buffer.unlock();
}

void tst_echosounderdatabuffer::readingPasses_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("toRead");
    QTest::addColumn<int>("largestRun");
    QTest::addColumn<QList<int>>("runLengths");

    // After 11 writes the newest column is in slot 4, with four columns up to the end of the
    // storage. Seven columns in runs of at most 3 therefore come as slots 4 to 6, slot 7 alone,
    // then slots 0 to 2.
    QTest::newRow("five newest one by one") << 11 << 5 << -1 << QList<int>{1, 1, 1, 1, 1};
    QTest::newRow("all, single columns") << 11 << columns << -1 << QVector<int>(columns, 1).toList();
    QTest::newRow("all, whole runs") << 11 << 0 << -1 << QList<int>{4, 4};
    QTest::newRow("runs of at most 2") << 11 << 5 << 2 << QList<int>{2, 2, 1};
    QTest::newRow("runs of at most 3 stop at storage end") << 11 << 7 << 3 << QList<int>{3, 1, 3};
    QTest::newRow("newest in slot 0") << 2 * columns - 1 << 0 << -1 << QList<int>{columns};
}

void tst_echosounderdatabuffer::readingPasses()
{
    QFETCH(int, written);
    QFETCH(int, toRead);
    QFETCH(int, largestRun);
    QFETCH(QList<int>, runLengths);

    EchosounderDataBuffer buffer(columns, length);
    addColumns(buffer, 1, written);
    const QList<Run> runs = readPass(buffer, toRead, largestRun);

    QList<int> lengths;
    // Each run must begin where the previous one stopped. For lengths 3, 1, 3 after 11 writes, the
    // first samples are 11, 8 and 7.
    int expectedFirst = written;
    for (int i = 0; i < runs.size(); ++i) {
        lengths.append(runs.at(i).count);
        QCOMPARE(runs.at(i).more, i < runs.size() - 1);
        QCOMPARE(runs.at(i).firstSample, expectedFirst);
        expectedFirst -= runs.at(i).count;
    }
    QCOMPARE(lengths, runLengths);
}

void tst_echosounderdatabuffer::runsSplitAtRangeChange()
{
    EchosounderDataBuffer buffer(columns, length);
    addColumns(buffer, 1, 2, 100);
    addColumns(buffer, 3, 5, 200);
    // The limit of 10 exceeds the 5 columns asked for and the slots used, 2 to 6, do not wrap, so
    // the change of range alone can split the pass.
    const QList<Run> runs = readPass(buffer, 5, 10);
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs.at(0).firstSample, 5);
    QCOMPARE(runs.at(0).count, 3);
    QCOMPARE(runs.at(0).range, 200.0f);
    QVERIFY(runs.at(0).more);
    QCOMPARE(runs.at(1).firstSample, 2);
    QCOMPARE(runs.at(1).count, 2);
    QCOMPARE(runs.at(1).range, 100.0f);
    QVERIFY(!runs.at(1).more);
}

void tst_echosounderdatabuffer::abandonedPassStartsAfresh()
{
    EchosounderDataBuffer buffer(columns, length);
    addColumns(buffer, 1, 6);
    buffer.lock();
    uchar *data = nullptr;
    int count = 0;
    float range = 0;
    QVERIFY(buffer.getNextColumnRun(&data, &count, &range, 5, -1));
    QVERIFY(buffer.getNextColumnRun(&data, &count, &range, 5, -1));
    QCOMPARE(data[0], uchar(5));
    // The pass stood at column 5 of five. Without the reset, the write below would be skipped.
    buffer.resetReading();
    buffer.unlock();

    addColumns(buffer, 7, 7);
    buffer.lock();
    QVERIFY(buffer.getNextColumnRun(&data, &count, &range, 5, -1));
    QCOMPARE(data[0], uchar(7));
    buffer.resetReading();
    buffer.unlock();
}

void tst_echosounderdatabuffer::writerSkipsWhileReadInProgress()
{
    EchosounderDataBuffer buffer(columns, length);
    addColumns(buffer, 1, 3);
    buffer.lock();
    uchar *data = nullptr;
    int count = 0;
    float range = 0;
    QVERIFY(buffer.getNextColumnRun(&data, &count, &range, 3, -1));
    // A reader that breaks the protocol and leaves with its pass open.
    buffer.unlock();

    // Column 4 is dropped, not queued: once the pass is closed, column 5 is stored directly after
    // column 3.
    addColumns(buffer, 4, 4);
    buffer.lock();
    QCOMPARE(buffer.getBottomDepthAt(0), 3.0f);
    QCOMPARE(buffer.getCurrentColumn()[0], uchar(3));
    buffer.resetReading();
    buffer.unlock();

    addColumns(buffer, 5, 5);
    buffer.lock();
    QCOMPARE(buffer.getBottomDepthAt(0), 5.0f);
    QCOMPARE(buffer.getBottomDepthAt(-1), 3.0f);
    buffer.unlock();
}

void tst_echosounderdatabuffer::readerGivesWayToWriterInAnotherThread()
{
    EchosounderDataBuffer buffer(columns, length);
    addColumns(buffer, 1, 6);

    buffer.lock();
    uchar *data = nullptr;
    int count = 0;
    float range = 0;
    QVERIFY(buffer.getNextColumnRun(&data, &count, &range, 5, -1));
    QVERIFY(!buffer.isWriterWaiting());

    // The thread captures this array by value, so its samples do not depend on the test's stack.
    const QByteArray samples = column(9);
    std::unique_ptr<QThread> writer(QThread::create([&buffer, samples] {
        buffer.addColumn(samples.constData(), info(QStringLiteral("9")));
    }));
    writer->start();

    // The reader polls between runs and sees the writer announce itself.
    QVERIFY(waitUntil([&buffer] { return buffer.isWriterWaiting(); }));
    // The writer stays blocked in addColumn while this thread holds the lock. Closing the pass
    // before unlocking lets its column be stored.
    QVERIFY(!writer->isFinished());
    buffer.resetReading();
    buffer.unlock();

    QVERIFY(writer->wait(10000));
    QVERIFY(!buffer.isWriterWaiting());
    buffer.lock();
    QCOMPARE(buffer.getBottomDepthAt(0), 9.0f);
    QCOMPARE(buffer.getCurrentColumn()[0], uchar(9));
    buffer.unlock();
}

void tst_echosounderdatabuffer::tryLockFailsWhileHeld()
{
    EchosounderDataBuffer buffer(columns, length);
    // Starts as true so that the first check proves the thread really ran and was refused. The
    // value is read after wait returns, so the two threads do not access it at once.
    bool obtained = true;
    auto tryInThread = [&buffer, &obtained] {
        std::unique_ptr<QThread> reader(QThread::create([&buffer, &obtained] {
            obtained = buffer.tryLock(0);
            if (obtained)
                buffer.unlock();
        }));
        reader->start();
        return reader->wait(10000);
    };

    buffer.lock();
    QVERIFY(tryInThread());
    QVERIFY(!obtained);
    buffer.unlock();
    QVERIFY(tryInThread());
    QVERIFY(obtained);
}

void tst_echosounderdatabuffer::reduceRawColumn_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("reduced");
    QTest::newRow("2500 bytes") << 2500 << true;
    QTest::newRow("2499 bytes") << 2499 << false;
    QTest::newRow("500 bytes") << 500 << false;
    QTest::newRow("empty") << 0 << false;
}

void tst_echosounderdatabuffer::reduceRawColumn()
{
    QFETCH(int, size);
    QFETCH(bool, reduced);

    // The pattern repeats every 251 bytes, which is no multiple of the step of 5. Kept byte 51
    // comes from index 255 and holds 4, so neighbouring bytes differ and a shifted pick shows.
    QByteArray raw(size, '\0');
    for (int i = 0; i < size; ++i)
        raw[i] = char(i % 251);
    QByteArray result = raw;
    // Has to exist before the call to catch its message. The call needs the leading :: because
    // this method hides the free function of the same name.
    MessageCapture capture;
    ::reduceRawColumn(result);
    if (reduced) {
        QCOMPARE(result.size(), 500);
        for (int i = 0; i < 500; ++i)
            QCOMPARE(result.at(i), raw.at(i * 5));
        QVERIFY(!capture.contains(QStringLiteral("Wrong buffer size!")));
    } else {
        // Any size other than 2500, even the reduced size of 500 or an empty array, must leave the
        // data untouched and log one message.
        QCOMPARE(result, raw);
        QCOMPARE(capture.count(QStringLiteral("Wrong buffer size!")), 1);
    }
}

QTEST_GUILESS_MAIN(tst_echosounderdatabuffer)
#include "tst_echosounderdatabuffer.moc"
