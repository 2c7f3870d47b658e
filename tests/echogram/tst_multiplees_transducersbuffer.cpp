/*
 * Tests the store that takes echo sounder columns and feeds them to seven time-range buffers, the
 * history, the logger and the scope. Each test hands the store sample bytes plus a comma-separated
 * text whose prefix selects echogram, raw or filtered handling, then checks the emitted signals
 * and the buffer contents. Time is simulated: the store reads its elapsed milliseconds from m_now,
 * so a test sets m_now before adding a column, and the gaps decide repeats, history samples and
 * rate limits. The settings singleton outlives a test, so init() restores the values the tests
 * change and builds a new store each time.
 */
#include "echogram/multiplees_transducersbuffer.h"

#include "app/applicationclock.h"
#include "app/ratelimitedlog.h"
#include "echogram/echosounderdatabuffer.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// The prefix alone tells the store which kind of column it gets. It is stripped before the text is
// passed on, so the expected texts below are built without it.
const QString echoPrefix = QStringLiteral("KVDcolumnEch0");
const QString rawPrefix = QStringLiteral("KVDcolumnRaw0");
const QString filteredPrefix = QStringLiteral("KVDcolumnFil0");

// Builds the text of one column: date, time, depth and fixed remaining fields. The third field is
// the one getBottomDepthAt() returns later, so a test can number its columns through the depth.
QString values(const QString &time, const QString &depth)
{
    // The two-argument arg() substitutes both values in one pass, so nothing inside the time text
    // could be taken for a place marker.
    return QStringLiteral("05-01-2020,%1,%2,11.8,13.1,50,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,40").arg(time, depth);
}

// Every echogram column made here carries the same time of day. That is deliberate input: echogram
// columns are not dropped as repeats of the previous time, while raw ones are.
QString echoInfo(int n)
{
    return echoPrefix + values(QStringLiteral("14-03-59-250"), QString::number(n));
}

// 500 bytes is exactly the column size of the buffers, so these columns are stored without
// padding. The value must fit one byte; the largest used is 145.
QByteArray samples(int value)
{
    return QByteArray(500, char(value));
}

// Offset 0 is the newest column and negative offsets go back in time, so -1 is the one before it.
// The buffer is locked around the read.
float newestDepth(EchosounderDataBuffer *buffer, int offset = 0)
{
    buffer->lock();
    const float depth = buffer->getBottomDepthAt(offset);
    buffer->unlock();
    return depth;
}

// Texts in this format are 23 characters long: 10 for the date, a comma and 12 for the time. The
// empty-column test cuts the stamp off by that length.
const QString fillerTimeFormat = QStringLiteral("dd-MM-yyyy,hh-mm-ss-zzz");

// The display time as the empty column's text carries it, read back the same way.
QDateTime displayTimeToMilliseconds()
{
    // Going through text drops whatever the format does not carry, such as the time zone, so the
    // result compares like for like with a stamp parsed from a history text.
    return QDateTime::fromString(ApplicationClock::currentDisplayTime().toString(fillerTimeFormat), fillerTimeFormat);
}

// Collects the second argument of each sigES_NewData emission, the range in minutes; the first
// argument is the channel.
QList<int> rangesOf(const QSignalSpy &spy)
{
    QList<int> ranges;
    for (const QList<QVariant> &arguments : spy)
        ranges.append(arguments.at(1).toInt());
    return ranges;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and around each row of a data-driven
// one, so no buffer content, thinning count or surplus carries over from one row to the next.
class tst_multiplees_transducersbuffer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void constructionAndMetaTypes();
    void thinningCycle();
    void rangeBuffersAdvance();
    void everyTenthColumnToHistory();
    void rawColumns();
    void rawColumnsNotLoggedWhileLoggingOff();
    void filteredColumns();
    void bothChannelsShareOneMap();
    void shortColumnPadded();
    void receivedImagesNoFasterThanPings_data();
    void receivedImagesNoFasterThanPings();
    void floodOfShortColumnsLoggedOncePerChannel();
    void timeKeepingSlowPings();
    void timeKeepingAfterFastSimulation();
    void catchUpBounded();
    void negativeSurplusBounded();
    void emptyColumnAfterThreeIdleTicks();
    void historyKeepsTimeWhateverThePingRate_data();
    void historyKeepsTimeWhateverThePingRate();
    void convertSamplesTo8Bit_data();
    void convertSamplesTo8Bit();

private:
    // The setup is shared by the whole process, so a value set in one test stays until something
    // sets it again.
    static ESSetup *setup() { return ESDataClass::getInstance()->getESSetup(); }

    std::unique_ptr<TestWorkDir> m_workDir;
    // Replaced for each test; its clock callback points into this object, so the store must not
    // outlive it.
    std::unique_ptr<MultipleES_TransducersBuffer> m_store;
    // The store's elapsed time in milliseconds. It moves only when a test assigns it, and may be
    // set backwards.
    qint64 m_now = 0;
};

