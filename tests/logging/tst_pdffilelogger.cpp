#include "app/applicationclock.h"
#include "app/ratelimitedlog.h"
#include "devices/esstoragedevicecontroller.h"
#include "instrument/eshistorysetup.h"
#include "logging/esloggingdevicecontroller.h"
#include "logging/pdffilelogger.h"
#include "support/busydeadline.h"
#include "support/fakestoragevolume.h"
#include "support/limitedlogclock.h"
#include "support/loggingdevicesettle.h"
#include "support/lognametimes.h"
#include "support/machineclockafter.h"
#include "support/messagecapture.h"
#include "support/pagepairpaths.h"
#include "support/pdftools.h"
#include "support/smallvolume.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include <sys/mount.h>

static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

const QString EchogramCh1 =
    QStringLiteral("Tmp_Pdf_Echogram_Files/Ch1/KVD410_Echogram_n000001_utc2021_Mar_05-14_07_09.pdf");
const QString EchogramCh2 =
    QStringLiteral("Tmp_Pdf_Echogram_Files/Ch2/KVD410_Echogram_n000001_ch2_utc2021_Mar_05-14_07_09.pdf");
const QString Unknown = QStringLiteral("Tmp_Pdf_Files/KVD410_Page_n000001_utc2021_Mar_05-14_07_09.pdf");

QByteArray pagePdf(quint32 seed = 1)
{
    return noisePdfPage(seed);
}

// Made once the application exists.
const QByteArray &page()
{
    static const QByteArray bytes = pagePdf();
    return bytes;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool makeSource(const QString &path, const QByteArray &content = page())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The folders where the printable echogram leaves its pages to be filed.
QStringList pageFolders()
{
    return {QFileInfo(QStringLiteral("Tmp_Pdf_Echogram_Files/Ch1")).absoluteFilePath(),
            QFileInfo(QStringLiteral("Tmp_Pdf_Marks_Files/Ch1")).absoluteFilePath()};
}

const QString EarlierSession = QStringLiteral("/Log_n00001_utc2024_Jan_01-00_00_00");

// A folder shown read-only over itself in the test's own mount namespace, as
// long as this lives.
class ReadOnlyFolder
{
public:
    ReadOnlyFolder() = default;
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
    ~ReadOnlyFolder()
    {
        if (!m_path.isEmpty())
            ::umount2(m_path.constData(), MNT_DETACH);
    }

    bool make(const QString &folder)
    {
        const QByteArray path = QFile::encodeName(folder);
        if (!QDir().mkpath(folder) || ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0)
            return false;
        m_path = path;
        return ::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray m_path;
};

} // namespace

class tst_pdffilelogger : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filing_data();
    void filing();
    void sameNameTwiceKeepsSecondSource();
    void sessionFolderMadeAndNamedByItsFirstPage();
    void nothingFiledBeforeTheDeviceTellsOfRoom();
    void fullDeviceKeepsThePageUntilThereIsRoom_data();
    void fullDeviceKeepsThePageUntilThereIsRoom();
    void damagedPageIsNotFiled_data();
    void damagedPageIsNotFiled();
    void removalStillPendingWhenTheLoggerGoes();
    void filedPagesAreFoundPerChannel();
    void pagesFiledAsMadeAreTold_data();
    void pagesFiledAsMadeAreTold();
    void anEchogramFiledWaitsForItsMarksPage_data();
    void anEchogramFiledWaitsForItsMarksPage();
    void pagesWaitingKeepWithinTheirCap_data();
    void pagesWaitingKeepWithinTheirCap();
    void pagesWaitingLeaveTheirVolumeItsMargin_data();
    void pagesWaitingLeaveTheirVolumeItsMargin();
    void pagesWaitingCostOneFilingPerEvent_data();
    void pagesWaitingCostOneFilingPerEvent();
    void aLongFilingLetsTheEventLoopTurn();
    void stopModeGivesUpOnlyPagesPastTheCap_data();
    void stopModeGivesUpOnlyPagesPastTheCap();
    void pagesOfAPairWaitTogetherForRoom();
    void stopModeFilesWhatWaitedWithinTheBudget();
    void leftoverAlreadyInTheLogs_data();
    void leftoverAlreadyInTheLogs();
    void pairOfAnEarlierRunStaysInItsFolder_data();
    void pairOfAnEarlierRunStaysInItsFolder();
    void olderPairOfTheSameNumberIsAnotherPair();
    void secondPageNotGivenUpWhereItsPairsFolderTakesNoFiles_data();
    void secondPageNotGivenUpWhereItsPairsFolderTakesNoFiles();
    void pairFiledAcrossANewSessionStaysInItsFolder_data();
    void pairFiledAcrossANewSessionStaysInItsFolder();
    void pairFiledAcrossTheBoxTimeStaysTogether();
    void pagesLeftWaitingAreCounted_data();
    void pagesLeftWaitingAreCounted();

private:
    void build(qint64 totalFree);
    // Pairs 1 to count made and handed to the logger in their order.
    bool logPairs(int count, QStringList *made);
    // Ten pairs made while main logging is off, to be filed in slices as short as can be.
    bool tenPairsWaitForRoom(QStringList *made);

    // Each case files on a device of its own, a new source of the same
    // lines: each its lines in full.
    std::unique_ptr<LimitedLogClock> m_logClock;
    std::unique_ptr<TestWorkDir> m_work;
    std::unique_ptr<ESStorageDeviceController> m_storage;
    std::unique_ptr<ESHistorySetup> m_setup;
    std::unique_ptr<ESLoggingDeviceController> m_device;
    std::unique_ptr<PdfFileLogger> m_logger;
};

void tst_pdffilelogger::init()
{
    m_logClock.reset(new LimitedLogClock);
    m_work.reset(new TestWorkDir);
    m_storage.reset(new ESStorageDeviceController);
    m_storage->setDefaultDevicePath(m_work->filePath(QStringLiteral("device")));
    m_setup.reset(new ESHistorySetup(nullptr, QStringLiteral("HistorySetup")));
}

void tst_pdffilelogger::cleanup()
{
    m_logger.reset();
    m_device.reset();
    m_setup.reset();
    m_storage.reset();
    m_work.reset();
    m_logClock.reset();
}

void tst_pdffilelogger::build(qint64 totalFree)
{
    m_device.reset(new ESLoggingDeviceController(m_storage.get(), enum_LogToDevice::Internal, enum_LoggingMode::Loop));
    m_device->setVolumeProvider(FakeStorageVolume(totalFree).provider());
    m_logger.reset(new PdfFileLogger(m_device.get(), m_setup.get()));
    // The few pages of a case in one slice, also on a busy machine.
    m_logger->setFilingSliceMs(60000);
    settleLoggingDevice(m_device.get());
}

bool tst_pdffilelogger::logPairs(int count, QStringList *made)
{
    for (int n = 1; n <= count; ++n) {
        for (const QString &path : pairPages(n)) {
            if (!makeSource(path))
                return false;
            *made << path;
            m_logger->logFile(path);
        }
    }
    return true;
}

bool tst_pdffilelogger::tenPairsWaitForRoom(QStringList *made)
{
    m_setup->setEchogramPdfLogging(3);
    m_setup->setMarksPdfLogging(3);
    build(0);
    m_logger->setFilingSliceMs(0);
    return logPairs(10, made);
}

void tst_pdffilelogger::filing_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("echogramSwitch");
    QTest::addColumn<qint64>("totalFree");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("folderMade");
    QTest::addColumn<bool>("kept");

    QTest::newRow("channel 1 echogram, both channels")
        << EchogramCh1 << 3 << qint64(2000000000) << QStringLiteral("/KVD_Echogram_Files/Ch1")
        << QStringLiteral("***OK: File logged! Source path: ") << true << false;
    QTest::newRow("channel 1 echogram, channel 2 only")
        << EchogramCh1 << 2 << qint64(2000000000) << QString() << QStringLiteral("LOG FILE (from CU app): ") << false
        << false;
    QTest::newRow("channel 2 echogram, channel 1 only")
        << EchogramCh2 << 1 << qint64(2000000000) << QStringLiteral("/KVD_Echogram_Files")
        << QStringLiteral("***OK: File logged! Source path: ") << true << false;
    QTest::newRow("neither echogram nor marks")
        << Unknown << 3 << qint64(2000000000) << QString() << QStringLiteral("PdfFileLogger::logFile(): Unknown File!")
        << false << false;
    QTest::newRow("main logging impossible, kept for later")
        << EchogramCh1 << 3 << qint64(0) << QString()
        << QStringLiteral("File not logged, logging is not possible now; kept to be tried again: ") + EchogramCh1
        << false << true;
}

