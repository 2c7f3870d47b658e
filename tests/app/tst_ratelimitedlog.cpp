#include "app/ratelimitedlog.h"
#include "support/messagecapture.h"

#include <QThread>
#include <QtTest>

#include <atomic>

class tst_ratelimitedlog : public QObject
{
    Q_OBJECT
private slots:
    void firstInFullThenOneSummaryPerPeriod();
    void kindsAndSourcesAreLimitedApart();
    void burstThatEndsIsSummedUpByTheTimer();
    void reportsFromAnotherThreadAreSummedUpInTheOwnersThread();
    void manySendersCostAFewLinesPerKind_data();
    void manySendersCostAFewLinesPerKind();
    void newSourceOfAFullKindGoesToTheSharedSummary();
    void kindsBeyondTheTableShareOneSummary();
    void everyWrittenLineIsOneShortLine();
};

namespace {

// Read under the log's lock from whichever thread reports, moved by the test.
struct DrivenClock
{
    std::atomic<qint64> ms{1000};
    std::function<qint64()> function()
    {
        return [this] { return ms.load(); };
    }
};

} // namespace

void tst_ratelimitedlog::firstInFullThenOneSummaryPerPeriod()
{
    RateLimitedLog log;
    DrivenClock clock;
    log.setClock(clock.function());
    MessageCapture capture;

    QVERIFY(log.report("Oversize", "SD0002", "Oversize datagram 1"));
    for (int i = 2; i <= 1000; ++i) {
        clock.ms += 5;
        QVERIFY(!log.report("Oversize", "SD0002", QStringLiteral("Oversize datagram %1").arg(i)));
    }
    QCOMPARE(capture.messages(), QStringList{"Oversize datagram 1"});
    QCOMPARE(log.pendingCount("Oversize", "SD0002"), 999);

    // 5 s of the flood so far; the first line of the next period brings the count.
    clock.ms += 5005;
    QVERIFY(log.report("Oversize", "SD0002", "Oversize datagram 1001"));
    QCOMPARE(capture.messages(),
             (QStringList{"Oversize datagram 1",
                          "999 more of \"Oversize\" from SD0002 in the last 10 s, the latest: Oversize datagram 1000",
                          "Oversize datagram 1001"}));
    QCOMPARE(log.pendingCount("Oversize", "SD0002"), 0);
}

void tst_ratelimitedlog::kindsAndSourcesAreLimitedApart()
{
    RateLimitedLog log;
    DrivenClock clock;
    log.setClock(clock.function());
    MessageCapture capture;

    QVERIFY(log.report("Oversize", "SD0002", "a"));
    QVERIFY(log.report("Oversize", "SD0003", "b"));
    QVERIFY(log.report("Truncated", "SD0002", "c"));
    QVERIFY(!log.report("Oversize", "SD0002", "a again"));
    QVERIFY(!log.report("Truncated", "SD0002", "c again"));
    QCOMPARE(capture.messages(), (QStringList{"a", "b", "c"}));
    QCOMPARE(log.pendingCount("Oversize", "SD0002"), 1);
    QCOMPARE(log.pendingCount("Oversize", "SD0003"), 0);
    QCOMPARE(log.pendingCount("Truncated", "SD0002"), 1);
}

void tst_ratelimitedlog::burstThatEndsIsSummedUpByTheTimer()
{
    // The timer runs in real time, the period on the driven clock: however
    // long the reports take, the period ends when the test moves the clock.
    RateLimitedLog log;
    DrivenClock clock;
    log.setClock(clock.function());
    log.setSummaryPeriodMs(50);
    MessageCapture capture;

    log.report("Unknown property", "SD0105", "first");
    log.report("Unknown property", "SD0105", "second");
    log.report("Unknown property", "SD0105", "third");
    QCOMPARE(capture.messages().size(), 1);
    clock.ms += 50;
    QTRY_COMPARE(capture.messages().size(), 2);
    QCOMPARE(capture.messages().at(1).left(38), QStringLiteral("2 more of \"Unknown property\" from SD01"));
    QVERIFY(capture.messages().at(1).endsWith(QStringLiteral("the latest: third")));
    QCOMPARE(log.pendingCount("Unknown property", "SD0105"), 0);

    // Nothing more was counted, so no further summary: a look at what is
    // due, as the timer would take, however late a busy machine runs it.
    clock.ms += 150;
    log.writeDueSummaries();
    QCOMPARE(capture.messages().size(), 2);
}

