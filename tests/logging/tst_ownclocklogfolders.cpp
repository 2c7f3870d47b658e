#include "app/applicationclock.h"
#include "devices/esstoragedevicecontroller.h"
#include "logging/esloggingdevicecontroller.h"
#include "logging/ownclocklogfolders.h"
#include "support/fakestoragevolume.h"
#include "support/loggingdevicesettle.h"
#include "support/lognametimes.h"
#include "support/machineclockafter.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QtTest>

#include <memory>

namespace {

const qint64 Day = 86400;
const QString Renamed = QStringLiteral("Log folder named by the unit's own clock renamed by the junction box's time: ");
// The first page filed into a session folder, named by the unit's own clock days off.
const QString Page = QStringLiteral("/KVD_Echogram_Files/Ch1/KVD410_Echogram_n000001_utc2026_Dec_31-21_43_35.pdf");

// The junction box's time, which is the machine's, taken by the unit: at
// once, or from a text of whole seconds taken lateMs after it was sent.
void takeBoxTime(qint64 lateMs = 0)
{
    QDateTime sent = QDateTime::currentDateTimeUtc().addMSecs(-lateMs);
    if (lateMs > 0)
        sent = sent.addMSecs(-sent.time().msec());
    ApplicationClock::setUtc(sent, true);
    ApplicationClock::setUtcValid(true);
}

QStringList sessions(const QString &logs)
{
    return QDir(logs).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

bool writeFile(const QString &path, const QByteArray &bytes = QByteArray("page"))
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// Session folders named by the unit's own clock before the junction box's
// time was known take that time once it comes: the time of their first file
// on the box's clock, once, said once; the files in them keep their names. A
// rename a power cut stops is finished at the next start, nothing doubled.
class tst_ownclocklogfolders : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sessionFoldersTakeTheBoxTimeOnce_data();
    void sessionFoldersTakeTheBoxTimeOnce();
    void goneOrNameTakenSaidOnce_data();
    void goneOrNameTakenSaidOnce();
    void renameCutShortFinishedAtTheNextStart_data();
    void renameCutShortFinishedAtTheNextStart();
    void folderNamedThroughALinkLossTakesTheBoxTime();
    void renameWaitsForTheDeletionUnderWay();
    void writtenDownRenameOutsideTheLogsLeftAlone_data();
    void writtenDownRenameOutsideTheLogsLeftAlone();
    void damagedRecordSaidOnceAndNotFollowed_data();
    void damagedRecordSaidOnceAndNotFollowed();

private:
    void build();
    // Names the session folder in use by a first file in it; its path.
    QString fileFirstPage();
    // A start with the unit's own clock 16 days ahead, the session folder
    // named by its first file and the clock then put right; its path.
    QString startWithAPageNamed16DaysAhead(QDateTime *firstFile);

    std::unique_ptr<TestWorkDir> m_work;
    std::unique_ptr<ESStorageDeviceController> m_storage;
    std::unique_ptr<ESLoggingDeviceController> m_device;
};

void tst_ownclocklogfolders::init()
{
    m_work.reset(new TestWorkDir);
    m_storage.reset(new ESStorageDeviceController);
    m_storage->setDefaultDevicePath(m_work->filePath(QStringLiteral("device")));
}

void tst_ownclocklogfolders::cleanup()
{
    m_device.reset();
    m_storage.reset();
    m_work.reset();
}

void tst_ownclocklogfolders::build()
{
    m_device.reset(new ESLoggingDeviceController(m_storage.get(), enum_LogToDevice::Internal, enum_LoggingMode::Loop));
    m_device->setVolumeProvider(FakeStorageVolume(2000000000).provider());
    settleLoggingDevice(m_device.get());
}

QString tst_ownclocklogfolders::fileFirstPage()
{
    const QString folder = m_device->useCurrentLogFolder();
    return writeFile(folder + Page) ? folder : QString();
}

QString tst_ownclocklogfolders::startWithAPageNamed16DaysAhead(QDateTime *firstFile)
{
    ApplicationClock::setSystemClockStepForTests(16 * Day * 1000);
    build();
    const QString folder = fileFirstPage();
    *firstFile = QDateTime::currentDateTimeUtc();
    ApplicationClock::setSystemClockStepForTests(0);
    return folder;
}

void tst_ownclocklogfolders::sessionFoldersTakeTheBoxTimeOnce_data()
{
    // How far the unit's own clock is off as the folders are named, and when the box's time comes.
    QTest::addColumn<qint64>("offAtNaming");
    QTest::addColumn<qint64>("offAtBoxTime");
    QTest::addColumn<bool>("boxTimeFirst");
    QTest::addColumn<int>("sessionsBefore");
    // The box's time in whole seconds, its text taken this late; 0: to the ms, at once.
    QTest::addColumn<qint64>("boxTimeLateMs");
    QTest::addColumn<int>("renamed");
    QTest::newRow("16 days ahead, put right before the box's time")
        << 16 * Day << qint64(0) << false << 1 << qint64(0) << 1;
    QTest::newRow("2 h behind, a new session begun before the box's time")
        << qint64(-7200) << qint64(-7200) << false << 2 << qint64(0) << 2;
    QTest::newRow("own clock right") << qint64(0) << qint64(0) << false << 1 << qint64(0) << 0;
    QTest::newRow("own clock right, stepped a day on, the box's time 5 s late")
        << qint64(0) << Day << false << 1 << qint64(5000) << 0;
    QTest::newRow("box's time known before the first file") << 16 * Day << 16 * Day << true << 1 << qint64(0) << 0;
}

void tst_ownclocklogfolders::sessionFoldersTakeTheBoxTimeOnce()
{
    QFETCH(qint64, offAtNaming);
    QFETCH(qint64, offAtBoxTime);
    QFETCH(bool, boxTimeFirst);
    QFETCH(int, sessionsBefore);
    QFETCH(qint64, boxTimeLateMs);
    QFETCH(int, renamed);
    MachineClockAfter machineClock;
    ApplicationClock::setSystemClockStepForTests(offAtNaming * 1000);
    if (boxTimeFirst)
        takeBoxTime();
    build();
    QList<QDateTime> firstFiles;
    for (int session = 0; session < sessionsBefore; ++session) {
        if (session > 0)
            m_device->incrementOrdinalNumber();
        firstFiles << QDateTime::currentDateTimeUtc();
        QVERIFY(!fileFirstPage().isEmpty());
    }
    ApplicationClock::setSystemClockStepForTests(offAtBoxTime * 1000);
    MessageCapture capture;
    QSignalSpy moved(m_device.get(), &ESLoggingDeviceController::logFolderRenamed);
    takeBoxTime(boxTimeLateMs);
    m_device->renameLogFoldersNamedByOwnClock();
    settleLoggingDevice(m_device.get());
    m_device->renameLogFoldersNamedByOwnClock();
    settleLoggingDevice(m_device.get());

    const QString logs = m_device->getLogsPath();
    const QStringList named = sessions(logs);
    QCOMPARE(named.size(), sessionsBefore);
    for (int session = 0; session < sessionsBefore; ++session) {
        QVERIFY2(qAbs(firstFiles.at(session).secsTo(logNameTime(named.at(session)))) <= 2,
                 qPrintable(named.at(session)));
        QVERIFY(QFile::exists(logs + QLatin1Char('/') + named.at(session) + Page));
    }
    QCOMPARE(capture.count(Renamed), renamed);
    QCOMPARE(moved.size(), renamed);
    // The folder in use goes on under its new name.
    QCOMPARE(m_device->useCurrentLogFolder(), logs + QLatin1Char('/') + named.last());
    QVERIFY(!QFileInfo::exists(m_device->getFolderRenamesFilePath()));
}

void tst_ownclocklogfolders::goneOrNameTakenSaidOnce_data()
{
    QTest::addColumn<bool>("gone"); // else its new name taken
    QTest::newRow("deleted before the box's time, as Loop mode does") << true;
    QTest::newRow("another folder under the name it would take") << false;
}

void tst_ownclocklogfolders::goneOrNameTakenSaidOnce()
{
    QFETCH(bool, gone);
    MachineClockAfter machineClock;
    QDateTime firstFile;
    const QString folder = startWithAPageNamed16DaysAhead(&firstFile);
    QVERIFY(!folder.isEmpty());
    QStringList others;
    if (gone) {
        QVERIFY(QDir(folder).removeRecursively());
    } else {
        // The box's time of the first file is one of these seconds.
        for (int secs = -1; secs <= 1; ++secs) {
            others << m_device->getLogsPath() + QStringLiteral("/Log_n00001_utc")
                          + ApplicationClock::utcToString(firstFile.addSecs(secs),
                                                          QStringLiteral("yyyy_MMM_dd-hh_mm_ss"));
            QVERIFY(writeFile(others.last() + QStringLiteral("/other.pdf"), "other"));
        }
    }
    MessageCapture capture;
    takeBoxTime();
    for (int time = 0; time < 3; ++time) {
        m_device->renameLogFoldersNamedByOwnClock();
        settleLoggingDevice(m_device.get());
    }

    if (gone) {
        QCOMPARE(capture.count(QStringLiteral("was gone when it was to take the junction box's time: ") + folder), 1);
        QVERIFY(sessions(m_device->getLogsPath()).isEmpty());
    } else {
        QCOMPARE(capture.count(QStringLiteral("is there already: ") + folder), 1);
        QVERIFY(QFile::exists(folder + Page));
        for (const QString &other : qAsConst(others))
            QCOMPARE(readAll(other + QStringLiteral("/other.pdf")), QByteArray("other"));
        // Under the name it kept it is still the folder in use, whose oldest
        // files make room once the older sessions are gone.
        const QString old = folder + QStringLiteral("/old.pdf");
        QVERIFY(makeSparseFile(old, 45000000));
        QFile file(old);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-1), QFileDevice::FileModificationTime));
        file.close();
        for (const QString &other : qAsConst(others))
            QVERIFY(QDir(other).removeRecursively());
        QVERIFY(TimerDriver::fire(m_device->getRecheckTimer()));
        settleLoggingDevice(m_device.get());
        QVERIFY(!QFile::exists(old));
        QVERIFY(QFile::exists(folder + Page));
    }
    QVERIFY(!capture.contains(Renamed));
    QVERIFY(!QFileInfo::exists(m_device->getFolderRenamesFilePath()));
}