// The work directory exists before the first store is built and is kept for the whole run, since
// init() runs only after this.
void tst_multiplees_transducersbuffer::initTestCase()
{
    m_workDir = std::make_unique<TestWorkDir>();
}

void tst_multiplees_transducersbuffer::init()
{
    // 0 lets raw columns through to the logger and 1 holds them back, as the raw column tests
    // show.
    setup()->getTestScreenSetup()->setLoggingToDisk(0);
    // At normal speed the store fills time gaps with repeated columns; above the limit tested in
    // timeKeepingAfterFastSimulation() it does not.
    setup()->getDiagnosticsSetup()->setSimulationSpeed(1.0);
    m_now = 0;
    m_store = std::make_unique<MultipleES_TransducersBuffer>();
    m_store->setElapsedClock([this] { return m_now; });
}

void tst_multiplees_transducersbuffer::cleanup()
{
    m_store.reset();
}

// Checks a store that has received nothing: the type names are registered, the seven range names
// give seven different buffers, and the idle timer is running.
void tst_multiplees_transducersbuffer::constructionAndMetaTypes()
{
    QVERIFY(QMetaType::type("HistorySerializableClass*") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("QList<HistorySerializableClass*>") != QMetaType::UnknownType);

    const QStringList names{"5 min", "10 min", "15 min", "30 min", "1 hr", "12 hr", "24 hr"};
    QSet<EchosounderDataBuffer *> buffers;
    for (const QString &name : names) {
        EchosounderDataBuffer *buffer = m_store->getBuffer(0, name);
        QVERIFY(buffer);
        QCOMPARE(buffer->getColumnSize(), 500);
        // -1000 marks a slot that no column has filled. It differs from the -100 that an empty
        // column writes when pings stop.
        QCOMPARE(newestDepth(buffer), -1000.0f);
        buffers.insert(buffer);
    }
    // The set removes duplicates, so 7 proves that no two names share a buffer.
    QCOMPARE(buffers.size(), 7);
    // An unknown name gives null, and names are matched with their case, so "5 Min" is not "5
    // min".
    QVERIFY(!m_store->getBuffer(0, QStringLiteral("2 hr")));
    QVERIFY(!m_store->getBuffer(0, QStringLiteral("5 Min")));

    auto *timer = m_store->findChild<QTimer *>();
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 1200);
    QVERIFY(!timer->isSingleShot());
}

// Follows one full cycle of the thinning counter k. The reported range is the longest one whose
// buffer took the column: k = 1 reports 15, k = 2 only 10, k = 3 gives 30 and k = 6 gives 60.
void tst_multiplees_transducersbuffer::thinningCycle()
{
    QSignalSpy newData(m_store.get(), &MultipleES_TransducersBuffer::sigES_NewData);
    // The clock stands still here, so no repeats are added and each call gives one signal.
    for (int n = 1; n <= 145; ++n)
        m_store->addData(samples(n), echoInfo(n), 0);

    const QList<int> ranges = rangesOf(newData);
    QCOMPARE(ranges.size(), 145);
    QCOMPARE(ranges.mid(0, 6), (QList<int>{15, 10, 30, 15, 10, 60}));
    QCOMPARE(ranges.at(71), 720);
    QCOMPARE(ranges.at(143), 1440);
    // After k = 144 the counter starts over, so column 145 reports 15 just as the first did.
    QCOMPARE(ranges.at(144), 15);
    QCOMPARE(ranges.count(1440), 1);
    QCOMPARE(ranges.count(720), 1);
    // Up to 144 there are 24 multiples of 6, but k = 72 reports 720 and k = 144 reports 1440,
    // which leaves 22.
    QCOMPARE(ranges.count(60), 22);
    QCOMPARE(newData.at(0).at(0).toInt(), 0);
}

// Shows which columns reach which buffer after six: "15 min" skips the second and fifth, "30 min"
// takes every third, "1 hr" the sixth, and "12 hr" has none yet.
void tst_multiplees_transducersbuffer::rangeBuffersAdvance()
{
    for (int n = 1; n <= 6; ++n)
        m_store->addData(samples(n), echoInfo(n), 0);

    // Each buffer's newest depths: "5 min" twice per column, the others thinned.
    const auto depths = [this](const QString &name, int count) {
        EchosounderDataBuffer *buffer = m_store->getBuffer(0, name);
        QList<float> list;
        buffer->lock();
        for (int offset = 0; offset > -count; --offset)
            list.append(buffer->getBottomDepthAt(offset));
        buffer->unlock();
        return list;
    };
    QCOMPARE(depths("5 min", 4), (QList<float>{6, 6, 5, 5}));
    QCOMPARE(depths("10 min", 3), (QList<float>{6, 5, 4}));
    QCOMPARE(depths("15 min", 5), (QList<float>{6, 4, 3, 1, -1000}));
    QCOMPARE(depths("30 min", 3), (QList<float>{6, 3, -1000}));
    QCOMPARE(depths("1 hr", 2), (QList<float>{6, -1000}));
    QCOMPARE(depths("12 hr", 1), (QList<float>{-1000}));

    EchosounderDataBuffer *tenMinutes = m_store->getBuffer(0, QStringLiteral("10 min"));
    tenMinutes->lock();
    // Reads the last of the 500 samples, so the column must have been copied to its full length.
    QCOMPARE(tenMinutes->getCurrentColumn()[499], uchar(6));
    tenMinutes->unlock();
}

