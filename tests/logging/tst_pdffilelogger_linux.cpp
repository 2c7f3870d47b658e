#include "devices/esstoragedevicecontroller.h"
#include "instrument/eshistorysetup.h"
#include "logging/esloggingdevicecontroller.h"
#include "logging/pdffilelogger.h"
#include "support/busydeadline.h"
#include "support/fakestoragevolume.h"
#include "support/loggingdevicesettle.h"
#include "support/messagecapture.h"
#include "support/pagepairpaths.h"
#include "support/pdftools.h"
#include "support/removablestick.h"
#include "support/smallvolume.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QDir>
#include <QFile>
#include <QtTest>

static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

bool makeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.flush();
}

} // namespace

// A unit of its own platform whose logs lie on a USB stick.
class tst_pdffilelogger_linux : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void leftoversWaitForTheLogsOfAStickMountedLate_data();
    void leftoversWaitForTheLogsOfAStickMountedLate();
    void stickPulledAtAPagesFilingKeepsThePage_data();
    void stickPulledAtAPagesFilingKeepsThePage();
};

void tst_pdffilelogger_linux::initTestCase()
{
    QVERIFY(SystemInformationTestSeam::useIdentity(
        SystemInformationTestSeam::identity(QStringLiteral("CU"), QStringLiteral("LINUX"), QStringLiteral("KVD410"))));
}

// The stick that holds the logs is mounted only after the start, as after a
// power cut that stopped a filing: the pages left waiting are looked for in
// its logs before any is filed there, so that none lies there twice and the
// pair cut in two is completed in its folder. A full stick's logs are looked
// at as it comes too, before anything can be made room for.
void tst_pdffilelogger_linux::leftoversWaitForTheLogsOfAStickMountedLate_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("with room") << false;
    QTest::newRow("full") << true;
}

