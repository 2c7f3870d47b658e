#include "logging/diskspacechecker.h"
#include "support/fakestoragevolume.h"
#include "support/messagecapture.h"
#include "support/removablestick.h"
#include "support/smallvolume.h"
#include "support/testworkdir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <QAtomicInteger>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

const QString RawFileTime = QStringLiteral("_utc2021_Mar_05-14_07_09.bin");

// The checker in a thread of its own, as it runs in the system, reached only
// by queued invocations that the test waits for.
class CheckerInThread
{
public:
    CheckerInThread(const QString &logsPath, const QString &rawPath, bool loop, const StorageVolumeProvider &volume)
        : checker(new DiskSpaceChecker(logsPath, loop, 0, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                       QDir::Name))
    {
        checker->setRawDataPath(rawPath);
        // The run began long before the files a case makes as this run's.
        checker->setRunStartedAt(QDateTime::currentDateTimeUtc().addSecs(-3600));
        if (volume)
            checker->setVolumeProvider(volume);
        checker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, checker, &QObject::deleteLater);
        thread.start();
    }
    ~CheckerInThread()
    {
        thread.quit();
        thread.wait();
    }

    void call(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(checker, work, Qt::BlockingQueuedConnection);
    }

    // One full reservation pass; returns the flags it reported.
    QPair<bool, bool> reserve(bool present = true)
    {
        QSignalSpy spy(checker, &DiskSpaceChecker::sigDiskInfoChanged);
        call([this, present] { checker->reserveSpace(present); });
        if (spy.count() != 1)
            return {false, false};
        return {spy.last().at(0).toBool(), spy.last().at(1).toBool()};
    }

    DiskSpaceChecker *checker;
    QThread thread;
};

QString rawFile(int channel, const QString &number)
{
    return QStringLiteral("EchoData_ch%1_n%2").arg(channel).arg(number) + RawFileTime;
}

bool setAgeSeconds(const QString &path, int secondsAgo)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
           && file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
}

bool setAge(const QString &path, int minutesAgo)
{
    return setAgeSeconds(path, 60 * minutesAgo);
}


// A file last written the given minutes ago.
bool makeFileOfAge(const QString &path, qint64 size, int minutesAgo)
{
    return makeSparseFile(path, size) && setAge(path, minutesAgo);
}

// Logs long finished: nothing writes them any more.
bool makeOldFile(const QString &path, qint64 size)
{
    return makeFileOfAge(path, size, 600);
}

// Real bytes appended, as a writer on a real volume leaves them.
bool appendBytes(const QString &path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::Append))
        return false;
    const QByteArray block(1024 * 1024, 'r');
    for (qint64 left = size; left > 0; left -= block.size()) {
        const qint64 now = qMin<qint64>(left, block.size());
        if (file.write(block.constData(), now) != now)
            return false;
    }
    return true;
}

// A clock the test moves on by hand, shared with the checker's thread.
struct DrivenClock
{
    std::shared_ptr<QAtomicInteger<qint64>> now = std::make_shared<QAtomicInteger<qint64>>(0);
    MonotonicClock clock() const
    {
        const auto held = now;
        return [held] { return held->loadAcquire(); };
    }
    void advance(qint64 ms) { now->fetchAndAddOrdered(ms); }
};

// Raw pairs 0, 1, ... of channel 1, each of its bytes and last written its
// seconds ago.
bool plantRawPairs(const QString &raw, const QList<QPair<qint64, int>> &bytesAndAge, QStringList *pairs)
{
    for (int n = 0; n < bytesAndAge.size(); ++n) {
        *pairs << raw + QLatin1Char('/') + rawFile(1, QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')));
        if (!appendBytes(pairs->last(), bytesAndAge.at(n).first)
            || !setAgeSeconds(pairs->last(), bytesAndAge.at(n).second))
            return false;
    }
    return true;
}

// What a burst of files among the logs is.
enum Burst { Waited, Others, Made };

// What holds a kind's budget for a while.
enum Held { RawPairInUse, AwaitedEchogram, OtherWritersFile };

QStringList logLines(const MessageCapture &capture)
{
    return capture.messages().filter(QRegularExpression(QStringLiteral("^(Main|Raw data) logging is")));
}

} // namespace

class tst_diskspacechecker : public QObject
{
    Q_OBJECT

private slots:
    void budgets_data();
    void budgets();
    void loopModeDeletesOldestLogFolderByNumber();
    void nothingDeleted_data();
    void nothingDeleted();
    void linkedFolderNeitherCountedNorEmptied();
    void wrongNamedRawFilesLeftAlone();
    void rawCleaningTakesOldestOfEitherChannel_data();
    void rawCleaningTakesOldestOfEitherChannel();
    void onlyNumberedFoldersButTheCurrentOneAreOld_data();
    void onlyNumberedFoldersButTheCurrentOneAreOld();
    void foreignItemsNeitherCountedNorDeleted_data();
    void foreignItemsNeitherCountedNorDeleted();
    void oddNamesPlantedInAnOldFolderDoNotStopLoop_data();
    void oddNamesPlantedInAnOldFolderDoNotStopLoop();
    void loopModeTrimsTheFolderInUse_data();
    void loopModeTrimsTheFolderInUse();
    void pagesThatWaitedAreNoFilesInUse_data();
    void pagesThatWaitedAreNoFilesInUse();
    void filesOfAnEarlierRunAreFinished_data();
    void filesOfAnEarlierRunAreFinished();
    void aClockSetBackKeepsTheFileBeingWritten();
    void manySmallFilesInTheFolderInUseGoInOneWalk();
    void budgetsFollowTheVolumeAtEveryPass();
    void failedWriteSaysOffUntilAWriteSucceeds_data();
    void failedWriteSaysOffUntilAWriteSucceeds();
    void loopModeFreesWhatTheComingPeriodNeeds();
    void loopModeAfterARestartKeepsUpAtTheRateWrittenBefore();
    void loopAfterStopFreesWhatLetsItWriteAgain_data();
    void loopAfterStopFreesWhatLetsItWriteAgain();
    void loopAfterStopMakesRoomForAPairOfPages();
    void kindStillOffInLoopSaysWhy_data();
    void kindStillOffInLoopSaysWhy();
    void aBurstIsNoRate_data();
    void aBurstIsNoRate();
    void filesJustPutAmongTheLogsWaitTheirTurn();
    void pagesWaitingToBeFiledAreTheUnitsOwn_data();
    void pagesWaitingToBeFiledAreTheUnitsOwn();
    void otherFilesTakingTheVolumeDeleteNothing();
    void rawDataOnAVolumeOfTheirOwn_data();
    void rawDataOnAVolumeOfTheirOwn();
    void pairBeingWrittenNeverDeleted();
    void finishedRawPairsGiveWayHoweverNew();
    void aWriteRefusedInLoopMakesRoomAtOnce();
    void aKindOffComesBackAtTheLookAfterItsFilesAreLetGo_data();
    void aKindOffComesBackAtTheLookAfterItsFilesAreLetGo();
    void looksPassOnlyWhereRoomMayHaveCome_data();
    void looksPassOnlyWhereRoomMayHaveCome();
    void aStickPulledIsGoneAtOnce_data();
    void aStickPulledIsGoneAtOnce();
    void aDeviceThereThatTakesNoDataSaysWhy_data();
    void aDeviceThereThatTakesNoDataSaysWhy();
    void measuresTheVolumeOfTheLogs_data();
    void measuresTheVolumeOfTheLogs();
    void deviceAbsentDisablesLogging();
    void askedToEndDeletesNothing();
    void realVolume();
    void inputErrorLogsCountWithTheLogs();
};

void tst_diskspacechecker::budgets_data()
{
    QTest::addColumn<qint64>("totalFree");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<qint64>("rawFileSize");
    QTest::addColumn<qint64>("usable");
    QTest::addColumn<qint64>("mainReservation");
    QTest::addColumn<qint64>("rawReservation");
    QTest::addColumn<bool>("main");
    QTest::addColumn<bool>("raw");

    QTest::newRow("free at the margin leaves nothing usable")
        << qint64(30000000) << true << qint64(0) << qint64(0) << qint64(0) << qint64(0) << false << false;
    QTest::newRow("T 1000000000 reserves 20000000")
        << qint64(1030000000) << true << qint64(0) << qint64(1000000000) << qint64(20000000) << qint64(980000000)
        << true << true;
    QTest::newRow("T 1000000001 reserves 40000000")
        << qint64(1030000001) << true << qint64(0) << qint64(1000000001) << qint64(40000000) << qint64(960000001)
        << true << true;
    QTest::newRow("T 20000000 reserves nothing for main logging")
        << qint64(50000000) << true << qint64(0) << qint64(20000000) << qint64(0) << qint64(20000000) << false
        << false;
    QTest::newRow("R 9999999 reserves nothing for raw data")
        << qint64(58999999) << true << qint64(1000000) << qint64(28999999) << qint64(20000000) << qint64(0) << true
        << false;
    QTest::newRow("R 10000000 is enough for raw data")
        << qint64(59000000) << true << qint64(1000000) << qint64(29000000) << qint64(20000000) << qint64(10000000)
        << true << true;
    QTest::newRow("raw reservation capped at 4000000000")
        << qint64(5030000000LL) << true << qint64(0) << qint64(5000000000LL) << qint64(40000000)
        << qint64(4000000000LL) << true << true;
    QTest::newRow("volume not ready")
        << qint64(5030000000LL) << false << qint64(0) << qint64(0) << qint64(0) << qint64(0) << false << false;
}

void tst_diskspacechecker::budgets()
{
    QFETCH(qint64, totalFree);
    QFETCH(bool, ready);
    QFETCH(qint64, rawFileSize);

    TestWorkDir work;
    const QString raw = work.filePath(QStringLiteral("Raw_Echo_Data"));
    const QString rawPath = raw + QLatin1Char('/') + rawFile(1, QStringLiteral("0000001"));
    if (rawFileSize > 0)
        QVERIFY(makeSparseFile(rawPath, rawFileSize));

    FakeStorageVolume volume(totalFree, ready);
    CheckerInThread run(work.filePath(QStringLiteral("Logs")), raw, true, volume.provider());
    const QPair<bool, bool> flags = run.reserve();

    QTEST(run.checker->getUsableFreeSize(), "usable");
    QTEST(run.checker->getReservedForMainLogging(), "mainReservation");
    QTEST(run.checker->getReservedForRawData(), "rawReservation");
    QTEST(flags.first, "main");
    QTEST(flags.second, "raw");
    if (rawFileSize > 0)
        QVERIFY2(QFile::exists(rawPath), "a raw file went although nothing was over budget");
}

void tst_diskspacechecker::loopModeDeletesOldestLogFolderByNumber()
{
    TestWorkDir work;
    const QString logs = work.filePath(QStringLiteral("Logs"));
    const QStringList folders = {QStringLiteral("Log_n100000_utc2021_Mar_05-14_07_09"),
                                 QStringLiteral("Log_n100001_utc2021_Mar_04-14_07_09"),
                                 QStringLiteral("Log_n99999_utc2021_Mar_06-14_07_09")};
    for (const QString &folder : folders)
        QVERIFY(makeOldFile(logs + QLatin1Char('/') + folder + QStringLiteral("/echo.pdf"), 15000000));

    FakeStorageVolume volume(2000000000);
    CheckerInThread run(logs, work.filePath(QStringLiteral("Raw_Echo_Data")), true, volume.provider());
    const QPair<bool, bool> flags = run.reserve();

    QCOMPARE(run.checker->getReservedForMainLogging(), qint64(40000000));
    QCOMPARE(QDir(logs).entryList(QDir::Dirs | QDir::NoDotAndDotDot), folders.mid(0, 2));
    QCOMPARE(run.checker->getUsedForLogFiles(), qint64(30000000));
    QVERIFY(flags.first);
}

void tst_diskspacechecker::nothingDeleted_data()
{
    QTest::addColumn<bool>("loop");
    QTest::addColumn<bool>("modeKnown");
    QTest::addColumn<QString>("logsName");
    QTest::addColumn<qint64>("folderSize");
    QTest::addColumn<qint64>("totalFree");
    QTest::addColumn<QString>("line");

    QTest::newRow("stop mode over budget")
        << false << true << QStringLiteral("Logs") << qint64(15000000) << qint64(2000000000)
        << QStringLiteral("Main logging is off, the logs fill their budget: 2000000000 bytes free on the volume, "
                          "45000000 of a budget of 40000000 bytes used, Stop mode");
    QTest::newRow("no mode known yet, over budget")
        << true << false << QStringLiteral("Logs") << qint64(15000000) << qint64(2000000000)
        << QStringLiteral("Main logging is off, the logs fill their budget and the logging mode is not known yet: "
                          "2000000000 bytes free on the volume, 45000000 of a budget of 40000000 bytes used, "
                          "logging mode not known yet");
    QTest::newRow("loop mode without reservation")
        << true << true << QStringLiteral("Logs") << qint64(5000000) << qint64(0)
        << QStringLiteral("Main logging is off, the volume has no room for its budget: ");
    QTest::newRow("loop mode, path not ending in /Logs")
        << true << true << QStringLiteral("Documents") << qint64(15000000) << qint64(2000000000)
        << QStringLiteral("Main logging is off, the oldest logs could not be deleted: ");
}

