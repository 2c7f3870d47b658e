/*
 * Checks a recorder that keeps stamped entries, each closed by "<<", in a ring of limited length
 * and saves them to a file. Without a byte cap a changed buffer replaces the whole file; with a
 * positive cap new entries are added at the file's end, and an older file beside it shares the
 * cap. Write errors are made with a directory in the file's place or a filled SmallVolume, and the
 * entries have to survive until a later write succeeds. The tests share one working directory and
 * the static state of ApplicationClock, so those that depend on a certain clock state set it
 * themselves.
 */
#include "app/applicationclock.h"
#include "logging/bufferedrecorder.h"
#include "support/fileidentity.h"
#include "support/machineclockafter.h"
#include "support/messagecapture.h"
#include "support/smallvolume.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

// Initialised before main() and thus before the application object exists. The call is what
// counts; the tests ask each SmallVolume whether it is valid.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

QByteArray fileContent(const QString &name)
{
    QFile file(name);
    // A missing file and an empty one both give an empty array, so a test that must tell them
    // apart asks QFile::exists().
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what an earlier test or data row left under the same name. The content is on disk on
// return, as the QFile closes when it goes out of scope. A failed QVERIFY here leaves only this
// helper, not the calling test.
void writeFile(const QString &name, const QByteArray &content)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Whole entries only: each begins with a stamp and ends with "<<".
bool holdsWholeEntries(const QByteArray &content)
{
    // Empty content passes too, as the group may occur zero times. [^<]* also spans line breaks,
    // so sentences ending in \r\n match, but a message containing "<" or a "(unit clock)" stamp
    // does not.
    static const QRegularExpression entry(QStringLiteral("^(\\d\\d-\\w{3}-\\d{4}_\\d\\d:\\d\\d:\\d\\d \\(UTC\\) >> [^<]*<<)*$"));
    return entry.match(QString::fromLatin1(content)).hasMatch();
}

// The messages of a buffer, in order, with their stamps removed.
QStringList messages(const QString &buffer)
{
    QStringList result;
    // Everything after the first " >> " is kept, so a message may contain that mark itself. A
    // piece without a stamp gives an empty string and still takes its place in the list.
    for (const QString &entry : buffer.split(QStringLiteral("<<"), Qt::SkipEmptyParts))
        result.append(entry.section(QStringLiteral(" >> "), 1));
    return result;
}

} // namespace

class tst_bufferedrecorder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void entryFormat();
    void newestEntriesKept();
    void separatorInsideMessage();
    void existingFileTakenOver_data();
    void existingFileTakenOver();
    void writeOnlyWhenChanged();
    void flushAlwaysSaves();
    void failedWriteRetriedAtNextWrite();
    void fullVolumeKeepsTheOldLog();
    void destructionSaves();
    void appendedNotRewritten();
    void appendedWithinItsCapAcrossStarts_data();
    void appendedWithinItsCapAcrossStarts();
    void appendedToAFullVolumeLeavesNoPartOfAnEntry();
    void stampKeepsTheNetworkTimeThroughALinkLoss();
    void ownClockStampsPutRightWhenTheBoxTimeComes_data();
    void ownClockStampsPutRightWhenTheBoxTimeComes();
    void ownClockStampsPutRightThroughTheRingAndAFullVolume_data();
    void ownClockStampsPutRightThroughTheRingAndAFullVolume();

private:
    TestWorkDir m_workDir;
};

void tst_bufferedrecorder::initTestCase()
{
    ApplicationClock::setUtcValid(true);
    // A fixed time makes the date in the stamps predictable. The clock runs on from 14:22:10,
    // which is why the patterns below accept 14:20 to 14:29 and not one exact second.
    ApplicationClock::setUtc(QDateTime(QDate(2021, 3, 5), QTime(14, 22, 10), Qt::UTC), true);
}

