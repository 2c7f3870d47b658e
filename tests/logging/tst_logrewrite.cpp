#include "logging/bufferedrecorder.h"
#include "support/testworkdir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <cstdio>

namespace {

const char ChildOption[] = "--rewrite-child";
const int MaxEntries = 500;
// Entries in the log before its first write: enough that every rewrite
// takes a while, so that a kill lands inside one.
const int FirstEntries = 400;
const int PayloadLength = 4000;

QString payload(int index)
{
    return QString::number(index) + QLatin1Char(':') + QString(PayloadLength, QLatin1Char('x'));
}

// The child: fills a log and rewrites it, one new entry each time, telling
// the parent after each rewrite, until it is killed.
int rewriteUntilKilled(const QString &file_name)
{
    BufferedRecorder recorder(file_name, MaxEntries);
    int index = 0;
    while (index < FirstEntries)
        recorder.addMessage(payload(++index));
    for (;;) {
        // A failed rewrite is tried again with the next entry, as the unit does.
        if (recorder.writeToFile()) {
            std::fputs("written\n", stdout);
            std::fflush(stdout);
        } else {
            std::fputs("rewrite failed\n", stderr);
        }
        recorder.addMessage(payload(++index));
    }
}

// Empty when the log is one whole version: consecutive entries, each whole,
// ending with the last entry's end mark; else what is wrong with it.
QString wholeLogFault(const QByteArray &content)
{
    if (content.isEmpty())
        return QStringLiteral("empty");
    if (!content.endsWith("<<"))
        return QStringLiteral("cut: no end mark at the end");
    static const QRegularExpression entry(QStringLiteral("^.+ \\((?:UTC|unit clock)\\) >> (\\d+):(x*)$"));
    const QStringList entries
        = QString::fromLatin1(content).split(QStringLiteral("<<"), Qt::SkipEmptyParts);
    int previous = 0;
    for (const QString &text : entries) {
        const QRegularExpressionMatch match = entry.match(text);
        if (!match.hasMatch() || match.capturedLength(2) != PayloadLength)
            return QStringLiteral("entry cut: ") + text.left(60);
        const int index = match.captured(1).toInt();
        if (previous != 0 && index != previous + 1)
            return QStringLiteral("entry %1 follows %2").arg(index).arg(previous);
        previous = index;
    }
    const int expected = qMin(previous, MaxEntries);
    if (entries.size() != expected || previous < FirstEntries)
        return QStringLiteral("%1 entries up to %2").arg(entries.size()).arg(previous);
    return QString();
}

} // namespace

class tst_logrewrite : public QObject
{
    Q_OBJECT

private slots:
    void killedDuringRewriteLeavesWholeLog();
};

// A power loss during the periodic rewrite must leave the previous or the
// new log, never an empty or cut one. A child process stands in for the
// unit and is killed at random moments while it rewrites.
void tst_logrewrite::killedDuringRewriteLeavesWholeLog()
{
    TestWorkDir workDir;
    const QString fileName = workDir.filePath(QStringLiteral("NMEA_UDP.txt"));
    const int runs = 200;
    int killedAfterFirst = 0;
    int failedRewrites = 0;
    for (int run = 0; run < runs; ++run) {
        // Also the temporary files of killed rewrites.
        QDir folder(workDir.path());
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
            QVERIFY(folder.remove(name));

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(ChildOption), fileName});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        const int rewrites = QRandomGenerator::global()->bounded(1, 4);
        int seen = 0;
        while (seen < rewrites) {
            QVERIFY2(child.waitForReadyRead(10000),
                     qPrintable(QStringLiteral("the child stopped rewriting: ")
                                + QString::fromLocal8Bit(child.readAllStandardError())));
            seen += child.readAllStandardOutput().count('\n');
        }
        // A random moment within the next rewrite or two.
        const qint64 delay = QRandomGenerator::global()->bounded(4000) * 1000;
        QElapsedTimer moment;
        moment.start();
        while (moment.nsecsElapsed() < delay) {
        }
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        seen += child.readAllStandardOutput().count('\n');
        failedRewrites += child.readAllStandardError().count('\n');
        if (seen > rewrites)
            ++killedAfterFirst;

        QFile file(fileName);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(QStringLiteral("run %1: no log").arg(run)));
        const QString fault = wholeLogFault(file.readAll());
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("run %1: %2").arg(run).arg(fault)));
    }
    qInfo("%d of %d children finished another rewrite before the kill; %d rewrites failed",
          killedAfterFirst, runs, failedRewrites);
}

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], ChildOption) == 0)
        return rewriteUntilKilled(QString::fromLocal8Bit(argv[2]));
    QCoreApplication application(argc, argv);
    tst_logrewrite test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_logrewrite.moc"
