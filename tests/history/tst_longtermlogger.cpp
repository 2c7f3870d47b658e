/*
 * Feeds batches of history points to a LongTermLogger and inspects the files it leaves. A batch
 * handed to recordToFile becomes one archive below the log folder, named after an ordinal number,
 * the channel and the time of its first point. The next number is kept in a file of its own below
 * the root folder and announced by newOrdinalNumber. Writing goes through the global thread pool,
 * so the tests wait for the pool before they look at files. Further tests take away the device,
 * the folder or the free space and check what is skipped, logged or kept.
 */
#include "history/basichistorypoint.h"
#include "history/historyfileheader.h"
#include "history/longtermlogger.h"
#include "support/messagecapture.h"
#include "support/removablestick.h"
#include "support/smallvolume.h"
#include "support/testworkdir.h"

#include <QDataStream>
#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

// Initialised before main, and so before the test's thread pool work begins. The result decides
// whether the tests with a removable stick run or are skipped.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

// Fixed and in UTC, so that the expected names with utc2021_Mar_05-14_07_09 do not depend on the
// clock or time zone of the machine.
const QDateTime FirstTime(QDate(2021, 3, 5), QTime(14, 7, 9), Qt::UTC);

// Points lie 10 seconds apart and get deeper by 1: batch(3) has the times 14:07:09, 14:07:19 and
// 14:07:29 and the depths 20, 21 and 22. A lost or swapped point therefore changes the bytes of
// the archive.
QList<BasicHistoryPoint> batch(int count)
{
    QList<BasicHistoryPoint> points;
    for (int i = 0; i < count; ++i) {
        BasicHistoryPoint point;
        point.dateTime = FirstTime.addSecs(10 * i);
        point.secondDateTime = point.dateTime;
        point.depths.depthTransducer = 20.0f + i;
        points.append(point);
    }
    return points;
}

// A file that cannot be opened gives the word "missing", so it cannot be mistaken for an empty one
// in a comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

// Makes the folder first, as QFile does not create missing folders. A short write counts as a
// failure too.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Builds the bytes an archive must have: the header with channel 1, the ordinal and the time span,
// then the list of points. The list must not be empty, because first() and last() need an element.
QByteArray historyFile(quint32 ordinal, const QList<BasicHistoryPoint> &points)
{
    HistoryFileHeader header(1, ordinal);
    header.setTimes(points.first().dateTime, points.last().dateTime);
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << header << points;
    return bytes;
}

} // namespace

class tst_longtermlogger : public QObject
{
    Q_OBJECT

private slots:
    void batchWrittenAndNumbered_data();
    void batchWrittenAndNumbered();
    void startUpCopiesOfTheDownloadedFiles();
    void loggingImpossibleSkipsBatches();
    void archivesOnlyBelowTheDevicesFolder_data();
    void archivesOnlyBelowTheDevicesFolder();
    void unwritableArchiveIsLogged();
    void fullVolumeLeavesNoCutArchive();

private:
    // The number lies below the root and not in the log folder, so it is found again when the logs
    // move to another folder.
    QString numberFile(const TestWorkDir &work) const
    {
        return work.filePath(QStringLiteral("root/KVD_Long_Term_History/Newest_File_Number_Ch1"));
    }
};

void tst_longtermlogger::batchWrittenAndNumbered_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("next");
    QTest::addColumn<QByteArray>("saved");

    // The file holds the number as four bytes, highest first: 00000029 is 41. The archive takes
    // 41, and 42, 0000002A, is saved for the next one.
    QTest::newRow("41") << QByteArray::fromHex("00000029")
                        << QStringLiteral("KVD_History_n00041_ch1_utc2021_Mar_05-14_07_09") << 42u
                        << QByteArray::fromHex("0000002A");
    // 257 needs two bytes, 01 01, so this row also covers a number that does not fit in the lowest
    // byte.
    QTest::newRow("257 saved big-endian") << QByteArray::fromHex("00000101")
                                          << QStringLiteral("KVD_History_n00257_ch1_utc2021_Mar_05-14_07_09") << 258u
                                          << QByteArray::fromHex("00000102");
    // Without a stored number the count starts at 0, and the file is created with 1.
    QTest::newRow("no number file") << QByteArray() << QStringLiteral("KVD_History_n00000_ch1_utc2021_Mar_05-14_07_09")
                                    << 1u << QByteArray::fromHex("00000001");
}