void tst_pdffilelogger::filing()
{
    QFETCH(QString, source);
    QFETCH(int, echogramSwitch);
    QFETCH(qint64, totalFree);
    QFETCH(QString, folder);
    QFETCH(QString, logged);
    QFETCH(bool, folderMade);
    QFETCH(bool, kept);

    m_setup->setEchogramPdfLogging(echogramSwitch);
    QVERIFY(makeSource(source));
    build(totalFree);
    MessageCapture capture;
    m_logger->logFile(source);

    if (kept) {
        QCoreApplication::processEvents();
        QVERIFY(fileBytes(source) == page());
        QCOMPARE(m_logger->waitingFiles(), QStringList{source});
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(source), BusyDeadlineMs);
        QVERIFY(m_logger->waitingFiles().isEmpty());
    }
    QVERIFY2(capture.contains(logged), qPrintable(capture.messages().join(QLatin1Char('\n'))));
    const QString logFolder = m_device->getCurrentLogFolderPath();
    const QString name = QFileInfo(source).fileName();
    QCOMPARE(QFileInfo::exists(logFolder + QStringLiteral("/KVD_Echogram_Files")), folderMade);
    if (folder.isEmpty()) {
        QVERIFY(!QFileInfo::exists(logFolder + QStringLiteral("/KVD_Echogram_Files/Ch1/") + name));
    } else {
        QVERIFY(fileBytes(logFolder + folder + QLatin1Char('/') + name) == page());
    }
}

void tst_pdffilelogger::sameNameTwiceKeepsSecondSource()
{
    m_setup->setEchogramPdfLogging(3);
    build(2000000000);
    const QByteArray second = pagePdf(2);
    QVERIFY(makeSource(EchogramCh1));
    m_logger->logFile(EchogramCh1);
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(EchogramCh1), BusyDeadlineMs);

    QVERIFY(makeSource(EchogramCh1, second));
    MessageCapture capture;
    m_logger->logFile(EchogramCh1);
    QCoreApplication::processEvents();

    QVERIFY(capture.contains(QStringLiteral("File not logged! Source path: ") + EchogramCh1));
    QVERIFY(fileBytes(EchogramCh1) == second);
    const QString filed = m_device->getCurrentLogFolderPath() + QStringLiteral("/KVD_Echogram_Files/Ch1/") +
                          QFileInfo(EchogramCh1).fileName();
    QVERIFY(fileBytes(filed) == page());
}

// A folder made at the start would keep the unit's own clock in its name for
// good once the junction box's time came.
void tst_pdffilelogger::sessionFolderMadeAndNamedByItsFirstPage()
{
    MachineClockAfter machineClock;
    m_setup->setEchogramPdfLogging(3);
    m_setup->setMarksPdfLogging(3);
    build(2000000000);
    QVERIFY(m_device->isMainLoggingPossible());
    const QString logs = m_device->getLogsPath();
    QCOMPARE(QDir(logs).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());

    ApplicationClock::setUtc(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 12), Qt::UTC), true);
    ApplicationClock::setUtcValid(true);
    QStringList pair;
    QVERIFY(logPairs(1, &pair));
    const QStringList sessions = QDir(logs).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(sessions.size(), 1);
    QVERIFY2(sessions.first().startsWith(QStringLiteral("Log_n00001_utc2027_Jan_01-00_00_")),
             qPrintable(sessions.first()));
    QCOMPARE(m_device->getCurrentLogFolderPath(), logs + QLatin1Char('/') + sessions.first());
    for (const QString &path : pair)
        QVERIFY(fileBytes(filedIn(m_device->getCurrentLogFolderPath(), path)) == page());
}

// A start in Stop mode with the logs at their budget: a page left from an
// earlier run, handed over before the device has first reported, waits for
// that report and is not filed into logs that have no room for it.
void tst_pdffilelogger::nothingFiledBeforeTheDeviceTellsOfRoom()
{
    m_setup->setEchogramPdfLogging(3);
    const QString logs = m_storage->getDevicePath(enum_LogToDevice::Internal) + QStringLiteral("/Logs");
    QVERIFY(makeSparseFile(logs + QStringLiteral("/Log_n00001_utc2024_Jan_01-00_00_00/a.pdf"), 45000000));
    QVERIFY(makeSource(EchogramCh1));
    m_device.reset(new ESLoggingDeviceController(m_storage.get(), enum_LogToDevice::Internal, enum_LoggingMode::Stop));
    m_device->setVolumeProvider(FakeStorageVolume(2000000000).provider());
    m_logger.reset(new PdfFileLogger(m_device.get(), m_setup.get()));

    m_logger->logFile(EchogramCh1);
    settleLoggingDevice(m_device.get());

    QVERIFY(!m_device->isMainLoggingPossible());
    QCOMPARE(m_logger->waitingFiles(), QStringList{EchogramCh1});
    QVERIFY(fileBytes(EchogramCh1) == page());
    QVERIFY(!QFileInfo::exists(m_device->getCurrentLogFolderPath() + QStringLiteral("/KVD_Echogram_Files/Ch1/")
                               + QFileInfo(EchogramCh1).fileName()));
}

void tst_pdffilelogger::fullDeviceKeepsThePageUntilThereIsRoom_data()
{
    QTest::addColumn<qint64>("leaveFree");
    QTest::addColumn<bool>("byNextFiling");

    QTest::newRow("full, filed with the next page") << qint64(0) << true;
    QTest::newRow("room for part of the page, filed with the next page") << qint64(32 * 1024) << true;
    QTest::newRow("full, filed when the device reports") << qint64(0) << false;
}

void tst_pdffilelogger::fullDeviceKeepsThePageUntilThereIsRoom()
{
    QFETCH(qint64, leaveFree);
    QFETCH(bool, byNextFiling);

    // Room, once there is, beyond what the logs keep free.
    SmallVolume volume(DiskSpaceChecker::FreeSpaceMargin + 2 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    QVERIFY(page().size() > 2 * leaveFree + 4096);
    m_storage->setDefaultDevicePath(volume.path());
    m_setup->setEchogramPdfLogging(3);
    // The budget says there is room; the device itself has none. The
    // session's folder was made by an earlier page.
    build(2000000000);
    const QString folder = m_device->useCurrentLogFolder() + QStringLiteral("/KVD_Echogram_Files/Ch1");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(makeSource(EchogramCh1));
    QVERIFY(volume.fill(leaveFree));

    MessageCapture capture;
    m_logger->logFile(EchogramCh1);
    QCoreApplication::processEvents();

    const QString filed = folder + QLatin1Char('/') + QFileInfo(EchogramCh1).fileName();
    QVERIFY2(capture.contains(QStringLiteral("File not logged! Source path: ") + EchogramCh1 +
                              QStringLiteral("    Destination path: ") + filed +
                              QStringLiteral(": No space left on device")),
             qPrintable(capture.messages().join(QLatin1Char('\n'))));
    QVERIFY(!capture.contains(QStringLiteral("***OK: File logged!")));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(fileBytes(EchogramCh1) == page());
    QCOMPARE(m_logger->waitingFiles(), QStringList{EchogramCh1});

    volume.release();
    const QString next = QStringLiteral("Tmp_Pdf_Echogram_Files/Ch1/KVD410_Echogram_n000002_utc2021_Mar_05-14_10_09.pdf");
    // Made once: a PDF carries the second it was written in.
    const QByteArray nextPage = pagePdf(2);
    if (byNextFiling) {
        QVERIFY(makeSource(next, nextPage));
        m_logger->logFile(next);
    } else {
        QVERIFY(TimerDriver::fire(m_device->getRecheckTimer()));
        settleLoggingDevice(m_device.get());
    }

    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(EchogramCh1), BusyDeadlineMs);
    QVERIFY(fileBytes(filed) == page());
    const QString info = toolOutput(QStringLiteral("pdfinfo"), {filed});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +1\\n"))), qPrintable(info));
    QVERIFY(m_logger->waitingFiles().isEmpty());
    if (byNextFiling)
        QVERIFY(fileBytes(folder + QStringLiteral("/") + QFileInfo(next).fileName()) == nextPage);
}

