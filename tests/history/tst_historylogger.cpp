/*
 * Drives a HistoryLogger with made-up samples ten seconds apart and checks what it keeps,
 * announces and reads back. Depth points and marks go in one by one; the tests look at the trimmed
 * history, at the long-term batch sent after 8640 depth points, and at how switching recording off
 * changes both. The later tests write a full file and a "_short" file into a work directory and
 * let the logger replace its history from them. Log lines are checked through one message capture
 * shared by the whole class, so a test that counts lines clears it first.
 */
#include "history/historylogger.h"

#include "app/applicationclock.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QFile>
#include <QtTest>

#include <memory>

namespace {

// Common origin of all sample times; the helpers take seconds after it, so 86400 is exactly one
// day on.
const QDateTime start(QDate(2020, 1, 5), QTime(0, 0), Qt::UTC);

BasicHistoryPoint depthPoint(qint64 seconds, float depth = 10.0f)
{
    DepthProperties depths;
    depths.depthTransducer = depth;
    return BasicHistoryPoint(start.addSecs(seconds), 0, depths, MarkProperties(), NavigationProperties(),
                             SpeedProperties(), SignalProperties());
}

BasicHistoryPoint markPoint(qint64 seconds, const QString &text)
{
    MarkProperties mark;
    mark.text = text;
    mark.isMark = true;
    return BasicHistoryPoint(start.addSecs(seconds), 0, DepthProperties(), mark, NavigationProperties(),
                             SpeedProperties(), SignalProperties());
}

// Writes the header by hand so that the token can be wrong, with versions 3 and 1, and then the
// list with its count. chopBytes is taken off the end afterwards, so the count still names all the
// samples. On a failed QVERIFY only this helper returns; the failure is recorded and the calling
// test goes on.
void writeHistoryFile(const QString &path, const QString &token, const QList<BasicHistoryPoint> &points,
                      int chopBytes = 0)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << token << qint32(3) << qint32(1) << qint32(1) << qint32(0) << start << start;
        out << points;
    }
    bytes.chop(chopBytes);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class tst_historylogger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keepsAtMost8640DepthPoints();
    void trimmingTakesOlderMarksAlong();
    void batchComesBeforeTheNewPointSignal();
    void marksDoNotCountTowardsBatches();
    void recordingOffBatchJoinsHistories_data();
    void recordingOffBatchJoinsHistories();
    void lastDepthPointOfMarksOnly();
    void recordedCountSaturates();
    void readReplacesHistory();
    void readTruncatedFileKeepsWholeSamples();
    void readsAsOftenAsDownloadsCostAFewLines();

private:
    // Made after the test framework has installed its own message handler.
    std::unique_ptr<MessageCapture> m_capture;
};

void tst_historylogger::initTestCase()
{
    m_capture = std::make_unique<MessageCapture>();
}

void tst_historylogger::keepsAtMost8640DepthPoints()
{
    HistoryLogger logger(1, true, QString());
    for (int i = 0; i < 8641; ++i)
        logger.addHistoryData(depthPoint(10 * i, float(i)));
    // 8641 points went in, with depths 0 to 8640. The one with depth 0 is dropped, which leaves 1
    // as the oldest.
    QCOMPARE(logger.historySize(), 8640);
    QCOMPARE(logger.getHistoryPoints().first().depths.depthTransducer, 1.0f);
    QCOMPARE(logger.lastPoint().depths.depthTransducer, 8640.0f);
}

void tst_historylogger::trimmingTakesOlderMarksAlong()
{
    HistoryLogger logger(1, true, QString());
    logger.addMarkData(markPoint(0, QStringLiteral("A")));
    logger.addHistoryData(depthPoint(1, 1.0f));
    logger.addMarkData(markPoint(2, QStringLiteral("B")));
    // Adds 8640 depth points to the one already there, one more than the limit. Dropping the depth
    // point taken at 1 s takes mark A before it along, while mark B after it stays.
    for (int i = 2; i <= 8641; ++i)
        logger.addHistoryData(depthPoint(10 * i, float(i)));

    const QList<BasicHistoryPoint> points = logger.getHistoryPoints();
    // One mark and 8640 depth points: marks come on top of the limit.
    QCOMPARE(points.size(), 8641);
    QCOMPARE(points.first().mark.text, QStringLiteral("B"));
    QCOMPARE(points.at(1).depths.depthTransducer, 2.0f);
    QCOMPARE(logger.lastDepthPoint().depths.depthTransducer, 8641.0f);
}