void tst_multiplees_transducersbuffer::everyTenthColumnToHistory()
{
    QSignalSpy history(m_store.get(), &MultipleES_TransducersBuffer::logHistoryData);
    // A column a second.
    for (int n = 1; n <= 25; ++n) {
        // The first column comes at 0 ms, so the tenth arrives at 9000 and the twentieth at 19000.
        // One-second gaps leave no surplus, so there are no repeats and buffer offsets match the
        // ping numbers.
        m_now = (n - 1) * 1000;
        QString info = echoInfo(n);
        if (n == 20)
            info += QStringLiteral(",Set_Mark");
        m_store->addData(samples(n), info, 0);
    }
    QCOMPARE(history.count(), 2);
    // The history receives the text as it came, less the prefix, with the marker still on it.
    QCOMPARE(history.at(0).at(0).toString(), values(QStringLiteral("14-03-59-250"), QStringLiteral("10")));
    QCOMPARE(history.at(0).at(1).toInt(), 0);
    QCOMPARE(history.at(1).at(0).toString(),
             values(QStringLiteral("14-03-59-250"), QStringLiteral("20")) + QStringLiteral(",Set_Mark"));
    // The marker is gone from the parsed record only.
    QCOMPARE(newestDepth(m_store->getBuffer(0, QStringLiteral("10 min")), -5), 20.0f);
}

// Raw columns go to the logger and the scope, and leave the echogram buffers and sigES_NewData
// alone.
void tst_multiplees_transducersbuffer::rawColumns()
{
    QSignalSpy logger(m_store.get(), &MultipleES_TransducersBuffer::sendDataToLogger);
    QSignalSpy scope(m_store.get(), &MultipleES_TransducersBuffer::sendRawDataToScope);
    QSignalSpy newData(m_store.get(), &MultipleES_TransducersBuffer::sigES_NewData);

    // Far longer than a 500-sample column; the comparison below shows that it is passed on uncut.
    const QByteArray raw(2541, 'r');
    const QString first = values(QStringLiteral("14-03-59-250"), QStringLiteral("3"));
    const QString second = values(QStringLiteral("14-04-00-250"), QStringLiteral("3"));
    // The first raw column after start whose time reads as midnight or not at all is dropped.
    m_store->addData(raw, rawPrefix + values(QStringLiteral("00-00-00-000"), QStringLiteral("3")), 0);
    m_store->addData(raw, rawPrefix + values(QStringLiteral("no time"), QStringLiteral("3")), 0);
    QCOMPARE(logger.count(), 0);

    // A repeat is one of the channel's own last column: both channels of a
    // dual-frequency box carry the ping's time.
    m_store->addData(raw, rawPrefix + first, 0);
    m_store->addData(raw, rawPrefix + first, 1);
    m_store->addData(raw, rawPrefix + first, 0);
    m_store->addData(raw, rawPrefix + first, 1);
    m_store->addData(raw, rawPrefix + second, 1);
    m_store->addData(raw, rawPrefix + second, 0);

    // Of the eight raw columns four get through: two fail on their time and two repeat their own
    // channel's last one. The scope count shows that these are kept from the scope as well.
    QCOMPARE(logger.count(), 4);
    QCOMPARE(scope.count(), 4);
    const QList<QPair<QString, int>> expected{{first, 0}, {first, 1}, {second, 1}, {second, 0}};
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(logger.at(i).at(0).toByteArray(), raw);
        QCOMPARE(logger.at(i).at(1).toString(), expected.at(i).first);
        QCOMPARE(logger.at(i).at(2).toInt(), expected.at(i).second);
        QCOMPARE(scope.at(i).at(1).toString(), expected.at(i).first);
        QCOMPARE(scope.at(i).at(2).toInt(), expected.at(i).second);
    }
    QCOMPARE(newData.count(), 0);
    QCOMPARE(newestDepth(m_store->getBuffer(0, QStringLiteral("10 min"))), -1000.0f);
}

void tst_multiplees_transducersbuffer::rawColumnsNotLoggedWhileLoggingOff()
{
    // Only the logger is held back by this setting; the scope still gets the column.
    setup()->getTestScreenSetup()->setLoggingToDisk(1);
    QSignalSpy logger(m_store.get(), &MultipleES_TransducersBuffer::sendDataToLogger);
    QSignalSpy scope(m_store.get(), &MultipleES_TransducersBuffer::sendRawDataToScope);
    m_store->addData(QByteArray(10, 'r'), rawPrefix + values(QStringLiteral("14-03-59-250"), QStringLiteral("3")), 0);
    QCOMPARE(logger.count(), 0);
    QCOMPARE(scope.count(), 1);
}