void tst_longtermlogger::batchWrittenAndNumbered()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, name);
    QFETCH(uint, next);

    TestWorkDir work;
    if (!stored.isEmpty())
        QVERIFY(writeFile(numberFile(work), stored));
    const QString logFolder = work.filePath(QStringLiteral("root/Logs/Log_n00007_utc"));
    LongTermLogger writer(1, true, logFolder, true, work.filePath(QStringLiteral("root")));
    QSignalSpy spy(&writer, &LongTermLogger::newOrdinalNumber);

    const QList<BasicHistoryPoint> points = batch(3);
    writer.recordToFile(points);
    // Without this wait the checks could run before the archive is written. No event loop runs
    // afterwards, so the signal has to be in the spy by now.
    QThreadPool::globalInstance()->waitForDone();

    QCOMPARE(spy.count(), 1);
    // The signal carries the number of the next archive; the one just written has next - 1 in its
    // name and in its header.
    QCOMPARE(spy.first().at(0).toUInt(), next);
    QTEST(readAll(numberFile(work)), "saved");
    const QByteArray archive = readAll(logFolder + QStringLiteral("/KVD_Long_Term_History/Ch1/") + name);
    QCOMPARE(archive, historyFile(next - 1, points));
}

void tst_longtermlogger::startUpCopiesOfTheDownloadedFiles()
{
    TestWorkDir work;
    const QList<BasicHistoryPoint> points = batch(2);
    // These two paths are relative to the current directory, unlike those built from the work
    // directory. The headers carry the ordinals 7 and 2, while the stored number is 3, which keeps
    // the sources of the numbers apart.
    QVERIFY(writeFile(QStringLiteral("History/KVD_History_Ch1"), historyFile(7, points)));
    QVERIFY(writeFile(QStringLiteral("History/KVD_History_Ch1_short"), historyFile(2, points)));
    QVERIFY(writeFile(numberFile(work), QByteArray::fromHex("00000003")));
    const QString logFolder = work.filePath(QStringLiteral("root/Logs/Log_n00007_utc"));

    LongTermLogger writer(1, true, logFolder, true, work.filePath(QStringLiteral("root")));
    writer.copyShortHistoryFiles(QStringLiteral("History/KVD_History_Ch1"));

    const QString archive = logFolder + QStringLiteral("/KVD_Long_Term_History/Ch1/");
    // The file with ordinal 7 in its header is archived under that number. The other copy gets 4
    // and not the 2 of its header. QDir sorts by name, so 4 comes first.
    QCOMPARE(QDir(archive).entryList(QDir::Files),
             (QStringList{QStringLiteral("KVD_History_n00004_ch1_utc2021_Mar_05-14_07_09_OL"),
                          QStringLiteral("KVD_History_n00007_ch1_utc2021_Mar_05-14_07_09_OL")}));
    QCOMPARE(readAll(archive + QStringLiteral("KVD_History_n00007_ch1_utc2021_Mar_05-14_07_09_OL")),
             readAll(QStringLiteral("History/KVD_History_Ch1")));
    // Two copies move the stored number on by two, from 3 to 5, in the file as well as in memory.
    QCOMPARE(readAll(numberFile(work)), QByteArray::fromHex("00000005"));
    QCOMPARE(writer.ordinalNumber(), 5u);
}

void tst_longtermlogger::loggingImpossibleSkipsBatches()
{
    TestWorkDir work;
    const QString firstFolder = work.filePath(QStringLiteral("root/Logs/Log_n00001_utc"));
    LongTermLogger writer(1, true, firstFolder, true, work.filePath(QStringLiteral("root")));
    QSignalSpy spy(&writer, &LongTermLogger::newOrdinalNumber);

    // The first argument says that logging is not possible. The batch is then dropped, not kept
    // for later: no file, no signal, and no number used up.
    writer.setDevice(false, true, firstFolder);
    writer.recordToFile(batch(2));
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(writer.ordinalNumber(), 0u);
    QCOMPARE(QDir(firstFolder + QStringLiteral("/KVD_Long_Term_History/Ch1")).entryList(QDir::Files).size(), 0);

    const QString nextFolder = work.filePath(QStringLiteral("root/Logs/Log_n00002_utc"));
    // Changing the device only notes the new folder.
    writer.setDevice(true, false, nextFolder);
    // Made by the first archive that goes in.
    QVERIFY(!QFileInfo::exists(nextFolder));
    writer.recordToFile(batch(2));
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(QDir(nextFolder + QStringLiteral("/KVD_Long_Term_History/Ch1")).entryList(QDir::Files).size(), 1);
}

// The logs lie on a stick: a batch is archived in the folders made on it,
// the unit's folder too when the stick has none, and nothing below its bare
// mount point once it is pulled, though logging was possible at the last
// report.
void tst_longtermlogger::archivesOnlyBelowTheDevicesFolder_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("stickIn");
    QTest::addColumn<bool>("unitFolder");
    QTest::addColumn<int>("archives");

    // "present" is what the logger is told, "stickIn" is whether the stick is really mounted. An
    // archive is expected only where both are true; in the last row the logger is told yes while
    // the mount is gone.
    QTest::newRow("there") << true << true << true << 1;
    QTest::newRow("there without the unit's folder") << true << true << false << 1;
    QTest::newRow("said not there") << false << true << true << 0;
    QTest::newRow("gone with the stick") << true << false << true << 0;
}

