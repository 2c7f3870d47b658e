/*
 * Sets a KVD420 junction box identity, builds a HistoryLoggerContainer on a temporary work folder,
 * and follows one history point from a logger's signal to the archive file it ends in. Qt Test
 * runs initTestCase first and skips the test function if it fails, so the container is not built
 * under another identity.
 */
#include "devices/esstoragedevicecontroller.h"
#include "history/basichistorypoint.h"
#include "history/historyfileheader.h"
#include "history/historylogger.h"
#include "history/historyloggercontainer.h"
#include "history/longtermlogger.h"
#include "instrument/esruntime.h"
#include "logging/esloggingdevicecontroller.h"
#include "support/fakestoragevolume.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"

#include <QDataStream>
#include <QFile>
#include <QThreadPool>
#include <QtTest>

// The junction box of the KVD420 keeps two histories and archives batches.
class tst_historyloggercontainer_kvd420jb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twoLoggersAndTwoArchiveWriters();
};

void tst_historyloggercontainer_kvd420jb::initTestCase()
{
    QVERIFY(SystemInformationTestSeam::useIdentity(
        SystemInformationTestSeam::identity(QStringLiteral("JB"), QStringLiteral("WINDOWS"), QStringLiteral("KVD420"))));
    QVERIFY(SystemInformation::getInstance()->productIsKvd420);
    QVERIFY(SystemInformation::getInstance()->softwareIsJb);
}

void tst_historyloggercontainer_kvd420jb::twoLoggersAndTwoArchiveWriters()
{
    TestWorkDir work;
    ESStorageDeviceController storage;
    storage.setDefaultDevicePath(work.path());
    ESLoggingDeviceController device(&storage, enum_LogToDevice::Internal, enum_LoggingMode::Loop);
    device.setVolumeProvider(FakeStorageVolume(2000000000).provider());
    ESRuntime runtime(nullptr, QStringLiteral("ESRuntime"));

    // Declared last so that it is destroyed first, while the device and runtime whose addresses it
    // holds still exist.
    HistoryLoggerContainer container(true, &runtime, {true, false}, &device);

    QCOMPARE(container.loggerCount(), 2);
    QCOMPARE(container.getLongTermLoggers().size(), 2);
    // Only the first logger is read and marked at start-up.
    QCOMPARE(container.getLogger(0)->historySize(), 1);
    QCOMPARE(container.getLogger(1)->historySize(), 0);

    // A batch of the first logger lands in the channel-1 archive of the current log folder.
    BasicHistoryPoint point;
    // UTC keeps the expected file name independent of the machine's time zone.
    point.dateTime = QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9), Qt::UTC);
    emit container.getLogger(0)->dataForLongTermReady({point});
    // Blocks until the global pool is idle, so the listing below cannot run ahead of a write
    // queued there.
    QThreadPool::globalInstance()->waitForDone();
    const QString archive = device.getCurrentLogFolderPath() + QStringLiteral("/KVD_Long_Term_History/Ch1");
    // Comparing the whole list also fails on an extra file. The point's 14:07:09 on 5 March 2021
    // becomes 2021_Mar_05-14_07_09, after number n00000.
    QCOMPARE(QDir(archive).entryList(QDir::Files),
             QStringList{QStringLiteral("KVD_History_n00000_ch1_utc2021_Mar_05-14_07_09")});
    // The file took number 0, so the first long-term logger now stands at 1.
    QCOMPARE(container.getLongTermLoggers().at(0)->ordinalNumber(), 1u);
}

QTEST_GUILESS_MAIN(tst_historyloggercontainer_kvd420jb)
#include "tst_historyloggercontainer_kvd420jb.moc"