void tst_ownclocklogfolders::renameCutShortFinishedAtTheNextStart_data()
{
    // Where the power cut fell: before the folder took its new name, or after
    // it, before the record of the rename was removed.
    QTest::addColumn<bool>("renamedBeforeTheCut");
    QTest::newRow("cut before the rename") << false;
    QTest::newRow("cut after the rename") << true;
}

void tst_ownclocklogfolders::renameCutShortFinishedAtTheNextStart()
{
    QFETCH(bool, renamedBeforeTheCut);
    MachineClockAfter machineClock;
    QDateTime firstFile;
    const QString folder = startWithAPageNamed16DaysAhead(&firstFile);
    QVERIFY(!folder.isEmpty());
    takeBoxTime();
    // Decided and written down; the rename waits for the checker to take the
    // folder in use by its number, and the cut comes first.
    m_device->renameLogFoldersNamedByOwnClock();
    const QString record = m_device->getFolderRenamesFilePath();
    const QByteArray written = readAll(record);
    QVERIFY2(written.startsWith(folder.toUtf8() + '\n'), written.constData());
    if (renamedBeforeTheCut) {
        settleLoggingDevice(m_device.get());
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(!QFileInfo::exists(record));
        QVERIFY(writeFile(record, written));
    }
    m_device.reset();
    ApplicationClock::forgetNetworkTimeForTests();

    MessageCapture capture;
    ApplicationClock::setSystemClockStepForTests(16 * Day * 1000);
    build();
    const QStringList named = sessions(m_device->getLogsPath());
    QCOMPARE(named.size(), 1);
    QVERIFY2(qAbs(firstFile.secsTo(logNameTime(named.first()))) <= 2, qPrintable(named.first()));
    QVERIFY(QFile::exists(m_device->getLogsPath() + QLatin1Char('/') + named.first() + Page));
    QCOMPARE(capture.count(QStringLiteral("Log folder rename cut short by the end of the last run finished: ")),
             renamedBeforeTheCut ? 0 : 1);
    QVERIFY(!QFileInfo::exists(record));
    // The next session is the next number, named by its own first file.
    QVERIFY2(fileFirstPage().contains(QStringLiteral("/Log_n00002_utc")),
             qPrintable(m_device->useCurrentLogFolder()));
}