void tst_longtermlogger::archivesOnlyBelowTheDevicesFolder()
{
    QFETCH(bool, present);
    QFETCH(bool, stickIn);
    QFETCH(bool, unitFolder);
    QFETCH(int, archives);
    if (!privateMounts)
        QSKIP(qPrintable(QStringLiteral("no mounts of the test's own: ") + SmallVolume::unavailableReason()));

    TestWorkDir work;
    const QString mountPoint = work.filePath(QStringLiteral("media/usb0"));
    RemovableStick stick(mountPoint);
    // The folder is made on the stick's own storage before the stick is put in, so it appears at
    // the mount point only with the stick.
    if (unitFolder)
        QVERIFY(QDir().mkpath(stick.filePath(QStringLiteral("vorlund/KVD410_99999"))));
    if (stickIn)
        QVERIFY2(stick.putIn(), qPrintable(stick.why()));
    LongTermLogger writer(1, true, mountPoint + QStringLiteral("/vorlund/KVD410_99999/Logs/Log_n00001_utc"), true,
                          work.filePath(QStringLiteral("root")));
    // The callbacks hold copies of the values, so they do not depend on local variables when they
    // are called.
    writer.setDeviceSource([present] { return present; }, [mountPoint] { return mountPoint; });

    writer.recordToFile(batch(2));
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(QDir(writer.archiveDir()).entryList(QDir::Files).size(), archives);
    // A file written below a bare mount point would land on the disk underneath and be hidden by
    // the next mount, so nothing at all may be created there.
    if (!stickIn)
        QCOMPARE(stick.entriesBelowMountPoint(), QStringList());
}

void tst_longtermlogger::unwritableArchiveIsLogged()
{
    TestWorkDir work;
    const QString logFolder = work.filePath(QStringLiteral("root/Logs/Log_n00001_utc"));
    // A file where the archive folder belongs.
    QVERIFY(writeFile(logFolder + QStringLiteral("/KVD_Long_Term_History/Ch1"), "x"));
    LongTermLogger writer(1, true, logFolder, true, work.filePath(QStringLiteral("root")));

    MessageCapture capture;
    writer.recordToFile(batch(1));
    QThreadPool::globalInstance()->waitForDone();

    // The message has to carry the full path of the archive, so the log shows which batch was
    // lost.
    QVERIFY(capture.contains(QStringLiteral("File not saved, the old one is kept: ") + logFolder +
                             QStringLiteral("/KVD_Long_Term_History/Ch1/KVD_History_n00000_ch1_utc2021_Mar_05-14_07_09")));
    // The number moves on although nothing was saved: a failed archive uses up its ordinal and
    // leaves a gap in the names.
    QCOMPARE(writer.ordinalNumber(), 1u);
}

void tst_longtermlogger::fullVolumeLeavesNoCutArchive()
{
    SmallVolume volume;
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString root = volume.filePath(QStringLiteral("root"));
    const QString archive = root + QStringLiteral("/Logs/Log_n00001_utc/KVD_Long_Term_History/Ch1/");
    const QString numberFile = root + QStringLiteral("/KVD_Long_Term_History/Newest_File_Number_Ch1");
    QVERIFY(writeFile(numberFile, QByteArray::fromHex("00000029")));
    LongTermLogger writer(1, true, root + QStringLiteral("/Logs/Log_n00001_utc"), true, root);
    // Filled last, because the number file and the logger's own set-up must still find space.
    QVERIFY(volume.fill());

    MessageCapture capture;
    writer.recordToFile(batch(2));
    QThreadPool::globalInstance()->waitForDone();
    // A cut archive would look like a real one in the listing, so a failed save must leave no file
    // behind.
    QCOMPARE(QDir(archive).entryList(QDir::Files), QStringList());
    // The stored number is still 41, since that save failed too, while the logger in memory has
    // moved on to 42.
    QCOMPARE(readAll(numberFile), QByteArray::fromHex("00000029"));
    QVERIFY(capture.contains(QStringLiteral("File not saved, the old one is kept: ") + archive
                             + QStringLiteral("KVD_History_n00041_ch1_utc2021_Mar_05-14_07_09")
                             + QStringLiteral(": No space left on device")));
    QVERIFY(capture.contains(QStringLiteral("File not saved, the old one is kept: ") + numberFile
                             + QStringLiteral(": No space left on device")));

    // Space again: the next batch is whole, and so is its number.
    volume.release();
    const QList<BasicHistoryPoint> points = batch(2);
    writer.recordToFile(points);
    QThreadPool::globalInstance()->waitForDone();
    // The new archive is 42 and not 41, as the lost batch used that one. The number file then
    // jumps from 41 to 43, 0000002B.
    QCOMPARE(readAll(archive + QStringLiteral("KVD_History_n00042_ch1_utc2021_Mar_05-14_07_09")),
             historyFile(42, points));
    QCOMPARE(readAll(numberFile), QByteArray::fromHex("0000002B"));
}

QTEST_GUILESS_MAIN(tst_longtermlogger)
#include "tst_longtermlogger.moc"
