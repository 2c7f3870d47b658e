#include "devices/esstoragedevicecontroller.h"
#include "history/basichistorypoint.h"
#include "history/historyfilecontroller.h"
#include "history/historyfileheader.h"
#include "history/historylogger.h"
#include "history/historyloggercontainer.h"
#include "instrument/esruntime.h"
#include "logging/esloggingdevicecontroller.h"
#include "support/busydeadline.h"
#include "support/fakestoragevolume.h"
#include "support/httpstub.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QDataStream>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <cfloat>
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

} // namespace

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
    void samplesFromRuntimeValues();

private:
    std::unique_ptr<HistoryLoggerContainer> build();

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

QTEST_GUILESS_MAIN(tst_historyloggercontainer)
#include "tst_historyloggercontainer.moc"