void tst_historylogger::batchComesBeforeTheNewPointSignal()
{
    HistoryLogger logger(1, true, QString());
    QStringList order;
    QList<BasicHistoryPoint> batch;
    connect(&logger, &HistoryLogger::dataForLongTermReady, this, [&](QList<BasicHistoryPoint> points) {
        order << QStringLiteral("batch");
        batch = points;
    });
    connect(&logger, &HistoryLogger::newHistoryPointSig, this, [&](BasicHistoryPoint) { order << QStringLiteral("point"); });

    for (int i = 1; i < 8640; ++i)
        logger.addHistoryData(depthPoint(10 * i, float(i)));
    QVERIFY(!order.contains(QStringLiteral("batch")));
    // Forgets the 8639 single announcements so that only the signals caused by the next point are
    // compared.
    order.clear();
    logger.addHistoryData(depthPoint(86400, 8640.0f));
    QCOMPARE(order, (QStringList{QStringLiteral("batch"), QStringLiteral("point")}));
    QCOMPARE(batch.size(), 8640);
    // The point that completes the batch is itself part of it, although its own signal comes after
    // the batch.
    QCOMPARE(batch.last().depths.depthTransducer, 8640.0f);
    QVERIFY(m_capture->contains(QStringLiteral("CU *****************emit dataForLongTermReady, rec=ON")));
}

void tst_historylogger::marksDoNotCountTowardsBatches()
{
    HistoryLogger logger(1, true, QString());
    QSignalSpy batches(&logger, &HistoryLogger::dataForLongTermReady);
    QSignalSpy marks(&logger, &HistoryLogger::newMarkPointSig);
    for (int i = 1; i < 8640; ++i) {
        logger.addHistoryData(depthPoint(10 * i));
        // True for 1000, 2000 and so on to 8000, which gives the 8 marks. If marks counted, the
        // batch would come before the 8640th depth point.
        if (i % 1000 == 0)
            logger.addMarkData(markPoint(10 * i + 1, QStringLiteral("M")));
    }
    QCOMPARE(marks.count(), 8);
    QCOMPARE(batches.count(), 0);
    logger.addHistoryData(depthPoint(86400));
    QCOMPARE(batches.count(), 1);

    // With recording off nothing is announced singly.
    logger.setRecordingOn(false);
    QSignalSpy points(&logger, &HistoryLogger::newHistoryPointSig);
    logger.addMarkData(markPoint(86401, QStringLiteral("M")));
    logger.addHistoryData(depthPoint(86410));
    QCOMPARE(points.count(), 0);
    QCOMPARE(marks.count(), 8);
}

void tst_historylogger::recordingOffBatchJoinsHistories_data()
{
    QTest::addColumn<int>("historyPoints");
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("intervals");

    QTest::newRow("empty history") << 0 << 0 << 0;
    // The gap is counted in whole ten-second steps, cut towards zero: 25 s gives 2, and -15 s
    // gives -1 rather than -2.
    QTest::newRow("gap 25 s") << 3 << 25 << 2;
    QTest::newRow("gap -15 s") << 3 << -15 << -1;
}