void tst_pdffilelogger::damagedPageIsNotFiled_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("why");

    QTest::newRow("empty") << QByteArray() << QStringLiteral("the file is empty");
    QTest::newRow("cut short") << page().left(page().size() / 2) << QStringLiteral("the file ends before its trailer");
    QTest::newRow("a block lost in the middle") << page().left(4096) + page().mid(8192)
                                                << QStringLiteral("the cross-reference table is not where");
    QTest::newRow("no PDF") << QByteArray("Type_LocalSetup\n") << QStringLiteral("the file does not begin as a PDF");
}

void tst_pdffilelogger::damagedPageIsNotFiled()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, why);

    m_setup->setEchogramPdfLogging(3);
    build(2000000000);
    QVERIFY(makeSource(EchogramCh1, content));
    MessageCapture capture;
    m_logger->logFile(EchogramCh1);
    QCoreApplication::processEvents();

    QVERIFY2(capture.contains(QStringLiteral("File not logged, the PDF was not written whole and is removed: ") +
                              EchogramCh1 + QStringLiteral(": ") + why),
             qPrintable(capture.messages().join(QLatin1Char('\n'))));
    QVERIFY(!capture.contains(QStringLiteral("***OK: File logged!")));
    QVERIFY(!QFile::exists(EchogramCh1));
    QVERIFY(!QFileInfo::exists(m_device->getCurrentLogFolderPath() + QStringLiteral("/KVD_Echogram_Files/Ch1/") +
                               QFileInfo(EchogramCh1).fileName()));
    QVERIFY(m_logger->waitingFiles().isEmpty());
}

void tst_pdffilelogger::removalStillPendingWhenTheLoggerGoes()
{
    // At shutdown the last file arrives after the event loop has ended.
    m_setup->setEchogramPdfLogging(3);
    build(2000000000);
    QVERIFY(makeSource(EchogramCh1));
    MessageCapture capture;
    m_logger->logFile(EchogramCh1);
    QVERIFY(QFile::exists(EchogramCh1));
    const QString filed = m_device->getCurrentLogFolderPath() + QStringLiteral("/KVD_Echogram_Files/Ch1/") +
                          QFileInfo(EchogramCh1).fileName();

    m_logger.reset();
    QVERIFY(!QFile::exists(EchogramCh1));
    QVERIFY(QFile::exists(filed));
    QCOMPARE(capture.count(QStringLiteral("Deleted after processFile: ") + EchogramCh1), 1);
}

// The page numbering of a later start goes on above the pages found there.
void tst_pdffilelogger::filedPagesAreFoundPerChannel()
{
    const QString marksCh1 =
        QStringLiteral("Tmp_Pdf_Marks_Files/Ch1/KVD410_Marks_n000001_utc2021_Mar_05-14_07_09.pdf");
    m_setup->setEchogramPdfLogging(3);
    m_setup->setMarksPdfLogging(3);
    build(2000000000);
    for (const QString &source : {EchogramCh1, EchogramCh2, marksCh1}) {
        QVERIFY(makeSource(source));
        m_logger->logFile(source);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(marksCh1), BusyDeadlineMs);

    const auto pagesFound = [this](int channel) {
        QStringList pages;
        for (const QString &folder : m_logger->filedPageFolders(channel)) {
            pages.append(QDir(folder).entryList(QDir::Files));
        }
        pages.sort();
        return pages;
    };
    QCOMPARE(pagesFound(0), QStringList({QFileInfo(EchogramCh1).fileName(), QFileInfo(marksCh1).fileName()}));
    QCOMPARE(pagesFound(1), QStringList({QFileInfo(EchogramCh2).fileName()}));
}

// Main logging's rate is that of the pages filed as they are made: one that
// waited for room, or one left from an earlier run, is filed as well but told
// apart; one not to be filed is not told at all.
void tst_pdffilelogger::pagesFiledAsMadeAreTold_data()
{
    QTest::addColumn<int>("echogramSwitch");
    QTest::addColumn<int>("secondsOld");
    QTest::addColumn<bool>("waits");
    QTest::addColumn<QList<bool>>("told");

    QTest::newRow("handed over as made") << 3 << 0 << false << QList<bool>{true};
    QTest::newRow("left from an earlier run") << 3 << 7200 << false << QList<bool>{false};
    QTest::newRow("waited for room") << 3 << 0 << true << QList<bool>{false};
    QTest::newRow("not to be filed") << 2 << 0 << false << QList<bool>{};
}

void tst_pdffilelogger::pagesFiledAsMadeAreTold()
{
    QFETCH(int, echogramSwitch);
    QFETCH(int, secondsOld);
    QFETCH(bool, waits);
    QFETCH(QList<bool>, told);

    m_setup->setEchogramPdfLogging(echogramSwitch);
    QVERIFY(makeSource(EchogramCh1));
    QFile source(EchogramCh1);
    QVERIFY(source.open(QIODevice::ReadWrite));
    QVERIFY(source.setFileTime(QDateTime::currentDateTime().addSecs(-secondsOld), QFileDevice::FileModificationTime));
    source.close();
    build(waits ? 0 : 2000000000);
    QSignalSpy spy(m_logger.get(), &PdfFileLogger::pageFiled);
    m_logger->logFile(EchogramCh1);
    if (waits) {
        QCOMPARE(spy.count(), 0);
        // Passes still queued run first: one would otherwise stand in for the recheck and miss the new volume.
        settleLoggingDevice(m_device.get());
        m_device->setVolumeProvider(FakeStorageVolume(2000000000).provider());
        QVERIFY(TimerDriver::fire(m_device->getRecheckTimer()));
        settleLoggingDevice(m_device.get());
    }

    QCOMPARE(spy.count(), told.size());
    for (int i = 0; i < told.size(); ++i) {
        const QString filed = spy.at(i).at(0).toString();
        QCOMPARE(filed, m_device->getCurrentLogFolderPath() + QStringLiteral("/KVD_Echogram_Files/Ch1/")
                            + QFileInfo(EchogramCh1).fileName());
        QVERIFY(fileBytes(filed) == page());
        QCOMPARE(spy.at(i).at(1).toLongLong(), qint64(page().size()));
        QCOMPARE(spy.at(i).at(2).toBool(), told.at(i));
    }
}

// An echogram filed stays in the logs until its marks page, which follows it,
// has been filed or not: the checker may not give it up meanwhile, and the
// pair would be split. After that, the pair is finished however new.
void tst_pdffilelogger::anEchogramFiledWaitsForItsMarksPage_data()
{
    QTest::addColumn<int>("marksSwitch");
    // The page that follows the echogram: its marks page, or the next pair's echogram.
    QTest::addColumn<bool>("marksFollow");

    QTest::newRow("marks page filed") << 3 << true;
    QTest::newRow("marks page not logged") << 0 << true;
    QTest::newRow("no marks page, the next pair comes") << 3 << false;
}

void tst_pdffilelogger::anEchogramFiledWaitsForItsMarksPage()
{
    QFETCH(int, marksSwitch);
    QFETCH(bool, marksFollow);

    m_setup->setEchogramPdfLogging(3);
    m_setup->setMarksPdfLogging(marksSwitch);
    build(2000000000);
    const LogFileStates *states = m_device->fileStates();
    const QStringList pair = pairPages(1);
    QVERIFY(makeSource(pair.first()));
    m_logger->logFile(pair.first());
    const QString echogram = filedIn(m_device->getCurrentLogFolderPath(), pair.first());
    QVERIFY(QFile::exists(echogram));
    settleLoggingDevice(m_device.get());
    QCOMPARE(states->logFileState(QFileInfo(echogram)), LogFileStates::State::Protected);

    const QString next = marksFollow ? pair.last() : pairPages(2).first();
    QVERIFY(makeSource(next));
    m_logger->logFile(next);
    settleLoggingDevice(m_device.get());
    QCOMPARE(states->logFileState(QFileInfo(echogram)), LogFileStates::State::Finished);
    if (marksSwitch != 0) {
        const QString filed = filedIn(m_device->getCurrentLogFolderPath(), next);
        QCOMPARE(states->logFileState(QFileInfo(filed)),
                 marksFollow ? LogFileStates::State::Finished : LogFileStates::State::Protected);
    }
}

