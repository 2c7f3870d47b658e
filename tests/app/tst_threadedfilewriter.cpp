/*
 * Checks a writer that keeps lines in a buffer and writes them to a file by a task in the global
 * thread pool. A write is only asked for and finishes later, so the cases poll for the file, its
 * content or a log line, up to BusyDeadlineMs. A write that fails keeps both the buffer and the
 * file already on disk, and the same writer can then write again. Each case works in a folder or a
 * small volume of its own.
 */
#include "app/threadedfilewriter.h"
#include "support/busydeadline.h"
#include "support/messagecapture.h"
#include "support/smallvolume.h"
#include "support/testworkdir.h"

#include <QFile>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent>
#include <QtTest>

// Evaluated before main, so the process has not yet started threads of the pool when it enters the
// namespace.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

class tst_threadedfilewriter : public QObject
{
    Q_OBJECT
private slots:
    void lineLimit_data();
    void lineLimit();
    void lineBreaksInsideALineAreWrittenOut();
    void writesDuringARunningTaskKeepOnlyTheLatest();
    void readKeepsTheNewestLines();
    void latin1SurvivesWriteAndRead();
    void missingFileLeavesTheBuffer();
    void unopenablePathLogsAndKeepsTheBuffer();
    void fullVolumeKeepsTheFile();
};

namespace {

QByteArray fileContent(const QString &path)
{
    // A file that cannot be opened looks like an empty one here.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Asks for a write into a file that does not exist yet and waits for the
// task's atomic commit to put it in place.
QByteArray writeFresh(ThreadedFileWriter &writer, const QString &path)
{
    writer.setFilePath(path);
    writer.writeToFile();
    // The path must be new: an existing file would end the wait at once, and its old content would
    // be returned.
    if (!QTest::qWaitFor([&] { return QFile::exists(path); }, BusyDeadlineMs))
        return QByteArrayLiteral("<not written>");
    return fileContent(path);
}

// Both ends are included: 1 to 3 gives three lines.
QByteArray numberedLines(int first, int last)
{
    QByteArray out;
    for (int i = first; i <= last; ++i)
        out += "line " + QByteArray::number(i) + '\n';
    return out;
}

} // namespace

void tst_threadedfilewriter::lineLimit_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("lastAccepted");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("written");

    QTest::newRow("full, dropping oldest") << 100 << true << 101 << true << 100 << numberedLines(2, 101);
    QTest::newRow("full, keeping oldest") << 100 << false << 101 << false << 100 << numberedLines(1, 100);
    QTest::newRow("not yet full") << 100 << false << 3 << true << 3 << numberedLines(1, 3);
    // With no room at all, dropping still reports the line as accepted though nothing is kept;
    // keeping refuses it.
    QTest::newRow("maximum 0, dropping") << 0 << true << 2 << true << 0 << QByteArray();
    QTest::newRow("maximum 0, keeping") << 0 << false << 2 << false << 0 << QByteArray();
}

void tst_threadedfilewriter::lineLimit()
{
    QFETCH(int, maximum);
    QFETCH(bool, drop);
    QFETCH(int, lines);
    QFETCH(bool, lastAccepted);
    QFETCH(int, count);
    QFETCH(QByteArray, written);

    TestWorkDir dir;
    ThreadedFileWriter writer;
    writer.setMaxNumberOfLines(maximum);
    writer.setDropOldestLines(drop);
    bool accepted = false;
    for (int i = 1; i <= lines; ++i)
        accepted = writer.addLine(QStringLiteral("line %1").arg(i));

    QCOMPARE(accepted, lastAccepted);
    QCOMPARE(writer.numberOfLines(), count);
    // At a maximum of 0 the buffer is full and empty at the same time.
    QCOMPARE(writer.isBufferFull(), count >= maximum);
    QCOMPARE(writer.isBufferEmpty(), written.isEmpty());
    QCOMPARE(writeFresh(writer, dir.filePath(QStringLiteral("log.txt"))), written);
}

void tst_threadedfilewriter::lineBreaksInsideALineAreWrittenOut()
{
    TestWorkDir dir;
    ThreadedFileWriter writer;
    writer.setMaxNumberOfLines(100);
    QVERIFY(writer.addLine(QStringLiteral("a\r\nb")));
    QCOMPARE(writer.numberOfLines(), 1);
    // Written out as words, so that one buffered line stays one line in the file.
    QCOMPARE(writeFresh(writer, dir.filePath(QStringLiteral("log.txt"))), QByteArray("a<CR><LF>b\n"));
}

void tst_threadedfilewriter::writesDuringARunningTaskKeepOnlyTheLatest()
{
    TestWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));

    // One pool thread held by a blocker keeps the first write task queued, and
    // so unfinished, while the next writes are asked for.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int previousMax = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore release;
    QFuture<void> blocker = QtConcurrent::run([&release] { release.acquire(); });

    ThreadedFileWriter writer;
    writer.setFilePath(path);
    writer.setMaxNumberOfLines(100);
    // The first write becomes the queued task. Each later text replaces the one waiting for the
    // same path, until just the fourth is left.
    for (const QString &text : {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"),
                                QStringLiteral("fourth")}) {
        writer.clearBuffer();
        writer.addLine(text);
        writer.writeToFile();
    }
    QCOMPARE(writer.pendingWrites(), (QMap<QString, QString>{{path, QStringLiteral("fourth\n")}}));
    QVERIFY(!QFile::exists(path));

    release.release();
    blocker.waitForFinished();
    // Nothing waiting does not yet mean written, so the content is polled too. When the pool is
    // idle it is read once more, as a late task could have put an older text over it.
    QTRY_VERIFY_WITH_TIMEOUT(writer.pendingWrites().isEmpty(), BusyDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(fileContent(path), QByteArray("fourth\n"), BusyDeadlineMs);
    QVERIFY(pool->waitForDone(5000));
    QCOMPARE(fileContent(path), QByteArray("fourth\n"));
    // The pool belongs to the whole process, so later cases need its old size.
    pool->setMaxThreadCount(previousMax);
}