// The same text sent twice on one channel is passed on twice: unlike raw columns, filtered ones
// have no check for repeats, and they do not go to the logger.
void tst_multiplees_transducersbuffer::filteredColumns()
{
    QSignalSpy filtered(m_store.get(), &MultipleES_TransducersBuffer::sendFilteredDataToScope);
    QSignalSpy logger(m_store.get(), &MultipleES_TransducersBuffer::sendDataToLogger);
    QSignalSpy newData(m_store.get(), &MultipleES_TransducersBuffer::sigES_NewData);
    const QString text = values(QStringLiteral("14-03-59-250"), QStringLiteral("3"));
    m_store->addData(QByteArray(10, 'f'), filteredPrefix + text, 1);
    m_store->addData(QByteArray(10, 'f'), filteredPrefix + text, 1);
    QCOMPARE(filtered.count(), 2);
    QCOMPARE(filtered.at(0).at(1).toString(), text);
    QCOMPARE(filtered.at(0).at(2).toInt(), 1);
    QCOMPARE(logger.count(), 0);
    QCOMPARE(newData.count(), 0);
}

// The channel given to getBuffer() makes no difference, even for a number such as 7. Columns of
// both channels interleave in the same buffers, and only the signal tells them apart.
void tst_multiplees_transducersbuffer::bothChannelsShareOneMap()
{
    QSignalSpy newData(m_store.get(), &MultipleES_TransducersBuffer::sigES_NewData);
    QCOMPARE(m_store->getBuffer(1, QStringLiteral("10 min")), m_store->getBuffer(0, QStringLiteral("10 min")));
    QCOMPARE(m_store->getBuffer(7, QStringLiteral("1 hr")), m_store->getBuffer(0, QStringLiteral("1 hr")));

    m_store->addData(samples(1), echoInfo(1), 0);
    m_store->addData(samples(2), echoInfo(2), 1);
    QCOMPARE(newData.count(), 2);
    QCOMPARE(newData.at(1).at(0).toInt(), 1);
    // One thinning counter: the second column of either channel is k = 2.
    QCOMPARE(newData.at(1).at(1).toInt(), 10);
    EchosounderDataBuffer *buffer = m_store->getBuffer(0, QStringLiteral("10 min"));
    QCOMPARE(newestDepth(buffer), 2.0f);
    QCOMPARE(newestDepth(buffer, -1), 1.0f);
}

void tst_multiplees_transducersbuffer::shortColumnPadded()
{
    LimitedLogClock clock;
    MessageCapture capture;
    m_store->addData(QByteArray(100, char(7)), echoInfo(4), 0);
    QCOMPARE(capture.count(QStringLiteral("Echo column shorter than 500 samples padded, length: 100")), 1);

    EchosounderDataBuffer *buffer = m_store->getBuffer(0, QStringLiteral("10 min"));
    buffer->lock();
    const uchar *column = buffer->getCurrentColumn();
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(column), 500),
             QByteArray(100, char(7)) + QByteArray(400, char(255)));
    QCOMPARE(buffer->getBottomDepthAt(0), 4.0f);
    buffer->unlock();
}

void tst_multiplees_transducersbuffer::receivedImagesNoFasterThanPings_data()
{
    QTest::addColumn<int>("images");
    QTest::addColumn<int>("intervalMs");
    // Of each stream (echogram columns of channels 0 and 1, filtered images of channel 0).
    QTest::addColumn<int>("passed");

    // The shortest range is 2 fathoms (3.6576 m): 1500 / (2 x 3.6576) = 205.05 pings a second.
    QTest::newRow("200 a second for 3 s, whole") << 600 << 5 << 600;
    // The allowance starts at one second's worth and refills with time. The last of 1000 images
    // comes at 999 ms, so 205.05 + 204.85 = 409.9 and 409 pass.
    QTest::newRow("1000 a second for 1 s: a second's worth, then the ping rate") << 1000 << 1 << 205 + 204;
    QTest::newRow("1000 at once: a second's worth") << 1000 << 0 << 205;
    // The last image comes at 2499 ms: 205.05 + 512.43 = 717.48, so 717 pass.
    QTest::newRow("1000 a second for 2.5 s") << 2500 << 1 << 205 + 512;
}