void tst_bufferedrecorder::entryFormat()
{
    BufferedRecorder recorder(QStringLiteral("format.txt"), 500);
    recorder.addMessage(QStringLiteral("$GPZXA,1.0*00\r\n"));
    recorder.addError(79, QStringLiteral("UdPbX"));

    // The message keeps its \r\n inside the entry, and addError() puts the number and a colon
    // before its text. No line break stands between entries: "<<" is directly followed by the next
    // stamp.
    const QRegularExpression format(QStringLiteral(
        "^05-Mar-2021_14:2\\d:\\d\\d \\(UTC\\) >> \\$GPZXA,1\\.0\\*00\\r\\n<<"
        "05-Mar-2021_14:2\\d:\\d\\d \\(UTC\\) >> 79: UdPbX<<$"));
    QVERIFY2(format.match(recorder.getBuffer()).hasMatch(), qPrintable(recorder.getBuffer()));
    QCOMPARE(recorder.getEntryCount(), 2);
}

void tst_bufferedrecorder::newestEntriesKept()
{
    BufferedRecorder recorder(QStringLiteral("ring.txt"), 500);
    // The loop runs from 0 to 500, which is 501 messages, one more than the ring holds, so just m0
    // has to go.
    for (int i = 0; i <= 500; ++i)
        recorder.addMessage(QStringLiteral("m%1").arg(i));

    QCOMPARE(recorder.getEntryCount(), 500);
    const QStringList kept = messages(recorder.getBuffer());
    QCOMPARE(kept.size(), 500);
    QCOMPARE(kept.first(), QStringLiteral("m1"));
    QCOMPARE(kept.last(), QStringLiteral("m500"));
    // Twelve characters are the date with its underscore, "05-Mar-2021_". The time is left out
    // because it may have moved on since the entry was made.
    QVERIFY(recorder.getBuffer().startsWith(BufferedRecorder::entryStamp().left(12)));
}

void tst_bufferedrecorder::separatorInsideMessage()
{
    BufferedRecorder recorder(QStringLiteral("separator.txt"), 2);
    recorder.addMessage(QStringLiteral("a<<b"));
    recorder.addMessage(QStringLiteral("c"));
    recorder.addMessage(QStringLiteral("d"));

    // Only up to the first "<<" goes, counted as one entry.
    QVERIFY(recorder.getBuffer().startsWith(QStringLiteral("b<<")));
    QCOMPARE(recorder.getEntryCount(), 2);
    // The left-over "b" has no stamp and comes out of messages() as an empty string, so it is
    // skipped. The buffer thus holds three separators while the count says 2.
    QCOMPARE(messages(recorder.getBuffer()).mid(1), (QStringList{"c", "d"}));
}

void tst_bufferedrecorder::existingFileTakenOver_data()
{
    QTest::addColumn<QString>("linePattern");
    QTest::addColumn<QString>("firstKept");

    // Every line of a log but the first starts with the previous entry's "<<".
    QTest::newRow("log lines") << "<<05-Mar-2021_14:00:00 (UTC) >> $GPZXA,%1*00\r\n"
                               << "<<05-Mar-2021_14:00:00 (UTC) >> $GPZXA,1*00\r\n";
    QTest::newRow("lines without separators") << "line %1\n"
                                              << "line 1\n";
}

void tst_bufferedrecorder::existingFileTakenOver()
{
    QFETCH(QString, linePattern);
    QFETCH(QString, firstKept);
    QByteArray content;
    // 800 lines are more than the 500 the recorder may hold, so taking the file over also has to
    // cut it.
    for (int i = 0; i < 800; ++i)
        content += linePattern.arg(i).toLatin1();
    if (content.startsWith("<<"))
        content.remove(0, 2);
    writeFile(QStringLiteral("existing.txt"), content);

    BufferedRecorder recorder(QStringLiteral("existing.txt"), 500);
    QCOMPARE(recorder.getEntryCount(), 500);
    // Taking over is no change to be saved, even though 300 lines were left out.
    QVERIFY(!recorder.isChanged());
    // The first 500 lines are held, numbers 0 to 499, and not the last 500 of the file.
    QVERIFY(recorder.getBuffer().endsWith(linePattern.arg(499)));

    // Each new entry pushes out the oldest line; the new ones stay.
    recorder.addMessage(QStringLiteral("new"));
    QCOMPARE(recorder.getEntryCount(), 500);
    QVERIFY2(recorder.getBuffer().startsWith(firstKept), qPrintable(recorder.getBuffer().left(60)));
    QVERIFY(recorder.getBuffer().endsWith(QStringLiteral(" >> new<<")));
    recorder.addMessage(QStringLiteral("newer"));
    QVERIFY(recorder.getBuffer().startsWith(linePattern.arg(2)));
    // Both new entries have to be whole behind the old lines: from " >> new<<" on there are two
    // separators, one for each.
    const QString newEntries = recorder.getBuffer().mid(recorder.getBuffer().indexOf(QStringLiteral(" >> new<<")));
    QVERIFY(newEntries.endsWith(QStringLiteral(" >> newer<<")));
    QCOMPARE(newEntries.count(QStringLiteral("<<")), 2);
}