void tst_diskspacechecker::nothingDeleted()
{
    QFETCH(bool, loop);
    QFETCH(bool, modeKnown);
    QFETCH(QString, logsName);
    QFETCH(qint64, folderSize);
    QFETCH(qint64, totalFree);
    QFETCH(QString, line);

    TestWorkDir work;
    const QString logs = work.filePath(logsName);
    for (int n = 1; n <= 3; ++n)
        QVERIFY(makeOldFile(logs + QStringLiteral("/Log_n0000%1_utc/a.bin").arg(n), folderSize));

    FakeStorageVolume volume(totalFree);
    CheckerInThread run(logs, work.filePath(QStringLiteral("Raw_Echo_Data")), loop, volume.provider());
    run.call([&run, modeKnown] { run.checker->setLoggingModeKnown(modeKnown); });
    MessageCapture capture;
    const QPair<bool, bool> flags = run.reserve();

    QCOMPARE(QDir(logs).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
    QVERIFY(!flags.first);
    QVERIFY(!flags.second);
    QVERIFY2(capture.contains(line), qPrintable(logLines(capture).join(QLatin1Char('\n'))));
}

void tst_diskspacechecker::linkedFolderNeitherCountedNorEmptied()
{
    TestWorkDir work;
    const QString logs = work.filePath(QStringLiteral("Logs"));
    const QString outside = work.filePath(QStringLiteral("Outside/big.bin"));
    QVERIFY(makeSparseFile(outside, 45000000));
    QVERIFY(QDir().mkpath(logs));
    QVERIFY(QFile::link(work.filePath(QStringLiteral("Outside")), logs + QStringLiteral("/Log_n00001_utc")));
    for (int n = 2; n <= 4; ++n)
        QVERIFY(makeOldFile(logs + QStringLiteral("/Log_n0000%1_utc/a.bin").arg(n), 15000000));

    FakeStorageVolume volume(2000000000);
    CheckerInThread run(logs, work.filePath(QStringLiteral("Raw_Echo_Data")), true, volume.provider());
    const QPair<bool, bool> flags = run.reserve();

    QVERIFY(flags.first);
    QVERIFY(QFile::exists(outside));
    QVERIFY(QFileInfo(logs + QStringLiteral("/Log_n00001_utc")).isSymLink());
    QVERIFY(!QFileInfo::exists(logs + QStringLiteral("/Log_n00002_utc")));
    QCOMPARE(run.checker->getUsedForLogFiles(), qint64(30000000));
}

// Files the writer did not name are someone else's: never counted, never deleted.
void tst_diskspacechecker::wrongNamedRawFilesLeftAlone()
{
    TestWorkDir work;
    const QString raw = work.filePath(QStringLiteral("Raw_Echo_Data"));
    const QStringList foreign = {raw + QStringLiteral("/notes.txt"),
                                 raw + QLatin1Char('/') + rawFile(1, QStringLiteral("123")),
                                 raw + QLatin1Char('/') + rawFile(3, QStringLiteral("0000041")),
                                 raw + QStringLiteral("/EchoData_ch1_n0000040_utc2021_Mar_05-14_07_09.bin.part")};
    const QString rightName = raw + QLatin1Char('/') + rawFile(1, QStringLiteral("0000042"));
    for (const QString &path : foreign)
        QVERIFY(makeOldFile(path, 15000000));
    QVERIFY(makeOldFile(rightName, 15000000));

    FakeStorageVolume volume(100000000);
    CheckerInThread run(work.filePath(QStringLiteral("Logs")), raw, true, volume.provider());
    const QPair<bool, bool> flags = run.reserve();

    for (const QString &path : foreign)
        QVERIFY2(QFile::exists(path), qPrintable(path));
    QVERIFY(QFile::exists(rightName));
    QCOMPARE(run.checker->getUsedForRawData(), qint64(15000000));
    QVERIFY(flags.second);
}

// Oldest by the time last written, of either channel: numbers start again
// at 0 after 9999998, and a stray 9999999 is not the newest.
void tst_diskspacechecker::rawCleaningTakesOldestOfEitherChannel_data()
{
    QTest::addColumn<QStringList>("files");
    // Negative: written while the clock was ahead by that much.
    QTest::addColumn<QList<int>>("minutesAgo");
    // The pair the writer has open; -1: none said.
    QTest::addColumn<int>("pairInUse");
    QTest::addColumn<QList<bool>>("kept");

    QTest::newRow("lower number written earlier")
        << QStringList{rawFile(2, QStringLiteral("0000003")), rawFile(1, QStringLiteral("0000004"))}
        << QList<int>{120, 60} << -1 << QList<bool>{false, true};
    QTest::newRow("a stray 9999999 and numbers begun again at 0")
        << QStringList{rawFile(1, QStringLiteral("9999999")), rawFile(1, QStringLiteral("0000000")),
                       rawFile(2, QStringLiteral("0000001"))}
        << QList<int>{180, 120, 60} << -1 << QList<bool>{false, true, true};
    // The clock was set back by hours: the pair begun before looks newer by
    // time, and channel 2 of the open pair has had nothing for minutes.
    QTest::newRow("clock set back: the open pair is kept, the earlier goes")
        << QStringList{rawFile(1, QStringLiteral("0000001")), rawFile(2, QStringLiteral("0000002"))}
        << QList<int>{-180, 5} << 2 << QList<bool>{false, true};
    QTest::newRow("clock set back after numbers began again at 0")
        << QStringList{rawFile(1, QStringLiteral("9999998")), rawFile(2, QStringLiteral("0000000")),
                       rawFile(2, QStringLiteral("0000001"))}
        << QList<int>{-240, 30, 5} << 1 << QList<bool>{false, true, true};
    QTest::newRow("a stray 9999999 goes first, the open pair 0 stays")
        << QStringList{rawFile(1, QStringLiteral("0000000")), rawFile(1, QStringLiteral("9999999"))}
        << QList<int>{5, 1} << 0 << QList<bool>{true, false};
}

void tst_diskspacechecker::rawCleaningTakesOldestOfEitherChannel()
{
    QFETCH(QStringList, files);
    QFETCH(QList<int>, minutesAgo);
    QFETCH(int, pairInUse);
    QFETCH(QList<bool>, kept);

    // 30 MB of raw data against a budget of about 23 MB: one file goes.
    SmallVolume volume(70 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString raw = volume.filePath(QStringLiteral("Raw_Echo_Data"));
    for (int i = 0; i < files.size(); ++i) {
        QVERIFY(appendBytes(raw + QLatin1Char('/') + files.at(i), 30000000 / files.size()));
        QVERIFY(setAge(raw + QLatin1Char('/') + files.at(i), minutesAgo.at(i)));
    }

    CheckerInThread run(volume.filePath(QStringLiteral("Logs")), raw, true, StorageVolumeProvider());
    if (pairInUse >= 0)
        run.call([&run, pairInUse] { run.checker->setRawPairInUse(pairInUse); });
    const QPair<bool, bool> flags = run.reserve();

    for (int i = 0; i < files.size(); ++i)
        QVERIFY2(QFile::exists(raw + QLatin1Char('/') + files.at(i)) == kept.at(i), qPrintable(files.at(i)));
    QVERIFY(flags.second);
}

void tst_diskspacechecker::onlyNumberedFoldersButTheCurrentOneAreOld_data()
{
    QTest::addColumn<QString>("inUse");
    QTest::newRow("named") << QStringLiteral("Log_n00001_utc2024_Mar_07-13_07_09");
    // Made by its first file a moment before the checker hears its name.
    QTest::newRow("not named yet") << QStringLiteral("Log_n00001_utc");
}

// A damaged ordinal number once named folders like these; the folder in use
// may also be the lowest number.
void tst_diskspacechecker::onlyNumberedFoldersButTheCurrentOneAreOld()
{
    QFETCH(QString, inUse);
    TestWorkDir work;
    const QString logs = work.filePath(QStringLiteral("Logs"));
    const QString current = QStringLiteral("Log_n00001_utc2024_Mar_07-13_07_09");
    const QStringList kept = {QStringLiteral("Log_n-0001_utc2024_Mar_06-13_07_09"),
                              QStringLiteral("Log_n-2147483648_utc2024_Mar_06-13_07_09"), current,
                              QStringLiteral("Log_n00041_utc2024_Mar_05-13_07_09"),
                              QStringLiteral("Saved_Setup_Files")};
    const QString deleted = QStringLiteral("Log_n00040_utc2024_Mar_04-13_07_09");
    for (const QString &folder : kept + QStringList{deleted})
        QVERIFY(makeOldFile(logs + QLatin1Char('/') + folder + QStringLiteral("/a.pdf"), 15000000));

    FakeStorageVolume volume(2000000000);
    CheckerInThread run(logs, work.filePath(QStringLiteral("Raw_Echo_Data")), true, volume.provider());
    run.call([&run, inUse] { run.checker->setCurrentLogFolder(inUse); });
    const QPair<bool, bool> flags = run.reserve();

    // 45000000 in the program's own folders against 40000000: the lowest
    // number but the one in use goes, and that is enough.
    QStringList left = QDir(logs).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QStringList expected = kept;
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
    QCOMPARE(run.checker->getUsedForLogFiles(), qint64(30000000));
    QVERIFY(flags.first);
}

// What else lies under the logs is not the logs' to count: the volume's free
// space already says what it takes.
void tst_diskspacechecker::foreignItemsNeitherCountedNorDeleted_data()
{
    QTest::addColumn<QString>("foreign");

    QTest::newRow("a file of another program") << QStringLiteral("notes.bin");
    QTest::newRow("a folder whose number does not read") << QStringLiteral("Log_n-5_utc2024_Mar_06-13_07_09/a.pdf");
    QTest::newRow("a plain file named like a log folder") << QStringLiteral("Log_n00002_utc2024_Mar_05-13_07_09");
    QTest::newRow("a folder of another kind") << QStringLiteral("Saved_Setup_Files/a.bin");
}

void tst_diskspacechecker::foreignItemsNeitherCountedNorDeleted()
{
    QFETCH(QString, foreign);

    TestWorkDir work;
    const QString logs = work.filePath(QStringLiteral("Logs"));
    const QString older = logs + QStringLiteral("/Log_n00001_utc2024_Mar_04-13_07_09/a.pdf");
    const QString current = QStringLiteral("Log_n00003_utc2024_Mar_06-13_07_09");
    QVERIFY(makeSparseFile(older, 15000000));
    QVERIFY(makeSparseFile(logs + QLatin1Char('/') + current + QStringLiteral("/a.pdf"), 15000000));
    QVERIFY(makeSparseFile(logs + QLatin1Char('/') + foreign, 41000000));

    FakeStorageVolume volume(2000000000);
    CheckerInThread run(logs, work.filePath(QStringLiteral("Raw_Echo_Data")), true, volume.provider());
    run.call([&run, current] { run.checker->setCurrentLogFolder(current); });
    const QPair<bool, bool> flags = run.reserve();

    QCOMPARE(run.checker->getUsedForLogFiles(), qint64(30000000));
    QVERIFY(QFile::exists(older));
    QVERIFY(QFile::exists(logs + QLatin1Char('/') + foreign));
    QVERIFY(flags.first);
    QVERIFY(flags.second);
}

// Someone planted files whose names are not text in the folders' encoding:
// the oldest folder goes all the same, and logging goes on.
void tst_diskspacechecker::oddNamesPlantedInAnOldFolderDoNotStopLoop_data()
{
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("byte that is no UTF-8") << QByteArray("notes\xff\xfe.txt");
    QTest::newRow("UTF-8 letters") << QByteArray("m\xc3\xa4rke.pdf");
    QTest::newRow("line feed and backslash") << QByteArray("a\nb\\c");
    QTest::newRow("folder of such a name") << QByteArray("sub\xff/x.pdf");
    QTest::newRow("log folder of such a name, left") << QByteArray("../Log_n00000_utc\xff/x.pdf");
}

void tst_diskspacechecker::oddNamesPlantedInAnOldFolderDoNotStopLoop()
{
    QFETCH(QByteArray, name);

    TestWorkDir work;
    const QString logs = work.filePath(QStringLiteral("Logs"));
    const QString oldest = logs + QStringLiteral("/Log_n00001_utc2024_Mar_04-13_07_09");
    const QString current = QStringLiteral("Log_n00003_utc2024_Mar_06-13_07_09");
    QVERIFY(makeOldFile(oldest + QStringLiteral("/a.pdf"), 15000000));
    QVERIFY(makeOldFile(logs + QStringLiteral("/Log_n00002_utc2024_Mar_05-13_07_09/a.pdf"), 15000000));
    QVERIFY(makeSparseFile(logs + QLatin1Char('/') + current + QStringLiteral("/a.pdf"), 15000000));
    const bool beside = name.startsWith("../");
    const QByteArray planted = QFile::encodeName(beside ? logs : oldest) + '/' + name.mid(beside ? 3 : 0);
    const int slash = planted.lastIndexOf('/');
    if (name.lastIndexOf('/') > (beside ? 2 : 0))
        QVERIFY(::mkdir(planted.left(slash).constData(), 0755) == 0);
    const int fd = ::open(planted.constData(), O_CREAT | O_WRONLY, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    struct timespec old[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    QVERIFY(::utimensat(AT_FDCWD, planted.constData(), old, 0) == 0);

    FakeStorageVolume volume(2000000000);
    CheckerInThread run(logs, work.filePath(QStringLiteral("Raw_Echo_Data")), true, volume.provider());
    run.call([&run, current] { run.checker->setCurrentLogFolder(current); });
    const QPair<bool, bool> flags = run.reserve();

    QVERIFY(flags.first);
    QVERIFY(flags.second);
    QVERIFY(!QFileInfo::exists(oldest));
    QVERIFY(QFileInfo::exists(logs + QStringLiteral("/Log_n00002_utc2024_Mar_05-13_07_09/a.pdf")));
    QVERIFY(QFileInfo::exists(logs + QLatin1Char('/') + current + QStringLiteral("/a.pdf")));
    if (beside)
        QVERIFY(::unlink(planted.constData()) == 0 && ::rmdir(planted.left(planted.lastIndexOf('/')).constData()) == 0);
}

// Loop mode never stops for want of older folders: the folder in use gives
// up its oldest finished files, never one still being written.
void tst_diskspacechecker::loopModeTrimsTheFolderInUse_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<int>>("minutesAgo");
    QTest::addColumn<QList<bool>>("kept");
    QTest::addColumn<bool>("main");

    const QStringList pages = {QStringLiteral("KVD_Echogram_Files/Ch1/KVD410_Echogram_n000001.pdf"),
                               QStringLiteral("KVD_Marks_Files/Ch1/KVD410_Marks_n000001.pdf"),
                               QStringLiteral("KVD_Echogram_Files/Ch1/KVD410_Echogram_n000002.pdf"),
                               QStringLiteral("KVD_Long_Term_History/Ch1/archive"),
                               QStringLiteral("KVD_Echogram_Files/Ch1/KVD410_Echogram_n000003.pdf")};
    // 5000000 in an older folder and 50000000 in the one in use, 40000000 budget.
    QTest::newRow("oldest finished files first, the newest being written stays")
        << pages << QList<int>{180, 120, 60, 30, 0} << QList<bool>{false, false, true, true, true} << true;
    QTest::newRow("other files by time, a channel's pages in their pairs' order, a pair whole")
        << pages << QList<int>{30, 60, 120, 180, 0} << QList<bool>{false, false, true, false, true} << true;
    // Pairs 3 and 4 were made after the clock was set back by an hour and a half.
    QStringList setBack;
    for (const char *made : {"n000001_utc2024_Mar_06-13_10_00", "n000002_utc2024_Mar_06-13_20_00",
                             "n000003_utc2024_Mar_06-12_00_00", "n000004_utc2024_Mar_06-12_10_00",
                             "n000005_utc2024_Mar_06-12_20_00"})
        setBack << QStringLiteral("KVD_Echogram_Files/Ch1/KVD410_Echogram_%1.pdf").arg(QLatin1String(made));
    QTest::newRow("a clock set back: the oldest pairs first")
        << setBack << QList<int>{30, 20, 100, 90, 0} << QList<bool>{false, false, true, true, true} << true;
    QTest::newRow("nothing finished to delete: main logging stops")
        << QStringList(pages.mid(4)) << QList<int>{0} << QList<bool>{true} << false;
}

void tst_diskspacechecker::loopModeTrimsTheFolderInUse()
{
    QFETCH(QStringList, files);
    QFETCH(QList<int>, minutesAgo);
    QFETCH(QList<bool>, kept);

    TestWorkDir work;
    const QString logs = work.filePath(QStringLiteral("Logs"));
    const QString older = logs + QStringLiteral("/Log_n00001_utc2024_Mar_04-13_07_09");
    const QString current = QStringLiteral("Log_n00002_utc2024_Mar_06-13_07_09");
    QVERIFY(makeFileOfAge(older + QStringLiteral("/a.pdf"), 5000000, 600));
    const qint64 fileSize = files.size() > 1 ? 10000000 : 45000000;
    for (int i = 0; i < files.size(); ++i)
        QVERIFY(makeFileOfAge(logs + QLatin1Char('/') + current + QLatin1Char('/') + files.at(i), fileSize,
                              minutesAgo.at(i)));

    FakeStorageVolume volume(2000000000);
    CheckerInThread run(logs, work.filePath(QStringLiteral("Raw_Echo_Data")), true, volume.provider());
    run.call([&run, current] { run.checker->setCurrentLogFolder(current); });
    MessageCapture capture;
    const QPair<bool, bool> flags = run.reserve();

    QVERIFY(!QFileInfo::exists(older));
    for (int i = 0; i < files.size(); ++i)
        QVERIFY2(QFile::exists(logs + QLatin1Char('/') + current + QLatin1Char('/') + files.at(i)) == kept.at(i),
                 qPrintable(files.at(i)));
    QVERIFY(QFileInfo(logs + QLatin1Char('/') + current).isDir());
    QTEST(flags.first, "main");
    if (flags.first) {
        QVERIFY(run.checker->getUsedForLogFiles() < 40000000);
        QVERIFY(flags.second);
        QCOMPARE(capture.count(QStringLiteral("Main logging is on: ")), 1);
    } else {
        QVERIFY(capture.contains(QStringLiteral("Main logging is off, the logs fill their budget and nothing more may "
                                                "be deleted: 2000000000 bytes free on the volume, 45000000 of a "
                                                "budget of 40000000 bytes used, Loop mode")));
        QVERIFY(capture.contains(QStringLiteral("Raw data logging is off, main logging is off: ")));
    }
}

// Pages the unit filed are finished however new: in Loop mode those that
// waited go by their pairs' numbers like any older page of the folder in use,
// and main logging never goes off for them. The two pages of a pair go
// together or wait together, and a pair whose marks page is still to come
// waits whole.
void tst_diskspacechecker::pagesThatWaitedAreNoFilesInUse_data()
{
    QTest::addColumn<qint64>("pageBytes");
    // 2: echogram and marks page; 1: the echogram alone, marks pages not logged.
    QTest::addColumn<int>("pagesPerPair");
    // Per page: seconds since it was filed, and whether it waited; the pairs kept.
    QTest::addColumn<QList<int>>("secondsAgo");
    QTest::addColumn<QList<bool>>("waited");
    QTest::addColumn<QList<int>>("keptPairs");
    // A session begun since they were filed: their folder is an older one.
    QTest::addColumn<bool>("newSession");
    // Pages whose pair's other page is still to come.
    QTest::addColumn<QList<int>>("awaiting");

    // 64 MB in the folder in use against a budget of 40 MB: 24000001 to go.
    QTest::newRow("the oldest pairs first, those that waited among them")
        << qint64(4000000) << 2 << QList<int>{600, 600, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
        << QList<bool>{false, false, true, true, true, true, true, true, true, true, true, true, true, true, false,
                       false}
        << QList<int>{5, 6, 7, 8} << false << QList<int>{};
    QTest::newRow("a session begun since: their folder goes whole")
        << qint64(4000000) << 2 << QList<int>{600, 600, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
        << QList<bool>{false, false, true, true, true, true, true, true, true, true, true, true, true, true, true,
                       true}
        << QList<int>{} << true << QList<int>{};
    // Seven pages of 4 MB make the 24000001 bytes.
    QTest::newRow("pages alone: no more of those that waited than the budget asks")
        << qint64(4000000) << 1 << QList<int>{600, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
        << QList<bool>{false, true, true, true, true, true, true, true, true, true, true, true, true, true, true,
                       false}
        << QList<int>{8, 9, 10, 11, 12, 13, 14, 15, 16} << false << QList<int>{};
    // 460 MB of small pages that waited, filed at once: 420000001 to go, the
    // oldest 4201 of them.
    QList<int> atOnce;
    QList<bool> thousandsWaited;
    QList<int> newest;
    for (int page = 1; page <= 4600; ++page) {
        atOnce << 0;
        thousandsWaited << (page < 4600);
        if (page > 4201)
            newest << page;
    }
    QTest::newRow("thousands of pages that waited")
        << qint64(100000) << 1 << atOnce << thousandsWaited << newest << false << QList<int>{};
    // 48 MB: 8000001 to go, one page more than 8 MB.
    QTest::newRow("pairs filed as made seconds ago: the oldest goes whole")
        << qint64(8000000) << 2 << QList<int>{40, 40, 30, 30, 20, 20}
        << QList<bool>{false, false, false, false, false, false} << QList<int>{2, 3} << false << QList<int>{};
    QTest::newRow("a pair whose marks page is still to come waits whole")
        << qint64(8000000) << 2 << QList<int>{600, 600, 600, 600, 600, 600}
        << QList<bool>{false, false, false, false, false, false} << QList<int>{1, 3} << false << QList<int>{0};
}

void tst_diskspacechecker::pagesThatWaitedAreNoFilesInUse()
{
    QFETCH(qint64, pageBytes);
    QFETCH(int, pagesPerPair);
    QFETCH(QList<int>, secondsAgo);
    QFETCH(QList<bool>, waited);
    QFETCH(QList<int>, keptPairs);
    QFETCH(bool, newSession);
    QFETCH(QList<int>, awaiting);

    TestWorkDir work;
    const QString logs = work.filePath(QStringLiteral("Logs"));
    QVERIFY(makeOldFile(logs + QStringLiteral("/Log_n00001_utc2024_Mar_04-13_07_09/a.pdf"), 5000000));
    const QString inUse = QStringLiteral("Log_n00002_utc2024_Mar_06-13_07_09");
    FakeStorageVolume volume(2000000000);
    CheckerInThread run(logs, work.filePath(QStringLiteral("Raw_Echo_Data")), true, volume.provider());
    run.call([&run, inUse] { run.checker->setCurrentLogFolder(inUse); });
    QList<QStringList> pairs;
    for (int page = 0; page < secondsAgo.size(); ++page) {
        const int pair = page / pagesPerPair + 1;
        if (page % pagesPerPair == 0)
            pairs.append(QStringList());
        const QString kind = page % pagesPerPair == 0 ? QStringLiteral("Echogram") : QStringLiteral("Marks");
        pairs.last() << logs + QStringLiteral("/%1/KVD_%2_Files/Ch1/KVD410_%2_n%3_utc2024_Mar_06-13_10_00.pdf")
                                   .arg(inUse, kind)
                                   .arg(pair, 6, 10, QLatin1Char('0'));
        QVERIFY(makeSparseFile(pairs.last().last(), pageBytes));
        QVERIFY(setAgeSeconds(pairs.last().last(), secondsAgo.at(page)));
        // Pages filed long ago the checker no longer remembers.
        const QString path = pairs.last().last();
        const bool asMade = !waited.at(page);
        if (secondsAgo.at(page) < 180)
            run.call([&run, path, pageBytes, asMade] { run.checker->pageFiled(path, pageBytes, asMade); });
        if (awaiting.contains(page))
            run.checker->fileStates()->setAwaitingItsPair(path, true);
    }
    if (newSession)
        run.call([&run] { run.checker->setCurrentLogFolder(QStringLiteral("Log_n00003_utc2024_Mar_06-13_20_00")); });
    MessageCapture capture;

    QCOMPARE(run.reserve(), qMakePair(true, true));
    for (int pair = 1; pair <= pairs.size(); ++pair) {
        for (const QString &page : pairs.at(pair - 1))
            QVERIFY2(QFile::exists(page) == keptPairs.contains(pair), qPrintable(page));
    }
    QVERIFY(run.checker->getUsedForLogFiles() < 40000000);
    QVERIFY2(!capture.contains(QStringLiteral(" logging is off")), qPrintable(capture.messages().join('\n')));
}

// After a start, what the earlier run wrote is finished, however new: a stop
// in the middle of a filing leaves pages copied seconds before. Loop mode
// gives up the earlier run's folder, the older pairs, before any page of this
// run; only what this run wrote is kept as still being written.
void tst_diskspacechecker::filesOfAnEarlierRunAreFinished_data()
{
    QTest::addColumn<bool>("writtenSinceStart");
    QTest::addColumn<QList<int>>("keptPairs");

    QTest::newRow("written seconds before this run began") << false << QList<int>{2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("written since this run began") << true << QList<int>{1, 4, 5, 6, 7, 8};
}

void tst_diskspacechecker::filesOfAnEarlierRunAreFinished()
{
    QFETCH(bool, writtenSinceStart);
    QFETCH(QList<int>, keptPairs);

    TestWorkDir work;
    const QString logs = work.filePath(QStringLiteral("Logs"));
    const QString inUse = QStringLiteral("Log_n00002_utc2024_Mar_06-13_08_00");
    const auto page = [&logs](const QString &session, const QString &kind, int pair) {
        return logs + QStringLiteral("/%1/KVD_%2_Files/Ch1/KVD410_%2_n%3_utc2024_Mar_06-13_07_00.pdf")
                          .arg(session, kind)
                          .arg(pair, 6, 10, QLatin1Char('0'));
    };
    QList<QStringList> pairs;
    // Pair 1 in the earlier run's folder, 10 MB copied 5 s ago; pairs 2 to 8
    // that waited, filed by this run in the folder in use: 35 MB.
    for (int pair = 1; pair <= 8; ++pair) {
        const QString session = pair == 1 ? QStringLiteral("Log_n00001_utc2024_Mar_06-13_07_09") : inUse;
        pairs.append({page(session, QStringLiteral("Echogram"), pair), page(session, QStringLiteral("Marks"), pair)});
        for (const QString &path : pairs.last()) {
            QVERIFY(makeSparseFile(path, pair == 1 ? 5000000 : 2500000));
            QVERIFY(setAgeSeconds(path, pair == 1 ? 5 : 0));
        }
    }
    FakeStorageVolume volume(2000000000);
    CheckerInThread run(logs, work.filePath(QStringLiteral("Raw_Echo_Data")), true, volume.provider());
    const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(writtenSinceStart ? -10 : -2);
    run.call([&run, &pairs, inUse, started] {
        run.checker->setRunStartedAt(started);
        run.checker->setCurrentLogFolder(inUse);
        for (int pair = 2; pair <= 8; ++pair) {
            for (const QString &path : pairs.at(pair - 1))
                run.checker->pageFiled(path, 2500000, false);
        }
    });
    MessageCapture capture;

    QCOMPARE(run.reserve(), qMakePair(true, true));
    for (int pair = 1; pair <= pairs.size(); ++pair) {
        for (const QString &path : pairs.at(pair - 1))
            QVERIFY2(QFile::exists(path) == keptPairs.contains(pair), qPrintable(path));
    }
    QVERIFY(run.checker->getUsedForLogFiles() < 40000000);
    QVERIFY2(!capture.contains(QStringLiteral(" logging is off")), qPrintable(capture.messages().join('\n')));
}

// The clock set back an hour while the unit runs: the file written now looks
// older than the run and than the pages written before the step, yet it is
// still being written and stays; the oldest finished pair goes instead.
void tst_diskspacechecker::aClockSetBackKeepsTheFileBeingWritten()
{
    TestWorkDir work;
    const QString logs = work.filePath(QStringLiteral("Logs"));
    const QString inUse = QStringLiteral("Log_n00002_utc2024_Mar_06-13_08_00");
    const QString folder = logs + QLatin1Char('/') + inUse;
    QStringList pages;
    for (int pair = 1; pair <= 2; ++pair) {
        for (const QString &kind : {QStringLiteral("Echogram"), QStringLiteral("Marks")})
            pages << folder + QStringLiteral("/KVD_%1_Files/Ch1/KVD410_%1_n%2_utc2024_Mar_06-13_10_00.pdf")
                                  .arg(kind)
                                  .arg(pair, 6, 10, QLatin1Char('0'));
    }
    // 30 MB of pages written five minutes ago, before the step, and 15 MB
    // being written since, stamped an hour earlier: 45 MB, a budget of 40 MB.
    for (const QString &page : pages)
        QVERIFY(makeFileOfAge(page, 7500000, 5));
    const QString written = folder + QStringLiteral("/KVD_Long_Term_History/Ch1/archive");
    QVERIFY(makeFileOfAge(written, 15000000, 60));
    FakeStorageVolume volume(2000000000);
    CheckerInThread run(logs, work.filePath(QStringLiteral("Raw_Echo_Data")), true, volume.provider());
    run.call([&run, inUse] {
        run.checker->setCurrentLogFolder(inUse);
        run.checker->setRunStartedAt(QDateTime::currentDateTimeUtc().addSecs(-600));
        run.checker->setWallClock([] { return QDateTime::currentDateTimeUtc().addSecs(-3600); });
    });

    QCOMPARE(run.reserve(), qMakePair(true, true));
    QVERIFY(QFile::exists(written));
    for (int i = 0; i < pages.size(); ++i)
        QVERIFY2(QFile::exists(pages.at(i)) == (i >= 2), qPrintable(pages.at(i)));
}

// Thousands of small files another writer left in the folder in use go in
// one walk of it and one line, oldest first, and no more than the budget
// asks: a walk and a line each would keep the checker busy for hours.
void tst_diskspacechecker::manySmallFilesInTheFolderInUseGoInOneWalk()
{
    TestWorkDir work;
    const QString logs = work.filePath(QStringLiteral("Logs"));
    const QString current = QStringLiteral("Log_n00002_utc2024_Mar_06-13_07_09");
    const QString folder = logs + QLatin1Char('/') + current + QLatin1Char('/');
    QStringList pages;
    for (int n = 1; n <= 4; ++n) {
        pages << folder + QStringLiteral("KVD_Echogram_Files/Ch1/KVD410_Echogram_n%1_utc2024_Mar_06-13_10_00.pdf")
                              .arg(n, 6, 10, QLatin1Char('0'));
        QVERIFY(makeFileOfAge(pages.last(), 9000000, 40 - n));
    }
    // 3000 of 4000 bytes, older than the pages: 12 MB, 48 MB in all.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("copied")));
    for (int n = 0; n < 3000; ++n)
        QVERIFY(makeFileOfAge(folder + QStringLiteral("copied/%1.txt").arg(n, 4, 10, QLatin1Char('0')), 4000,
                              100 - n / 100));

    FakeStorageVolume volume(2000000000);
    CheckerInThread run(logs, work.filePath(QStringLiteral("Raw_Echo_Data")), true, volume.provider());
    run.call([&run, current] { run.checker->setCurrentLogFolder(current); });
    MessageCapture capture;
    QCOMPARE(run.reserve(), qMakePair(true, true));

    // 8000001 bytes to free: 2001 of the small files, the oldest.
    QCOMPARE(run.checker->getUsedForLogFiles(), qint64(39996000));
    QCOMPARE(QDir(folder + QStringLiteral("copied")).entryList(QDir::Files).size(), 999);
    QVERIFY(QFile::exists(folder + QStringLiteral("copied/2001.txt")));
    for (const QString &page : pages)
        QVERIFY2(QFile::exists(page), qPrintable(page));
    QCOMPARE(capture.count(QStringLiteral("Deleting the oldest file of the log folder in use: ")), 1);
    QCOMPARE(capture.count(QStringLiteral("Deleted the 2001 oldest files of the log folder in use, 8004000 bytes, "
                                          "the newest of them: ")),
             1);
}

// Room that comes back is seen at the next pass without a new reservation;
// each kind of logging says once when it goes off, with the reason of that
// pass, and says it is on again once a write has succeeded.
void tst_diskspacechecker::budgetsFollowTheVolumeAtEveryPass()
{
    TestWorkDir work;
    FakeStorageVolume volume(1000);
    CheckerInThread run(work.filePath(QStringLiteral("Logs")), work.filePath(QStringLiteral("Raw_Echo_Data")), true,
                        volume.provider());
    MessageCapture capture;
    // A check before the device is known, as at every start.
    run.call([&run] { run.checker->refreshSpaceInfo(); });
    QCOMPARE(run.reserve(), qMakePair(false, false));
    QSignalSpy spy(run.checker, &DiskSpaceChecker::sigDiskInfoChanged);
    run.call([&run] { run.checker->refreshSpaceInfo(); });

    volume.setBytesAvailable(2000000000);
    run.call([&run] { run.checker->refreshSpaceInfo(); });
    QCOMPARE(run.checker->getReservedForMainLogging(), qint64(40000000));
    QCOMPARE(run.checker->getReservedForRawData(), qint64(1930000000));
    run.call([&run] { run.checker->mainWriteResult(true, QString()); });
    run.call([&run] { run.checker->refreshSpaceInfo(); });
    run.call([&run] { run.checker->rawWriteResult(true, QString()); });

    QCOMPARE(spy.count(), 3);
    const QList<QVariant> off{false, false}, on{true, true};
    QCOMPARE(spy.at(0), off);
    QCOMPARE(spy.at(1), on);
    QCOMPARE(spy.at(2), on);
    QCOMPARE(logLines(capture),
             (QStringList{QStringLiteral("Main logging is off, the volume has no room for its budget: 1000 bytes "
                                         "free on the volume, 0 of a budget of 0 bytes used, Loop mode"),
                          QStringLiteral("Raw data logging is off, main logging is off: 1000 bytes free on the "
                                         "volume, 0 of a budget of 0 bytes used, Loop mode"),
                          QStringLiteral("Main logging is on again: 2000000000 bytes free on the volume, 0 of a "
                                         "budget of 40000000 bytes used, Loop mode"),
                          QStringLiteral("Raw data logging is on again: 2000000000 bytes free on the volume, 0 of a "
                                         "budget of 1930000000 bytes used, Loop mode")}));
}

// A write that fails is said at once with the system's reason, however much
// room the checks see; the kind is said on only when a write succeeds again.
// Each line quotes the volume as it is when the line is written.
void tst_diskspacechecker::failedWriteSaysOffUntilAWriteSucceeds_data()
{
    QTest::addColumn<bool>("loop");

    // Loop mode looks at the room at once.
    QTest::newRow("Loop mode") << true;
    QTest::newRow("Stop mode") << false;
}

void tst_diskspacechecker::failedWriteSaysOffUntilAWriteSucceeds()
{
    QFETCH(bool, loop);

    TestWorkDir work;
    FakeStorageVolume volume(2000000000);
    CheckerInThread run(work.filePath(QStringLiteral("Logs")), work.filePath(QStringLiteral("Raw_Echo_Data")), loop,
                        volume.provider());
    MessageCapture capture;
    QCOMPARE(run.reserve(), qMakePair(true, true));
    run.call([&run] { run.checker->rawWriteResult(true, QString()); });
    volume.setBytesAvailable(1500000000);
    run.call([&run] { run.checker->rawWriteResult(false, QStringLiteral("raw data could not be written: No space "
                                                                          "left on device")); });
    // Checks with room let the writer try again, but say nothing yet.
    QCOMPARE(run.reserve(), qMakePair(true, true));
    run.call([&run] { run.checker->refreshSpaceInfo(); });
    volume.setBytesAvailable(1800000000);
    run.call([&run] { run.checker->rawWriteResult(true, QString()); });

    const QString mode = loop ? QStringLiteral("Loop mode") : QStringLiteral("Stop mode");
    QCOMPARE(logLines(capture),
             (QStringList{QStringLiteral("Main logging is on: 2000000000 bytes free on the volume, 0 of a budget of "
                                         "40000000 bytes used, ") + mode,
                          QStringLiteral("Raw data logging is on: 2000000000 bytes free on the volume, 0 of a budget "
                                         "of 1930000000 bytes used, ") + mode,
                          QStringLiteral("Raw data logging is off, raw data could not be written: No space left on "
                                         "device: 1500000000 bytes free on the volume, 0 of a budget of 1930000000 "
                                         "bytes used, ") + mode,
                          QStringLiteral("Raw data logging is on again: 1800000000 bytes free on the volume, 0 of a "
                                         "budget of 1430000000 bytes used, ") + mode}));
}

// At any rate the writers are fed, each check frees what the coming period
// needs, worked out from what was written in the periods before, oldest
// first and never the file being written.
void tst_diskspacechecker::loopModeFreesWhatTheComingPeriodNeeds()
{
    SmallVolume volume(200 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString raw = volume.filePath(QStringLiteral("Raw_Echo_Data"));
    QStringList older;
    for (int n = 0; n < 15; ++n) {
        older << raw + QLatin1Char('/') + rawFile(1 + n % 2, QStringLiteral("%1").arg(n / 2, 7, 10, QLatin1Char('0')));
        QVERIFY(appendBytes(older.last(), 9000000));
        QVERIFY(setAge(older.last(), 300 - n));
    }
    const QString current = raw + QLatin1Char('/') + rawFile(1, QStringLiteral("0000008"));

    DrivenClock clock;
    CheckerInThread run(volume.filePath(QStringLiteral("Logs")), raw, true, StorageVolumeProvider());
    run.call([&run, &clock] { run.checker->setClock(clock.clock()); });
    QCOMPARE(run.reserve(), qMakePair(true, true));
    QCOMPARE(QDir(raw).entryList(QDir::Files).size(), 15);

    // A minute of raw data at half a megabyte a second: twice that is kept free.
    int deletedBefore = 0;
    for (int period = 0; period < 3; ++period) {
        QVERIFY(appendBytes(current, 30000000));
        clock.advance(60000);
        QSignalSpy spy(run.checker, &DiskSpaceChecker::sigDiskInfoChanged);
        run.call([&run] { run.checker->refreshSpaceInfo(); });
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last(), (QList<QVariant>{true, true}));
        QCOMPARE(run.checker->getNeededForRawData(), qint64(60000000));
        QVERIFY(QFile::exists(current));
        // The margin, main logging's share and the coming period's raw data, to a block.
        QVERIFY2(volume.freeBytes() >= DiskSpaceChecker::FreeSpaceMargin + 20000000 + 60000000 - 65536,
                 qPrintable(QString::number(volume.freeBytes())));
        int deleted = 0;
        while (deleted < older.size() && !QFile::exists(older.at(deleted)))
            ++deleted;
        for (int i = deleted; i < older.size(); ++i)
            QVERIFY2(QFile::exists(older.at(i)), qPrintable(older.at(i)));
        QVERIFY(deleted > deletedBefore);
        deletedBefore = deleted;
        QVERIFY(setAge(current, 0));
    }
}

// A restart knows no rate yet: the first check frees what the raw data were
// last written at, as the files the writer left show, and not only the room
// the budget lacks, or the writer would stop at the margin within seconds.
void tst_diskspacechecker::loopModeAfterARestartKeepsUpAtTheRateWrittenBefore()
{
    SmallVolume volume(200 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString raw = volume.filePath(QStringLiteral("Raw_Echo_Data"));
    // Half a megabyte a second: a pair of 4 MB files every 16 s, the last
    // written five minutes before the start; enough of them that a minute at
    // that rate, twice over, is within half the budget.
    QStringList pairs;
    for (int n = 0; n < 16; ++n) {
        for (int channel = 1; channel <= 2; ++channel) {
            const QString path =
                raw + QLatin1Char('/') + rawFile(channel, QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')));
            QVERIFY(appendBytes(path, 4000000));
            QVERIFY(setAgeSeconds(path, 300 + (15 - n) * 16));
        }
        pairs << raw + QLatin1Char('/') + rawFile(1, QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')));
    }
    // The budget is full: beyond the margin and the logs' share, 3 MB are free.
    QVERIFY(volume.fill(DiskSpaceChecker::FreeSpaceMargin + 20000000 + 3000000));

    DrivenClock clock;
    CheckerInThread run(volume.filePath(QStringLiteral("Logs")), raw, true, StorageVolumeProvider());
    run.call([&run, &clock] { run.checker->setClock(clock.clock()); });
    QCOMPARE(run.reserve(), qMakePair(true, true));

    // A minute at that rate fits, twice over; the oldest went, the newest stay.
    // To a second of the file times, which the fixture took while writing.
    QVERIFY2(qAbs(run.checker->getNeededForRawData() - 60000000) < 4000000,
             qPrintable(QString::number(run.checker->getNeededForRawData())));
    QVERIFY2(volume.freeBytes() >= DiskSpaceChecker::FreeSpaceMargin + 20000000 + 56000000,
             qPrintable(QString::number(volume.freeBytes())));
    QVERIFY(!QFile::exists(pairs.first()));
    QVERIFY(QFile::exists(pairs.at(8)));
    QVERIFY(QFile::exists(pairs.last()));
}

// Stop held the raw data off at the margin for longer than the rate samples
// reach back; back in Loop, the first check frees what the raw data were last
// written at while on, or with none known a raw file's worth, and not only
// what the budget lacks.
void tst_diskspacechecker::loopAfterStopFreesWhatLetsItWriteAgain_data()
{
    QTest::addColumn<bool>("writtenWhileOn");
    QTest::addColumn<qint64>("rawFileBytes");
    QTest::addColumn<qint64>("needed");

    // 6 MB a minute, twice over.
    QTest::newRow("the rate last written at while on") << true << qint64(4000000) << qint64(12000000);
    QTest::newRow("no rate known: a raw file's worth") << false << qint64(14000000) << qint64(14000000);
}

void tst_diskspacechecker::loopAfterStopFreesWhatLetsItWriteAgain()
{
    QFETCH(bool, writtenWhileOn);
    QFETCH(qint64, rawFileBytes);
    QFETCH(qint64, needed);

    SmallVolume volume(160 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString raw = volume.filePath(QStringLiteral("Raw_Echo_Data"));
    // Finished alike long ago: they tell no rate.
    QStringList older;
    for (int n = 0; n < 6; ++n) {
        older << raw + QLatin1Char('/') + rawFile(1, QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')));
        QVERIFY(appendBytes(older.last(), 9000000));
        QVERIFY(setAge(older.last(), 600));
    }
    const QString current = raw + QLatin1Char('/') + rawFile(1, QStringLiteral("0000006"));

    DrivenClock clock;
    CheckerInThread run(volume.filePath(QStringLiteral("Logs")), raw, writtenWhileOn, StorageVolumeProvider());
    run.call([&run, &clock, rawFileBytes] {
        run.checker->setClock(clock.clock());
        run.checker->setRawFileBytes(rawFileBytes);
    });
    QCOMPARE(run.reserve(), qMakePair(true, true));
    if (writtenWhileOn) {
        for (int period = 0; period < 2; ++period) {
            QVERIFY(appendBytes(current, 6000000));
            clock.advance(60000);
            run.call([&run] { run.checker->refreshSpaceInfo(); });
        }
        QCOMPARE(run.checker->getNeededForRawData(), needed);
        run.call([&run] { run.checker->setDeleteDataIfFull(false); });
    }

    // Stop: the writer stops at the margin, and the checks find the raw data
    // over their budget for minutes.
    run.call([&run] {
        run.checker->rawWriteResult(false,
                                    QStringLiteral("its volume has no room beyond the 30000000 bytes kept free"));
    });
    QVERIFY(appendBytes(current, volume.freeBytes() - DiskSpaceChecker::FreeSpaceMargin - 1000000));
    QVERIFY(setAge(current, 2));
    const QStringList before = QDir(raw).entryList(QDir::Files);
    for (int pass = 0; pass < 4; ++pass) {
        clock.advance(60000);
        run.call([&run] { run.checker->refreshSpaceInfo(); });
        QVERIFY(!run.checker->isRawDataSpaceAvailable());
    }
    QCOMPARE(QDir(raw).entryList(QDir::Files), before);

    QSignalSpy spy(run.checker, &DiskSpaceChecker::sigDiskInfoChanged);
    run.call([&run] {
        run.checker->setDeleteDataIfFull(true);
        run.checker->refreshSpaceInfo();
    });
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last(), (QList<QVariant>{true, true}));
    QCOMPARE(run.checker->getNeededForRawData(), needed);
    // The margin, main logging's share and what the raw data need, to a block.
    QVERIFY2(volume.freeBytes() >= DiskSpaceChecker::FreeSpaceMargin + 20000000 + needed - 65536,
             qPrintable(QString::number(volume.freeBytes())));
    QVERIFY(!QFile::exists(older.first()));
    QVERIFY(QFile::exists(older.last()));
    QVERIFY(QFile::exists(current));
}

// Main logging held off by Stop at its budget makes room for at least one
// more pair of pages, as large as the largest page filed, when Loop returns.
void tst_diskspacechecker::loopAfterStopMakesRoomForAPairOfPages()
{
    TestWorkDir work;
    const QString logs = work.filePath(QStringLiteral("Logs"));
    QStringList pages;
    for (int n = 0; n < 41; ++n) {
        pages << logs + QStringLiteral("/Log_n00001_utc2024_Mar_04-13_07_09/page%1.pdf").arg(n, 2, 10, QLatin1Char('0'));
        QVERIFY(makeFileOfAge(pages.last(), 1000000, 100 - n));
    }
    FakeStorageVolume volume(2000000000);
    CheckerInThread run(logs, work.filePath(QStringLiteral("Raw_Echo_Data")), false, volume.provider());
    run.call([&run] {
        run.checker->setCurrentLogFolder(QStringLiteral("Log_n00001_utc2024_Mar_04-13_07_09"));
        run.checker->pageFiled(QString(), 1500000, false);
    });
    QCOMPARE(run.reserve(), qMakePair(false, false));
    QVERIFY(QFile::exists(pages.first()));

    run.call([&run] {
        run.checker->setDeleteDataIfFull(true);
        run.checker->refreshSpaceInfo();
    });
    QVERIFY(run.checker->isMainLogSpaceAvailable());
    QCOMPARE(run.checker->getNeededForMainLogging(), qint64(3000000));
    QCOMPARE(run.checker->getUsedForLogFiles(), qint64(36000000));
    QVERIFY(!QFile::exists(pages.at(4)));
    QVERIFY(QFile::exists(pages.at(5)));
}

// When Loop mode comes, a kind of logging that stays off says so once, with
// its reason: the one its pass found, or the one its writer met since.
void tst_diskspacechecker::kindStillOffInLoopSaysWhy_data()
{
    QTest::addColumn<qint64>("totalFree");
    QTest::addColumn<qint64>("olderSession");
    QTest::addColumn<bool>("rawWriterRefuses");
    QTest::addColumn<QStringList>("stillOff");

    QTest::newRow("no room for the budgets")
        << qint64(1000) << qint64(0) << false
        << QStringList{QStringLiteral("Main logging is still off, the volume has no room for its budget: 1000 bytes "
                                      "free on the volume, 0 of a budget of 0 bytes used, Loop mode"),
                       QStringLiteral("Raw data logging is still off, main logging is off: 1000 bytes free on the "
                                      "volume, 0 of a budget of 0 bytes used, Loop mode")};
    QTest::newRow("room made, the raw data writer finds none")
        << qint64(2000000000) << qint64(45000000) << true
        << QStringList{QStringLiteral("Raw data logging is still off, its volume has no room beyond the 30000000 "
                                      "bytes kept free: 2000000000 bytes free on the volume, 0 of a budget of ")};
}

void tst_diskspacechecker::kindStillOffInLoopSaysWhy()
{
    QFETCH(qint64, totalFree);
    QFETCH(qint64, olderSession);
    QFETCH(bool, rawWriterRefuses);
    QFETCH(QStringList, stillOff);

    TestWorkDir work;
    const QString logs = work.filePath(QStringLiteral("Logs"));
    QVERIFY(QDir().mkpath(logs));
    if (olderSession > 0)
        QVERIFY(makeOldFile(logs + QStringLiteral("/Log_n00001_utc2024_Mar_04-13_07_09/a.pdf"), olderSession));
    FakeStorageVolume volume(totalFree);
    CheckerInThread run(logs, work.filePath(QStringLiteral("Raw_Echo_Data")), false, volume.provider());
    run.call([&run] { run.checker->setCurrentLogFolder(QStringLiteral("Log_n00002_utc2024_Mar_06-13_07_09")); });
    QCOMPARE(run.reserve(), qMakePair(false, false));

    MessageCapture capture;
    run.call([&run] {
        run.checker->setDeleteDataIfFull(true);
        run.checker->refreshSpaceInfo();
    });
    QCOMPARE(run.checker->isMainLogSpaceAvailable(), rawWriterRefuses);
    if (rawWriterRefuses) {
        run.call([&run] {
            run.checker->mainWriteResult(true, QString());
            run.checker->rawWriteResult(false,
                                        QStringLiteral("its volume has no room beyond the 30000000 bytes kept free"));
        });
    }
    // Said once, not at every pass.
    run.call([&run] { run.checker->refreshSpaceInfo(); });
    const QStringList said = capture.messages().filter(QStringLiteral(" is still off, "));
    QCOMPARE(said.size(), stillOff.size());
    for (int i = 0; i < said.size(); ++i)
        QVERIFY2(said.at(i).startsWith(stillOff.at(i)), qPrintable(said.at(i)));
    QCOMPARE(capture.count(QStringLiteral(" is off, ")), 0);
    QCOMPARE(capture.count(QStringLiteral("Main logging is on again: ")), rawWriterRefuses ? 1 : 0);
}

// Main logging's rate is that of the pages the unit files as they are made:
// pages that waited and are filed at once, or files another writer puts
// among the logs, are no rate, and however fast a rate, the newest half of
// the budget stays.
void tst_diskspacechecker::aBurstIsNoRate_data()
{
    QTest::addColumn<int>("burst");
    QTest::addColumn<qint64>("needed");

    // A pair of 600 kB a minute, twice over; half the budget of 20 MB.
    QTest::newRow("60 pairs that waited, filed at once") << int(Waited) << qint64(1200000);
    QTest::newRow("21 MB of pages another writer put there") << int(Others) << qint64(1200000);
    QTest::newRow("21 MB of pages made within a minute") << int(Made) << qint64(10000000);
}

void tst_diskspacechecker::aBurstIsNoRate()
{
    QFETCH(int, burst);
    QFETCH(qint64, needed);

    SmallVolume volume(160 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString logs = volume.filePath(QStringLiteral("Logs"));
    const QString inUse = QStringLiteral("Log_n00003_utc2024_Mar_05-13_00_00");
    const QString folder = logs + QLatin1Char('/') + inUse + QStringLiteral("/KVD_Echogram_Files/Ch1/");
    QStringList older;
    for (int n = 1; n <= 2; ++n) {
        older << logs + QStringLiteral("/Log_n0000%1_utc2024_Mar_0%1-13_07_09/a.pdf").arg(n);
        QVERIFY(appendBytes(older.last(), 3000000));
        QVERIFY(setAge(older.last(), 60));
    }

    DrivenClock clock;
    CheckerInThread run(logs, volume.filePath(QStringLiteral("Raw_Echo_Data")), true, StorageVolumeProvider());
    run.call([&run, &clock, &inUse] {
        run.checker->setClock(clock.clock());
        run.checker->setCurrentLogFolder(inUse);
    });
    QCOMPARE(run.reserve(), qMakePair(true, true));
    // One pair of pages a minute, filed as made; `minutesAgo` orders them.
    int pages = 0;
    QList<QPair<QString, qint64>> filed;
    const auto filePair = [&](int minutesAgo) {
        for (qint64 bytes : {480000, 120000}) {
            const QString page = folder + QStringLiteral("page%1.pdf").arg(++pages, 3, 10, QLatin1Char('0'));
            if (!appendBytes(page, bytes) || !setAge(page, minutesAgo))
                return QString();
            run.call([&run, page, bytes] { run.checker->pageFiled(page, bytes, true); });
            filed.append(qMakePair(page, clock.now->loadAcquire()));
        }
        return folder + QStringLiteral("page%1.pdf").arg(pages, 3, 10, QLatin1Char('0'));
    };
    for (int period = 0; period < 3; ++period) {
        QVERIFY(!filePair(20 - period).isEmpty());
        clock.advance(60000);
        run.call([&run] { run.checker->refreshSpaceInfo(); });
    }

    // The burst, 10 minutes ago, in 60 files of 350 kB.
    for (int n = 0; n < 60; ++n) {
        const QString page = folder + QStringLiteral("burst%1.pdf").arg(n, 2, 10, QLatin1Char('0'));
        QVERIFY(appendBytes(page, 350000));
        QVERIFY(setAge(page, 10));
        if (burst != Others)
            run.call([&run, page, burst] { run.checker->pageFiled(page, 350000, burst == Made); });
    }
    QStringList newer;
    for (int period = 0; period < 3; ++period) {
        newer << filePair(3 - period);
        QVERIFY(!newer.last().isEmpty());
        clock.advance(60000);
        run.call([&run] { run.checker->refreshSpaceInfo(); });
        QVERIFY(run.checker->isMainLogSpaceAvailable());
        QCOMPARE(run.checker->getNeededForMainLogging(), needed);
        const qint64 used = run.checker->getUsedForLogFiles();
        QVERIFY2(used + needed < 20000000, qPrintable(QString::number(used)));
        // No more than needed went: a file at most below it.
        QVERIFY2(used + needed >= 20000000 - 480000, qPrintable(QString::number(used)));
        // Another writer's files go before the pages the unit filed in the
        // last three minutes, though these are older.
        for (const auto &page : qAsConst(filed)) {
            if (burst == Others && page.second >= clock.now->loadAcquire() - 180000)
                QVERIFY2(QFile::exists(page.first), qPrintable(page.first));
        }
    }
    for (const QString &page : older)
        QVERIFY(!QFile::exists(page));
    for (const QString &page : newer)
        QVERIFY2(QFile::exists(page), qPrintable(page));
}

// Files another writer has just put in the folder in use may still be being
// written: main logging waits for them instead of giving up the pages it
// filed lately, and once they are finished they go first.
void tst_diskspacechecker::filesJustPutAmongTheLogsWaitTheirTurn()
{
    TestWorkDir work;
    const QString logs = work.filePath(QStringLiteral("Logs"));
    const QString inUse = QStringLiteral("Log_n00002_utc2024_Mar_05-13_00_00");
    const QString folder = logs + QLatin1Char('/') + inUse + QLatin1Char('/');
    FakeStorageVolume volume(2000000000);
    CheckerInThread run(logs, work.filePath(QStringLiteral("Raw_Echo_Data")), true, volume.provider());
    run.call([&run, &inUse] { run.checker->setCurrentLogFolder(inUse); });
    QStringList pages;
    for (int n = 0; n < 6; ++n) {
        pages << folder + QStringLiteral("KVD_Echogram_Files/Ch1/page%1.pdf").arg(n);
        QVERIFY(makeFileOfAge(pages.last(), 1000000, 10 - n));
        run.call([&run, &pages] { run.checker->pageFiled(pages.last(), 1000000, true); });
    }
    QStringList others;
    for (int n = 0; n < 4; ++n) {
        others << folder + QStringLiteral("copied%1.pdf").arg(n);
        QVERIFY(makeSparseFile(others.last(), 10000000));
    }

    QCOMPARE(run.reserve(), qMakePair(false, false));
    for (const QString &path : pages + others)
        QVERIFY2(QFile::exists(path), qPrintable(path));

    for (const QString &path : others)
        QVERIFY(setAge(path, 1));
    QCOMPARE(run.reserve(), qMakePair(true, true));
    QVERIFY(!QFile::exists(others.first()));
    for (const QString &path : pages)
        QVERIFY2(QFile::exists(path), qPrintable(path));
}

// Pages that wait to be filed while main logging is off take the room of the
// logs' volume; in Loop mode the oldest raw data make it again, while room
// that another program's files take is not bought with the logs.
void tst_diskspacechecker::pagesWaitingToBeFiledAreTheUnitsOwn_data()
{
    QTest::addColumn<bool>("unitsOwn");
    QTest::newRow("pages of the unit waiting") << true;
    QTest::newRow("files of another program") << false;
}

void tst_diskspacechecker::pagesWaitingToBeFiledAreTheUnitsOwn()
{
    QFETCH(bool, unitsOwn);

    SmallVolume volume(160 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString raw = volume.filePath(QStringLiteral("Raw_Echo_Data"));
    QStringList older;
    for (int n = 0; n < 10; ++n) {
        older << raw + QLatin1Char('/') + rawFile(1, QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0')));
        QVERIFY(appendBytes(older.last(), 9000000));
        QVERIFY(setAge(older.last(), 600 - n));
    }
    const QString waiting = volume.filePath(QStringLiteral("Tmp_Pdf_Echogram_Files/Ch1"));

    DrivenClock clock;
    CheckerInThread run(volume.filePath(QStringLiteral("Logs")), raw, true, StorageVolumeProvider());
    run.call([&run, &clock, unitsOwn, waiting] {
        run.checker->setClock(clock.clock());
        if (unitsOwn)
            run.checker->setWaitingPagesPaths({waiting});
    });
    QCOMPARE(run.reserve(), qMakePair(true, true));

    // Pages pile up until the volume is below its margin.
    QVERIFY(appendBytes(waiting + QStringLiteral("/pages.pdf"),
                        volume.freeBytes() - DiskSpaceChecker::FreeSpaceMargin + 1000000));
    clock.advance(60000);
    run.call([&run] { run.checker->refreshSpaceInfo(); });

    QCOMPARE(run.checker->isMainLogSpaceAvailable(), unitsOwn);
    QCOMPARE(run.checker->isRawDataSpaceAvailable(), unitsOwn);
    QCOMPARE(QFile::exists(older.first()), !unitsOwn);
    QVERIFY(QFile::exists(older.last()));
    if (unitsOwn)
        QVERIFY2(volume.freeBytes() >= DiskSpaceChecker::FreeSpaceMargin + 20000000,
                 qPrintable(QString::number(volume.freeBytes())));
}

// Free space that another writer takes is not made back from the program's
// logs: logging says off once, and comes back at the first look after the
// space does; looks that find the room as it was make no pass.
void tst_diskspacechecker::otherFilesTakingTheVolumeDeleteNothing()
{
    SmallVolume volume(160 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString logs = volume.filePath(QStringLiteral("Logs"));
    const QString raw = volume.filePath(QStringLiteral("Raw_Echo_Data"));
    QStringList planted;
    for (int n = 1; n <= 3; ++n) {
        planted << logs + QStringLiteral("/Log_n0000%1_utc2024_Mar_0%1-13_07_09/a.pdf").arg(n);
        QVERIFY(appendBytes(planted.last(), 4000000));
        QVERIFY(setAge(planted.last(), 600));
        planted << raw + QLatin1Char('/') + rawFile(1, QStringLiteral("000000%1").arg(n));
        QVERIFY(appendBytes(planted.last(), 9000000));
        QVERIFY(setAge(planted.last(), 600 - n));
    }

    DrivenClock clock;
    CheckerInThread run(logs, raw, true, StorageVolumeProvider());
    run.call([&run, &clock] { run.checker->setClock(clock.clock()); });
    MessageCapture capture;
    QCOMPARE(run.reserve(), qMakePair(true, true));
    QVERIFY(volume.fill());
    for (int pass = 0; pass < 3; ++pass) {
        clock.advance(60000);
        run.call([&run] { run.checker->refreshSpaceInfo(); });
        QCOMPARE(run.checker->isMainLogSpaceAvailable(), false);
        QCOMPARE(run.checker->isRawDataSpaceAvailable(), false);
    }
    for (const QString &path : planted)
        QVERIFY2(QFile::exists(path), qPrintable(path));
    QSignalSpy spy(run.checker, &DiskSpaceChecker::sigDiskInfoChanged);
    run.call([&run] { run.checker->lookAgain(); });
    QCOMPARE(spy.count(), 0);

    volume.release();
    clock.advance(5000);
    run.call([&run] { run.checker->lookAgain(); });
    QCOMPARE(spy.count(), 1);
    QVERIFY(run.checker->isMainLogSpaceAvailable());
    QVERIFY(run.checker->isRawDataSpaceAvailable());
    run.call([&run] { run.checker->rawWriteResult(true, QString()); });

    run.call([&run] { run.checker->lookAgain(); });
    QCOMPARE(spy.count(), 1);

    const QStringList lines = logLines(capture);
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines.at(2).startsWith(QStringLiteral("Main logging is off, the volume is full of other files: ")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(lines.at(3).startsWith(QStringLiteral("Raw data logging is off, main logging is off: ")),
             qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(lines.at(4).startsWith(QStringLiteral("Raw data logging is on again: ")));
}

// Each kind is measured and cleaned on the volume that holds it, also when
// its folder is a link to another volume.
void tst_diskspacechecker::rawDataOnAVolumeOfTheirOwn_data()
{
    QTest::addColumn<bool>("linked");

    QTest::newRow("raw data folder mounted from another volume") << false;
    QTest::newRow("raw data folder a link to another volume") << true;
}

void tst_diskspacechecker::rawDataOnAVolumeOfTheirOwn()
{
    QFETCH(bool, linked);

    SmallVolume logsVolume(100 * 1024 * 1024);
    SmallVolume rawVolume(64 * 1024 * 1024);
    if (!logsVolume.isValid() || !rawVolume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + logsVolume.why() + rawVolume.why()));
    const QString logs = logsVolume.filePath(QStringLiteral("Logs"));
    const QString raw = logsVolume.filePath(QStringLiteral("Raw_Echo_Data"));
    if (linked) {
        QVERIFY(QDir().mkpath(rawVolume.filePath(QStringLiteral("raw"))));
        QVERIFY(QFile::link(rawVolume.filePath(QStringLiteral("raw")), raw));
    } else {
        QVERIFY(QDir().mkpath(raw));
        QVERIFY2(rawVolume.showFolderAt(QStringLiteral("raw"), raw), qPrintable(rawVolume.why()));
    }
    const QString page = logs + QStringLiteral("/Log_n00001_utc2024_Mar_01-13_07_09/a.pdf");
    QVERIFY(appendBytes(page, 4000000));
    QVERIFY(setAge(page, 600));
    // Written hours apart: the rate they tell frees next to nothing.
    QStringList rawFiles;
    for (int n = 0; n < 5; ++n) {
        rawFiles << raw + QLatin1Char('/') + rawFile(1, QStringLiteral("000000%1").arg(n));
        QVERIFY(appendBytes(rawFiles.last(), 8000000));
        QVERIFY(setAge(rawFiles.last(), 600 - 120 * n));
    }

    CheckerInThread run(logs, raw, true, StorageVolumeProvider());
    const QPair<bool, bool> flags = run.reserve();

    // The raw volume keeps its margin and no share for the logs: 40 MB eat
    // into its margin, so the oldest goes; the logs' volume has room for all.
    QVERIFY(flags.first);
    QVERIFY(flags.second);
    QVERIFY(QFile::exists(page));
    QCOMPARE(run.checker->getReservedForMainLogging(), qint64(20000000));
    QVERIFY2(run.checker->getReservedForRawData() <= 40000000,
             qPrintable(QString::number(run.checker->getReservedForRawData())));
    QVERIFY(!QFile::exists(rawFiles.first()));
    for (int n = 1; n < 5; ++n)
        QVERIFY(QFile::exists(rawFiles.at(n)));
    QVERIFY(rawVolume.freeBytes() > DiskSpaceChecker::FreeSpaceMargin);
    QVERIFY(run.checker->getRawTotalFreeSize() != run.checker->getTotalFreeSize());
}

// Two channels on a small volume: the pair being written is never deleted,
// however slowly one of its channels grows; once the writer has let it go,
// it is finished like any other, however new.
void tst_diskspacechecker::pairBeingWrittenNeverDeleted()
{
    SmallVolume volume(60 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString raw = volume.filePath(QStringLiteral("Raw_Echo_Data"));
    const QString older = raw + QLatin1Char('/') + rawFile(1, QStringLiteral("0000001"));
    QVERIFY(appendBytes(older, 3000000));
    QVERIFY(setAge(older, 600));
    const QString ch1 = raw + QLatin1Char('/') + rawFile(1, QStringLiteral("0000002"));
    const QString ch2 = raw + QLatin1Char('/') + rawFile(2, QStringLiteral("0000002"));
    QVERIFY(appendBytes(ch1, 1000000));
    QVERIFY(appendBytes(ch2, 1000000));

    DrivenClock clock;
    CheckerInThread run(volume.filePath(QStringLiteral("Logs")), raw, true, StorageVolumeProvider());
    run.call([&run, &clock] {
        run.checker->setClock(clock.clock());
        run.checker->setRawPairInUse(2);
    });
    QCOMPARE(run.reserve(), qMakePair(true, true));

    // Channel 2 last wrote two minutes ago; both files outgrow the budget.
    QVERIFY(appendBytes(ch1, 8000000));
    QVERIFY(appendBytes(ch2, 5000000));
    QVERIFY(setAge(ch2, 2));
    clock.advance(60000);
    run.call([&run] { run.checker->refreshSpaceInfo(); });
    QVERIFY(!QFile::exists(older));
    QVERIFY(QFile::exists(ch1));
    QVERIFY(QFile::exists(ch2));
    QVERIFY(!run.checker->isRawDataSpaceAvailable());

    // Off, the writer closed the pair: it is the oldest.
    clock.advance(60000);
    run.call([&run] {
        run.checker->setRawPairInUse(-1);
        run.checker->refreshSpaceInfo();
    });
    QVERIFY(!QFile::exists(ch1));
    QVERIFY(!QFile::exists(ch2));
    QVERIFY(run.checker->isRawDataSpaceAvailable());
}

// A budget that holds less than a minute of raw data: the pairs the writer
// finished seconds ago are no longer written and give way, oldest first,
// instead of raw logging going off with the room they take.
void tst_diskspacechecker::finishedRawPairsGiveWayHoweverNew()
{
    SmallVolume volume(100 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString raw = volume.filePath(QStringLiteral("Raw_Echo_Data"));
    QStringList pairs;
    QVERIFY(plantRawPairs(raw, {{9000000, 40}, {9000000, 30}, {9000000, 20}, {9000000, 10}, {2000000, 0}}, &pairs));
    // 38 MB of raw data against a budget of about 28 MB.
    QVERIFY(volume.fill(DiskSpaceChecker::FreeSpaceMargin + 10000000));

    CheckerInThread run(volume.filePath(QStringLiteral("Logs")), raw, true, StorageVolumeProvider());
    run.call([&run] { run.checker->setRawPairInUse(4); });
    MessageCapture capture;
    QCOMPARE(run.reserve(), qMakePair(true, true));

    QVERIFY(!QFile::exists(pairs.first()));
    QVERIFY(QFile::exists(pairs.at(3)));
    QVERIFY(QFile::exists(pairs.last()));
    QVERIFY(run.checker->getUsedForRawData() + run.checker->getNeededForRawData()
            < run.checker->getReservedForRawData());
    QVERIFY2(!capture.contains(QStringLiteral("nothing more could be deleted")),
             qPrintable(logLines(capture).join(QLatin1Char('\n'))));
}

// The writer stops at the margin before the next check: in Loop mode the
// refusal makes room at once, and logging is allowed again with it.
void tst_diskspacechecker::aWriteRefusedInLoopMakesRoomAtOnce()
{
    SmallVolume volume(100 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString raw = volume.filePath(QStringLiteral("Raw_Echo_Data"));
    QStringList pairs;
    QVERIFY(plantRawPairs(raw, {{9000000, 1200}, {9000000, 1140}, {9000000, 1080}, {9000000, 1020}, {9000000, 960}},
                          &pairs));
    DrivenClock clock;
    CheckerInThread run(volume.filePath(QStringLiteral("Logs")), raw, true, StorageVolumeProvider());
    run.call([&run, &clock] {
        run.checker->setClock(clock.clock());
        run.checker->setRawPairInUse(5);
    });
    QCOMPARE(run.reserve(), qMakePair(true, true));
    QVERIFY(QFile::exists(pairs.at(1)));

    // The pair in use grows to the margin faster than the checks foresaw.
    const QString inUse = raw + QLatin1Char('/') + rawFile(1, QStringLiteral("0000005"));
    QVERIFY(appendBytes(inUse, volume.freeBytes() - DiskSpaceChecker::FreeSpaceMargin));
    clock.advance(5000);
    QSignalSpy spy(run.checker, &DiskSpaceChecker::sigDiskInfoChanged);
    run.call([&run] {
        run.checker->rawWriteResult(false,
                                    QStringLiteral("its volume has no room beyond the 30000000 bytes kept free"));
    });

    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last(), (QList<QVariant>{true, true}));
    QVERIFY(!QFile::exists(pairs.at(1)));
    QVERIFY(QFile::exists(inUse));
    QVERIFY2(volume.freeBytes() > DiskSpaceChecker::FreeSpaceMargin + 9000000,
             qPrintable(QString::number(volume.freeBytes())));
}

// A kind off because all that fills its budget could not give way yet: once
// its files are let go, by the writer or as another writer's file ages past
// its protection, in Loop mode the next look makes room from them and the
// kind comes back, though the volume's free space has not moved. In Stop mode
// nothing would be deleted, and the look makes no pass.
void tst_diskspacechecker::aKindOffComesBackAtTheLookAfterItsFilesAreLetGo_data()
{
    QTest::addColumn<bool>("loop");
    QTest::addColumn<int>("held");
    QTest::addColumn<QString>("offLine");

    const QString rawOff =
        QStringLiteral("Raw data logging is off, the raw data fill their budget and nothing more could be deleted");
    const QString mainOff =
        QStringLiteral("Main logging is off, the logs fill their budget and nothing more may be deleted");
    QTest::newRow("the raw pair in use closed, Loop mode") << true << int(RawPairInUse) << rawOff;
    QTest::newRow("the marks page of an echogram given up, Loop mode") << true << int(AwaitedEchogram) << mainOff;
    QTest::newRow("another writer's file aged, Loop mode") << true << int(OtherWritersFile) << mainOff;
    QTest::newRow("the raw pair in use closed, Stop mode")
        << false << int(RawPairInUse) << QStringLiteral("Raw data logging is off, the raw data fill their budget");
    QTest::newRow("another writer's file aged, Stop mode")
        << false << int(OtherWritersFile) << QStringLiteral("Main logging is off, the logs fill their budget");
}

void tst_diskspacechecker::aKindOffComesBackAtTheLookAfterItsFilesAreLetGo()
{
    QFETCH(bool, loop);
    QFETCH(int, held);
    QFETCH(QString, offLine);

    SmallVolume volume(64 * 1024 * 1024);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString logs = volume.filePath(QStringLiteral("Logs"));
    const QString raw = volume.filePath(QStringLiteral("Raw_Echo_Data"));
    const QString inUse = QStringLiteral("Log_n00002_utc2024_Mar_06-13_07_09");
    const QString folder = logs + QLatin1Char('/') + inUse;
    QString file;
    if (held == RawPairInUse)
        file = raw + QLatin1Char('/') + rawFile(1, QStringLiteral("0000000"));
    else if (held == AwaitedEchogram)
        file = folder + QStringLiteral("/KVD_Echogram_Files/Ch1/KVD410_Echogram_n000001_utc2024_Mar_06-13_10_00.pdf");
    else
        file = folder + QStringLiteral("/copied.dat");
    // 25 MB against a budget of about 17 MB for raw data, 20 MB for the logs;
    // written ten seconds ago.
    QVERIFY(appendBytes(file, 25000000));
    QVERIFY(setAgeSeconds(file, 10));

    DrivenClock clock;
    CheckerInThread run(logs, raw, loop, StorageVolumeProvider());
    run.call([&run, &clock, inUse] {
        run.checker->setClock(clock.clock());
        const auto now = clock.clock();
        run.checker->setWallClock([now] { return QDateTime::currentDateTimeUtc().addMSecs(now()); });
        run.checker->setCurrentLogFolder(inUse);
    });
    if (held == RawPairInUse) {
        run.call([&run] { run.checker->setRawPairInUse(0); });
    } else if (held == AwaitedEchogram) {
        run.call([&run, file] { run.checker->pageFiled(file, 25000000, true); });
        run.checker->fileStates()->setAwaitingItsPair(file, true);
    }
    MessageCapture capture;
    run.reserve();
    QVERIFY(QFile::exists(file));
    QVERIFY2(capture.contains(offLine), qPrintable(logLines(capture).join(QLatin1Char('\n'))));
    QSignalSpy spy(run.checker, &DiskSpaceChecker::sigDiskInfoChanged);
    clock.advance(5000);
    run.call([&run] { run.checker->lookAgain(); });
    QCOMPARE(spy.count(), 0);

    if (held == RawPairInUse)
        run.checker->fileStates()->setRawPairInUse(-1);
    else if (held == AwaitedEchogram)
        run.checker->fileStates()->setAwaitingItsPair(file, false);
    else
        clock.advance(LogFileStates::DefaultInUseAgeMs - 10000);
    run.call([&run] { run.checker->lookAgain(); });
    QCOMPARE(spy.count(), loop ? 1 : 0);
    QCOMPARE(QFile::exists(file), !loop);
    QCOMPARE(run.checker->isMainLogSpaceAvailable(), loop || held == RawPairInUse);
    QCOMPARE(run.checker->isRawDataSpaceAvailable(), loop);
    // What was let go makes one pass.
    clock.advance(5000);
    run.call([&run] { run.checker->lookAgain(); });
    QCOMPARE(spy.count(), loop ? 1 : 0);
}

// While a kind is off, a look makes a pass only where room may have come:
// more free space, another volume, one no longer or again ready. The space
// the other kind's writer takes brings none back: a pass for each megabyte
// it writes would walk the volume every few seconds for as long as the kind
// stays off, as one whose folder refuses every write does.
void tst_diskspacechecker::looksPassOnlyWhereRoomMayHaveCome_data()
{
    QTest::addColumn<bool>("readOnlyBefore");
    QTest::addColumn<qint64>("freeAfter");
    QTest::addColumn<QString>("volumeAfter");
    QTest::addColumn<bool>("readyAfter");
    QTest::addColumn<bool>("readOnlyAfter");
    QTest::addColumn<bool>("pass");

    const qint64 free = 2000000000;
    QTest::newRow("free space taken by the other kind")
        << false << free - 2 * 1024 * 1024 << QStringLiteral("one") << true << false << false;
    QTest::newRow("free space given back") << false << free + 2 * 1024 * 1024 << QStringLiteral("one") << true
                                           << false << true;
    QTest::newRow("another volume put in, with less room")
        << false << free - 2 * 1024 * 1024 << QStringLiteral("two") << true << false << true;
    QTest::newRow("the volume no longer ready") << false << free << QStringLiteral("one") << false << false << true;
    QTest::newRow("write access back") << true << free << QStringLiteral("one") << true << false << true;
    QTest::newRow("still read-only") << true << free << QStringLiteral("one") << true << true << false;
    QTest::newRow("read-only now") << false << free << QStringLiteral("one") << true << true << false;
}

void tst_diskspacechecker::looksPassOnlyWhereRoomMayHaveCome()
{
    QFETCH(bool, readOnlyBefore);
    QFETCH(qint64, freeAfter);
    QFETCH(QString, volumeAfter);
    QFETCH(bool, readyAfter);
    QFETCH(bool, readOnlyAfter);
    QFETCH(bool, pass);

    TestWorkDir work;
    FakeStorageVolume volume(2000000000);
    volume.setId(QStringLiteral("one"));
    volume.setReadOnly(readOnlyBefore);
    CheckerInThread run(work.filePath(QStringLiteral("Logs")), work.filePath(QStringLiteral("Raw_Echo_Data")), true,
                        volume.provider());
    QCOMPARE(run.reserve(), qMakePair(!readOnlyBefore, !readOnlyBefore));
    run.call([&run] {
        run.checker->mainWriteResult(false, QStringLiteral("a file could not be filed: Read-only file system"));
    });
    QSignalSpy spy(run.checker, &DiskSpaceChecker::sigDiskInfoChanged);
    run.call([&run] { run.checker->lookAgain(); });
    QCOMPARE(spy.count(), 0);

    volume.setBytesAvailable(freeAfter);
    volume.setId(volumeAfter);
    volume.setReady(readyAfter);
    volume.setReadOnly(readOnlyAfter);
    run.call([&run] { run.checker->lookAgain(); });
    QCOMPARE(spy.count(), pass ? 1 : 0);
}

// A stick pulled leaves a bare mount point on the unit's own flash, which the
// mount table tells only at its next read: what finds it first, a write
// refused there or a pass, takes the device as gone and says so once per
// kind, and nothing below the mount point is measured as the device. A look
// finds the stick back.
void tst_diskspacechecker::aStickPulledIsGoneAtOnce_data()
{
    QTest::addColumn<QString>("foundBy");
    QTest::newRow("a raw data write refused") << QStringLiteral("raw");
    QTest::newRow("a page's filing refused") << QStringLiteral("main");
    QTest::newRow("a pass") << QStringLiteral("pass");
    QTest::newRow("a raw data write told after the pull") << QStringLiteral("written");
}

void tst_diskspacechecker::aStickPulledIsGoneAtOnce()
{
    QFETCH(QString, foundBy);
    if (!privateMounts)
        QSKIP(qPrintable(QStringLiteral("no mounts of the test's own: ") + SmallVolume::unavailableReason()));
    TestWorkDir work;
    const QString mountPoint = work.filePath(QStringLiteral("media/usb0"));
    RemovableStick stick(mountPoint);
    QVERIFY2(stick.putIn(), qPrintable(stick.why()));
    const QString unit = mountPoint + QStringLiteral("/vorlund/KVD410_99999");
    QVERIFY(QDir().mkpath(unit + QStringLiteral("/Logs")));
    CheckerInThread run(unit + QStringLiteral("/Logs"), unit + QStringLiteral("/Raw_Echo_Data"), true,
                        StorageVolumeProvider());
    run.call([&run, mountPoint] { run.checker->setRemovableMounts(RemovableMounts({mountPoint})); });
    QCOMPARE(run.reserve(), qMakePair(true, true));
    MessageCapture capture;
    QSignalSpy spy(run.checker, &DiskSpaceChecker::sigDiskInfoChanged);

    QVERIFY(stick.pull());
    for (int time = 0; time < 2; ++time) {
        run.call([&run, foundBy] {
            if (foundBy == QLatin1String("raw"))
                run.checker->rawWriteResult(false, QStringLiteral("raw data could not be written: No such file or "
                                                                  "directory"));
            else if (foundBy == QLatin1String("main"))
                run.checker->mainWriteResult(false, QStringLiteral("a file could not be filed: No such file or "
                                                                   "directory"));
            else if (foundBy == QLatin1String("written"))
                run.checker->rawWriteResult(true, QString());
            else
                run.checker->refreshSpaceInfo();
        });
    }
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last(), (QList<QVariant>{false, false}));
    const QStringList lines = logLines(capture);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("Main logging is off, the logging device is not present: 0 bytes "
                                                   "free on the volume, ")),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("Raw data logging is off, the logging device is not present: 0 "
                                                   "bytes free on the volume, ")),
             qPrintable(lines.at(1)));
    QVERIFY(capture.messages().filter(QStringLiteral("updateDeviceInfo")).isEmpty());
    QCOMPARE(stick.entriesBelowMountPoint(), QStringList());

    QVERIFY(stick.putIn());
    run.call([&run] { run.checker->lookAgain(); });
    QCOMPARE(spy.last(), (QList<QVariant>{true, true}));
}

// A device said not present comes, but cannot take data: each kind says
// once why, and not that it is away; once it takes data again, a look finds
// it so, and the kinds are said on again at their next write. A device that
// turns so mid-session has its writes refused, said so, then the cause the
// next pass finds; put right, the failure from before is not said again as
// if it were why logging is off now.
void tst_diskspacechecker::aDeviceThereThatTakesNoDataSaysWhy_data()
{
    QTest::addColumn<QString>("why");
    QTest::addColumn<bool>("midSession");
    QTest::addColumn<QString>("mainLine");
    QTest::addColumn<QString>("rawLine");

    QTest::newRow("no room") << QStringLiteral("full") << false
                             << QStringLiteral("Main logging is off, the volume has no room for its budget: 12000000 "
                                               "bytes free on the volume, ")
                             << QStringLiteral("Raw data logging is off, main logging is off: 12000000 bytes free on "
                                               "the volume, ");
    QTest::newRow("read-only") << QStringLiteral("read-only") << false
                               << QStringLiteral("Main logging is off, the logging device is read-only: 2000000000 "
                                                 "bytes free on the volume, ")
                               << QStringLiteral("Raw data logging is off, main logging is off: 2000000000 bytes free "
                                                 "on the volume, ");
    QTest::newRow("a file where the unit's folder goes")
        << QStringLiteral("file") << false
        << QStringLiteral("Main logging is off, %1 on the logging device is a file, not a folder: 2000000000 bytes "
                          "free on the volume, ")
        << QStringLiteral("Raw data logging is off, main logging is off: 2000000000 bytes free on the volume, ");
    QTest::newRow("no room mid-session")
        << QStringLiteral("full") << true
        << QStringLiteral("Main logging is off, a file could not be filed: No space left on device: 12000000 bytes ")
        << QStringLiteral("Raw data logging is off, ");
    QTest::newRow("read-only mid-session")
        << QStringLiteral("read-only") << true
        << QStringLiteral("Main logging is off, a file could not be filed: Read-only file system: ")
        << QStringLiteral("Raw data logging is off, ");
    QTest::newRow("a file where the unit's folder goes mid-session")
        << QStringLiteral("file") << true
        << QStringLiteral("Main logging is off, a file could not be filed: Not a directory: ")
        << QStringLiteral("Raw data logging is off, ");
}

void tst_diskspacechecker::aDeviceThereThatTakesNoDataSaysWhy()
{
    QFETCH(QString, why);
    QFETCH(bool, midSession);
    QFETCH(QString, mainLine);
    QFETCH(QString, rawLine);

    TestWorkDir work;
    const QString unit = work.filePath(QStringLiteral("vorlund/KVD410_99999"));
    FakeStorageVolume volume(2000000000);
    CheckerInThread run(unit + QStringLiteral("/Logs"), unit + QStringLiteral("/Raw_Echo_Data"), true,
                        volume.provider());
    MessageCapture capture;
    QCOMPARE(run.reserve(midSession), qMakePair(midSession, midSession));
    if (midSession) {
        run.call([&run] {
            run.checker->mainWriteResult(true, QString());
            run.checker->rawWriteResult(true, QString());
        });
        capture.clear();
    }
    if (why == QLatin1String("full"))
        volume.setBytesAvailable(12000000);
    else if (why == QLatin1String("read-only"))
        volume.setReadOnly(true);
    else
        QVERIFY(makeSparseFile(unit, 1));

    if (midSession) {
        const QString failure = mainLine.section(QStringLiteral("could not be filed: "), 1).section(QLatin1Char(':'), 0, 0);
        run.call([&run, &failure] {
            run.checker->mainWriteResult(false, QStringLiteral("a file could not be filed: ") + failure);
            run.checker->rawWriteResult(false, QStringLiteral("raw data could not be written: ") + failure);
        });
    } else {
        QCOMPARE(run.reserve(true), qMakePair(false, false));
    }
    run.call([&run] { run.checker->refreshSpaceInfo(); });
    run.call([&run] { run.checker->lookAgain(); });
    QStringList lines = logLines(capture);
    if (midSession) {
        const auto said = [&lines](const QString &start) {
            return std::any_of(lines.cbegin(), lines.cend(), [&start](const QString &line) {
                return line.startsWith(start);
            });
        };
        QVERIFY2(said(mainLine) && said(rawLine), qPrintable(lines.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("Main logging is off, the logging device is not present: ")),
                 qPrintable(lines.at(0)));
        QVERIFY2(lines.at(2).startsWith(mainLine.arg(unit)), qPrintable(lines.at(2)));
        QVERIFY2(lines.at(3).startsWith(rawLine), qPrintable(lines.at(3)));
    }

    capture.clear();
    volume.setBytesAvailable(2000000000);
    volume.setReadOnly(false);
    QFile::remove(unit);
    QSignalSpy spy(run.checker, &DiskSpaceChecker::sigDiskInfoChanged);
    run.call([&run] { run.checker->lookAgain(); });
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last(), (QList<QVariant>{true, true}));
    QVERIFY2(logLines(capture).isEmpty(), qPrintable(logLines(capture).join(QLatin1Char('\n'))));
    run.call([&run] {
        run.checker->mainWriteResult(true, QString());
        run.checker->rawWriteResult(true, QString());
    });
    lines = logLines(capture);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("Main logging is on again: 2000000000 bytes free")),
             qPrintable(lines.at(0)));
}

// The logs on a volume of their own, as a memory card or a USB stick is.
void tst_diskspacechecker::measuresTheVolumeOfTheLogs_data()
{
    QTest::addColumn<qint64>("volumeSize");
    QTest::addColumn<int>("folderSize");
    QTest::addColumn<qint64>("leaveFree");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<bool>("main");

    const QString current = QStringLiteral("Log_n00001_utc2024_Mar_07-13_07_09");
    // 24 MiB of logs and 1 MB usable: 20000000 reserved, the oldest folder
    // but the one in use makes room.
    QTest::newRow("nearly full") << qint64(64 * 1024 * 1024) << 8 * 1024 * 1024 << qint64(31000000)
                                 << QStringList{current, QStringLiteral("Log_n00041_utc2024_Mar_05-13_07_09")} << true;
    QTest::newRow("full, too small to log on")
        << qint64(512 * 1024) << 64 * 1024 << qint64(0)
        << QStringList{current, QStringLiteral("Log_n00040_utc2024_Mar_04-13_07_09"),
                       QStringLiteral("Log_n00041_utc2024_Mar_05-13_07_09")}
        << false;
}

void tst_diskspacechecker::measuresTheVolumeOfTheLogs()
{
    QFETCH(qint64, volumeSize);
    QFETCH(int, folderSize);
    QFETCH(qint64, leaveFree);
    QFETCH(QStringList, left);

    SmallVolume volume(volumeSize);
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString logs = volume.filePath(QStringLiteral("vorlund/KVD410_99999/Logs"));
    const QString current = QStringLiteral("Log_n00001_utc2024_Mar_07-13_07_09");
    for (const QString &folder : {current, QStringLiteral("Log_n00040_utc2024_Mar_04-13_07_09"),
                                  QStringLiteral("Log_n00041_utc2024_Mar_05-13_07_09")}) {
        QVERIFY(QDir().mkpath(logs + QLatin1Char('/') + folder));
        QFile page(logs + QLatin1Char('/') + folder + QStringLiteral("/a.pdf"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        QCOMPARE(page.write(QByteArray(folderSize, 'p')), qint64(folderSize));
        page.close();
        QVERIFY(setAge(page.fileName(), 600));
    }
    QVERIFY(volume.fill(leaveFree));

    // The raw data folder is not made yet: it is measured on the same volume.
    CheckerInThread run(logs, volume.filePath(QStringLiteral("vorlund/KVD410_99999/Raw_Echo_Data")), true,
                        StorageVolumeProvider());
    run.call([&run, current] { run.checker->setCurrentLogFolder(current); });
    const QPair<bool, bool> flags = run.reserve();

    QVERIFY(run.checker->getTotalFreeSize() <= volumeSize);
    QStringList found = QDir(logs).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    found.sort();
    left.sort();
    QCOMPARE(found, left);
    QTEST(flags.first, "main");
    QVERIFY(!flags.second);
}

void tst_diskspacechecker::deviceAbsentDisablesLogging()
{
    TestWorkDir work;
    FakeStorageVolume volume(2000000000);
    CheckerInThread run(work.filePath(QStringLiteral("Logs")), work.filePath(QStringLiteral("Raw_Echo_Data")), true,
                        volume.provider());
    QCOMPARE(run.reserve(true), qMakePair(true, true));

    QSignalSpy spy(run.checker, &DiskSpaceChecker::sigDiskInfoChanged);
    run.call([&run] { run.checker->reserveSpace(false); });
    run.call([&run] { run.checker->refreshSpaceInfo(); });
    QCOMPARE(spy.count(), 2);
    for (const QList<QVariant> &flags : spy)
        QCOMPARE(flags, (QList<QVariant>{false, false}));
}

// Its owner is being destroyed: sizes it did not finish must not make room.
void tst_diskspacechecker::askedToEndDeletesNothing()
{
    TestWorkDir work;
    const QString logs = work.filePath(QStringLiteral("Logs"));
    for (int n = 1; n <= 3; ++n)
        QVERIFY(makeSparseFile(logs + QStringLiteral("/Log_n0000%1_utc/a.pdf").arg(n), 15000000));
    const QString raw = work.filePath(QStringLiteral("Raw_Echo_Data"));
    const QString notes = raw + QStringLiteral("/notes.txt");
    QVERIFY(makeSparseFile(notes, 1000));

    FakeStorageVolume volume(2000000000);
    CheckerInThread run(logs, raw, true, volume.provider());
    run.thread.requestInterruption();
    run.reserve();

    QCOMPARE(QDir(logs).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 3);
    QVERIFY(QFile::exists(notes));
}

void tst_diskspacechecker::realVolume()
{
    TestWorkDir work;
    CheckerInThread run(work.filePath(QStringLiteral("Logs")), work.filePath(QStringLiteral("Raw_Echo_Data")), true,
                        StorageVolumeProvider());
    QSignalSpy spy(run.checker, &DiskSpaceChecker::sigDiskInfoChanged);
    run.call([&run] { run.checker->reserveSpace(true); });

    QCOMPARE(spy.count(), 1);
    QVERIFY(run.checker->getTotalFreeSize() > 0);
    QCOMPARE(run.checker->getUsableFreeSize(), DiskSpaceChecker::usableFree(run.checker->getTotalFreeSize()));
    QCOMPARE(spy.last().at(0).toBool(), run.checker->getReservedForMainLogging() > 0);
}

// The input-error logs lie beside the log folders, on the same device: they
// count with them, and are never deleted to make room (they keep their own cap).
void tst_diskspacechecker::inputErrorLogsCountWithTheLogs()
{
    TestWorkDir work;
    const QString logs = work.filePath(QStringLiteral("Logs"));
    const QString errors = work.filePath(QStringLiteral("Communication_Logs/Input_Errors"));
    const QString current = QStringLiteral("Log_n00002_utc2024_Mar_06-13_07_09");
    QVERIFY(makeSparseFile(logs + QStringLiteral("/Log_n00001_utc2024_Mar_04-13_07_09/a.pdf"), 15000000));
    QVERIFY(makeSparseFile(logs + QLatin1Char('/') + current + QStringLiteral("/a.pdf"), 15000000));
    QVERIFY(makeSparseFile(errors + QStringLiteral("/UDP_NMEA_Datagrams.txt"), 500000));
    QVERIFY(makeSparseFile(errors + QStringLiteral("/UDP_NMEA_Datagrams_older.txt"), 500000));

    FakeStorageVolume volume(2000000000);
    CheckerInThread run(logs, work.filePath(QStringLiteral("Raw_Echo_Data")), true, volume.provider());
    run.call([&run, current, errors] {
        run.checker->setCurrentLogFolder(current);
        run.checker->setInputErrorLogPath(errors);
    });
    run.reserve();
    QCOMPARE(run.checker->getUsedForLogFiles(), qint64(31000000));
    QVERIFY(QFile::exists(errors + QStringLiteral("/UDP_NMEA_Datagrams_older.txt")));
}

QTEST_GUILESS_MAIN(tst_diskspacechecker)
#include "tst_diskspacechecker.moc"