void tst_pdffilelogger_linux::leftoversWaitForTheLogsOfAStickMountedLate()
{
    QFETCH(bool, full);
    if (!privateMounts)
        QSKIP(qPrintable(QStringLiteral("no mounts of the test's own: ") + SmallVolume::unavailableReason()));
    // The unit keeps its logging number below /opt.
    SmallVolume opt;
    QVERIFY2(opt.isValid() && opt.showAlsoAt(QStringLiteral("/opt")), qPrintable(opt.why()));
    TestWorkDir work;
    const QString mountPoint = work.filePath(QStringLiteral("media/usb0"));
    const QString table = work.filePath(QStringLiteral("mtab"));
    QVERIFY(QDir().mkpath(mountPoint) && makeFile(table, QByteArray()));
    ESStorageDeviceController storage;
    storage.setUsbMountPoint(mountPoint);
    storage.setMountTablePath(table);
    QVERIFY(TimerDriver::fire(storage.getCheckTimer()));
    QVERIFY(!storage.isDevicePresent(enum_LogToDevice::USB));
    ESHistorySetup setup(nullptr, QStringLiteral("HistorySetup"));
    setup.setEchogramPdfLogging(3);
    setup.setMarksPdfLogging(3);
    ESLoggingDeviceController device(&storage, enum_LogToDevice::USB,
                                     full ? enum_LoggingMode::Stop : enum_LoggingMode::Loop);
    FakeStorageVolume volume(full ? 0 : 2000000000);
    device.setVolumeProvider(volume.provider());
    PdfFileLogger logger(&device, &setup);
    logger.setFilingSliceMs(60000);
    const QByteArray page = noisePdfPage(1);
    const QStringList cut = pairPages(1);
    const QStringList left = cut + pairPages(2);
    for (const QString &path : left)
        QVERIFY(makeFile(path, page));
    MessageCapture capture;

    logger.settleLeftovers({QFileInfo(QStringLiteral("Tmp_Pdf_Echogram_Files/Ch1")).absoluteFilePath(),
                            QFileInfo(QStringLiteral("Tmp_Pdf_Marks_Files/Ch1")).absoluteFilePath()});
    for (const QString &path : left)
        logger.logFile(path);
    settleLoggingDevice(&device);
    QCOMPARE(logger.waitingFiles(), left);
    // Mounted: the stopped run's folder holds the echogram of the pair cut in two.
    RemovableStick stick(mountPoint);
    QVERIFY2(stick.putIn(), qPrintable(stick.why()));
    const QString earlier = device.getLogsPath() + QStringLiteral("/Log_n00001_utc2024_Jan_01-00_00_00");
    QVERIFY(makeFile(filedIn(earlier, cut.first()), page));
    QVERIFY(makeFile(table, (QStringLiteral("/dev/sda1 ") + mountPoint + QStringLiteral(" vfat rw 0 0\n")).toLocal8Bit()));
    QVERIFY(pollSeesAChange(&storage));
    if (full) {
        QTRY_VERIFY_WITH_TIMEOUT(device.isLoggingDevicePresent(), BusyDeadlineMs);
        settleLoggingDevice(&device);
        QVERIFY(!device.isMainLoggingPossible());
        QTRY_VERIFY2_WITH_TIMEOUT(!QFile::exists(cut.first()), "the page already in the logs still waits",
                                  BusyDeadlineMs);
        for (const QString &path : cut.mid(1) + pairPages(2))
            QVERIFY2(QFile::exists(path), qPrintable(path));
        volume.setBytesAvailable(2000000000);
        QVERIFY(TimerDriver::fire(device.getRecheckTimer()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(device.isMainLoggingPossible(), BusyDeadlineMs);
    settleLoggingDevice(&device);

    QVERIFY(logger.waitingFiles().isEmpty());
    for (const QString &path : left)
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    for (const QString &path : cut)
        QCOMPARE(copiesInLogs(device.getLogsPath(), path), QStringList{filedIn(earlier, path)});
    for (const QString &path : pairPages(2))
        QCOMPARE(copiesInLogs(device.getLogsPath(), path), QStringList{filedIn(device.getCurrentLogFolderPath(), path)});
    QVERIFY(capture.contains(QStringLiteral("Page left waiting is already in the logs whole, not filed again and "
                                            "removed: ")));
}

// The stick is pulled just before pages are filed, the mount table not
// showing it yet: they are filed nowhere, neither below the bare mount point
// on the unit's own flash nor given up for the folder of their pair that is
// gone with the stick, and go onto the stick once it is back, each once.
void tst_pdffilelogger_linux::stickPulledAtAPagesFilingKeepsThePage_data()
{
    QTest::addColumn<bool>("echogramBeforeThePull");
    QTest::newRow("a pair after the pull") << false;
    QTest::newRow("the marks page after the pull, its echogram before") << true;
}

void tst_pdffilelogger_linux::stickPulledAtAPagesFilingKeepsThePage()
{
    QFETCH(bool, echogramBeforeThePull);
    if (!privateMounts)
        QSKIP(qPrintable(QStringLiteral("no mounts of the test's own: ") + SmallVolume::unavailableReason()));
    SmallVolume opt;
    QVERIFY2(opt.isValid() && opt.showAlsoAt(QStringLiteral("/opt")), qPrintable(opt.why()));
    TestWorkDir work;
    RemovableStick stick(work.filePath(QStringLiteral("media/usb0")));
    QVERIFY2(stick.putIn(), qPrintable(stick.why()));
    ESStorageDeviceController storage;
    storage.setUsbMountPoint(work.filePath(QStringLiteral("media/usb0")));
    storage.setMountTablePath(RemovableStick::mountTable());
    QVERIFY(pollSeesAChange(&storage));
    ESHistorySetup setup(nullptr, QStringLiteral("HistorySetup"));
    setup.setEchogramPdfLogging(3);
    setup.setMarksPdfLogging(3);
    ESLoggingDeviceController device(&storage, enum_LogToDevice::USB, enum_LoggingMode::Stop);
    PdfFileLogger logger(&device, &setup);
    QTRY_VERIFY_WITH_TIMEOUT(device.isMainLoggingPossible(), BusyDeadlineMs);
    const QStringList pair = pairPages(1);
    QVERIFY(makePairPages(1, noisePdfPage(1)));
    if (echogramBeforeThePull)
        logger.logFile(pair.first());

    QVERIFY(stick.pull());
    MessageCapture capture;
    for (const QString &path : pair.mid(echogramBeforeThePull ? 1 : 0))
        logger.logFile(path);
    QCOMPARE(stick.entriesBelowMountPoint(), QStringList());
    QCOMPARE(logger.waitingFiles(), pair.mid(echogramBeforeThePull ? 1 : 0));
    QVERIFY(!capture.contains(QStringLiteral("File logged!")));

    QVERIFY(pollSeesAChange(&storage));
    QTRY_VERIFY_WITH_TIMEOUT(!device.isMainLoggingPossible(), BusyDeadlineMs);
    QVERIFY(stick.putIn());
    QVERIFY(pollSeesAChange(&storage));
    QTRY_VERIFY_WITH_TIMEOUT(device.isMainLoggingPossible(), BusyDeadlineMs);
    settleLoggingDevice(&device);
    QVERIFY(logger.waitingFiles().isEmpty());
    const QString echogram = copiesInLogs(device.getLogsPath(), pair.first()).value(0);
    const QString session = echogram.section(QLatin1Char('/'), 0, -4);
    for (const QString &path : pair) {
        QCOMPARE(copiesInLogs(device.getLogsPath(), path), QStringList{filedIn(session, path)});
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    }
}

QTEST_MAIN(tst_pdffilelogger_linux)
#include "tst_pdffilelogger_linux.moc"