// The box's time known, then the link lost and UTC no longer in force while
// the unit's own clock is days off: a session begun meanwhile is named by the
// box's time given last.
void tst_ownclocklogfolders::folderNamedThroughALinkLossTakesTheBoxTime()
{
    MachineClockAfter machineClock;
    takeBoxTime();
    ApplicationClock::setUtcValid(false);
    ApplicationClock::setSystemClockStepForTests(16 * Day * 1000);
    build();
    MessageCapture capture;
    const QString folder = fileFirstPage();
    QVERIFY2(qAbs(QDateTime::currentDateTimeUtc().secsTo(logNameTime(QFileInfo(folder).fileName()))) <= 2,
             qPrintable(folder));
    takeBoxTime();
    m_device->renameLogFoldersNamedByOwnClock();
    settleLoggingDevice(m_device.get());
    QVERIFY(!capture.contains(Renamed));
    QCOMPARE(m_device->useCurrentLogFolder(), folder);
}

// The box's time comes while the checker deletes older logs: the rename
// waits for the deletion to end and is then done, once.
void tst_ownclocklogfolders::renameWaitsForTheDeletionUnderWay()
{
    MachineClockAfter machineClock;
    QDateTime firstFile;
    const QString folder = startWithAPageNamed16DaysAhead(&firstFile);
    QVERIFY(!folder.isEmpty());
    MessageCapture capture;
    takeBoxTime();
    m_device->renameLogFoldersNamedByOwnClock();
    QMutex *deletion = m_device->logsDeletionLock();
    deletion->lock();
    // The checker takes the folder in use by its number meanwhile.
    settleLoggingDevice(m_device.get());
    m_device->renameLogFoldersNamedByOwnClock();
    QVERIFY(QFileInfo::exists(folder));
    deletion->unlock();
    QVERIFY(TimerDriver::fire(m_device->findChild<OwnClockLogFolders *>()->retryTimer()));
    settleLoggingDevice(m_device.get());
    QVERIFY(!QFileInfo::exists(folder));
    const QStringList named = sessions(m_device->getLogsPath());
    QCOMPARE(named.size(), 1);
    QVERIFY2(qAbs(firstFile.secsTo(logNameTime(named.first()))) <= 2, qPrintable(named.first()));
    QCOMPARE(capture.count(Renamed), 1);
}