void tst_historylogger::recordingOffBatchJoinsHistories()
{
    QFETCH(int, historyPoints);
    QFETCH(int, gap);
    HistoryLogger logger(1, true, QString());
    QSignalSpy batches(&logger, &HistoryLogger::dataForLongTermReady);
    for (int i = 0; i < historyPoints; ++i)
        logger.addHistoryData(depthPoint(10 * i));
    logger.setRecordingOn(false);
    // The last recorded point stands at 10 * (historyPoints - 1) s, and the gap is added to it.
    // With 3 points and a gap of 25 the first unrecorded one is at 45 s; with -15 it is at 5 s,
    // before the last recorded one at 20 s.
    const qint64 offStart = 10 * (historyPoints - 1) + gap;
    // Only fills up to 8640: the points taken while recording was on count towards the same batch,
    // for example 3 recorded and 8637 unrecorded.
    for (int i = historyPoints; i < 8640; ++i)
        logger.addHistoryData(depthPoint(offStart + 10 * (i - historyPoints), float(i)));

    QCOMPARE(batches.count(), 1);
    const auto batch = batches.first().first().value<QList<BasicHistoryPoint>>();
    QCOMPARE(batch.size(), 8640);
    QCOMPARE(batch.at(historyPoints).depths.depthTransducer, float(historyPoints));
    // The index historyPoints is the seam, the first point taken with recording off. It alone is
    // expected to carry the gap; the last point of the batch has 0.
    QTEST(batch.at(historyPoints).intervalCount, "intervals");
    QCOMPARE(batch.last().intervalCount, 0);
    // The join changes only the batch.
    QCOMPARE(logger.historySize(), historyPoints);
}

void tst_historylogger::lastDepthPointOfMarksOnly()
{
    HistoryLogger logger(1, true, QString());
    logger.addMarkData(markPoint(0, QStringLiteral("M")));
    const QDateTime before = ApplicationClock::recordUtc();
    const BasicHistoryPoint point = logger.lastDepthPoint();
    const QDateTime after = ApplicationClock::recordUtc();
    // Made at the call, however long a busy machine takes over it.
    QVERIFY2(before.addSecs(-1) <= point.dateTime && point.dateTime <= after.addSecs(1),
             qPrintable(point.dateTime.toString(Qt::ISODateWithMs)));
    QVERIFY(!point.mark.isMark);
    QVERIFY(!point.mark.text.isNull() && point.mark.text.isEmpty());
    QCOMPARE(point.depths.depthTransducer, -FLT_MAX);
    QCOMPARE(point.signal.values.at(8), -1.0f);
    QCOMPARE(logger.lastPoint().mark.text, QStringLiteral("M"));
}

void tst_historylogger::recordedCountSaturates()
{
    TestWorkDir dir;
    HistoryLogger logger(1, true, dir.filePath(QStringLiteral("KVD_History_Ch1")));
    // One point short of the limit, which is 86400 points or ten batches; the next one reaches it.
    for (int i = 0; i < 86399; ++i)
        logger.addHistoryData(depthPoint(10 * i));
    QVERIFY(logger.isRecordedCountBelowLimit());
    logger.addHistoryData(depthPoint(864000));
    QVERIFY(!logger.isRecordedCountBelowLimit());
    logger.setCompleteHistoryDelay(0);
    // Replacing the history does not start the count again, so the limit stays reached after the
    // read and one more point.
    logger.readFromFile();
    logger.addHistoryData(depthPoint(864010));
    QVERIFY(!logger.isRecordedCountBelowLimit());
}

