#include "app/applicationclock.h"
#include "devices/esstoragedevicecontroller.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "history/basichistorypoint.h"
#include "history/eshistorymodel.h"
#include "history/historyfilecontroller.h"
#include "history/historyfileheader.h"
#include "history/historylogger.h"
#include "history/historyloggercontainer.h"
#include "instrument/esruntime.h"
#include "logging/esloggingdevicecontroller.h"
#include "support/busydeadline.h"
#include "support/fakestoragevolume.h"
#include "support/historyrowtime.h"
#include "support/httpstub.h"
#include "support/machineclockafter.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QDataStream>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cfloat>
#include <functional>
#include <memory>

namespace {

QList<BasicHistoryPoint> depthPoints(int count, float firstDepth)
{
    QList<BasicHistoryPoint> points;
    for (int i = 0; i < count; ++i) {
        BasicHistoryPoint point;
        point.dateTime = QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9), Qt::UTC).addSecs(10 * i);
        point.secondDateTime = point.dateTime;
        point.depths.depthTransducer = firstDepth + i;
        points.append(point);
    }
    return points;
}

QByteArray historyFile(const QList<BasicHistoryPoint> &points)
{
    HistoryFileHeader header(1, 1);
    header.setTimes(points.first().dateTime, points.last().dateTime);
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << header << points;
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const qint64 HourMs = 3600 * 1000;
const qint64 DayMs = 24 * HourMs;

// One stretch of a minute's sampling: the unit's own clock stepped this far
// from the machine's, and, where the box gives its time as the stretch
// begins, the box's time that far from the machine's.
struct ClockPhase
{
    qint64 ownStepMs;
    qint64 boxAheadMs;
    bool boxGivesTime;
};

} // namespace

Q_DECLARE_METATYPE(QVector<ClockPhase>)

class tst_historyloggercontainer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startUpReadsFilesThenMarksReboot();
    void downloadedFileReachesTheLogger();
    void fileIdsDecideDownloads();
    void scheduledDownloadsCoalesce();
    void batchOpensNewLogFolderLater();
    void batchAndLogFolderOnceADayWhateverThePingRate_data();
    void batchAndLogFolderOnceADayWhateverThePingRate();
    void samplesFromRuntimeValues();
    void rowsKeepTheBoxTimeWhateverTheUnitClock_data();
    void rowsKeepTheBoxTimeWhateverTheUnitClock();
    void rowsBeforeTheBoxTimeTakeItWhenItComes_data();
    void rowsBeforeTheBoxTimeTakeItWhenItComes();
    void wronglyDatedRowGoesWithTheNextDownload();
    void rowsFollowTheBoxTimeGiven_data();
    void rowsFollowTheBoxTimeGiven();
    void ownClockRowsAtTheCapTakeTheBoxTime();

private:
    std::unique_ptr<HistoryLoggerContainer> build();
    // A minute of depths and a mark, as the echo store and the mark object
    // bring them; the last of the depths given.
    void sampleAMinute(HistoryLoggerContainer &container, double depth);

    std::unique_ptr<TestWorkDir> m_work;
    std::unique_ptr<ESStorageDeviceController> m_storage;
    std::unique_ptr<ESLoggingDeviceController> m_device;
    std::unique_ptr<ESRuntime> m_runtime;
    std::unique_ptr<HttpStub> m_stub;
};

void tst_historyloggercontainer::init()
{
    m_work.reset(new TestWorkDir);
    m_storage.reset(new ESStorageDeviceController);
    m_storage->setDefaultDevicePath(m_work->path());
    m_device.reset(new ESLoggingDeviceController(m_storage.get(), enum_LogToDevice::Internal, enum_LoggingMode::Loop));
    m_device->setVolumeProvider(FakeStorageVolume(2000000000).provider());
    m_runtime.reset(new ESRuntime(nullptr, QStringLiteral("ESRuntime")));
    m_stub.reset(new HttpStub);
    QVERIFY(m_stub->listen());
    m_stub->setResponse(200, historyFile(depthPoints(4, 30.0f)));
}

void tst_historyloggercontainer::cleanup()
{
    m_stub.reset();
    m_runtime.reset();
    m_device.reset();
    m_storage.reset();
    m_work.reset();
}

