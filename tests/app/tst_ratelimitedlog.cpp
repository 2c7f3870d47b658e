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

QTEST_MAIN(tst_ratelimitedlog)
#include "tst_ratelimitedlog.moc"