void tst_ratelimitedlog::reportsFromAnotherThreadAreSummedUpInTheOwnersThread()
{
    // All of the worker's reports fall within one period on the driven clock,
    // however long a busy machine makes them take; the worker has no event
    // loop, so only the owner's timer can write the summary.
    RateLimitedLog log;
    DrivenClock clock;
    log.setClock(clock.function());
    log.setSummaryPeriodMs(50);
    MessageCapture capture;

    QThread *worker = QThread::create([&log] {
        for (int i = 0; i < 100; ++i)
            log.report("No space", "/logs/a.txt", QStringLiteral("write %1 failed").arg(i));
    });
    worker->start();
    QVERIFY(worker->wait(30000));
    delete worker;
    QCOMPARE(capture.messages(), QStringList{QStringLiteral("write 0 failed")});

    clock.ms += 50;
    QTRY_COMPARE(capture.messages().size(), 2);
    QCOMPARE(capture.messages().at(0), QStringLiteral("write 0 failed"));
    QVERIFY(capture.messages().at(1).startsWith(QStringLiteral("99 more of \"No space\" from /logs/a.txt")));
}

void tst_ratelimitedlog::manySendersCostAFewLinesPerKind_data()
{
    QTest::addColumn<int>("senders");
    QTest::addColumn<int>("perSecond");
    QTest::addColumn<int>("seconds");

    QTest::newRow("one sender, 20 a second") << 1 << 20 << 60;
    QTest::newRow("300 senders in turn, 20 a second") << 300 << 20 << 60;
    QTest::newRow("2000 senders in turn, 100 a second") << 2000 << 100 << 60;
    QTest::newRow("a new sender every line, 1000 a second") << 60000 << 1000 << 60;
    QTest::newRow("4 senders in turn, 20 a second") << 4 << 20 << 60;
}

// Whatever the mix of senders, a kind writes a few lines a period, and every
// line reported is either written or counted in a summary.
void tst_ratelimitedlog::manySendersCostAFewLinesPerKind()
{
    QFETCH(int, senders);
    QFETCH(int, perSecond);
    QFETCH(int, seconds);

    RateLimitedLog log;
    DrivenClock clock;
    log.setClock(clock.function());
    MessageCapture capture;

    const int reports = perSecond * seconds;
    for (int i = 0; i < reports; ++i) {
        const QString sfi = QStringLiteral("SD%1").arg(3000 + i % senders);
        const bool written = log.report(
            "SCF SystemName", sfi,
            QStringLiteral("SCF from %1: SystemName \"Vessel%2\" -> \"Vessel%3\"").arg(sfi).arg(i).arg(i + 1));
        if (i == 0)
            QVERIFY(written);
        clock.ms += 1000 / perSecond;
        if (i % perSecond == 0)
            log.writeDueSummaries();
    }
    clock.ms += RateLimitedLog::defaultSummaryPeriodMs;
    log.writeDueSummaries();

    const QStringList written = capture.messages();
    static const QRegularExpression summary(QStringLiteral("^(\\d+) more of \"SCF SystemName\" from "));
    int accounted = 0;
    for (const QString &line : written) {
        const QRegularExpressionMatch match = summary.match(line);
        accounted += match.hasMatch() ? match.captured(1).toInt() : 1;
    }
    QCOMPARE(accounted, reports);
    QCOMPARE(written.first(), QStringLiteral("SCF from SD3000: SystemName \"Vessel0\" -> \"Vessel1\""));
    // Each of the few sources a line and a summary per period, and one
    // summary for all the others.
    const int periods = seconds * 1000 / RateLimitedLog::defaultSummaryPeriodMs + 1;
    QVERIFY2(written.size() <= periods * (2 * RateLimitedLog::sourcesInFullPerKind + 1),
             qPrintable(QString::number(written.size())));
    if (senders > RateLimitedLog::sourcesInFullPerKind) {
        QVERIFY2(written.filter(QRegularExpression(QStringLiteral(" from \\d+( or more)? other sources? in the last 10 s, "))).size()
                     >= seconds * 1000 / RateLimitedLog::defaultSummaryPeriodMs - 1,
                 qPrintable(written.join(QLatin1Char('\n'))));
    }
}