void tst_bufferedrecorder::writeOnlyWhenChanged()
{
    BufferedRecorder recorder(QStringLiteral("write.txt"), 500);
    // With nothing to save the write reports success and creates no file.
    QVERIFY(recorder.writeToFile());
    QVERIFY(!QFile::exists(QStringLiteral("write.txt")));

    recorder.addMessage(QStringLiteral("caf\u00e9"));
    QVERIFY(recorder.isChanged());
    QVERIFY(recorder.writeToFile());
    QVERIFY(!recorder.isChanged());
    // The file is written as Latin-1: the accented letter is the single byte E9, where UTF-8 would
    // give two bytes.
    QVERIFY(fileContent(QStringLiteral("write.txt")).endsWith(QByteArray(" >> caf\xe9<<")));

    // Removing the file makes a needless write visible, since it would create the file again.
    QVERIFY(QFile::remove(QStringLiteral("write.txt")));
    QVERIFY(recorder.writeToFile());
    QVERIFY(!QFile::exists(QStringLiteral("write.txt")));
}

void tst_bufferedrecorder::flushAlwaysSaves()
{
    BufferedRecorder recorder(QStringLiteral("flush.txt"), 500);
    recorder.addMessage(QStringLiteral("one"));
    QVERIFY(recorder.writeToFile());
    QVERIFY(QFile::remove(QStringLiteral("flush.txt")));

    // Unlike writeToFile(), a flush writes the whole buffer even when nothing has changed since
    // the last write, so the removed file comes back.
    QVERIFY(recorder.flushToFile());
    QCOMPARE(fileContent(QStringLiteral("flush.txt")), recorder.getBuffer().toLatin1());
    QVERIFY(!recorder.isChanged());
}

void tst_bufferedrecorder::failedWriteRetriedAtNextWrite()
{
    // A directory under the log's name makes every attempt to write the file fail.
    QVERIFY(QDir().mkdir(QStringLiteral("blocked.txt")));
    BufferedRecorder recorder(QStringLiteral("blocked.txt"), 500);
    recorder.addMessage(QStringLiteral("kept"));

    QVERIFY(!recorder.writeToFile());
    QVERIFY(recorder.isChanged());
    QVERIFY(!recorder.flushToFile());
    QVERIFY(recorder.isChanged());

    QVERIFY(QDir().rmdir(QStringLiteral("blocked.txt")));
    // No message was added in between: the changed mark left by the failed attempts is what makes
    // this write happen.
    QVERIFY(recorder.writeToFile());
    QVERIFY(fileContent(QStringLiteral("blocked.txt")).endsWith(" >> kept<<"));
}

void tst_bufferedrecorder::fullVolumeKeepsTheOldLog()
{
    SmallVolume volume;
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString path = volume.filePath(QStringLiteral("NMEA_1.txt"));
    BufferedRecorder recorder(path, 500);
    recorder.addMessage(QStringLiteral("$SDDPT,12.3,0.5*68\r\n"));
    QVERIFY(recorder.writeToFile());
    const QByteArray old = fileContent(path);
    // The old log is on the volume before it is filled, so the next save has something to lose.
    QVERIFY(volume.fill());

    MessageCapture capture;
    recorder.addMessage(QStringLiteral("$SDDPT,12.4,0.5*6F\r\n"));
    QVERIFY(!recorder.writeToFile());
    QVERIFY(recorder.isChanged());
    QVERIFY(!recorder.flushToFile());
    // Neither failed attempt may touch the old file. Cutting it short before writing the new
    // content would lose both when there is no room.
    QCOMPARE(fileContent(path), old);
    QVERIFY(capture.contains(QStringLiteral("File not saved, the old one is kept: ") + path
                             + QStringLiteral(": No space left on device")));

    volume.release();
    QVERIFY(recorder.writeToFile());
    QCOMPARE(fileContent(path), recorder.getBuffer().toLatin1());
    QCOMPARE(recorder.getEntryCount(), 2);
}