// A sender cannot take over the echogram, the history or the disk with images
// faster than pings can come: each channel and kind gets the ping rate of
// the shortest range, the rest is counted and dropped, with one line.
void tst_multiplees_transducersbuffer::receivedImagesNoFasterThanPings()
{
    QFETCH(int, images);
    QFETCH(int, intervalMs);
    QFETCH(int, passed);
    QVERIFY(m_store->maxImagesPerSecond() > 205.0 && m_store->maxImagesPerSecond() < 205.1);
    // Far from the others: one line each for the streams of this row.
    m_now = 1000000;
    // Image gaps are at most 5 ms, so no repeats are added and each accepted column counts once
    // here.
    QSignalSpy columns(m_store.get(), &MultipleES_TransducersBuffer::sigES_NewData);
    QSignalSpy filtered(m_store.get(), &MultipleES_TransducersBuffer::sendFilteredDataToScope);
    LimitedLogClock clock;
    MessageCapture capture;

    for (int i = 0; i < images; ++i) {
        m_store->addReceivedImage(samples(1), echoInfo(1), 0, QStringLiteral("SD0105"));
        m_store->addReceivedImage(samples(2), echoInfo(2), 1, QStringLiteral("SD0105"));
        m_store->addReceivedImage(QByteArray(10, 'f'), filteredPrefix + values(QStringLiteral("14-03-59-250"), "3"), 0,
                                  QStringLiteral("SD0105"));
        m_now += intervalMs;
    }

    // Indexed by the channel argument of the signal, so both echogram streams are counted from one
    // spy.
    int ofChannel[2] = {0, 0};
    for (const QList<QVariant> &arguments : qAsConst(columns))
        ++ofChannel[arguments.at(0).toInt()];
    QCOMPARE(ofChannel[0], passed);
    QCOMPARE(ofChannel[1], passed);
    QCOMPARE(filtered.count(), passed);
    // Channel 0 carries two limited streams, columns and filtered images, and each loses the same
    // number. Channel 1 carries one.
    QCOMPARE(m_store->droppedImageCount(0), 2 * (images - passed));
    QCOMPARE(m_store->droppedImageCount(1), images - passed);
    QStringList expected;
    // One line per channel, not per stream: channel 0 loses images of two kinds and still logs
    // once.
    if (passed < images) {
        for (int channel : {0, 1})
            expected << QStringLiteral("Echo images of channel %1 dropped: more than 205 of one kind a second, "
                                       "faster than pings")
                            .arg(channel);
    }
    QCOMPARE(capture.messages().filter(QStringLiteral("Echo images")), expected);
}

void tst_multiplees_transducersbuffer::floodOfShortColumnsLoggedOncePerChannel()
{
    LimitedLogClock clock;
    MessageCapture capture;
    // Five columns a second per channel is well below the image limit, so the drop count stays 0
    // and only the log line is being limited.
    for (int i = 0; i < 1000; ++i) {
        for (int channel : {0, 1})
            m_store->addReceivedImage(QByteArray(1, char(9)), echoInfo(1), channel, QStringLiteral("SD0105"));
        m_now += 200;
    }
    QCOMPARE(capture.messages().filter(QStringLiteral("Echo column shorter")),
             (QStringList{"Echo column shorter than 500 samples padded, length: 1, channel: 0",
                          "Echo column shorter than 500 samples padded, length: 1, channel: 1"}));
    // The first of channel 0's 1000 short columns was written out and the other 999 are only
    // counted, kept under the message key and the sender's name. The 200 s passing on the store's
    // clock do not release them.
    QCOMPARE(RateLimitedLog::instance()->pendingCount(QStringLiteral("Echo column of channel 0 shorter than 500 samples"),
                                                      QStringLiteral("SD0105")),
             999);
    QCOMPARE(m_store->droppedImageCount(0), 0);
}

// A column stands for one second. Each ping adds its gap less 1000 ms to a surplus, and while that
// is above 1000 the column is repeated and 1000 taken off. The fourth ping: 1000 + 1500 = 2500,
// two repeats, 500 left.
void tst_multiplees_transducersbuffer::timeKeepingSlowPings()
{
    QSignalSpy newData(m_store.get(), &MultipleES_TransducersBuffer::sigES_NewData);
    QList<int> perPing;
    for (int n = 1; n <= 5; ++n) {
        m_now = (n - 1) * 2500;
        const int before = newData.count();
        m_store->addData(samples(n), echoInfo(n), 0);
        perPing.append(newData.count() - before);
    }
    // Surplus after each: 0, 500, 1000, 500, 1000.
    QCOMPARE(perPing, (QList<int>{1, 2, 2, 3, 2}));
    // Repeated columns are whole columns: the newest three are the fifth ping's.
    EchosounderDataBuffer *buffer = m_store->getBuffer(0, QStringLiteral("10 min"));
    QCOMPARE(newestDepth(buffer, 0), 5.0f);
    QCOMPARE(newestDepth(buffer, -1), 5.0f);
    QCOMPARE(newestDepth(buffer, -2), 4.0f);
}