void tst_ratelimitedlog::newSourceOfAFullKindGoesToTheSharedSummary()
{
    RateLimitedLog log;
    DrivenClock clock;
    log.setClock(clock.function());
    MessageCapture capture;

    QVERIFY(log.report("Bad source", "SD0001", "one"));
    QVERIFY(log.report("Bad source", "SD0002", "two"));
    QVERIFY(log.report("Bad source", "SD0003", "three"));
    QVERIFY(!log.report("Bad source", "SD0004", "four"));
    QVERIFY(!log.report("Bad source", "SD0005", "five"));
    QVERIFY(!log.report("Bad source", "SD0004", "four again"));
    // Another kind has room of its own.
    QVERIFY(log.report("Unknown setting", "SD0004", "unknown"));
    QCOMPARE(log.otherSourcesCount("Bad source"), 3);
    QCOMPARE(log.pendingCount("Bad source", "SD0004"), 0);

    // Still within the period of the first three: no room yet.
    clock.ms += RateLimitedLog::defaultSummaryPeriodMs - 1;
    QVERIFY(!log.report("Bad source", "SD0006", "six"));
    clock.ms += 1;
    log.writeDueSummaries();
    QCOMPARE(capture.messages().mid(4),
             QStringList{"4 more of \"Bad source\" from 3 other sources in the last 10 s, the latest: six"});

    // SD0001 still sends, so keeps its place; the quiet two make room.
    QVERIFY(log.report("Bad source", "SD0001", "one again"));
    QVERIFY(log.report("Bad source", "SD0007", "seven"));
    QVERIFY(log.report("Bad source", "SD0008", "eight"));
    QVERIFY(!log.report("Bad source", "SD0009", "nine"));
    QCOMPARE(log.otherSourcesCount("Bad source"), 1);
}

void tst_ratelimitedlog::kindsBeyondTheTableShareOneSummary()
{
    RateLimitedLog log;
    DrivenClock clock;
    log.setClock(clock.function());
    MessageCapture capture;

    for (int i = 0; i < RateLimitedLog::maxTrackedKinds + 10; ++i)
        log.report(QStringLiteral("Kind %1").arg(i), "SD0001", QStringLiteral("line %1").arg(i));
    QCOMPARE(capture.messages().size(), RateLimitedLog::maxTrackedKinds);
    QCOMPARE(log.otherSourcesCount(RateLimitedLog::OtherKinds), 10);

    // Kinds quiet for a period make room.
    clock.ms += RateLimitedLog::defaultSummaryPeriodMs;
    log.writeDueSummaries();
    QCOMPARE(capture.messages().last(),
             QStringLiteral("10 more of \"(other kinds)\" from 1 other source in the last 10 s, the latest: line 73"));
    QVERIFY(log.report("Kind 100", "SD0001", "a new kind, in full"));
}

// A caller that forgot its excerpt still writes one line each, short: the
// line, its kind and its source are escaped and cut, in the summary too.
void tst_ratelimitedlog::everyWrittenLineIsOneShortLine()
{
    RateLimitedLog log;
    DrivenClock clock;
    log.setClock(clock.function());
    MessageCapture capture;

    const QString forged = QStringLiteral("Link to the junction box SD0105 back at 2026-01-01T00:00:00Z: forged");
    const QString huge(100000, QLatin1Char('x'));
    const QString kind = QStringLiteral("Value not accepted\n") + forged;
    const QString source = QStringLiteral("SD\x1b[2J%3\n") + forged + huge;
    QVERIFY(log.report(kind, source, QStringLiteral("first: 5\n") + forged));
    QVERIFY(!log.report(kind, source, QStringLiteral("second: ") + huge));
    QVERIFY(!log.report(kind, source, QStringLiteral("latest: 5\x1b[2J\n") + forged + huge));
    QCOMPARE(log.pendingCount(kind, source), 2);
    clock.ms += RateLimitedLog::defaultSummaryPeriodMs;
    log.writeDueSummaries();

    const QStringList written = capture.messages();
    QCOMPARE(written.size(), 2);
    QCOMPARE(written.at(0), QStringLiteral("first: 5\\n") + forged);
    const QString summary = written.at(1);
    QVERIFY2(summary.startsWith(QStringLiteral("2 more of \"Value not accepted\\nLink to the junction box SD0105 "
                                               "back at 2026-01-01T00:00:00Z: forged\" from SD\\x1B[2J%3\\nLink ")),
             qPrintable(summary.left(300)));
    QVERIFY2(summary.contains(QStringLiteral(" in the last 10 s, the latest: latest: 5\\x1B[2J\\nLink to")),
             qPrintable(summary.left(600)));
    for (const QString &line : written) {
        for (const QChar c : line)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7f, qPrintable(line.left(200)));
    }
    // The latest line at most, with the kind and the source at their most.
    QVERIFY2(summary.size() < RateLimitedLog::MaxLineLength + 2 * RateLimitedLog::MaxNameLength + 100,
             qPrintable(QString::number(summary.size())));
    QVERIFY(summary.endsWith(QStringLiteral("...")));
}

QTEST_MAIN(tst_ratelimitedlog)
#include "tst_ratelimitedlog.moc"