void tst_bufferedrecorder::destructionSaves()
{
    {
        // The inner scope ends the recorder's life without a write call, so the file can only come
        // from its destructor.
        BufferedRecorder recorder(QStringLiteral("last.txt"), 500);
        recorder.addMessage(QStringLiteral("last words"));
    }
    QVERIFY(fileContent(QStringLiteral("last.txt")).endsWith(" >> last words<<"));
    // And a new recorder takes the file over.
    BufferedRecorder again(QStringLiteral("last.txt"), 500);
    QCOMPARE(again.getEntryCount(), 1);
}

// A log that errors reach at any rate: a write adds what came, and without a
// new entry the file is not touched at all.
void tst_bufferedrecorder::appendedNotRewritten()
{
    const QString path = QStringLiteral("appended.txt");
    writeFile(path, "05-Mar-2021_14:00:00 (UTC) >> 79: from before<<");
    BufferedRecorder recorder(path, 500, 100000);
    // With a cap the existing entries stay in the file and are not read into the buffer; compare
    // the takeover without a cap above.
    QCOMPARE(recorder.getEntryCount(), 0);
    QVERIFY(recorder.writeToFile());
    QVERIFY(recorder.flushToFile());
    QCOMPARE(fileContent(path), QByteArray("05-Mar-2021_14:00:00 (UTC) >> 79: from before<<"));

    recorder.addError(79, QStringLiteral("UdPbX"));
    const FileIdentity before = FileIdentity::of(path);
    QVERIFY(recorder.writeToFile());
    const FileIdentity appended = FileIdentity::of(path);
    // The same inode means the entry was added in place. Saving through a new file that replaces
    // the old one would change it.
    QCOMPARE(appended.inode, before.inode);
    const QByteArray content = fileContent(path);
    QVERIFY(content.startsWith("05-Mar-2021_14:00:00 (UTC) >> 79: from before<<"));
    QVERIFY(content.endsWith(" >> 79: UdPbX<<"));
    QCOMPARE(content.count("<<"), 2);

    for (int tick = 0; tick < 3; ++tick) {
        QVERIFY(recorder.writeToFile());
        QVERIFY(recorder.flushToFile());
    }
    const FileIdentity left = FileIdentity::of(path);
    QCOMPARE(left.inode, appended.inode);
    QCOMPARE(left.size, appended.size);
    // Size alone would not show a rewrite with equal content, so the time of modification is
    // compared in nanoseconds.
    QCOMPARE(left.modifiedNs, appended.modifiedNs);
}

void tst_bufferedrecorder::appendedWithinItsCapAcrossStarts_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("entryBytes");

    QTest::newRow("no file") << QByteArray() << 300;
    // A ring of the earlier way, larger than a file may now be.
    QByteArray ring;
    // About 20000 bytes are five times the cap of 4000 used below, so the first start already has
    // to bring the file down.
    for (int i = 0; ring.size() < 20000; ++i)
        ring += "05-Mar-2021_14:00:00 (UTC) >> 79: ring " + QByteArray::number(i) + "<<";
    QTest::newRow("ring file of 20 kB") << ring << 300;
    QTest::newRow("entries larger than a file") << QByteArray() << 3000;
}