std::unique_ptr<HistoryLoggerContainer> tst_historyloggercontainer::build()
{
    std::unique_ptr<HistoryLoggerContainer> container(
        new HistoryLoggerContainer(true, m_runtime.get(), {true, true}, m_device.get()));
    container->getFileController()->setPort(m_stub->port());
    container->setPeerIpAddress(QStringLiteral("127.0.0.1"));
    return container;
}

void tst_historyloggercontainer::startUpReadsFilesThenMarksReboot()
{
    QVERIFY(writeFile(QStringLiteral("History/KVD_History_Ch1"), historyFile(depthPoints(3, 10.0f))));
    QVERIFY(writeFile(QStringLiteral("History/KVD_History_Ch1_short"), historyFile(depthPoints(2, 50.0f))));

    std::unique_ptr<HistoryLoggerContainer> container = build();

    QCOMPARE(container->loggerCount(), 1);
    QVERIFY(container->getLongTermLoggers().isEmpty());
    const QList<BasicHistoryPoint> points = container->getLogger(0)->getHistoryPoints();
    QCOMPARE(points.size(), 6);
    QCOMPARE(points.at(0).depths.depthTransducer, 10.0f);
    QCOMPARE(points.at(3).depths.depthTransducer, 50.0f);
    QCOMPARE(points.last().mark.text, QStringLiteral("Reboot"));
    QVERIFY(points.last().mark.isMark);
}

void tst_historyloggercontainer::downloadedFileReachesTheLogger()
{
    std::unique_ptr<HistoryLoggerContainer> container = build();
    container->enableFileDownload();
    container->downloadFile(0, 1);

    QTRY_COMPARE_WITH_TIMEOUT(container->getLogger(0)->historySize(), 4, BusyDeadlineMs);
    QCOMPARE(container->getLogger(0)->getHistoryPoints().first().depths.depthTransducer, 30.0f);
    QCOMPARE(m_stub->requestCount(), 1);
}

void tst_historyloggercontainer::fileIdsDecideDownloads()
{
    std::unique_ptr<HistoryLoggerContainer> container = build();
    HistoryFileController *files = container->getFileController();
    const auto downloads = [&](int channel, int id) {
        container->downloadFile(channel, id);
        const bool started = files->isDownloading(0);
        return started && QTest::qWaitFor([files] { return !files->isDownloading(0); });
    };

    QVERIFY2(!downloads(0, 3), "downloads start disabled");
    container->enableFileDownload();
    QVERIFY(downloads(0, 5));
    QVERIFY(!downloads(0, 5));
    QVERIFY(!downloads(0, 4));
    QVERIFY(downloads(0, 5));
    QVERIFY2(downloads(1, 7), "either counter feeds the one file id");
    QVERIFY(!downloads(0, 7));

    container->disableFileDownload();
    QVERIFY(!downloads(0, 9));
    container->enableFileDownload();
    QVERIFY2(!downloads(0, 9), "an id received while disabled becomes the current one");
    QVERIFY(downloads(0, 10));
}

void tst_historyloggercontainer::scheduledDownloadsCoalesce()
{
    std::unique_ptr<HistoryLoggerContainer> container = build();
    QTimer *timer = container->getDownloadTimer();

    container->scheduleFilesDownload();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 5000);
    container->scheduleFilesDownload();
    QVERIFY(TimerDriver::fire(timer));
    QVERIFY(container->getFileController()->isDownloading(0));
    QVERIFY(!timer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!container->getFileController()->isDownloading(0), BusyDeadlineMs);
    QCOMPARE(m_stub->requestCount(), 1);
}

void tst_historyloggercontainer::batchOpensNewLogFolderLater()
{
    std::unique_ptr<HistoryLoggerContainer> container = build();
    const int ordinal = m_device->getOrdinalNumber();

    emit container->getLogger(0)->dataForLongTermReady(depthPoints(2, 1.0f));
    QTimer *timer = container->getNewLogFolderTimer();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 20000);
    QCOMPARE(m_device->getOrdinalNumber(), ordinal);
    QVERIFY(TimerDriver::fire(timer));
    QCOMPARE(m_device->getOrdinalNumber(), ordinal + 1);
    QVERIFY(!timer->isActive());
}