// Covers the change from fast simulation, where no repeats are made, back to time keeping, and
// what it leaves in the surplus.
void tst_multiplees_transducersbuffer::timeKeepingAfterFastSimulation()
{
    QSignalSpy newData(m_store.get(), &MultipleES_TransducersBuffer::sigES_NewData);
    QSignalSpy history(m_store.get(), &MultipleES_TransducersBuffer::logHistoryData);
    m_store->addData(samples(1), echoInfo(1), 0);

    // Columns arriving at this speed do not move the time from which the next gap is measured; it
    // stays at the first column, at 0 ms.
    setup()->getDiagnosticsSetup()->setSimulationSpeed(2.0);
    for (int second = 1; second < 60; ++second) {
        m_now = second * 1000 + 500;
        m_store->addData(samples(2), echoInfo(2), 0);
    }
    QCOMPARE(newData.count(), 60);

    // At 1.1 the comparison is with the single-precision constant: still below.
    setup()->getDiagnosticsSetup()->setSimulationSpeed(1.1);
    m_now = 60000;
    m_store->addData(samples(3), echoInfo(3), 0);
    // The gap is the whole 60000 ms since the first column: 60000 - 1000 = 59000, and 58 repeats
    // bring it down to 1000. With the 61 columns received that makes 119.
    QCOMPARE(newData.count(), 61 + 58);
    // The history counts the minute, not the columns the store made of it twice.
    QCOMPARE(history.count(), 6);

    // The surplus ended at 1000: pings a second apart keep it there, a millisecond more tips it over.
    m_now = 61000;
    m_store->addData(samples(4), echoInfo(4), 0);
    QCOMPARE(newData.count(), 120);
    m_now = 62001;
    m_store->addData(samples(5), echoInfo(5), 0);
    // 1000 + 1001 - 1000 = 1001 is above the limit, so this column gets one repeat.
    QCOMPARE(newData.count(), 122);
}

// One very long gap must not make the store add columns without end, nor leave a debt that later
// columns go on paying off.
void tst_multiplees_transducersbuffer::catchUpBounded()
{
    QSignalSpy newData(m_store.get(), &MultipleES_TransducersBuffer::sigES_NewData);
    m_store->addData(samples(1), echoInfo(1), 0);
    // Three days without a column (a stopped machine): one day's worth of repeats.
    m_now = 3 * 86400 * 1000LL;
    m_store->addData(samples(2), echoInfo(2), 0);
    // The two columns received plus the greatest number of repeats one column may cause.
    QCOMPARE(newData.count(), 2 + MultipleES_TransducersBuffer::maxCatchUpRepeats);
    // Nothing left over for the next column.
    m_now += 1000;
    m_store->addData(samples(3), echoInfo(3), 0);
    QCOMPARE(newData.count(), 3 + MultipleES_TransducersBuffer::maxCatchUpRepeats);
}

void tst_multiplees_transducersbuffer::negativeSurplusBounded()
{
    QSignalSpy newData(m_store.get(), &MultipleES_TransducersBuffer::sigES_NewData);
    m_store->addData(samples(1), echoInfo(1), 0);
    // A clock that steps far back drives the surplus as low as it can go.
    m_now = -1000LL * 1000 * 1000 * 1000;
    m_store->addData(samples(2), echoInfo(2), 0);
    QCOMPARE(newData.count(), 2);

    // From the bound of one day's span, a gap of a day and 3 s gives one repeat.
    m_now += 86400 * 1000LL + 3000;
    m_store->addData(samples(3), echoInfo(3), 0);
    QCOMPARE(newData.count(), 4);
}

// When no echogram column arrives for three timer ticks, the store adds an empty one on channel 0.
// The test drives the store's own timer instead of waiting for it.
void tst_multiplees_transducersbuffer::emptyColumnAfterThreeIdleTicks()
{
    QSignalSpy newData(m_store.get(), &MultipleES_TransducersBuffer::sigES_NewData);
    QSignalSpy history(m_store.get(), &MultipleES_TransducersBuffer::logHistoryData);
    QTimer *timer = m_store->findChild<QTimer *>();
    m_store->addData(samples(1), echoInfo(1), 0);
    QCOMPARE(newData.count(), 1);

    // Two ticks are one short of the limit. If the raw or filtered column below reset the count,
    // the single tick after them would add nothing.
    QVERIFY(TimerDriver::fire(timer, 2));
    // Raw and filtered images do not count as echogram columns.
    m_store->addData(QByteArray(10, 'r'), rawPrefix + values(QStringLiteral("14-03-59-250"), QStringLiteral("3")), 0);
    m_store->addData(QByteArray(10, 'f'), filteredPrefix + values(QStringLiteral("14-03-59-250"), QStringLiteral("3")), 0);
    QCOMPARE(newData.count(), 1);

    // Taken before the first empty column is made, so it is a lower bound for any filler stamp;
    // the matching upper bound is taken after the last ticks.
    const QDateTime before = displayTimeToMilliseconds();
    QVERIFY(TimerDriver::fire(timer, 1));
    QCOMPARE(newData.count(), 2);
    QCOMPARE(newData.at(1).at(0).toInt(), 0);

    EchosounderDataBuffer *buffer = m_store->getBuffer(0, QStringLiteral("10 min"));
    buffer->lock();
    // An empty column has 255 in every sample, depth -100 and range 0.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer->getCurrentColumn()), 500), QByteArray(500, char(255)));
    QCOMPARE(buffer->getBottomDepthAt(0), -100.0f);
    QCOMPARE(buffer->getNewestRange(), 0.0f);
    buffer->unlock();

    // Then every third tick while none arrives.
    QVERIFY(TimerDriver::fire(timer, 2));
    QCOMPARE(newData.count(), 2);
    QVERIFY(TimerDriver::fire(timer, 1));
    QCOMPARE(newData.count(), 3);

    // An empty column takes the history's sample when it falls due (a
    // column a second from the first, the tenth's time), with the filler text.
    QCOMPARE(history.count(), 0);
    m_now = 9000;
    // 21 ticks make seven empty columns, but the clock stands at 9000, so only one history sample
    // falls due.
    QVERIFY(TimerDriver::fire(timer, 3 * 7));
    const QDateTime after = displayTimeToMilliseconds();
    QCOMPARE(history.count(), 1);
    const QString text = history.at(0).at(0).toString();
    QVERIFY(text.endsWith(QStringLiteral(",-100,-100,-100,0,0,0,0,0,0")));
    // The stamp takes 23 characters; three times ",-100" is 15 and six times ",0" is 12, which
    // makes 27.
    QCOMPARE(text.size(), 23 + 27);
    const QDateTime stamp = QDateTime::fromString(text.left(23), fillerTimeFormat);
    QVERIFY(stamp.isValid());
    QVERIFY(stamp >= before);
    QVERIFY(stamp <= after);
}