// However often the program starts and however much comes, the file and its
// older one hold the newest whole entries and stay within the cap.
void tst_bufferedrecorder::appendedWithinItsCapAcrossStarts()
{
    QFETCH(QByteArray, before);
    QFETCH(int, entryBytes);
    // The cap holds for the current and the older file together, not for each of them.
    const qint64 cap = 4000;
    const QString path = QStringLiteral("capped.txt");
    const QString older = BufferedRecorder::olderFileName(path);
    QCOMPARE(older, QStringLiteral("capped_older.txt"));
    // The data rows share the working directory, so files of the row before have to go.
    QFile::remove(path);
    QFile::remove(older);
    if (!before.isEmpty())
        writeFile(path, before);

    int sent = 0;
    for (int start = 0; start < 12; ++start) {
        {
            BufferedRecorder recorder(path, 500, cap);
            // The starts bring 1, 2, 3, 4, 1, 2 and so on entries, 30 in all over the twelve
            // starts. The number counts on across starts, so the newest entry can be looked for by
            // it.
            for (int i = 0; i < 1 + start % 4; ++i) {
                const QString number = QString::number(++sent);
                // The padding brings the text to entryBytes characters: number 7 with 300 gives
                // "7" and 299 times x. The stamp, "79: " and "<<" come on top.
                recorder.addError(79, number + QString(qMax(0, entryBytes - number.size()), QLatin1Char('x')));
            }
            // Every third start writes before its end; the others leave saving to the destructor,
            // so both ways are held to the cap.
            if (start % 3 == 0)
                QVERIFY(recorder.writeToFile());
        }
        const QByteArray current = fileContent(path);
        const QByteArray previous = fileContent(older);
        QVERIFY2(current.size() + previous.size() <= cap,
                 qPrintable(QStringLiteral("start %1: %2 + %3 bytes").arg(start).arg(current.size()).arg(previous.size())));
        QVERIFY2(holdsWholeEntries(current) && holdsWholeEntries(previous), qPrintable(QString::fromLatin1(current)));
        // Entries of 3000 bytes exceed half the cap and need not be kept, so only the small ones
        // are looked for. The x after the number keeps 3 from being found in 30.
        if (entryBytes < cap / 2)
            QVERIFY(current.contains(" >> 79: " + QByteArray::number(sent) + 'x'));
    }
    QVERIFY(QFile::exists(older));
}

void tst_bufferedrecorder::appendedToAFullVolumeLeavesNoPartOfAnEntry()
{
    SmallVolume volume;
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString path = volume.filePath(QStringLiteral("UDP_NMEA_Datagrams.txt"));
    BufferedRecorder recorder(path, 500, 1000000);
    recorder.addError(79, QStringLiteral("first"));
    QVERIFY(recorder.writeToFile());
    const QByteArray old = fileContent(path);
    QVERIFY(volume.fill(100));

    MessageCapture capture;
    recorder.addError(79, QString(20000, QLatin1Char('y')));
    QVERIFY(!recorder.writeToFile());
    QVERIFY(!recorder.flushToFile());
    // The entry of 20000 characters does not fit, and nothing of its beginning may stay behind the
    // old content, or the next entry would follow a torn one.
    QCOMPARE(fileContent(path), old);
    QVERIFY2(capture.contains(QStringLiteral("Log entries not written to ") + path), qPrintable(capture.messages().join('\n')));

    volume.release();
    // The entry is still waiting after two failed attempts and is now added once, whole, behind
    // the old content.
    QVERIFY(recorder.writeToFile());
    const QByteArray content = fileContent(path);
    QVERIFY(content.startsWith(old));
    QVERIFY(content.endsWith(" >> 79: " + QByteArray(20000, 'y') + "<<"));
    QVERIFY(holdsWholeEntries(content));
}

// The link lost, UTC no longer in force and the unit's own clock stepped
// days on: entries go on carrying the time the junction box gave last.
void tst_bufferedrecorder::stampKeepsTheNetworkTimeThroughALinkLoss()
{
    MachineClockAfter machineClock;
    ApplicationClock::setUtc(QDateTime(QDate(2021, 3, 5), QTime(14, 22, 10), Qt::UTC), true);
    ApplicationClock::setUtcValid(false);
    // 16 days in milliseconds. A stamp taken from the stepped clock would not carry the date
    // checked below.
    ApplicationClock::setSystemClockStepForTests(16 * qint64(86400000));
    BufferedRecorder recorder(QStringLiteral("loss.txt"), 500);
    recorder.addMessage(QStringLiteral("$GPZXA,1.0*00\r\n"));
    QVERIFY2(recorder.getBuffer().startsWith(QStringLiteral("05-Mar-2021_14:2")), qPrintable(recorder.getBuffer()));
}

void tst_bufferedrecorder::ownClockStampsPutRightWhenTheBoxTimeComes_data()
{
    QTest::addColumn<qint64>("appendCap");
    // The box's clock stepped this far after its first time, before the write.
    QTest::addColumn<qint64>("boxStepSecs");
    QTest::newRow("rewritten") << qint64(0) << qint64(0);
    QTest::newRow("appended") << qint64(100000) << qint64(0);
    QTest::newRow("rewritten, the box's clock stepped an hour on") << qint64(0) << qint64(3600);
    QTest::newRow("appended, the box's clock stepped an hour on") << qint64(100000) << qint64(3600);
}

