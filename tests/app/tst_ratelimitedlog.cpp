#include "app/ratelimitedlog.h"
#include "support/messagecapture.h"

#include <QThread>
#include <QtTest>

class tst_ratelimitedlog : public QObject
{
    Q_OBJECT
private slots:
    void firstInFullThenOneSummaryPerPeriod();
    void kindsAndSourcesAreLimitedApart();
    void burstThatEndsIsSummedUpByTheTimer();
    void reportsFromAnotherThreadAreSummedUpInTheOwnersThread();
    void endlessNewSourcesKeepTheTableBounded();
    void everyWrittenLineIsOneShortLine();
};

namespace {

struct DrivenClock
{
    qint64 ms = 1000;
    std::function<qint64()> function()
    {
        return [this] { return ms; };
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
    RateLimitedLog log;
    log.setSummaryPeriodMs(50);
    MessageCapture capture;

    log.report("Unknown property", "SD0105", "first");
    log.report("Unknown property", "SD0105", "second");
    log.report("Unknown property", "SD0105", "third");
    QTRY_COMPARE(capture.messages().size(), 2);
    QCOMPARE(capture.messages().at(1).left(38), QStringLiteral("2 more of \"Unknown property\" from SD01"));
    QVERIFY(capture.messages().at(1).endsWith(QStringLiteral("the latest: third")));
    QCOMPARE(log.pendingCount("Unknown property", "SD0105"), 0);

    // Nothing more was counted, so no further summary.
    QTest::qWait(150);
    QCOMPARE(capture.messages().size(), 2);
}

void tst_ratelimitedlog::reportsFromAnotherThreadAreSummedUpInTheOwnersThread()
{
    RateLimitedLog log;
    log.setSummaryPeriodMs(50);
    MessageCapture capture;

    QThread *worker = QThread::create([&log] {
        for (int i = 0; i < 100; ++i)
            log.report("No space", "/logs/a.txt", QStringLiteral("write %1 failed").arg(i));
    });
    worker->start();
    QVERIFY(worker->wait(5000));
    delete worker;

    QTRY_COMPARE(capture.messages().size(), 2);
    QCOMPARE(capture.messages().at(0), QStringLiteral("write 0 failed"));
    QVERIFY(capture.messages().at(1).startsWith(QStringLiteral("99 more of \"No space\" from /logs/a.txt")));
}

void tst_ratelimitedlog::endlessNewSourcesKeepTheTableBounded()
{
    RateLimitedLog log;
    DrivenClock clock;
    log.setClock(clock.function());
    MessageCapture capture;

    // A station that makes up a new source name for every datagram within one period.
    for (int i = 0; i < 10000; ++i)
        log.report("Bad source", QStringLiteral("XX%1").arg(i), QStringLiteral("datagram %1").arg(i));
    QCOMPARE(capture.messages().size(), RateLimitedLog::maxTrackedKeys + 1);
    QCOMPARE(log.pendingCount("Bad source", "(other sources)"),
             10000 - RateLimitedLog::maxTrackedKeys - 1);

    // Once quiet for a period, room is made for new sources again.
    clock.ms += RateLimitedLog::defaultSummaryPeriodMs;
    log.writeDueSummaries();
    capture.clear();
    QVERIFY(log.report("Bad source", "SD0001", "a new source, in full"));
    QCOMPARE(capture.messages(), QStringList{"a new source, in full"});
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