void tst_historylogger::readReplacesHistory()
{
    TestWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("KVD_History_Ch1"));
    HistoryLogger logger(1, true, path);
    QCOMPARE(logger.completeHistoryDelay(), 5000);
    logger.setCompleteHistoryDelay(1);
    // Must be gone after the read, which is why a history of 2 is expected below and not 3.
    logger.addHistoryData(depthPoint(0));

    // Bad full file, sound short file: only the short file's entries.
    writeHistoryFile(path, QStringLiteral("Vorlund KVD4x0 history"), {depthPoint(0), depthPoint(10)});
    writeHistoryFile(path + QStringLiteral("_short"), historyFileToken,
                     {depthPoint(20, 2.0f), markPoint(21, QStringLiteral("Reboot"))});
    QSignalSpy complete(&logger, &HistoryLogger::completeHistoryChanged);
    // Cleared so that the message looked for comes from this read.
    m_capture->clear();
    logger.readFromFile();
    QVERIFY(m_capture->contains(QStringLiteral("History file header error: Wrong Token")));
    QCOMPARE(logger.historySize(), 2);
    QCOMPARE(logger.lastPoint().mark.text, QStringLiteral("Reboot"));
    QCOMPARE(logger.lastDepthPoint().depths.depthTransducer, 2.0f);
    // The signal is delayed through the event loop, so it cannot have come by the time the read
    // returns; wait() then runs the loop until it does.
    QCOMPARE(complete.count(), 0);
    QVERIFY(complete.wait());

    // More than 8640 depth points stay until the next point trims them.
    QList<BasicHistoryPoint> many;
    for (int i = 0; i < 8642; ++i)
        many.append(depthPoint(10 * i, float(i)));
    writeHistoryFile(path, historyFileToken, many);
    // Without this the short file's two entries would be read as well and the size would not be
    // 8642.
    QVERIFY(QFile::remove(path + QStringLiteral("_short")));
    logger.readFromFile();
    QCOMPARE(logger.historySize(), 8642);
    logger.addHistoryData(depthPoint(86420, 8642.0f));
    QCOMPARE(logger.historySize(), 8640);
    // The new point makes 8643, so the trim drops three at once, those with depths 0, 1 and 2.
    QCOMPARE(logger.getHistoryPoints().first().depths.depthTransducer, 3.0f);
}

void tst_historylogger::readTruncatedFileKeepsWholeSamples()
{
    TestWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("KVD_History_Ch1"));
    // A depth point takes 113 bytes in the file, so cutting 50 hits only the third one. The count
    // in front of the list still says three, and the reader has to keep the two whole samples and
    // leave out the partial one.
    writeHistoryFile(path, historyFileToken, {depthPoint(0, 1.0f), depthPoint(10, 2.0f), depthPoint(20, 3.0f)}, 50);
    HistoryLogger logger(1, true, path);
    logger.readFromFile();
    QCOMPARE(logger.historySize(), 2);
    QCOMPARE(logger.lastPoint().depths.depthTransducer, 2.0f);
}

// Every file the junction box announces is downloaded and read, as often as
// it announces one: each of the lines a read writes is written once a period
// and counted otherwise, and is one line.
void tst_historylogger::readsAsOftenAsDownloadsCostAFewLines()
{
    LimitedLogClock clock;
    TestWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("KVD_History_Ch1"));
    writeHistoryFile(path, historyFileToken, {depthPoint(0), depthPoint(10)});
    writeHistoryFile(path + QStringLiteral("_short"), historyFileToken, {depthPoint(20)});
    HistoryLogger logger(1, true, path);
    // Comes after the files are written and the logger is made, so that the exact line count below
    // covers the reads alone.
    m_capture->clear();
    for (int i = 0; i < 50; ++i)
        logger.readFromFile();
    // Two from the full file and one from the short one: 50 reads replace the history each time
    // and do not add up.
    QCOMPARE(logger.historySize(), 3);

    const QStringList lines{QStringLiteral("READ FROM FILE"), QStringLiteral("****** POINTS FROM FILE: 2"),
                            QStringLiteral("Short file: 1")};
    QCOMPARE(m_capture->messages().size(), lines.size());
    for (const QString &line : lines)
        QCOMPARE(m_capture->count(line), 1);
    clock.passPeriod();
    // Of 50 reads the first wrote its lines and 49 were only counted; once the period has passed,
    // each of the three lines gets one summary with that number.
    QCOMPARE(m_capture->count(QStringLiteral("49 more of ")), lines.size());
    for (const QString &written : m_capture->messages())
        QVERIFY2(!written.contains(QLatin1Char('\n')), qPrintable(written));
}

QTEST_GUILESS_MAIN(tst_historylogger)
#include "tst_historylogger.moc"