// Main logging off for days, as in Stop mode at its budget: the pages
// waiting to be filed keep within their cap. Loop mode keeps the newest,
// Stop mode the earliest and no page after the first it refused; what is
// kept is filed once there is room.
void tst_pdffilelogger::pagesWaitingKeepWithinTheirCap_data()
{
    QTest::addColumn<bool>("loop");
    QTest::addColumn<QList<int>>("kept");

    // Made in pairs, echogram first: the indexes of those kept. A pair's
    // marks page never waits without its echogram.
    QTest::newRow("Loop: the newest pairs") << true << QList<int>{6, 7, 8, 9};
    QTest::newRow("Stop: the earliest") << false << QList<int>{0, 1, 2, 3};
}

void tst_pdffilelogger::pagesWaitingKeepWithinTheirCap()
{
    QFETCH(bool, loop);
    QFETCH(QList<int>, kept);

    m_setup->setEchogramPdfLogging(3);
    m_setup->setMarksPdfLogging(3);
    build(0);
    if (!loop)
        m_device->setLoggingMode(enum_LoggingMode::Stop);
    // Two pairs of pages and some.
    m_logger->setMaxWaitingBytes(2 * page().size() + 40000);
    QBuffer marksPage;
    marksPage.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&marksPage);
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("Mark 1"));
    }
    const QByteArray marks = marksPage.data();
    QVERIFY(marks.size() < 20000);
    QStringList made;
    MessageCapture capture;
    for (int n = 1; n <= 5; ++n) {
        // The third pair's marks page would still fit, without its echogram.
        made << pairPages(n);
        QVERIFY(makeSource(made.at(made.size() - 2), page()));
        QVERIFY(makeSource(made.last(), marks));
        m_logger->logFile(made.at(made.size() - 2));
        m_logger->logFile(made.last());
    }
    QCoreApplication::processEvents();

    QStringList waiting;
    for (int index : kept)
        waiting << made.at(index);
    QCOMPARE(m_logger->waitingFiles(), waiting);
    for (const QString &path : made)
        QCOMPARE(QFile::exists(path), waiting.contains(path));
    QCOMPARE(capture.count(QStringLiteral("File not logged and not kept, the pages waiting to be filed take their ")
                           + QString::number(2 * page().size() + 40000) + QStringLiteral(" bytes, ")),
             1);

    // Passes still queued run first: one would otherwise stand in for the recheck and miss the new volume.
    settleLoggingDevice(m_device.get());
    m_device->setVolumeProvider(FakeStorageVolume(2000000000).provider());
    QVERIFY(TimerDriver::fire(m_device->getRecheckTimer()));
    settleLoggingDevice(m_device.get());
    QVERIFY(m_logger->waitingFiles().isEmpty());
    QStringList filed = QDir(m_device->getCurrentLogFolderPath() + QStringLiteral("/KVD_Echogram_Files/Ch1"))
                            .entryList(QDir::Files);
    filed += QDir(m_device->getCurrentLogFolderPath() + QStringLiteral("/KVD_Marks_Files/Ch1")).entryList(QDir::Files);
    QStringList names;
    for (const QString &path : waiting)
        names << QFileInfo(path).fileName();
    filed.sort();
    names.sort();
    QCOMPARE(filed, names);
}

// A long Stop at the budget, with the pages waiting on the volume that holds
// the settings too: they never take it under the room the logs keep free.
// Loop mode gives up the earliest pairs, Stop mode the later ones.
void tst_pdffilelogger::pagesWaitingLeaveTheirVolumeItsMargin_data()
{
    QTest::addColumn<bool>("loop");
    QTest::addColumn<QList<int>>("keptPairs");

    QTest::newRow("Loop: the newest pairs") << true << QList<int>{4, 5};
    QTest::newRow("Stop: the earliest pairs") << false << QList<int>{1, 2};
}