void tst_ownclocklogfolders::writtenDownRenameOutsideTheLogsLeftAlone_data()
{
    // Where the record says the folder lies, relative to the logs.
    QTest::addColumn<QString>("where");
    QTest::newRow("beside the logs") << QStringLiteral("/../Elsewhere");
    QTest::newRow("up from the logs and down again") << QStringLiteral("/../Elsewhere/../Logs/../Elsewhere");
    QTest::newRow("below a session folder") << QStringLiteral("/Log_n00009_utc2026_Dec_31-21_43_35");
}

// A record of renames that is not the unit's own (written by another program,
// damaged, brought on a card) never moves a folder outside the unit's logs.
void tst_ownclocklogfolders::writtenDownRenameOutsideTheLogsLeftAlone()
{
    QFETCH(QString, where);
    MachineClockAfter machineClock;
    build();
    const QString name = QStringLiteral("Log_n00001_utc2026_Dec_31-21_43_35");
    const QString folder = m_device->getLogsPath() + where + QLatin1Char('/') + name;
    QVERIFY(writeFile(folder + Page));
    const QString target = QFileInfo(folder).path() + QStringLiteral("/Log_n00001_utc2026_Dec_15-00_00_00");
    QVERIFY(writeFile(m_device->getFolderRenamesFilePath(), folder.toUtf8() + '\n' + target.toUtf8() + '\n'));
    m_device.reset();

    MessageCapture capture;
    build();
    QVERIFY(QFile::exists(folder + Page));
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(capture.count(QStringLiteral("Log folder rename written down by the last run not understood")), 1);
}

void tst_ownclocklogfolders::damagedRecordSaidOnceAndNotFollowed_data()
{
    QTest::addColumn<QByteArray>("garbage");
    QTest::newRow("empty lines") << QByteArray(300000, '\n');
    QTest::newRow("one line longer than any record") << QByteArray(300000, 'x');
}

// A damaged record costs one line, not one a pair, and a pair cut by its end
// is not followed: the folder keeps its name rather than take part of one.
void tst_ownclocklogfolders::damagedRecordSaidOnceAndNotFollowed()
{
    QFETCH(QByteArray, garbage);
    MachineClockAfter machineClock;
    build();
    const QString folder = m_device->getLogsPath() + QStringLiteral("/Log_n00001_utc2026_Dec_31-21_43_35");
    QVERIFY(writeFile(folder + Page));
    const QByteArray pair = folder.toUtf8() + '\n' + folder.toUtf8().left(folder.size() - 6);
    // Whole lines, two by two, before the pair, which ends exactly where the
    // record is no longer read.
    QByteArray record = garbage.left(256 * 1024 - pair.size() - 2) + "\n\n";
    if (record.count('\n') % 2 != 0)
        record[0] = 'x';
    record += pair + "_15-00_00_00\n";
    QVERIFY(writeFile(m_device->getFolderRenamesFilePath(), record));
    m_device.reset();

    MessageCapture capture;
    build();
    QVERIFY(QFile::exists(folder + Page));
    QCOMPARE(sessions(m_device->getLogsPath()), QStringList{QFileInfo(folder).fileName()});
    QVERIFY2(capture.count(QStringLiteral("Log folder rename written down by the last run not understood")) <= 1,
             qPrintable(QString::number(capture.count(QStringLiteral("not understood")))));
    // Said at one start, not at every one.
    m_device.reset();
    MessageCapture again;
    build();
    QCOMPARE(again.count(QStringLiteral("Log folder rename written down by the last run not understood")), 0);
}

QTEST_GUILESS_MAIN(tst_ownclocklogfolders)
#include "tst_ownclocklogfolders.moc"