void tst_threadedfilewriter::readKeepsTheNewestLines()
{
    TestWorkDir dir;
    QFile file(dir.filePath(QStringLiteral("old.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(numberedLines(1, 150));
    file.close();

    ThreadedFileWriter writer;
    writer.setMaxNumberOfLines(100);
    writer.setDropOldestLines(true);
    writer.setFilePath(file.fileName());
    writer.readFromFile();
    QCOMPARE(writer.numberOfLines(), 100);
    QVERIFY(writer.addLine(QStringLiteral("line 151")));
    QCOMPARE(writeFresh(writer, dir.filePath(QStringLiteral("new.txt"))), numberedLines(52, 151));
}

void tst_threadedfilewriter::latin1SurvivesWriteAndRead()
{
    TestWorkDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    ThreadedFileWriter writer;
    writer.setMaxNumberOfLines(100);
    writer.addLine(QStringLiteral("Profondeur \u00e9lev\u00e9e"));
    // In Latin-1 the accented letter is the single byte e9. The literal is split after it because
    // a hex escape would take the following e as another digit.
    QCOMPARE(writeFresh(writer, path), QByteArray("Profondeur \xe9lev\xe9""e\n"));

    ThreadedFileWriter restarted;
    restarted.setMaxNumberOfLines(100);
    restarted.setFilePath(path);
    restarted.readFromFile();
    QCOMPARE(restarted.numberOfLines(), 1);
    QCOMPARE(writeFresh(restarted, dir.filePath(QStringLiteral("again.txt"))),
             QByteArray("Profondeur \xe9lev\xe9""e\n"));
}

void tst_threadedfilewriter::missingFileLeavesTheBuffer()
{
    TestWorkDir dir;
    ThreadedFileWriter writer;
    writer.setMaxNumberOfLines(100);
    writer.addLine(QStringLiteral("kept"));
    writer.setFilePath(dir.filePath(QStringLiteral("missing.txt")));
    writer.readFromFile();
    QCOMPARE(writer.numberOfLines(), 1);
    QCOMPARE(writeFresh(writer, dir.filePath(QStringLiteral("log.txt"))), QByteArray("kept\n"));
}

void tst_threadedfilewriter::unopenablePathLogsAndKeepsTheBuffer()
{
    TestWorkDir dir;
    MessageCapture capture;
    ThreadedFileWriter writer;
    writer.setMaxNumberOfLines(100);
    writer.addLine(QStringLiteral("kept"));
    // The missing folder keeps the file from being created, as a new file needs an existing
    // parent.
    const QString unopenable = dir.filePath(QStringLiteral("no-such-folder/log.txt"));
    writer.setFilePath(unopenable);
    writer.writeToFile();

    const QString line = QStringLiteral("File not saved, the old one is kept: ") + unopenable;
    QTRY_VERIFY_WITH_TIMEOUT(capture.contains(line), BusyDeadlineMs);
    QCOMPARE(capture.count(line), 1);
    QCOMPARE(writer.numberOfLines(), 1);
    QCOMPARE(writeFresh(writer, dir.filePath(QStringLiteral("log.txt"))), QByteArray("kept\n"));
}

void tst_threadedfilewriter::fullVolumeKeepsTheFile()
{
    SmallVolume volume;
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    ThreadedFileWriter writer;
    writer.setMaxNumberOfLines(100);
    writer.addLine(QStringLiteral("Ch1 low: 41 dB"));
    const QString path = volume.filePath(QStringLiteral("NoiseSelfTest.txt"));
    QCOMPARE(writeFresh(writer, path), QByteArray("Ch1 low: 41 dB\n"));
    // Takes up the space that is left, so the next write finds none.
    QVERIFY(volume.fill());

    MessageCapture capture;
    writer.addLine(QStringLiteral("Ch1 high: 38 dB"));
    // Not through writeFresh, which needs a path that does not exist yet.
    writer.writeToFile();
    QTRY_VERIFY_WITH_TIMEOUT(capture.contains(QStringLiteral("File not saved, the old one is kept: ") + path
                                              + QStringLiteral(": No space left on device")),
                             BusyDeadlineMs);
    QCOMPARE(fileContent(path), QByteArray("Ch1 low: 41 dB\n"));

    // With room again, the buffer still holds both lines and a plain retry writes them.
    volume.release();
    writer.writeToFile();
    QTRY_COMPARE_WITH_TIMEOUT(fileContent(path), QByteArray("Ch1 low: 41 dB\nCh1 high: 38 dB\n"), BusyDeadlineMs);
}

QTEST_GUILESS_MAIN(tst_threadedfilewriter)
#include "tst_threadedfilewriter.moc"