void tst_historyloggercontainer::batchAndLogFolderOnceADayWhateverThePingRate_data()
{
    QTest::addColumn<int>("perSecond");
    QTest::newRow("1 ping a second") << 1;
    QTest::newRow("10 pings a second") << 10;
    QTest::newRow("20 pings a second") << 20;
}

// A day and an hour of echo columns through the echo store's history count,
// wired as the system wires it: one long-term batch of the day's 8640
// samples, at the day's end, and one new log folder 20 s after it, however
// fast the pings came.
void tst_historyloggercontainer::batchAndLogFolderOnceADayWhateverThePingRate()
{
    QFETCH(int, perSecond);
    std::unique_ptr<HistoryLoggerContainer> container = build();
    HistoryLogger *logger = container->getLogger(0);
    const int ordinal = m_device->getOrdinalNumber();
    MultipleES_TransducersBuffer store;
    qint64 now = 0;
    store.setElapsedClock([&now] { return now; });
    connect(&store, &MultipleES_TransducersBuffer::logHistoryData, container.get(),
            &HistoryLoggerContainer::logHistoryDataSlot);
    QList<qint64> batchesAt;
    QList<int> batchSizes;
    connect(logger, &HistoryLogger::dataForLongTermReady, this, [&](const QList<BasicHistoryPoint> &points) {
        batchesAt.append(now);
        batchSizes.append(int(std::count_if(points.cbegin(), points.cend(),
                                            [](const BasicHistoryPoint &p) { return !p.mark.isMark; })));
    });

    const QString info = QStringLiteral("05-01-2020,14-03-59-250,30.0,28.5,36.5,50,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,40");
    const qint64 columns = (DayMs + HourMs) / 1000 * perSecond;
    for (qint64 column = 0; column < columns; ++column) {
        now = column * 1000 / perSecond;
        store.countHistoryColumn(0, info);
    }
    QCOMPARE(batchesAt.size(), 1);
    QCOMPARE(batchSizes.first(), HistoryLogger::batchSize);
    QVERIFY2(batchesAt.first() > DayMs - 60000 && batchesAt.first() <= DayMs, qPrintable(QString::number(batchesAt.first())));
    QTimer *timer = container->getNewLogFolderTimer();
    QVERIFY(timer->isActive());
    QVERIFY(TimerDriver::fire(timer));
    QCOMPARE(m_device->getOrdinalNumber(), ordinal + 1);
    QVERIFY(!timer->isActive());
}

void tst_historyloggercontainer::samplesFromRuntimeValues()
{
    std::unique_ptr<HistoryLoggerContainer> container = build();
    m_runtime->setDepthTransducer(12.5);
    m_runtime->setPropertyValid(QStringLiteral("DepthTransducer"), true);
    m_runtime->setDepthKeel(11.0);
    m_runtime->setPropertyValid(QStringLiteral("DepthKeel"), false);
    m_runtime->setLatitudeDegreesSigned(QStringLiteral("abc"));
    m_runtime->setPropertyValid(QStringLiteral("LatitudeDegreesSigned"), true);
    m_runtime->setLongitudeDegreesSigned(QStringLiteral("-4.25"));
    m_runtime->setPropertyValid(QStringLiteral("LongitudeDegreesSigned"), true);

    const BasicHistoryPoint sample = container->makeHistoryPoint(0, QString());
    QCOMPARE(sample.depths.depthTransducer, 12.5f);
    QCOMPARE(sample.depths.depthKeel, -FLT_MAX);
    QCOMPARE(sample.navigation.latitude, -FLT_MAX);
    QCOMPARE(sample.navigation.longitude, -4.25f);
    QVERIFY(!sample.mark.isMark);
    QCOMPARE(sample.signal.values.at(0), -1.0f);

    container->logMarkDataSlot(1, QStringLiteral("Buoy"), QDateTime(), QStringLiteral("3 m"));
    const BasicHistoryPoint mark = container->getLogger(0)->lastPoint();
    QCOMPARE(mark.mark.text, QStringLiteral("Buoy"));
    QCOMPARE(mark.depths.depthTransducer, 12.5f);
}