void tst_multiplees_transducersbuffer::historyKeepsTimeWhateverThePingRate_data()
{
    QTest::addColumn<double>("firstPerSecond");
    // The second transducer's pings; none at 0.
    QTest::addColumn<double>("secondPerSecond");
    // The junction box's clock, which stamps the columns, stepped so much
    // halfway.
    QTest::addColumn<qint64>("boxClockStepMs");
    // Whether the samples come as every tenth column of the store's gave them.
    QTest::addColumn<bool>("asEveryTenthColumn");

    // Steps of an hour back and a day forward must not show in the samples, because the store
    // times them by its own elapsed clock and not by the column text.
    const qint64 hour = 3600 * 1000;
    QTest::newRow("0.3 a second") << 0.3 << 0.0 << qint64(0) << true;
    QTest::newRow("0.5 a second") << 0.5 << 0.0 << qint64(0) << true;
    QTest::newRow("1 a second") << 1.0 << 0.0 << qint64(0) << true;
    QTest::newRow("5 a second") << 5.0 << 0.0 << qint64(0) << false;
    QTest::newRow("10 a second") << 10.0 << 0.0 << qint64(0) << false;
    QTest::newRow("20 a second") << 20.0 << 0.0 << qint64(0) << false;
    QTest::newRow("two transducers, 5 and 1 a second") << 5.0 << 1.0 << qint64(0) << false;
    QTest::newRow("two transducers, 0.3 and 0.5 a second") << 0.3 << 0.5 << qint64(0) << false;
    QTest::newRow("10 a second, the box's clock put back an hour") << 10.0 << 0.0 << -hour << false;
    QTest::newRow("10 a second, the box's clock a day on") << 10.0 << 0.0 << 24 * hour << false;
    QTest::newRow("0.3 a second, the box's clock put back an hour") << 0.3 << 0.0 << -hour << true;
}