void tst_pdffilelogger::pagesWaitingLeaveTheirVolumeItsMargin()
{
    QFETCH(bool, loop);
    QFETCH(QList<int>, keptPairs);

    SmallVolume volume(DiskSpaceChecker::FreeSpaceMargin + 4 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    m_setup->setEchogramPdfLogging(3);
    m_setup->setMarksPdfLogging(3);
    build(0);
    if (!loop)
        m_device->setLoggingMode(enum_LoggingMode::Stop);
    const QByteArray marks = pagePdf(3);
    const qint64 pairBytes = page().size() + marks.size();
    // Room above the margin for two pairs and half a page.
    QVERIFY(volume.fill(DiskSpaceChecker::FreeSpaceMargin + 2 * pairBytes + page().size() / 2));
    MessageCapture capture;
    QList<QStringList> pairs;
    for (int n = 1; n <= 5; ++n) {
        pairs.append({volume.filePath(pairPages(n).first()), volume.filePath(pairPages(n).last())});
        for (int kind = 0; kind < 2; ++kind) {
            QVERIFY(makeSource(pairs.last().at(kind), kind == 0 ? page() : marks));
            m_logger->logFile(pairs.last().at(kind));
            QVERIFY2(volume.freeBytes() >= DiskSpaceChecker::FreeSpaceMargin,
                     qPrintable(QString::number(volume.freeBytes())));
        }
    }

    QStringList waiting;
    for (int pair = 1; pair <= pairs.size(); ++pair) {
        if (keptPairs.contains(pair))
            waiting += pairs.at(pair - 1);
        for (const QString &path : pairs.at(pair - 1))
            QCOMPARE(QFile::exists(path), keptPairs.contains(pair));
    }
    QCOMPARE(m_logger->waitingFiles(), waiting);
    QVERIFY2(capture.contains(QStringLiteral("all their volume has beyond the 30000000 bytes kept free, ")),
             qPrintable(capture.messages().join(QLatin1Char('\n'))));
}

// Many pages waiting: a new page tries none of them while the logs have no
// room or since the device last refused one; a report with room files them
// all in one go, in their pairs' order, with a few lines, and has their room
// looked at at once.
void tst_pdffilelogger::pagesWaitingCostOneFilingPerEvent_data()
{
    QTest::addColumn<bool>("deviceRefuses");
    // Pages handed to the filing while they wait, of 60.
    QTest::addColumn<int>("tried");

    QTest::newRow("main logging off: each page once") << false << 60;
    QTest::newRow("the device full: the first page only") << true << 1;
}

void tst_pdffilelogger::pagesWaitingCostOneFilingPerEvent()
{
    QFETCH(bool, deviceRefuses);
    QFETCH(int, tried);

    SmallVolume volume(DiskSpaceChecker::FreeSpaceMargin + 32 * 1024 * 1024);
    if (deviceRefuses) {
        if (!volume.isValid())
            QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
        m_storage->setDefaultDevicePath(volume.path());
    }
    m_setup->setEchogramPdfLogging(3);
    m_setup->setMarksPdfLogging(3);
    build(deviceRefuses ? 2000000000 : 0);
    if (deviceRefuses) {
        QVERIFY(QDir().mkpath(m_device->useCurrentLogFolder() + QStringLiteral("/KVD_Echogram_Files/Ch1")));
        QVERIFY(volume.fill());
    }
    MessageCapture capture;
    // Every page handed to the filing says so; a waiting one's lines are counted by the log limiter.
    const auto handedToFiling = [&capture] {
        const QString processed = QStringLiteral("***Memory/Logging CU: processFile (copy to Logs)");
        int count = capture.count(processed);
        for (const QString &folder : {QStringLiteral("Tmp_Pdf_Echogram_Files/Ch1"), QStringLiteral("Tmp_Pdf_Marks_Files/Ch1")})
            count += RateLimitedLog::instance()->pendingCount(processed, folder);
        return count;
    };
    QStringList made;
    QVERIFY(logPairs(30, &made));
    QCoreApplication::processEvents();
    QCOMPARE(m_logger->waitingFiles(), made);
    QCOMPARE(handedToFiling(), tried);

    // Passes still queued run first: one would otherwise stand in for the recheck and miss the new volume.
    settleLoggingDevice(m_device.get());
    QSignalSpy reports(m_device.get(), &ESLoggingDeviceController::deviceInfoChanged);
    QSignalSpy filed(m_logger.get(), &PdfFileLogger::pageFiled);
    const int linesBefore = capture.messages().size();
    if (deviceRefuses)
        volume.release();
    else
        m_device->setVolumeProvider(FakeStorageVolume(2000000000).provider());
    QVERIFY(TimerDriver::fire(m_device->getRecheckTimer()));
    settleLoggingDevice(m_device.get());

    QVERIFY(m_logger->waitingFiles().isEmpty());
    QCOMPARE(filed.count(), made.size());
    for (int i = 0; i < made.size(); ++i) {
        QVERIFY2(filed.at(i).at(0).toString().endsWith(QFileInfo(made.at(i)).fileName()), qPrintable(made.at(i)));
        QVERIFY(!filed.at(i).at(2).toBool());
        QVERIFY(!QFile::exists(made.at(i)));
    }
    QCOMPARE(handedToFiling(), tried + made.size());
    // The passes' own lines and a summed-up few: one line a page would be 60 more.
    const QStringList lines = capture.messages().mid(linesBefore);
    QVERIFY2(lines.size() < 60, qPrintable(lines.join(QLatin1Char('\n'))));
    // The pass that found room, and the one that looked at what the pages took.
    QCOMPARE(reports.count(), 2);
}

// Thousands of small pages that waited take longer to file than the thread's
// watchdog waits: the filing goes in slices, between which the event loop
// turns. It is still one filing, in the pages' order, with one look at their
// room at its end; a page made meanwhile goes behind those waiting.
void tst_pdffilelogger::aLongFilingLetsTheEventLoopTurn()
{
    QStringList made;
    QVERIFY(tenPairsWaitForRoom(&made));
    QCOMPARE(m_logger->waitingFiles(), made);

    const QString meanwhile =
        QStringLiteral("Tmp_Pdf_Echogram_Files/Ch1/KVD410_Echogram_n000011_utc2021_Mar_05-14_10_09.pdf");
    QVERIFY(makeSource(meanwhile));
    QStringList waitingBetweenSlices;
    QSignalSpy filed(m_logger.get(), &PdfFileLogger::pageFiled);
    connect(m_logger.get(), &PdfFileLogger::pageFiled, this, [&] {
        if (filed.count() != 1)
            return;
        QMetaObject::invokeMethod(
            this,
            [&] {
                waitingBetweenSlices = m_logger->waitingFiles();
                m_logger->logFile(meanwhile);
            },
            Qt::QueuedConnection);
    });
    // Passes still queued run first: one would otherwise stand in for the recheck and miss the new volume.
    settleLoggingDevice(m_device.get());
    QSignalSpy filings(m_logger.get(), &PdfFileLogger::waitingPagesFiled);
    QSignalSpy reports(m_device.get(), &ESLoggingDeviceController::deviceInfoChanged);
    m_device->setVolumeProvider(FakeStorageVolume(2000000000).provider());
    QVERIFY(TimerDriver::fire(m_device->getRecheckTimer()));
    QTRY_VERIFY_WITH_TIMEOUT(m_logger->waitingFiles().isEmpty() && filings.count() > 0, BusyDeadlineMs);
    settleLoggingDevice(m_device.get());

    // A slice never ends between the two pages of a pair.
    QCOMPARE(waitingBetweenSlices, made.mid(2));
    QCOMPARE(filed.count(), made.size() + 1);
    for (int i = 0; i < filed.count(); ++i) {
        const QString page = i < made.size() ? made.at(i) : meanwhile;
        QVERIFY2(filed.at(i).at(0).toString().endsWith(QFileInfo(page).fileName()), qPrintable(page));
        QVERIFY(!QFile::exists(page));
    }
    QCOMPARE(filings.count(), 1);
    // The pass that found room, and the one that looked at what the pages took.
    QCOMPARE(reports.count(), 2);
}

// Stop mode gave up a pair past the cap: pages that come later are given
// up too while earlier ones wait, yet not once none waits any more, nor while
// those waiting are being filed.
void tst_pdffilelogger::stopModeGivesUpOnlyPagesPastTheCap_data()
{
    QTest::addColumn<bool>("filingUnderWay");

    QTest::newRow("nothing waits any more") << false;
    QTest::newRow("those waiting are being filed") << true;
}

void tst_pdffilelogger::stopModeGivesUpOnlyPagesPastTheCap()
{
    QFETCH(bool, filingUnderWay);

    m_setup->setEchogramPdfLogging(3);
    m_setup->setMarksPdfLogging(3);
    build(0);
    m_device->setLoggingMode(enum_LoggingMode::Stop);
    FakeStorageVolume pagesVolume(2000000000);
    m_logger->setVolumeProvider(pagesVolume.provider());
    m_logger->setFilingSliceMs(0);
    const auto pair = pairPages;
    const auto make = [this](const QStringList &pages) {
        for (const QString &path : pages) {
            if (!makeSource(path))
                return false;
            m_logger->logFile(path);
        }
        return true;
    };
    QStringList kept;
    if (filingUnderWay) {
        // Room for three pairs.
        m_logger->setMaxWaitingBytes(6 * page().size() + 40000);
        kept = pair(1) + pair(2) + pair(3);
        QVERIFY(make(kept));
    } else {
        // The volume of the pages at the room it keeps free.
        pagesVolume.setBytesAvailable(DiskSpaceChecker::FreeSpaceMargin - 1);
    }
    QVERIFY(make(pair(4)));
    for (const QString &path : pair(4))
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    QCOMPARE(m_logger->waitingFiles(), kept);

    if (!filingUnderWay) {
        pagesVolume.setBytesAvailable(2000000000);
        QVERIFY(make(pair(5)));
        QCOMPARE(m_logger->waitingFiles(), pair(5));
        return;
    }
    bool handed = false;
    connect(m_logger.get(), &PdfFileLogger::pageFiled, this, [&] {
        if (!handed) {
            handed = true;
            QMetaObject::invokeMethod(this, [&] { QVERIFY(make(pair(5))); }, Qt::QueuedConnection);
        }
    });
    // Passes still queued run first: one would otherwise stand in for the recheck and miss the new volume.
    settleLoggingDevice(m_device.get());
    m_device->setVolumeProvider(FakeStorageVolume(2000000000).provider());
    QVERIFY(TimerDriver::fire(m_device->getRecheckTimer()));
    QTRY_VERIFY_WITH_TIMEOUT(handed && m_logger->waitingFiles().isEmpty(), BusyDeadlineMs);
    settleLoggingDevice(m_device.get());
    for (const QString &path : kept + pair(5)) {
        const QString kind = path.contains(QLatin1String("Echogram")) ? QStringLiteral("/KVD_Echogram_Files/Ch1/")
                                                                       : QStringLiteral("/KVD_Marks_Files/Ch1/");
        QVERIFY2(fileBytes(m_device->getCurrentLogFolderPath() + kind + QFileInfo(path).fileName()) == page(),
                 qPrintable(path));
    }
}

// The logs on a volume of their own that has room above its margin for an
// echogram, not for its marks page too: the pair waits whole, and Loop mode
// gives it up whole, instead of an echogram filed whose marks page is lost.
void tst_pdffilelogger::pagesOfAPairWaitTogetherForRoom()
{
    m_setup->setEchogramPdfLogging(3);
    m_setup->setMarksPdfLogging(3);
    build(0);
    const QByteArray marks = pagePdf(3);
    const QString device = m_storage->getDevicePath(enum_LogToDevice::Internal);
    qint64 logsFree = DiskSpaceChecker::FreeSpaceMargin + 2 * page().size() + marks.size() + marks.size() / 2;
    m_logger->setVolumeProvider([&device, &logsFree](const QString &path) {
        StorageVolume volume;
        volume.valid = volume.ready = true;
        const bool logs = QFileInfo(path).absoluteFilePath().startsWith(device);
        volume.id = logs ? QStringLiteral("logs") : QStringLiteral("pages");
        volume.bytesAvailable = logs ? logsFree : 2000000000;
        return volume;
    });
    QList<QStringList> pairs;
    for (int n = 1; n <= 2; ++n) {
        pairs.append(pairPages(n));
        QVERIFY(makeSource(pairs.last().first()));
        QVERIFY(makeSource(pairs.last().last(), marks));
        for (const QString &path : pairs.last())
            m_logger->logFile(path);
    }
    QSignalSpy filed(m_logger.get(), &PdfFileLogger::pageFiled);
    connect(m_logger.get(), &PdfFileLogger::pageFiled, this,
            [&logsFree](const QString &, qint64 bytes) { logsFree -= bytes; });
    // Passes still queued run first: one would otherwise stand in for the recheck and miss the new volume.
    settleLoggingDevice(m_device.get());
    m_device->setVolumeProvider(FakeStorageVolume(2000000000).provider());
    QVERIFY(TimerDriver::fire(m_device->getRecheckTimer()));
    settleLoggingDevice(m_device.get());

    QCOMPARE(filed.count(), 2);
    QCOMPARE(m_logger->waitingFiles(), pairs.at(1));
    QVERIFY(!QFileInfo::exists(m_device->getCurrentLogFolderPath() + QStringLiteral("/KVD_Echogram_Files/Ch1/")
                               + QFileInfo(pairs.at(1).first()).fileName()));

    // Past the cap: the earliest pair goes whole.
    m_logger->setMaxWaitingBytes(2 * page().size() + 2 * marks.size() - 1);
    pairs.append(pairs.at(1));
    for (QString &path : pairs.last())
        path.replace(QStringLiteral("_n000002_"), QStringLiteral("_n000003_"));
    QVERIFY(makeSource(pairs.last().first()));
    QVERIFY(makeSource(pairs.last().last(), marks));
    for (const QString &path : pairs.last())
        m_logger->logFile(path);
    QCOMPARE(m_logger->waitingFiles(), pairs.at(2));
    for (const QString &path : pairs.at(1))
        QVERIFY2(!QFile::exists(path), qPrintable(path));
}

// Stop mode with room coming back in the logs' budget for two pairs and a
// half: the earliest two pairs that waited are filed, the rest wait, and the
// logs stay within their budget, so logging goes on.
void tst_pdffilelogger::stopModeFilesWhatWaitedWithinTheBudget()
{
    m_setup->setEchogramPdfLogging(3);
    m_setup->setMarksPdfLogging(3);
    const qint64 room = 5 * page().size();
    const QString logs = m_storage->getDevicePath(enum_LogToDevice::Internal) + QStringLiteral("/Logs");
    const QString older = logs + QStringLiteral("/Log_n00001_utc2024_Jan_01-00_00_00/a.pdf");
    QVERIFY(makeSparseFile(older, 40000000 - room));
    QFile file(older);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    file.close();
    m_device.reset(new ESLoggingDeviceController(m_storage.get(), enum_LogToDevice::Internal, enum_LoggingMode::Stop));
    FakeStorageVolume volume(0);
    m_device->setVolumeProvider(volume.provider());
    m_logger.reset(new PdfFileLogger(m_device.get(), m_setup.get()));
    m_logger->setFilingSliceMs(60000);
    settleLoggingDevice(m_device.get());
    QVERIFY(!m_device->isMainLoggingPossible());
    QStringList made;
    QVERIFY(logPairs(5, &made));
    QCOMPARE(m_logger->waitingFiles(), made);

    QSignalSpy filed(m_logger.get(), &PdfFileLogger::pageFiled);
    volume.setBytesAvailable(2000000000);
    QVERIFY(TimerDriver::fire(m_device->getRecheckTimer()));
    settleLoggingDevice(m_device.get());

    QCOMPARE(filed.count(), 4);
    QCOMPARE(m_logger->waitingFiles(), made.mid(4));
    QVERIFY(m_device->isMainLoggingPossible());
    QVERIFY(m_device->isRawDataLoggingPossible());
}

// A page copied into the logs before the program stopped, but not yet removed
// where it waited, is the same page: at the next start it is not filed again,
// wherever its copy lies. A copy cut short is none: it goes, and the page is
// filed whole.
void tst_pdffilelogger::leftoverAlreadyInTheLogs_data()
{
    QTest::addColumn<bool>("inFolderInUse");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<bool>("filedAgain");

    QTest::newRow("filed whole by the earlier run") << false << QStringLiteral("whole") << false;
    QTest::newRow("filed whole in a folder of the name now in use") << true << QStringLiteral("whole") << false;
    QTest::newRow("cut short under its name") << false << QStringLiteral("cut short") << true;
    QTest::newRow("cut short under a name of its own") << false << QStringLiteral("temporary") << true;
}

void tst_pdffilelogger::leftoverAlreadyInTheLogs()
{
    QFETCH(bool, inFolderInUse);
    QFETCH(QString, copy);
    QFETCH(bool, filedAgain);

    m_setup->setEchogramPdfLogging(3);
    const QString logs = m_storage->getDevicePath(enum_LogToDevice::Internal) + QStringLiteral("/Logs");
    QVERIFY(QDir().mkpath(logs + EarlierSession));
    build(2000000000);
    const QString session = inFolderInUse ? m_device->useCurrentLogFolder() : logs + EarlierSession;
    QString copyPath = filedIn(session, EchogramCh1);
    QByteArray copyBytes = page();
    if (copy != QLatin1String("whole"))
        copyBytes = page().left(page().size() / 2);
    if (copy == QLatin1String("temporary"))
        copyPath += QStringLiteral(".Xq3b9Z");
    QVERIFY(makeSource(copyPath, copyBytes));
    QVERIFY(makeSource(EchogramCh1));
    MessageCapture capture;

    m_logger->settleLeftovers(pageFolders());
    m_logger->logFile(EchogramCh1);
    QCoreApplication::processEvents();

    QVERIFY(!QFile::exists(EchogramCh1));
    QVERIFY(m_logger->waitingFiles().isEmpty());
    const QString filed = filedIn(filedAgain ? m_device->getCurrentLogFolderPath() : session, EchogramCh1);
    QCOMPARE(copiesInLogs(logs, EchogramCh1), QStringList{filed});
    QVERIFY(fileBytes(filed) == page());
    QCOMPARE(capture.contains(QStringLiteral("***OK: File logged! Source path: ") + EchogramCh1), filedAgain);
    QCOMPARE(capture.contains(QStringLiteral("Page left waiting is already in the logs whole, not filed again and "
                                             "removed: ")),
             !filedAgain);
}

// The program stopped between the two pages of a pair: its echogram lies in
// the earlier run's folder. The marks page goes there too, or, once that page
// is gone from the logs, is given up with it.
void tst_pdffilelogger::pairOfAnEarlierRunStaysInItsFolder_data()
{
    QTest::addColumn<bool>("echogramAlsoWaiting");
    QTest::addColumn<bool>("echogramGone");
    QTest::addColumn<bool>("deletionUnderWay");
    // Other bytes than the echogram left waiting lie in the logs under its
    // name, whole: the page is there and is not filed again.
    QTest::addColumn<bool>("otherBytesFiled");
    QTest::addColumn<bool>("marksFiled");

    QTest::newRow("the marks page left waiting") << false << false << false << false << false;
    QTest::newRow("the echogram left waiting too") << true << false << false << false << false;
    QTest::newRow("the echogram given up since") << false << true << false << false << false;
    QTest::newRow("older logs being deleted as it comes") << false << false << true << false << false;
    QTest::newRow("the echogram left waiting too, filed with other bytes") << true << false << false << true << false;
    QTest::newRow("the whole pair left waiting and filed, the echogram with other bytes")
        << true << false << false << true << true;
}

void tst_pdffilelogger::pairOfAnEarlierRunStaysInItsFolder()
{
    QFETCH(bool, echogramAlsoWaiting);
    QFETCH(bool, echogramGone);
    QFETCH(bool, deletionUnderWay);
    QFETCH(bool, otherBytesFiled);
    QFETCH(bool, marksFiled);

    m_setup->setEchogramPdfLogging(3);
    m_setup->setMarksPdfLogging(3);
    const QString earlier =
        m_storage->getDevicePath(enum_LogToDevice::Internal) + QStringLiteral("/Logs") + EarlierSession;
    const QStringList cut = pairPages(1);
    const QStringList next = pairPages(2);
    const QByteArray echogramFiled = otherBytesFiled ? pagePdf(2) : page();
    QVERIFY(makeSource(filedIn(earlier, cut.first()), echogramFiled));
    if (marksFiled)
        QVERIFY(makeSource(filedIn(earlier, cut.last())));
    const QStringList left = (echogramAlsoWaiting ? cut : QStringList(cut.mid(1))) + next;
    for (const QString &path : left)
        QVERIFY(makeSource(path));
    build(2000000000);
    MessageCapture capture;
    m_logger->settleLeftovers(pageFolders());
    if (echogramGone)
        QVERIFY(QFile::remove(filedIn(earlier, cut.first())));
    std::unique_ptr<QMutexLocker> deleting;
    if (deletionUnderWay)
        deleting.reset(new QMutexLocker(m_device->logsDeletionLock()));

    for (const QString &path : left)
        m_logger->logFile(path);
    QCoreApplication::processEvents();
    if (deletionUnderWay) {
        QCOMPARE(m_logger->waitingFiles(), left);
        QVERIFY(capture.contains(QStringLiteral("File not logged yet, older logs are being deleted; kept to be tried "
                                                "again: ")
                                 + cut.last()));
        deleting.reset();
        QVERIFY(TimerDriver::fire(m_device->getRecheckTimer()));
        settleLoggingDevice(m_device.get());
    }

    for (const QString &path : left)
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    QVERIFY(m_logger->waitingFiles().isEmpty());
    const QString logs = m_device->getLogsPath();
    // Its echogram gone, the marks page goes into the session in use.
    const QString marksPath = filedIn(echogramGone ? m_device->getCurrentLogFolderPath() : earlier, cut.last());
    QCOMPARE(copiesInLogs(logs, cut.first()), echogramGone ? QStringList() : QStringList{filedIn(earlier, cut.first())});
    QCOMPARE(copiesInLogs(logs, cut.last()), QStringList{marksPath});
    QCOMPARE(capture.contains(QStringLiteral("The other page of its pair is no longer in the logs, ")
                              + filedIn(earlier, cut.first())
                              + QStringLiteral(": filed in the session in use instead, ") + marksPath),
             echogramGone);
    QVERIFY(!capture.contains(QStringLiteral("not kept")));
    if (!echogramGone)
        QVERIFY(fileBytes(filedIn(earlier, cut.first())) == echogramFiled);
    QCOMPARE(capture.contains(QStringLiteral("Page left waiting is already in the logs whole under its name, with other "
                                             "bytes, not filed again and removed: ")),
             otherBytesFiled);
    for (const QString &path : next) {
        QCOMPARE(copiesInLogs(logs, path), QStringList{filedIn(m_device->getCurrentLogFolderPath(), path)});
        QVERIFY(fileBytes(filedIn(m_device->getCurrentLogFolderPath(), path)) == page());
    }
}

// The numbering begun again: an older pair in the logs bears the number of a
// pair left waiting, made at another time. It is another pair: the pair left
// waiting goes into the folder in use, both its pages.
void tst_pdffilelogger::olderPairOfTheSameNumberIsAnotherPair()
{
    m_setup->setEchogramPdfLogging(3);
    m_setup->setMarksPdfLogging(3);
    const QString earlier =
        m_storage->getDevicePath(enum_LogToDevice::Internal) + QStringLiteral("/Logs") + EarlierSession;
    const QStringList left = pairPages(1);
    for (const QString &path : left) {
        QString older = path;
        older.replace(QStringLiteral("_utc2021_"), QStringLiteral("_utc2019_"));
        QVERIFY(makeSource(filedIn(earlier, older), pagePdf(3)));
        QVERIFY(makeSource(path));
    }
    build(2000000000);
    m_logger->settleLeftovers(pageFolders());

    for (const QString &path : left)
        m_logger->logFile(path);
    QCoreApplication::processEvents();

    QVERIFY(m_logger->waitingFiles().isEmpty());
    for (const QString &path : left) {
        QVERIFY2(!QFile::exists(path), qPrintable(path));
        QCOMPARE(copiesInLogs(m_device->getLogsPath(), path),
                 QStringList{filedIn(m_device->getCurrentLogFolderPath(), path)});
    }
}

// The folder that holds a pair's echogram takes no more files while its
// volume has room: the marks page is never given up. It goes into the session
// in use, with a line, where the echogram lies in an earlier session; where
// it lies in the session in use, the page waits as any page its folder
// refuses, and goes beside its echogram once the folder takes files again.
void tst_pdffilelogger::secondPageNotGivenUpWhereItsPairsFolderTakesNoFiles_data()
{
    QTest::addColumn<bool>("earlierSession");
    QTest::addColumn<bool>("readOnly");

    QTest::newRow("an earlier session, a file where its folder goes") << true << false;
    QTest::newRow("an earlier session, the folder read-only") << true << true;
    QTest::newRow("the session in use, the folder read-only") << false << true;
}

void tst_pdffilelogger::secondPageNotGivenUpWhereItsPairsFolderTakesNoFiles()
{
    QFETCH(bool, earlierSession);
    QFETCH(bool, readOnly);

    if (readOnly && !privateMounts)
        QSKIP(qPrintable(QStringLiteral("no mounts of the test's own: ") + SmallVolume::unavailableReason()));
    m_setup->setEchogramPdfLogging(3);
    m_setup->setMarksPdfLogging(3);
    const QStringList cut = pairPages(1);
    QString pairSession =
        m_storage->getDevicePath(enum_LogToDevice::Internal) + QStringLiteral("/Logs") + EarlierSession;
    const QStringList left = (earlierSession ? QStringList(cut.mid(1)) : cut) + pairPages(2);
    if (earlierSession)
        QVERIFY(makeSource(filedIn(pairSession, cut.first())));
    for (const QString &path : left)
        QVERIFY(makeSource(path));
    build(2000000000);
    MessageCapture capture;
    m_logger->settleLeftovers(pageFolders());
    if (!earlierSession) {
        m_logger->logFile(cut.first());
        pairSession = m_device->getCurrentLogFolderPath();
        QCOMPARE(copiesInLogs(m_device->getLogsPath(), cut.first()), QStringList{filedIn(pairSession, cut.first())});
    }
    auto shown = std::make_unique<ReadOnlyFolder>();
    if (readOnly)
        QVERIFY(shown->make(pairSession + QStringLiteral("/KVD_Marks_Files")));
    else
        QVERIFY(makeSource(pairSession + QStringLiteral("/KVD_Marks_Files"), "not a folder"));

    for (const QString &path : left) {
        if (path != cut.first())
            m_logger->logFile(path);
    }
    QCoreApplication::processEvents();
    const QString logs = m_device->getLogsPath();
    QVERIFY(!capture.contains(QStringLiteral("not kept")));
    QCOMPARE(copiesInLogs(logs, cut.first()), QStringList{filedIn(pairSession, cut.first())});
    const QString inUse = m_device->getCurrentLogFolderPath();
    if (!earlierSession) {
        QCOMPARE(m_logger->waitingFiles(), cut.mid(1) + pairPages(2));
        QCOMPARE(copiesInLogs(logs, cut.last()), QStringList());
        shown.reset();
        QVERIFY(TimerDriver::fire(m_device->getRecheckTimer()));
        settleLoggingDevice(m_device.get());
    }

    QVERIFY(m_logger->waitingFiles().isEmpty());
    for (const QString &path : left)
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    const QString marks = filedIn(earlierSession ? inUse : pairSession, cut.last());
    QCOMPARE(copiesInLogs(logs, cut.last()), QStringList{marks});
    QCOMPARE(capture.contains(QStringLiteral("The folder of the other page of its pair takes no files, ") + pairSession
                              + QStringLiteral("/KVD_Marks_Files/Ch1: filed in the session in use instead, ") + marks),
             earlierSession);
    for (const QString &path : pairPages(2))
        QCOMPARE(copiesInLogs(logs, path), QStringList{filedIn(inUse, path)});
}

// A new session begins between the two pages of a pair this run files, the
// second kept back by a deletion of older logs or a full volume: it still goes
// beside the first.
void tst_pdffilelogger::pairFiledAcrossANewSessionStaysInItsFolder_data()
{
    QTest::addColumn<bool>("volumeFull");

    QTest::newRow("older logs being deleted") << false;
    QTest::newRow("the volume full after the echogram") << true;
}

void tst_pdffilelogger::pairFiledAcrossANewSessionStaysInItsFolder()
{
    QFETCH(bool, volumeFull);

    SmallVolume volume(DiskSpaceChecker::FreeSpaceMargin + 2 * 1024 * 1024);
    if (volumeFull) {
        if (!volume.isValid())
            QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
        m_storage->setDefaultDevicePath(volume.path());
    }
    m_setup->setEchogramPdfLogging(3);
    m_setup->setMarksPdfLogging(3);
    build(2000000000);
    const QString first = m_device->useCurrentLogFolder();
    const QStringList pair = pairPages(1);
    for (const QString &path : pair)
        QVERIFY(makeSource(path));
    {
        std::unique_ptr<QMutexLocker> deleting;
        if (volumeFull) {
            QVERIFY(QDir().mkpath(first + QStringLiteral("/KVD_Marks_Files/Ch1")));
            QVERIFY(volume.fill(page().size() + page().size() / 2));
        } else {
            deleting.reset(new QMutexLocker(m_device->logsDeletionLock()));
        }
        for (const QString &path : pair)
            m_logger->logFile(path);
        QCOMPARE(m_logger->waitingFiles(), pair.mid(1));
        m_device->incrementOrdinalNumber();
        volume.release();
    }
    settleLoggingDevice(m_device.get());
    QVERIFY(m_device->getCurrentLogFolderPath() != first);

    QVERIFY(m_logger->waitingFiles().isEmpty());
    for (const QString &path : pair) {
        QCOMPARE(copiesInLogs(m_device->getLogsPath(), path), QStringList{filedIn(first, path)});
        QVERIFY(fileBytes(filedIn(first, path)) == page());
        QVERIFY(!QFile::exists(path));
    }
    // The pair keeps its first page's time.
    QCOMPARE(QFileInfo(filedIn(first, pair.last())).lastModified(), QFileInfo(filedIn(first, pair.first())).lastModified());
}

// The program ends while pages wait, as on SIGTERM or SIGINT in the middle of
// a filing: the filing stops with the event loop, a page made as the program
// ends waits behind the others, and one line says how many wait for the next
// start.
// The junction box's time comes between the two pages of a pair, the first
// filed into a session folder named by the unit's own clock: the folder takes
// the box's time, and the second page goes beside the first, which stays
// protected until it comes.
void tst_pdffilelogger::pairFiledAcrossTheBoxTimeStaysTogether()
{
    MachineClockAfter machineClock;
    ApplicationClock::setSystemClockStepForTests(16 * qint64(86400000));
    m_setup->setEchogramPdfLogging(3);
    m_setup->setMarksPdfLogging(3);
    build(2000000000);
    const QStringList pair = pairPages(1);
    for (const QString &path : pair)
        QVERIFY(makeSource(path));
    m_logger->logFile(pair.first());
    const QDateTime firstFile = QDateTime::currentDateTimeUtc();
    const QString ownClockFolder = m_device->getCurrentLogFolderPath();
    QVERIFY(QFile::exists(filedIn(ownClockFolder, pair.first())));

    ApplicationClock::setSystemClockStepForTests(0);
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    ApplicationClock::setUtcValid(true);
    m_device->renameLogFoldersNamedByOwnClock();
    settleLoggingDevice(m_device.get());
    const QString session = m_device->getCurrentLogFolderPath();
    QVERIFY2(session != ownClockFolder && !QFileInfo::exists(ownClockFolder), qPrintable(session));
    QVERIFY2(qAbs(firstFile.secsTo(logNameTime(QFileInfo(session).fileName()))) <= 2, qPrintable(session));
    QCOMPARE(m_device->fileStates()->logFileState(QFileInfo(filedIn(session, pair.first()))),
             LogFileStates::State::Protected);

    MessageCapture capture;
    m_logger->logFile(pair.last());
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(pair.last()), BusyDeadlineMs);
    for (const QString &path : pair)
        QVERIFY(fileBytes(filedIn(session, path)) == page());
    QCOMPARE(QDir(m_device->getLogsPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    QVERIFY2(!capture.contains(QStringLiteral("not kept")), qPrintable(capture.messages().join(QLatin1Char('\n'))));
    QCOMPARE(m_device->fileStates()->logFileState(QFileInfo(filedIn(session, pair.first()))),
             LogFileStates::State::Finished);
}

void tst_pdffilelogger::pagesLeftWaitingAreCounted_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("line");

    QTest::newRow("main logging off") << QStringLiteral("none")
                                      << QStringLiteral("%1 pages wait to be filed at the next start");
    QTest::newRow("the filing under way")
        << QStringLiteral("filing") << QStringLiteral("The filing was cut short: %1 pages wait to be filed at the next start");
    QTest::newRow("the event loop ended during the filing, a page made since")
        << QStringLiteral("event loop")
        << QStringLiteral("The filing was cut short: %1 pages wait to be filed at the next start");
}

void tst_pdffilelogger::pagesLeftWaitingAreCounted()
{
    QFETCH(QString, end);
    QFETCH(QString, line);

    QStringList made;
    QVERIFY(tenPairsWaitForRoom(&made));
    MessageCapture capture;
    QSignalSpy filed(m_logger.get(), &PdfFileLogger::pageFiled);
    const QString last =
        QStringLiteral("Tmp_Pdf_Echogram_Files/Ch1/KVD410_Echogram_n000011_utc2021_Mar_05-14_10_09.pdf");
    if (end != QLatin1String("none")) {
        // Ended where the first slice of the filing left off.
        bool ended = false;
        connect(m_logger.get(), &PdfFileLogger::pageFiled, this, [&] {
            QMetaObject::invokeMethod(
                this,
                [&] {
                    if (ended)
                        return;
                    ended = true;
                    if (end == QLatin1String("filing"))
                        m_logger.reset();
                    else
                        QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        });
        settleLoggingDevice(m_device.get());
        m_device->setVolumeProvider(FakeStorageVolume(2000000000).provider());
        QVERIFY(TimerDriver::fire(m_device->getRecheckTimer()));
        if (end == QLatin1String("filing")) {
            QTRY_VERIFY_WITH_TIMEOUT(ended, BusyDeadlineMs);
        } else {
            QCoreApplication::exec();
            const int filedAtTheEnd = filed.count();
            QVERIFY(makeSource(last));
            made << last;
            m_logger->logFile(last);
            QCoreApplication::processEvents();
            QCOMPARE(filed.count(), filedAtTheEnd);
            QVERIFY(capture.contains(QStringLiteral("File not logged, the program ends with pages waiting before it; "
                                                    "kept to be filed after them at the next start: ")
                                     + last));
        }
    }
    const int filedCount = filed.count();
    m_logger.reset();

    QStringList left;
    for (const QString &path : made) {
        if (QFile::exists(path))
            left << path;
    }
    // Whole pairs filed, and not all.
    QCOMPARE(filedCount % 2, 0);
    QVERIFY(filedCount < 20);
    QCOMPARE(left, made.mid(filedCount));
    QCOMPARE(capture.count(QStringLiteral(" pages wait to be filed at the next start")), 1);
    QVERIFY2(capture.contains(line.arg(left.size())), qPrintable(capture.messages().join(QLatin1Char('\n'))));
}

QTEST_MAIN(tst_pdffilelogger)
#include "tst_pdffilelogger.moc"
