#include "app/ratelimitedlog.h"
#include "app/watchdog.h"
#include "app/watchdogsingletonwrapper.h"
#include "devices/esstoragedevicecontroller.h"
#include "instrument/eshistorysetup.h"
#include "logging/echosounderdatalogger.h"
#include "logging/esfilelogging.h"
#include "logging/esloggingdevicecontroller.h"
#include "logging/pdffilelogger.h"
#include "settings/serializableclass.h"
#include "support/busydeadline.h"
#include "support/limitedlogclock.h"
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
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

// The bytes of the raw data files below a folder.
qint64 rawBytes(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator it(folder, {QStringLiteral("EchoData_*.bin")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

QStringList logLines(const MessageCapture &capture)
{
    return capture.messages().filter(QRegularExpression(QStringLiteral("^(Main|Raw data) logging is")));
}

} // namespace

// A unit of its own platform logging raw data and pages to a USB stick, which
// is pulled and put back, or turns read-only and writable again.
class tst_esfilelogging_linux : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pulledStickTakesNothingBelowItsMountPoint_data();
    void pulledStickTakesNothingBelowItsMountPoint();
    void writeAccessBackWithinALook_data();
    void writeAccessBackWithinALook();
    void nothingLoggedBeforeTheBoxNamesTheDevice_data();
    void nothingLoggedBeforeTheBoxNamesTheDevice();
    void aPairSplitByASwapIsFiledWhole_data();
    void aPairSplitByASwapIsFiledWhole();
    void aPairStaysWholeAfterATryOnAnotherStick();
    void aPairCutByARestartIsFinishedWhereTheBoxNames_data();
    void aPairCutByARestartIsFinishedWhereTheBoxNames();
    void aStickThatTakesNoDataSaysWhy_data();
    void aStickThatTakesNoDataSaysWhy();

private:
    void startFileLogging();
    // As the junction box's setup names it.
    void nameDevice(enum_LogToDevice device);
    void columns(int count);

    Watchdog *m_watchdog = nullptr;
    std::unique_ptr<SmallVolume> m_opt;
    std::unique_ptr<TestWorkDir> m_work;
    std::unique_ptr<RemovableStick> m_stick;
    std::unique_ptr<ESStorageDeviceController> m_storage;
    std::unique_ptr<ESHistorySetup> m_setup;
    std::unique_ptr<ESFileLogging> m_logging;
};

void tst_esfilelogging_linux::initTestCase()
{
    QVERIFY(SystemInformationTestSeam::useIdentity(
        SystemInformationTestSeam::identity(QStringLiteral("CU"), QStringLiteral("LINUX"), QStringLiteral("KVD410"))));
    // Registering a thread before the watchdog exists ends the process.
    m_watchdog = new Watchdog(this);
    WatchdogSingletonWrapper::getInstance()->setWatchdog(m_watchdog);
}

void tst_esfilelogging_linux::init()
{
    if (!privateMounts)
        QSKIP(qPrintable(QStringLiteral("no mounts of the test's own: ") + SmallVolume::unavailableReason()));
    // The unit keeps its logging number below /opt.
    m_opt.reset(new SmallVolume);
    QVERIFY2(m_opt->isValid() && m_opt->showAlsoAt(QStringLiteral("/opt")), qPrintable(m_opt->why()));
    m_work.reset(new TestWorkDir);
    const QString mountPoint = m_work->filePath(QStringLiteral("media/usb0"));
    m_stick.reset(new RemovableStick(mountPoint));
    QVERIFY2(m_stick->putIn(), qPrintable(m_stick->why()));
    m_storage.reset(new ESStorageDeviceController);
    m_storage->setUsbMountPoint(mountPoint);
    m_storage->setMountTablePath(RemovableStick::mountTable());
    QVERIFY(pollSeesAChange(m_storage.get()));
    m_setup.reset(new ESHistorySetup(nullptr, QStringLiteral("HistorySetup")));
    m_setup->setLogToDevice(int(enum_LogToDevice::USB));
    m_setup->setEchogramPdfLogging(3);
    m_setup->setMarksPdfLogging(3);
    startFileLogging();
    nameDevice(enum_LogToDevice::USB);
    // The raw data thread's registration with the watchdog is queued.
    settleFileLogging(m_logging.get());
}

void tst_esfilelogging_linux::startFileLogging()
{
    m_logging.reset(new ESFileLogging(m_storage.get(), m_setup.get()));
    QMetaObject::invokeMethod(m_logging->getEchosounderDataLogger(), "startStopLogging", Qt::QueuedConnection,
                              Q_ARG(bool, true));
}

void tst_esfilelogging_linux::nameDevice(enum_LogToDevice device)
{
    const SerializableClass::ValueOrigin origin(SerializableClass::ValueOrigin::Sender, QStringLiteral("SD0105"));
    m_setup->setLogToDevice(int(device));
}

void tst_esfilelogging_linux::cleanup()
{
    m_logging.reset();
    m_setup.reset();
    m_storage.reset();
    m_stick.reset();
    m_work.reset();
    m_opt.reset();
}

void tst_esfilelogging_linux::columns(int count)
{
    const QString info = QStringLiteral("05-03-2021,14-07-09-250,12.34,1,1,1,17,0,0,0,0,0,-7.9,0,42");
    for (int n = 0; n < count; ++n) {
        QMetaObject::invokeMethod(m_logging->getEchosounderDataLogger(), "receivedDataForLogging",
                                  Qt::QueuedConnection, Q_ARG(QByteArray, QByteArray(1000, 'c')),
                                  Q_ARG(QString, info), Q_ARG(int, 0));
    }
    settleFileLogging(m_logging.get());
}

// Raw columns come on and a page pair is filed just after the pull, before
// the mount table shows it, and again once it does: nothing is made or
// written below the bare mount point, each kind says once that the device is
// gone and nothing of being on again until the stick is back, when raw data
// and the pages go onto it, each page once.
void tst_esfilelogging_linux::pulledStickTakesNothingBelowItsMountPoint_data()
{
    QTest::addColumn<enum_LoggingMode>("mode");
    QTest::newRow("Loop") << enum_LoggingMode::Loop;
    QTest::newRow("Stop") << enum_LoggingMode::Stop;
}

void tst_esfilelogging_linux::pulledStickTakesNothingBelowItsMountPoint()
{
    QFETCH(enum_LoggingMode, mode);
    ESLoggingDeviceController *device = m_logging->getLoggingDeviceController();
    device->setLoggingMode(mode);
    QTRY_VERIFY_WITH_TIMEOUT(device->isMainLoggingPossible() && device->isRawDataLoggingPossible(), BusyDeadlineMs);
    columns(5);
    const QString raw = m_stick->filePath(QStringLiteral("vorlund/KVD410_99999/Raw_Echo_Data"));
    QCOMPARE(rawBytes(raw), qint64(5 * 1032));
    const QStringList pairs = pairPages(1) + pairPages(2);
    QVERIFY(makePairPages(1, noisePdfPage(1)) && makePairPages(2, noisePdfPage(2)));
    MessageCapture capture;

    QVERIFY(m_stick->pull());
    columns(5);
    for (const QString &path : pairPages(1))
        m_logging->getPdfFileLogger()->logFile(path);
    columns(5);
    QVERIFY(pollSeesAChange(m_storage.get()));
    settleFileLogging(m_logging.get());
    columns(5);
    for (const QString &path : pairPages(2))
        m_logging->getPdfFileLogger()->logFile(path);
    QCOMPARE(m_stick->entriesBelowMountPoint(), QStringList());
    QCOMPARE(m_logging->getPdfFileLogger()->waitingFiles(), pairs);
    const QStringList out = logLines(capture);
    QCOMPARE(out.size(), 2);
    QVERIFY2(out.filter(QStringLiteral("Main logging is off, the logging device is not present: ")).size() == 1
                 && out.filter(QStringLiteral("Raw data logging is off, the logging device is not present: ")).size()
                        == 1,
             qPrintable(out.join(QLatin1Char('\n'))));

    capture.clear();
    QVERIFY(m_stick->putIn());
    QVERIFY(pollSeesAChange(m_storage.get()));
    QTRY_VERIFY_WITH_TIMEOUT(device->isMainLoggingPossible() && device->isRawDataLoggingPossible(), BusyDeadlineMs);
    columns(5);
    QCOMPARE(rawBytes(raw), qint64(10 * 1032));
    QVERIFY(m_logging->getPdfFileLogger()->waitingFiles().isEmpty());
    for (const QString &path : pairs) {
        QCOMPARE(copiesInLogs(device->getLogsPath(), path).size(), 1);
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    }
    QCOMPARE(logLines(capture).filter(QStringLiteral(" is on again: ")).size(), 2);
}

// A stick remounted read-only refuses raw data and pages, and a minute's
// pass finds it so; remounted writable, the next look finds it takes writes
// again, and raw data and the pages go on within seconds, not at the next
// minute's pass. A fresh stick mounted read-only had no folder of the unit
// made on it: it is made then.
void tst_esfilelogging_linux::writeAccessBackWithinALook_data()
{
    QTest::addColumn<bool>("fresh");
    QTest::addColumn<enum_LoggingMode>("mode");
    QTest::newRow("written before, Loop") << false << enum_LoggingMode::Loop;
    QTest::newRow("fresh stick mounted read-only, Loop") << true << enum_LoggingMode::Loop;
    QTest::newRow("fresh stick mounted read-only, Stop") << true << enum_LoggingMode::Stop;
}

void tst_esfilelogging_linux::writeAccessBackWithinALook()
{
    QFETCH(bool, fresh);
    QFETCH(enum_LoggingMode, mode);
    ESLoggingDeviceController *device = m_logging->getLoggingDeviceController();
    device->setLoggingMode(mode);
    QTRY_VERIFY_WITH_TIMEOUT(device->isMainLoggingPossible() && device->isRawDataLoggingPossible(), BusyDeadlineMs);
    const QString raw = m_stick->filePath(QStringLiteral("vorlund/KVD410_99999/Raw_Echo_Data"));
    if (fresh) {
        QVERIFY(m_stick->pull());
        QVERIFY(pollSeesAChange(m_storage.get()));
        QVERIFY(QDir(m_stick->filePath(QStringLiteral("vorlund"))).removeRecursively());
        QVERIFY(m_stick->putIn());
        QVERIFY2(m_stick->volume().setReadOnly(true), qPrintable(m_stick->why()));
        QVERIFY(pollSeesAChange(m_storage.get()));
    } else {
        columns(5);
        QCOMPARE(rawBytes(raw), qint64(5 * 1032));
        QVERIFY2(m_stick->volume().setReadOnly(true), qPrintable(m_stick->why()));
    }
    const qint64 before = rawBytes(raw);
    QVERIFY(makePairPages(1, noisePdfPage(1)));
    for (const QString &path : pairPages(1))
        m_logging->getPdfFileLogger()->logFile(path);
    columns(5);
    QVERIFY(TimerDriver::fire(device->getRecheckTimer()));
    settleFileLogging(m_logging.get());
    columns(5);
    QVERIFY(device->getLookAgainTimer()->isActive());
    QCOMPARE(m_logging->getPdfFileLogger()->waitingFiles(), pairPages(1));

    QVERIFY2(m_stick->volume().setReadOnly(false), qPrintable(m_stick->why()));
    QVERIFY(TimerDriver::fire(device->getLookAgainTimer()));
    settleFileLogging(m_logging.get());
    columns(5);
    QCOMPARE(rawBytes(raw), before + 5 * 1032);
    QVERIFY(m_logging->getPdfFileLogger()->waitingFiles().isEmpty());
    for (const QString &path : pairPages(1))
        QCOMPARE(copiesInLogs(device->getLogsPath(), path).size(), 1);
}

// The unit starts with the setup of its settings file, which names its own
// flash, and raw columns and a page pair come before the junction box's setup
// names the stick: nothing goes onto the flash. Once the box names the stick,
// the columns held go there ahead of later ones, and so do the pages that
// waited.
// A box that never names one leaves the pages where they wait, and the
// columns held are said dropped as the program ends.
void tst_esfilelogging_linux::nothingLoggedBeforeTheBoxNamesTheDevice_data()
{
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("stickInAtTheStart");
    QTest::newRow("the stick named, in") << true << true;
    QTest::newRow("the stick named, put in later") << true << false;
    QTest::newRow("no device named") << false << true;
}

void tst_esfilelogging_linux::nothingLoggedBeforeTheBoxNamesTheDevice()
{
    QFETCH(bool, named);
    QFETCH(bool, stickInAtTheStart);
    m_logging.reset();
    if (!stickInAtTheStart) {
        QVERIFY(m_stick->pull());
        QVERIFY(pollSeesAChange(m_storage.get()));
    }
    m_setup->setLogToDevice(int(enum_LogToDevice::Internal));
    LimitedLogClock limitedLog;
    MessageCapture capture;
    startFileLogging();
    ESLoggingDeviceController *device = m_logging->getLoggingDeviceController();
    QVERIFY(makePairPages(1, noisePdfPage(1)));
    for (const QString &path : pairPages(1))
        m_logging->getPdfFileLogger()->logFile(path);
    columns(5);
    QVERIFY(!device->isLoggingDeviceNamed());
    QCOMPARE(m_logging->getPdfFileLogger()->waitingFiles(), pairPages(1));
    QCOMPARE(m_logging->getEchosounderDataLogger()->heldRecords(), 5);
    QVERIFY(capture.contains(QStringLiteral("File not logged, the junction box has not named the logging device yet; "
                                            "kept to be tried again: ")
                             + pairPages(1).first()));
    QCOMPARE(logLines(capture), QStringList());
    // Nor is the device of the settings file named as where they wait.
    RateLimitedLog::instance()->writeAllSummaries();
    const QStringList summaries = capture.messages().filter(QStringLiteral(" more of \""));
    QVERIFY2(summaries.filter(QStringLiteral("/opt/")).isEmpty(), qPrintable(summaries.join(QLatin1Char('\n'))));

    const QString raw = m_stick->filePath(QStringLiteral("vorlund/KVD410_99999/Raw_Echo_Data"));
    if (named) {
        nameDevice(enum_LogToDevice::USB);
        if (!stickInAtTheStart) {
            settleFileLogging(m_logging.get());
            QCOMPARE(m_logging->getEchosounderDataLogger()->heldRecords(), 5);
            QVERIFY(m_stick->putIn());
            QVERIFY(pollSeesAChange(m_storage.get()));
        }
        QTRY_VERIFY_WITH_TIMEOUT(device->isMainLoggingPossible() && device->isRawDataLoggingPossible(),
                                 BusyDeadlineMs);
        columns(5);
        QCOMPARE(rawBytes(raw), qint64(10 * 1032));
        QCOMPARE(m_logging->getEchosounderDataLogger()->heldRecords(), 0);
        QVERIFY(m_logging->getPdfFileLogger()->waitingFiles().isEmpty());
        for (const QString &path : pairPages(1))
            QCOMPARE(copiesInLogs(device->getLogsPath(), path).size(), 1);
    } else {
        QCOMPARE(m_logging->getPdfFileLogger()->waitingFiles(), pairPages(1));
        m_logging.reset();
        QVERIFY(capture.contains(QStringLiteral("5 raw data records, 5160 bytes, held for the logging device are "
                                                "dropped unwritten: the program ends")));
        for (const QString &path : pairPages(1))
            QVERIFY2(QFile::exists(path), qPrintable(path));
    }
    QVERIFY(!QFileInfo::exists(QStringLiteral("/opt/Logs")));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/opt/Raw_Echo_Data")));
}

// A stick swapped for another, or put back, between the two pages of a pair:
// the marks page is filed on the stick there now, beside its echogram when
// that is still there, else in the session in use; never given up. A stick
// turned read-only before the pass finds it keeps the marks page waiting for
// write access, when it goes beside its echogram.
void tst_esfilelogging_linux::aPairSplitByASwapIsFiledWhole_data()
{
    QTest::addColumn<bool>("otherStick");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("another stick put in") << true << false;
    QTest::newRow("the same stick put back") << false << false;
    QTest::newRow("the stick read-only, then writable") << false << true;
}

void tst_esfilelogging_linux::aPairSplitByASwapIsFiledWhole()
{
    QFETCH(bool, otherStick);
    QFETCH(bool, readOnly);
    ESLoggingDeviceController *device = m_logging->getLoggingDeviceController();
    QTRY_VERIFY_WITH_TIMEOUT(device->isMainLoggingPossible(), BusyDeadlineMs);
    QVERIFY(makePairPages(1, noisePdfPage(1)));
    const QStringList pair = pairPages(1);
    MessageCapture capture;
    m_logging->getPdfFileLogger()->logFile(pair.first());
    const QStringList echogram = copiesInLogs(device->getLogsPath(), pair.first());
    QCOMPARE(echogram.size(), 1);

    if (readOnly)
        QVERIFY2(m_stick->volume().setReadOnly(true), qPrintable(m_stick->why()));
    else
        QVERIFY(m_stick->pull() && pollSeesAChange(m_storage.get()));
    m_logging->getPdfFileLogger()->logFile(pair.last());
    QCOMPARE(m_logging->getPdfFileLogger()->waitingFiles(), QStringList{pair.last()});
    std::unique_ptr<RemovableStick> other;
    if (readOnly) {
        QVERIFY(TimerDriver::fire(device->getRecheckTimer()));
        settleFileLogging(m_logging.get());
        QVERIFY2(m_stick->volume().setReadOnly(false), qPrintable(m_stick->why()));
        QVERIFY(TimerDriver::fire(device->getLookAgainTimer()));
    } else if (otherStick) {
        other.reset(new RemovableStick(m_work->filePath(QStringLiteral("media/usb0"))));
        QVERIFY2(other->putIn(), qPrintable(other->why()));
        QVERIFY(pollSeesAChange(m_storage.get()));
    } else {
        QVERIFY(m_stick->putIn() && pollSeesAChange(m_storage.get()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(m_logging->getPdfFileLogger()->waitingFiles().isEmpty(), BusyDeadlineMs);

    const QString marks = otherStick ? filedIn(device->getCurrentLogFolderPath(), pair.last())
                                     : filedIn(echogram.first().section(QStringLiteral("/KVD_"), 0, 0), pair.last());
    QCOMPARE(copiesInLogs(device->getLogsPath(), pair.last()), QStringList{marks});
    QVERIFY(QFile::exists(marks));
    QVERIFY2(!QFile::exists(pair.last()), qPrintable(pair.last()));
    QVERIFY(!capture.contains(QStringLiteral("not kept")));
    QCOMPARE(capture.contains(QStringLiteral("The other page of its pair is no longer in the logs, ")), otherStick);
}

// The marks page is tried on another stick put in after the echogram's,
// which turns read-only before the copy and numbers its sessions above the
// unit's, and waits: the echogram's stick put back, the page goes beside its
// echogram, not into the session begun above the other stick's.
void tst_esfilelogging_linux::aPairStaysWholeAfterATryOnAnotherStick()
{
    ESLoggingDeviceController *device = m_logging->getLoggingDeviceController();
    QTRY_VERIFY_WITH_TIMEOUT(device->isMainLoggingPossible(), BusyDeadlineMs);
    QVERIFY(makePairPages(1, noisePdfPage(1)));
    const QStringList pair = pairPages(1);
    m_logging->getPdfFileLogger()->logFile(pair.first());
    const QStringList echogram = copiesInLogs(device->getLogsPath(), pair.first());
    QCOMPARE(echogram.size(), 1);

    QVERIFY(m_stick->pull() && pollSeesAChange(m_storage.get()));
    RemovableStick other(m_work->filePath(QStringLiteral("media/usb0")));
    QVERIFY2(other.isValid(), qPrintable(other.why()));
    QVERIFY(QDir().mkpath(other.filePath(QStringLiteral("vorlund/KVD410_99999/Logs/Log_n00050_utc2020_Jan_01-00_00_00"))));
    QVERIFY(other.putIn() && pollSeesAChange(m_storage.get()));
    QTRY_VERIFY_WITH_TIMEOUT(device->isMainLoggingPossible(), BusyDeadlineMs);
    QVERIFY2(other.volume().setReadOnly(true), qPrintable(other.why()));
    m_logging->getPdfFileLogger()->logFile(pair.last());
    QCOMPARE(m_logging->getPdfFileLogger()->waitingFiles(), QStringList{pair.last()});

    QVERIFY(other.pull() && pollSeesAChange(m_storage.get()));
    QVERIFY(m_stick->putIn() && pollSeesAChange(m_storage.get()));
    QTRY_VERIFY_WITH_TIMEOUT(m_logging->getPdfFileLogger()->waitingFiles().isEmpty(), BusyDeadlineMs);
    QCOMPARE(copiesInLogs(device->getLogsPath(), pair.last()),
             QStringList{filedIn(echogram.first().section(QStringLiteral("/KVD_"), 0, 0), pair.last())});
    QVERIFY2(!QFile::exists(pair.last()), qPrintable(pair.last()));
}

// The program ends at once between the two copies of a pair, its echogram's
// source removed or not yet, and starts with the same stick in or another
// one, its settings file naming the stick or the unit's own flash: the pages
// left are settled against the logs of the device the junction box names,
// once it has named it. Nothing is filed twice or lost, the marks page goes
// beside its echogram where that is on the stick, and nothing goes onto the
// flash.
void tst_esfilelogging_linux::aPairCutByARestartIsFinishedWhereTheBoxNames_data()
{
    QTest::addColumn<bool>("otherStick");
    QTest::addColumn<bool>("echogramSourceLeft");
    QTest::addColumn<enum_LogToDevice>("settingsFile");
    QTest::newRow("same stick, source left, settings of the flash")
        << false << true << enum_LogToDevice::Internal;
    QTest::newRow("same stick, source removed, settings of the stick")
        << false << false << enum_LogToDevice::USB;
    QTest::newRow("another stick, source left, settings of the flash")
        << true << true << enum_LogToDevice::Internal;
    QTest::newRow("another stick, source removed, settings of the stick")
        << true << false << enum_LogToDevice::USB;
}

void tst_esfilelogging_linux::aPairCutByARestartIsFinishedWhereTheBoxNames()
{
    QFETCH(bool, otherStick);
    QFETCH(bool, echogramSourceLeft);
    QFETCH(enum_LogToDevice, settingsFile);
    ESLoggingDeviceController *device = m_logging->getLoggingDeviceController();
    QTRY_VERIFY_WITH_TIMEOUT(device->isMainLoggingPossible(), BusyDeadlineMs);
    QVERIFY(makePairPages(1, noisePdfPage(1)));
    const QStringList pair = pairPages(1);
    m_logging->getPdfFileLogger()->logFile(pair.first());
    const QStringList echogram = copiesInLogs(device->getLogsPath(), pair.first());
    QCOMPARE(echogram.size(), 1);
    m_logging.reset();
    QFile::remove(pair.first());
    if (echogramSourceLeft)
        QVERIFY(QFile::copy(echogram.first(), pair.first()));

    RemovableStick other(m_work->filePath(QStringLiteral("media/usb0")));
    QVERIFY2(other.isValid(), qPrintable(other.why()));
    if (otherStick) {
        QVERIFY(m_stick->pull() && pollSeesAChange(m_storage.get()));
        QVERIFY(other.putIn() && pollSeesAChange(m_storage.get()));
    }
    m_setup->setLogToDevice(int(settingsFile));
    startFileLogging();
    device = m_logging->getLoggingDeviceController();
    PdfFileLogger *pages = m_logging->getPdfFileLogger();
    pages->settleLeftovers({QFileInfo(QStringLiteral("Tmp_Pdf_Echogram_Files/Ch1")).absoluteFilePath(),
                            QFileInfo(QStringLiteral("Tmp_Pdf_Marks_Files/Ch1")).absoluteFilePath()});
    for (const QString &path : pair) {
        if (QFile::exists(path))
            pages->logFile(path);
    }
    settleFileLogging(m_logging.get());
    QCOMPARE(pages->waitingFiles().size(), echogramSourceLeft ? 2 : 1);
    nameDevice(enum_LogToDevice::USB);
    QTRY_VERIFY_WITH_TIMEOUT(pages->waitingFiles().isEmpty(), BusyDeadlineMs);

    const QString logs = device->getLogsPath();
    const QStringList marks = copiesInLogs(logs, pair.last());
    QCOMPARE(marks.size(), 1);
    if (otherStick) {
        QCOMPARE(copiesInLogs(logs, pair.first()).size(), echogramSourceLeft ? 1 : 0);
        QCOMPARE(marks.first(), filedIn(device->getCurrentLogFolderPath(), pair.last()));
    } else {
        QCOMPARE(copiesInLogs(logs, pair.first()), echogram);
        QCOMPARE(marks.first(), filedIn(echogram.first().section(QStringLiteral("/KVD_"), 0, 0), pair.last()));
    }
    for (const QString &path : pair)
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/opt/Logs")));
}

// A stick put in that cannot take data is said off with the real reason, not
// as not present, and only once.
void tst_esfilelogging_linux::aStickThatTakesNoDataSaysWhy_data()
{
    QTest::addColumn<QString>("why");
    QTest::addColumn<QString>("line");
    QTest::newRow("12 MB free") << QStringLiteral("full")
                                << QStringLiteral("Main logging is off, the volume has no room for its budget: ");
    QTest::newRow("read-only") << QStringLiteral("read-only")
                               << QStringLiteral("Main logging is off, the logging device is read-only: ");
    QTest::newRow("a file where the unit's folder goes")
        << QStringLiteral("file") << QStringLiteral("Main logging is off, %1 on the logging device is a file, not a "
                                                    "folder: ");
}

void tst_esfilelogging_linux::aStickThatTakesNoDataSaysWhy()
{
    QFETCH(QString, why);
    QFETCH(QString, line);
    ESLoggingDeviceController *device = m_logging->getLoggingDeviceController();
    QTRY_VERIFY_WITH_TIMEOUT(device->isMainLoggingPossible(), BusyDeadlineMs);
    QVERIFY(m_stick->pull());
    QVERIFY(pollSeesAChange(m_storage.get()));
    settleFileLogging(m_logging.get());
    RemovableStick other(m_work->filePath(QStringLiteral("media/usb0")), 40 * 1024 * 1024);
    QVERIFY2(other.isValid(), qPrintable(other.why()));
    const QString unit = other.filePath(QStringLiteral("vorlund"));
    if (why == QLatin1String("full"))
        QVERIFY(other.volume().fill(12 * 1000 * 1000));
    else if (why == QLatin1String("file"))
        QVERIFY(QFile(unit).open(QIODevice::WriteOnly));
    QVERIFY2(other.putIn(), qPrintable(other.why()));
    if (why == QLatin1String("read-only"))
        QVERIFY2(other.volume().setReadOnly(true), qPrintable(other.why()));
    MessageCapture capture;
    QVERIFY(pollSeesAChange(m_storage.get()));
    settleFileLogging(m_logging.get());
    QVERIFY(TimerDriver::fire(device->getRecheckTimer()));
    settleFileLogging(m_logging.get());

    const QStringList out = logLines(capture);
    const QString expected = line.arg(m_work->filePath(QStringLiteral("media/usb0/vorlund")));
    QVERIFY2(out.size() == 2 && out.first().startsWith(expected)
                 && out.last().startsWith(QStringLiteral("Raw data logging is off, main logging is off: ")),
             qPrintable(out.join(QLatin1Char('\n'))));
    QVERIFY(capture.messages().filter(QStringLiteral("not present")).isEmpty());
    QVERIFY(!device->isMainLoggingPossible());
}

QTEST_MAIN(tst_esfilelogging_linux)
#include "tst_esfilelogging_linux.moc"