// Twenty minutes of pings through the store, its repeats of slow pings included,
// the columns stamped by the junction box's clock: a history sample every ten
// seconds of their arrival, 60 in ten minutes, whatever the rate, the number
// of transducers or the box's clock. Slower than a column a second, they come
// as every tenth of the store's columns gave them.
void tst_multiplees_transducersbuffer::historyKeepsTimeWhateverThePingRate()
{
    QFETCH(double, firstPerSecond);
    QFETCH(double, secondPerSecond);
    QFETCH(qint64, boxClockStepMs);
    QFETCH(bool, asEveryTenthColumn);
    // 21 minutes covers both ten-minute windows checked below, 5 to 15 and 10 to 20. The clock
    // step at 10.5 minutes falls inside both.
    const qint64 runMs = 21 * 60 * 1000;
    QList<qint64> columnsAt;
    QList<qint64> samplesAt;
    // Repeated columns are recorded too, each with the m_now of the ping that caused them, so
    // columnsAt lists the store's columns and not the pings.
    connect(m_store.get(), &MultipleES_TransducersBuffer::sigES_NewData, this, [&] { columnsAt.append(m_now); });
    connect(m_store.get(), &MultipleES_TransducersBuffer::logHistoryData, this, [&] { samplesAt.append(m_now); });

    // Starting at 23:40 makes the stamps pass midnight during the run, so the date in the text
    // changes as well.
    const QDateTime boxStart(QDate(2026, 5, 3), QTime(23, 40), Qt::UTC);
    const double perSecond[2] = {firstPerSecond, secondPerSecond};
    // A missing second transducer starts at the end of the run, so it is not chosen and its rate
    // of 0 is not used as a divisor.
    qint64 next[2] = {0, secondPerSecond > 0 ? 0 : runMs};
    int pings[2] = {0, 0};
    while (next[0] < runMs || next[1] < runMs) {
        // Takes the earlier of the two next pings, channel 0 on a tie, so m_now does not go
        // backwards.
        const int channel = next[0] <= next[1] ? 0 : 1;
        m_now = next[channel];
        const QDateTime stamp = boxStart.addMSecs(m_now + (m_now >= runMs / 2 ? boxClockStepMs : 0));
        m_store->addData(samples(channel + 1),
                         echoPrefix + stamp.toString(QStringLiteral("dd-MM-yyyy,hh-mm-ss-zzz"))
                             + QStringLiteral(",30.0,28.5,36.5,50,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,40"),
                         channel);
        ++pings[channel];
        // Worked out from the ping count and not added up, so rounding does not build up: at 0.3 a
        // second the pings come at 3333, 6667 and 10000 ms.
        next[channel] = qint64(pings[channel] * 1000.0 / perSecond[channel] + 0.5);
    }
    // The lambdas refer to local lists, while the store lives on until cleanup(), so they are
    // disconnected before this function ends.
    disconnect(m_store.get(), nullptr, this, nullptr);

    for (const qint64 from : {5, 10}) {
        const qint64 begin = from * 60 * 1000;
        const auto within = std::count_if(samplesAt.cbegin(), samplesAt.cend(), [begin](qint64 at) {
            return at >= begin && at < begin + 10 * 60 * 1000;
        });
        QCOMPARE(int(within), 60);
    }
    // A sample can be taken only when a column arrives, so its time may be off by one ping
    // interval, plus 1 ms for rounding. At 0.3 a second that allows gaps from about 6666 to 13334
    // ms.
    const double slowest = secondPerSecond > 0 ? qMin(firstPerSecond, secondPerSecond) : firstPerSecond;
    for (int i = 1; i < samplesAt.size(); ++i) {
        const qint64 gap = samplesAt.at(i) - samplesAt.at(i - 1);
        QVERIFY2(gap >= 10000 - 1000 / slowest - 1 && gap <= 10000 + 1000 / slowest + 1,
                 qPrintable(QStringLiteral("%1 ms after the sample at %2 ms").arg(gap).arg(samplesAt.at(i - 1))));
    }
    if (asEveryTenthColumn) {
        QList<qint64> tenthColumnsAt;
        // Index 9 is the tenth column. The last tenth column may still lack its sample when the
        // run ends, hence the allowed difference of one.
        for (int i = 9; i < columnsAt.size(); i += 10)
            tenthColumnsAt.append(columnsAt.at(i));
        QCOMPARE(samplesAt, tenthColumnsAt.mid(0, samplesAt.size()));
        QVERIFY(tenthColumnsAt.size() - samplesAt.size() <= 1);
    }
}

void tst_multiplees_transducersbuffer::convertSamplesTo8Bit_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("skip");
    QTest::addColumn<int>("step");
    QTest::addColumn<QByteArray>("output");

    // Builds a 16-bit sample with the low byte first, the order in which the converter reads its
    // input.
    const auto word = [](int v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8)); };
    const QByteArray four = word(0) + word(29) + word(30) + word(65534);
    // Samples are divided by 30, rounding down, and capped at 254: 29 gives 0, 30 gives 1 and
    // 65534 gives 0xFE. The explicit length is needed because the expected bytes contain zeros.
    QTest::newRow("scaled") << four << 0 << 1 << QByteArray("\x00\x00\x01\xFE", 4);
    // Only 65535 becomes 255. 60000 / 30 = 2000 is capped at 254, so a strong echo is not mistaken
    // for missing data.
    QTest::newRow("no data") << word(65535) + word(60000) << 0 << 1 << QByteArray("\xFF\xFE", 2);
    QTest::newRow("mid scale") << word(3000) << 0 << 1 << QByteArray(1, char(100));
    // The skip counts samples left out at the end, here the 65534.
    QTest::newRow("skip at end") << four << 1 << 1 << QByteArray("\x00\x00\x01", 3);
    // Step 2 takes the first and third samples, 0 and 30.
    QTest::newRow("step 2") << four << 0 << 2 << QByteArray("\x00\x01", 2);
    // A single byte left over at the end makes no sample and is ignored.
    QTest::newRow("odd length") << four + QByteArray(1, char(9)) << 0 << 1 << QByteArray("\x00\x00\x01\xFE", 4);
    // A step of 0 gives an empty result instead of looping on the same sample.
    QTest::newRow("step 0") << four << 0 << 0 << QByteArray();
    QTest::newRow("empty") << QByteArray() << 0 << 1 << QByteArray();
}

void tst_multiplees_transducersbuffer::convertSamplesTo8Bit()
{
    QFETCH(QByteArray, input);
    QFETCH(int, skip);
    QFETCH(int, step);
    QFETCH(QByteArray, output);

    // The old content shows that the output is replaced, also in the rows where the result is
    // empty.
    QByteArray result("stale");
    m_store->convertSamplesTo8Bit(input, result, skip, step);
    QCOMPARE(result, output);
}

// Runs the tests with a QCoreApplication, which the store's timer needs, and without a display.
// The generated moc code is included afterwards because the Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(tst_multiplees_transducersbuffer)
#include "tst_multiplees_transducersbuffer.moc"