void tst_historyloggercontainer::sampleAMinute(HistoryLoggerContainer &container, double depth)
{
    for (int i = 0; i < 6; ++i) {
        m_runtime->setDepthTransducer(depth + i);
        m_runtime->setPropertyValid(QStringLiteral("DepthTransducer"), true);
        container.logHistoryDataSlot(QString(), 0);
    }
    container.logMarkDataSlot(0, QStringLiteral("Range Fwd 150 m"), QDateTime(), QString());
}

void tst_historyloggercontainer::rowsKeepTheBoxTimeWhateverTheUnitClock_data()
{
    // How far the unit's own clock is stepped once the box's date and time
    // come empty, and 30 s later (the steps come at once here: nothing in the
    // dating waits).
    QTest::addColumn<qint64>("firstStepMs");
    QTest::addColumn<qint64>("secondStepMs");
    // Whether the box's clock stands just before its midnight, the unit's a
    // day and an hour apart from it.
    QTest::addColumn<bool>("boxAtMidnight");
    QTest::newRow("own clock right") << qint64(0) << qint64(0) << false;
    QTest::newRow("own clock an hour on, then a day back") << HourMs << -DayMs << false;
    QTest::newRow("the same at the box's midnight") << HourMs << -DayMs << true;
}

// The box's time known, then its date and time empty with the link up (UTC
// no longer in force), the unit's own clock stepped twice, then the box's
// time again: every sample and every row of the table is dated within 60 s of
// the box's time of its taking, as pages, marks and logs are.
void tst_historyloggercontainer::rowsKeepTheBoxTimeWhateverTheUnitClock()
{
    QFETCH(qint64, firstStepMs);
    QFETCH(qint64, secondStepMs);
    QFETCH(bool, boxAtMidnight);
    MachineClockAfter machineClock;
    const QDateTime machine = QDateTime::currentDateTimeUtc();
    const QDateTime midnight(machine.date().addDays(1), QTime(0, 0), Qt::UTC);
    const qint64 boxAheadMs = boxAtMidnight ? machine.msecsTo(midnight) - 300 : 0;
    const auto boxTime = [boxAheadMs] { return QDateTime::currentDateTimeUtc().addMSecs(boxAheadMs); };
    const auto boxGivesItsTime = [&] {
        ApplicationClock::setUtc(boxTime(), true);
        ApplicationClock::setUtcValid(true);
    };
    boxGivesItsTime();

    std::unique_ptr<HistoryLoggerContainer> container = build();
    HistoryLogger *logger = container->getLogger(0);
    ESHistoryModel table;
    table.setHistoryLogger(logger);
    const std::function<void()> phases[] = {
        [] {},
        [] { ApplicationClock::setUtcValid(false); },
        [&] { ApplicationClock::setSystemClockStepForTests(firstStepMs); },
        [&] { ApplicationClock::setSystemClockStepForTests(secondStepMs); },
        boxGivesItsTime,
    };
    QStringList wrong;
    double depth = 20.0;
    for (const std::function<void()> &phase : phases) {
        phase();
        const int pointsBefore = logger->historySize();
        const int rowsBefore = table.rowCount();
        const QDateTime earliest = boxTime().addSecs(-60);
        sampleAMinute(*container, depth += 10.0);
        const QDateTime latest = boxTime().addSecs(60);

        const QList<BasicHistoryPoint> points = logger->getHistoryPoints();
        QCOMPARE(points.size(), pointsBefore + 7);
        for (int i = pointsBefore; i < points.size(); ++i) {
            const QDateTime taken = points.at(i).dateTime;
            if (taken < earliest || taken > latest)
                wrong << QStringLiteral("sample %1 at %2").arg(i).arg(taken.toString(Qt::ISODateWithMs));
        }
        QCOMPARE(table.rowCount(), rowsBefore + 2);
        for (int row = rowsBefore; row < table.rowCount(); ++row) {
            const QDateTime shown = historyRowTime(table, row);
            if (shown < earliest || shown > latest)
                wrong << QStringLiteral("row \"%1 %2\"").arg(table.index(row, 0).data().toString(),
                                                            table.index(row, 1).data().toString());
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

void tst_historyloggercontainer::rowsBeforeTheBoxTimeTakeItWhenItComes_data()
{
    // Whether the box's time comes through the system, which tells the
    // container, or is found only by the next sample.
    QTest::addColumn<bool>("containerTold");
    QTest::newRow("told") << true;
    QTest::newRow("found by the next sample") << false;
}

// Before the box's time is first known the samples carry the unit's own
// clock, as every other record does; once it comes they take the box's time
// of the instant each was taken, in their place and in order with the rows
// after them, and the table shows them so.
void tst_historyloggercontainer::rowsBeforeTheBoxTimeTakeItWhenItComes()
{
    QFETCH(bool, containerTold);
    MachineClockAfter machineClock;
    ApplicationClock::forgetNetworkTimeForTests();
    ApplicationClock::setSystemClockStepForTests(16 * DayMs);

    const QDateTime started = QDateTime::currentDateTimeUtc();
    std::unique_ptr<HistoryLoggerContainer> container = build();
    HistoryLogger *logger = container->getLogger(0);
    ESHistoryModel table;
    table.setHistoryLogger(logger);
    sampleAMinute(*container, 10.0);
    QCOMPARE(table.rowCount(), 3);
    // Under "Time (UTC)", each says it is the unit's clock.
    const QString ownClock = QStringLiteral(" unit clock");
    for (int row = 0; row < table.rowCount(); ++row) {
        const QString text = table.index(row, 0).data().toString();
        const QTime shown = QTime::fromString(text.left(text.size() - ownClock.size()), QStringLiteral("hh:mm:ss"));
        const int apart = qAbs(shown.secsTo(ApplicationClock::systemUtc().time()));
        QVERIFY2(text.endsWith(ownClock) && shown.isValid() && qMin(apart, 86400 - apart) <= 60, qPrintable(text));
    }

    QSignalSpy rebuilt(logger, &HistoryLogger::completeHistoryChanged);
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    if (containerTold) {
        container->setTimeReceivedCounter(1);
        QCOMPARE(rebuilt.count(), 1);
        container->setTimeReceivedCounter(2);
    }
    sampleAMinute(*container, 40.0);
    QCOMPARE(rebuilt.count(), 1);
    const QDateTime ended = QDateTime::currentDateTimeUtc();

    const QList<BasicHistoryPoint> points = logger->getHistoryPoints();
    QCOMPARE(points.size(), 15);
    QCOMPARE(points.first().mark.text, QStringLiteral("Reboot"));
    for (int i = 0; i < points.size(); ++i) {
        const QDateTime taken = points.at(i).dateTime;
        QVERIFY2(taken >= started.addSecs(-60) && taken <= ended.addSecs(60),
                 qPrintable(taken.toString(Qt::ISODate)));
        QVERIFY(i == 0 || taken >= points.at(i - 1).dateTime);
        QCOMPARE(points.at(i).secondDateTime, taken);
    }
    QCOMPARE(table.rowCount(), 5);
    for (int row = 0; row < table.rowCount(); ++row) {
        const QDateTime shown = historyRowTime(table, row);
        QVERIFY2(shown >= started.addSecs(-60) && shown <= ended.addSecs(60),
                 qPrintable(shown.toString(Qt::ISODate)));
    }
}

// A row dated wrongly, as the unit's own clock once dated rows during a
// loss, keeps the place it was taken in, and the next download replaces the
// history with the box's file as every download does; what follows is dated
// by the box's time again, during a loss and a step of the unit's own clock too.
void tst_historyloggercontainer::wronglyDatedRowGoesWithTheNextDownload()
{
    MachineClockAfter machineClock;
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    ApplicationClock::setUtcValid(true);
    std::unique_ptr<HistoryLoggerContainer> container = build();
    HistoryLogger *logger = container->getLogger(0);
    logger->setCompleteHistoryDelay(0);
    ESHistoryModel table;
    table.setHistoryLogger(logger);

    BasicHistoryPoint stepped = container->makeHistoryPoint(0, QStringLiteral("Manual mark"));
    stepped.dateTime = stepped.secondDateTime = stepped.dateTime.addMSecs(HourMs);
    logger->addMarkData(stepped);
    sampleAMinute(*container, 10.0);
    QCOMPARE(table.index(1, 2).data().toString(), QStringLiteral("Manual mark"));
    QVERIFY(historyRowTime(table, 2) < historyRowTime(table, 1));

    ApplicationClock::setUtcValid(false);
    ApplicationClock::setSystemClockStepForTests(-DayMs);
    container->enableFileDownload();
    container->downloadFile(0, 1);
    const QList<BasicHistoryPoint> file = depthPoints(4, 30.0f);
    QTRY_COMPARE_WITH_TIMEOUT(logger->historySize(), file.size(), BusyDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(table.rowCount(), 0, BusyDeadlineMs);
    sampleAMinute(*container, 50.0);

    const QList<BasicHistoryPoint> points = logger->getHistoryPoints();
    QCOMPARE(points.size(), file.size() + 7);
    for (int i = 0; i < file.size(); ++i)
        QCOMPARE(points.at(i).dateTime, file.at(i).dateTime);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = file.size(); i < points.size(); ++i)
        QVERIFY(qAbs(points.at(i).dateTime.secsTo(now)) <= 60);
    QCOMPARE(table.rowCount(), 2);
    QVERIFY(qAbs(historyRowTime(table, 1).secsTo(now)) <= 60);
}

void tst_historyloggercontainer::rowsFollowTheBoxTimeGiven_data()
{
    QTest::addColumn<QVector<ClockPhase>>("phases");
    const qint64 minutes = 60 * 1000;
    QTest::newRow("own clock minutes back, the box's time given again")
        << QVector<ClockPhase>{{0, 0, true}, {-5 * minutes, 0, false}, {-5 * minutes, 0, true}, {-5 * minutes, 0, false}};
    QTest::newRow("own clock minutes back, then on, the box silent")
        << QVector<ClockPhase>{{0, 0, true}, {-5 * minutes, 0, false}, {7 * minutes, 0, false}};
    QTest::newRow("the box's time a day back, then right")
        << QVector<ClockPhase>{{0, 0, true}, {0, -DayMs, true}, {0, -DayMs, false}, {0, 0, true}};
    QTest::newRow("the box's time a day back, own clock an hour on")
        << QVector<ClockPhase>{{0, 0, true}, {HourMs, -DayMs, true}, {HourMs, 0, true}, {-DayMs, 0, false}};
}

// With the box's date and time in force the unit's own clock is stepped back
// and on by minutes, or the box's own time jumps a day back and returns: every
// sample and row is dated by the time the box last gave, kept since, none
// dropped or doubled, and each stays after the one before while the box's
// time goes no way back.
void tst_historyloggercontainer::rowsFollowTheBoxTimeGiven()
{
    QFETCH(QVector<ClockPhase>, phases);
    MachineClockAfter machineClock;
    std::unique_ptr<HistoryLoggerContainer> container = build();
    HistoryLogger *logger = container->getLogger(0);
    ESHistoryModel table;
    table.setHistoryLogger(logger);

    qint64 boxAheadMs = 0;
    QDateTime lastTaken;
    QStringList wrong;
    double depth = 20.0;
    for (const ClockPhase &phase : qAsConst(phases)) {
        ApplicationClock::setSystemClockStepForTests(phase.ownStepMs);
        // The box's time counts whole seconds: where it is given again, the
        // next sample may stand up to a second before the last, or as far as
        // that time went back.
        const qint64 mayGoBackMs = phase.boxGivesTime ? qMax<qint64>(boxAheadMs - phase.boxAheadMs, 0) + 1000 : 0;
        if (phase.boxGivesTime) {
            boxAheadMs = phase.boxAheadMs;
            ApplicationClock::setUtc(QDateTime::currentDateTimeUtc().addMSecs(boxAheadMs), true);
            ApplicationClock::setUtcValid(true);
            container->setTimeReceivedCounter(1);
        }
        const int pointsBefore = logger->historySize();
        const int rowsBefore = table.rowCount();
        const QDateTime earliest = QDateTime::currentDateTimeUtc().addMSecs(boxAheadMs - 60000);
        sampleAMinute(*container, depth += 10.0);
        const QDateTime latest = QDateTime::currentDateTimeUtc().addMSecs(boxAheadMs + 60000);

        const QList<BasicHistoryPoint> points = logger->getHistoryPoints();
        QCOMPARE(points.size(), pointsBefore + 7);
        QCOMPARE(points.last().mark.text, QStringLiteral("Range Fwd 150 m"));
        for (int i = pointsBefore; i < points.size(); ++i) {
            const QDateTime taken = points.at(i).dateTime;
            if (taken < earliest || taken > latest)
                wrong << QStringLiteral("sample %1 at %2").arg(i).arg(taken.toString(Qt::ISODateWithMs));
            if (lastTaken.isValid() && taken < lastTaken.addMSecs(i == pointsBefore ? -mayGoBackMs : 0))
                wrong << QStringLiteral("sample %1 before the one before it").arg(i);
            lastTaken = taken;
        }
        QCOMPARE(table.rowCount(), rowsBefore + 2);
        for (int row = rowsBefore; row < table.rowCount(); ++row) {
            const QDateTime shown = historyRowTime(table, row);
            if (shown < earliest.addSecs(-1) || shown > latest)
                wrong << QStringLiteral("row \"%1 %2\"").arg(table.index(row, 0).data().toString(),
                                                            table.index(row, 1).data().toString());
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

// The unit runs long without the box's time, its own clock two days on, until
// its history is full: once the box's time comes every sample takes it, the
// list keeps its size and order, and the table its cap of a day's rows.
void tst_historyloggercontainer::ownClockRowsAtTheCapTakeTheBoxTime()
{
    MachineClockAfter machineClock;
    ApplicationClock::setSystemClockStepForTests(2 * DayMs);
    const QDateTime started = QDateTime::currentDateTimeUtc();
    std::unique_ptr<HistoryLoggerContainer> container = build();
    HistoryLogger *logger = container->getLogger(0);
    ESHistoryModel table;
    table.setHistoryLogger(logger);
    m_runtime->setPropertyValid(QStringLiteral("DepthTransducer"), true);
    const int taken = HistoryLogger::maxDepthPoints + 60;
    for (int i = 0; i < taken; ++i) {
        m_runtime->setDepthTransducer(10.0 + i % 100);
        container->logHistoryDataSlot(QString(), 0);
        if (i % 1000 == 999)
            container->logMarkDataSlot(0, QStringLiteral("Manual mark %1").arg(i), QDateTime(), QString());
    }
    const QList<BasicHistoryPoint> before = logger->getHistoryPoints();
    const int rowsBefore = table.rowCount();
    const QVariant lastDepthBefore = table.index(rowsBefore - 1, 1).data();
    QCOMPARE(std::count_if(before.cbegin(), before.cend(), [](const BasicHistoryPoint &p) { return !p.mark.isMark; }),
             qint64(HistoryLogger::maxDepthPoints));
    QVERIFY(before.first().dateTime > started.addMSecs(DayMs));

    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    ApplicationClock::setUtcValid(true);
    container->setTimeReceivedCounter(1);
    const QDateTime ended = QDateTime::currentDateTimeUtc();

    const QList<BasicHistoryPoint> after = logger->getHistoryPoints();
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
        QCOMPARE(after.at(i).depths.depthTransducer, before.at(i).depths.depthTransducer);
        QCOMPARE(after.at(i).mark.text, before.at(i).mark.text);
        const QDateTime time = after.at(i).dateTime;
        QVERIFY2(time >= started.addSecs(-60) && time <= ended.addSecs(60), qPrintable(time.toString(Qt::ISODate)));
        QVERIFY(i == 0 || time >= after.at(i - 1).dateTime);
    }
    // Rebuilt from the samples the list still holds: as many rows or one
    // fewer of the oldest minute, the newest the same.
    QVERIFY2(table.rowCount() <= rowsBefore && table.rowCount() >= rowsBefore - 1,
             qPrintable(QStringLiteral("%1 rows of %2").arg(table.rowCount()).arg(rowsBefore)));
    QCOMPARE(table.index(table.rowCount() - 1, 1).data(), lastDepthBefore);
    for (int row = 0; row < table.rowCount(); ++row) {
        const QDateTime shown = historyRowTime(table, row);
        QVERIFY2(shown >= started.addSecs(-61) && shown <= ended.addSecs(60), qPrintable(shown.toString(Qt::ISODate)));
    }
}

QTEST_GUILESS_MAIN(tst_historyloggercontainer)
#include "tst_historyloggercontainer.moc"