// The unit's own clock 16 days on at the start, before the junction box's
// time is known: entries say they carry the unit's clock. When the time comes
// the entries of this run not yet in the file for good take the box's time
// of their instant, by its first time however its clock stepped since; what
// an earlier run wrote, and what an appended file holds already, stay as
// written.
void tst_bufferedrecorder::ownClockStampsPutRightWhenTheBoxTimeComes()
{
    QFETCH(qint64, appendCap);
    QFETCH(qint64, boxStepSecs);
    MachineClockAfter machineClock;
    ApplicationClock::setUtcValid(false);
    // ApplicationClock keeps its state between tests and rows. Without this the recorder would go
    // on from the last network time, as in the link-loss test, and write no "(unit clock)" stamps.
    ApplicationClock::forgetNetworkTimeForTests();
    ApplicationClock::setSystemClockStepForTests(16 * qint64(86400000));
    const QString path = QStringLiteral("own_clock_%1.txt").arg(appendCap);
    const QByteArray earlier = "05-Mar-2021_14:00:00 (unit clock) >> $PVRLDEVSTART,SD0105*00\r\n<<";
    writeFile(path, earlier);

    BufferedRecorder recorder(path, 500, appendCap);
    recorder.addMessage(QStringLiteral("$PVRLDEVSTART,SD1235*00\r\n"));
    // This write separates the two ways: with a cap the DEVSTART entry is now in the file for
    // good, without one the next write replaces it.
    QVERIFY(recorder.writeToFile());
    recorder.addMessage(QStringLiteral("$PVRLPAIR,P,SD0105*00\r\n"));
    // The machine's real time plays the junction box's time here, while the stepped application
    // clock plays the unit's own, 16 days ahead.
    const QDateTime paired = QDateTime::currentDateTimeUtc();
    // Each time comes a millisecond or more after what went before it.
    QTest::qSleep(2);
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    if (boxStepSecs != 0) {
        QTest::qSleep(2);
        // This second time differs from the first by an hour more than the time passed. Stamps
        // worked out from it would be 3600 seconds off and fail the limit of 2 seconds below.
        ApplicationClock::setUtc(QDateTime::currentDateTimeUtc().addSecs(boxStepSecs), true);
    }
    QVERIFY(recorder.writeToFile());

    const QString content = QString::fromLatin1(fileContent(path));
    QVERIFY2(content.startsWith(QString::fromLatin1(earlier)), qPrintable(content));
    static const QRegularExpression entry(
        QStringLiteral("(\\d\\d-\\w{3}-\\d{4}_\\d\\d:\\d\\d:\\d\\d) \\((UTC|unit clock)\\) >> "
                       "\\$PVRL(\\w+),([^<]*)<<"));
    QStringList read;
    for (auto match = entry.globalMatch(content.mid(earlier.size())); match.hasNext();) {
        const QRegularExpressionMatch next = match.next();
        QDateTime at = QLocale::system().toDateTime(next.captured(1), QStringLiteral("dd-MMM-yyyy_hh:mm:ss"));
        // The text was parsed as local time. This only relabels it as UTC and keeps the digits,
        // since the stamp is UTC already.
        at.setTimeSpec(Qt::UTC);
        // Some seconds may pass before this line, so 600 are added before dividing into days:
        // 1382399 + 600 over 86400 gives 16, where 1382399 alone would give 15. An entry at the
        // box's time, a second old, gives 599 / 86400 = 0.
        const qint64 ahead = QDateTime::currentDateTimeUtc().secsTo(at);
        QVERIFY2(next.captured(2) != QLatin1String("UTC") || qAbs(paired.secsTo(at)) <= 2,
                 qPrintable(next.captured(0)));
        // Days the stamp stands ahead of the box's time.
        read << QStringLiteral("%1 (%2) %3").arg(next.captured(3), next.captured(2)).arg((ahead + 600) / 86400);
    }
    // Only the appended file keeps DEVSTART on the unit's clock, as it was written before the time
    // came.
    const QStringList expected = appendCap > 0
        ? QStringList{QStringLiteral("DEVSTART (unit clock) 16"), QStringLiteral("PAIR (UTC) 0")}
        : QStringList{QStringLiteral("DEVSTART (UTC) 0"), QStringLiteral("PAIR (UTC) 0")};
    QCOMPARE(read, expected);
}

void tst_bufferedrecorder::ownClockStampsPutRightThroughTheRingAndAFullVolume_data()
{
    QTest::addColumn<qint64>("appendCap");
    QTest::newRow("rewritten") << qint64(0);
    QTest::newRow("appended") << qint64(100000);
}

// A long run on the unit's own clock, 16 days on, before the box's time: the
// ring drops the lines of an earlier run and the oldest entries of this one;
// the box's time comes while the volume is full. What is written once there
// is room is whole entries in order, those not yet in the file for good at
// the box's time of their instant.
void tst_bufferedrecorder::ownClockStampsPutRightThroughTheRingAndAFullVolume()
{
    QFETCH(qint64, appendCap);
    SmallVolume volume;
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    MachineClockAfter machineClock;
    ApplicationClock::setUtcValid(false);
    ApplicationClock::forgetNetworkTimeForTests();
    ApplicationClock::setSystemClockStepForTests(16 * qint64(86400000));
    const QString path = volume.filePath(QStringLiteral("NMEA_UDP.txt"));
    writeFile(path, "01-Mar-2021_10:00:00 (unit clock) >> e1<<\n01-Mar-2021_10:00:01 (UTC) >> e2<<\n");

    // Without a cap the ring takes over e1 and e2, and entries 1 to 4 fill it to its six. The
    // eight that follow push out both old lines and 1 to 6.
    BufferedRecorder recorder(path, 6, appendCap);
    // The length depends on the number, 500 characters for 1 and 2000 for 4, so a cut or mixed
    // entry shows up in the check below.
    for (int n = 1; n <= 4; ++n)
        recorder.addMessage(QStringLiteral("%1:").arg(n) + QString(n * 500, QLatin1Char('x')));
    QVERIFY(recorder.writeToFile());
    const QByteArray written = fileContent(path);
    for (int n = 5; n <= 12; ++n)
        recorder.addMessage(QStringLiteral("%1:").arg(n) + QString(n * 500, QLatin1Char('x')));
    QVERIFY(volume.fill());
    MessageCapture quiet;
    // The time arrives while nothing can be written, so corrected stamps have to wait in memory
    // through the failed write.
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    QVERIFY(!recorder.writeToFile());
    QCOMPARE(fileContent(path), written);
    recorder.addMessage(QStringLiteral("13:") + QString(13 * 500, QLatin1Char('x')));
    volume.release();
    QVERIFY(recorder.writeToFile());

    const QString content = QString::fromLatin1(fileContent(path));
    if (appendCap > 0)
        QVERIFY(content.startsWith(QString::fromLatin1(written)));
    static const QRegularExpression entry(
        QStringLiteral("^(\\d\\d-\\w{3}-\\d{4}_\\d\\d:\\d\\d:\\d\\d) \\((UTC|unit clock)\\) >> (\\d+):(x*)$"));
    QStringList read;
    // With a cap the part written before the time came keeps its unit-clock stamps and is left out
    // here. The anchored pattern then refuses any piece that is not one whole entry.
    for (const QString &text : content.mid(appendCap > 0 ? written.size() : 0).split(QStringLiteral("<<"), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = entry.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(content));
        QCOMPARE(match.captured(4).size(), match.captured(3).toInt() * 500);
        QDateTime at = QLocale::system().toDateTime(match.captured(1), QStringLiteral("dd-MMM-yyyy_hh:mm:ss"));
        at.setTimeSpec(Qt::UTC);
        // Ten minutes allow for a slow run, yet a stamp left on the unit's clock would be 1382400
        // seconds off.
        QVERIFY2(match.captured(2) == QLatin1String("UTC") && qAbs(at.secsTo(QDateTime::currentDateTimeUtc())) <= 600,
                 qPrintable(text));
        read << match.captured(3);
    }
    // Without a cap the file is the ring, the last six of 13. With one, all nine entries since the
    // first write arrive, so those waiting to be written are not limited to the ring's six.
    const QStringList expected = appendCap > 0
        ? QStringList{"5", "6", "7", "8", "9", "10", "11", "12", "13"}
        : QStringList{"8", "9", "10", "11", "12", "13"};
    QCOMPARE(read, expected);
}

QTEST_GUILESS_MAIN(tst_bufferedrecorder)
#include "tst_bufferedrecorder.moc"
