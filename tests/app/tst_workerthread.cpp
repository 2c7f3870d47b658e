/*
 * Checks what priority the kernel really gives a WorkerThread, at its start level and after a
 * change while it runs. A probe object moved into the thread reports the scheduling class and nice
 * value, which the test compares with the starting thread's own nice value plus the offset from
 * the data row. Without the needed system headers and macros the whole test is skipped.
 */
#include "app/workerthread.h"

#include <QtTest>

#if __has_include(<sched.h>) && __has_include(<sys/resource.h>) && __has_include(<unistd.h>)
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#if defined(SCHED_IDLE) && defined(PRIO_PROCESS)
#define CU_TEST_THREAD_NICE 1
#endif
#endif

#include <cerrno>

namespace {

struct Scheduling
{
    bool idleClass = false;
    int nice = 0;
};

// What the kernel says of the calling thread.
Scheduling callingThread()
{
    Scheduling scheduling;
#ifdef CU_TEST_THREAD_NICE
    scheduling.idleClass = ::sched_getscheduler(0) == SCHED_IDLE;
    errno = 0;
    // On Linux a 0 here means the calling thread, not the whole process, so this has to run on the
    // very thread being asked about.
    scheduling.nice = ::getpriority(PRIO_PROCESS, 0);
#endif
    return scheduling;
}

// Asked inside the worker thread, through its event loop.
Scheduling inside(WorkerThread *thread)
{
    auto *probe = new QObject;
    probe->moveToThread(thread);
    Scheduling scheduling;
    // The call blocks until the lambda has run, so the captured local stays valid. It needs the
    // thread's event loop running and would deadlock if made from that thread itself.
    QMetaObject::invokeMethod(probe, [&scheduling] { scheduling = callingThread(); }, Qt::BlockingQueuedConnection);
    probe->deleteLater();
    return scheduling;
}

bool mayRaisePriority()
{
#ifdef CU_TEST_THREAD_NICE
    return ::geteuid() == 0;
#else
    return false;
#endif
}

} // namespace

Q_DECLARE_METATYPE(QThread::Priority)

class tst_workerthread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void levelsKeepTheirOrderAndNeverStarve_data();
    void levelsKeepTheirOrderAndNeverStarve();
};

void tst_workerthread::initTestCase()
{
#ifndef CU_TEST_THREAD_NICE
    QSKIP("No per-thread nice values and scheduling classes on this platform");
#endif
}

void tst_workerthread::levelsKeepTheirOrderAndNeverStarve_data()
{
    QTest::addColumn<QThread::Priority>("start");
    QTest::addColumn<QThread::Priority>("then");
    QTest::addColumn<int>("startNice");
    QTest::addColumn<int>("thenNice");

    QTest::newRow("low, lower in a burst") << QThread::LowPriority << QThread::LowestPriority << 5 << 10;
    QTest::newRow("idle is taken as lowest") << QThread::LowPriority << QThread::IdlePriority << 5 << 10;
    QTest::newRow("started at idle") << QThread::IdlePriority << QThread::LowPriority << 10 << 5;
    QTest::newRow("normal keeps its starter's") << QThread::NormalPriority << QThread::LowPriority << 0 << 5;
}

void tst_workerthread::levelsKeepTheirOrderAndNeverStarve()
{
    QFETCH(QThread::Priority, start);
    QFETCH(QThread::Priority, then);
    QFETCH(int, startNice);
    QFETCH(int, thenNice);

    const int starter = callingThread().nice;
    // 19 is the weakest nice value Linux has. A starter at 12 plus an offset of 10 would be cut
    // from 22 to 19, and the comparison below would fail although the thread did its part.
    if (starter + thenNice > 19 || starter + startNice > 19)
        QSKIP("This process already runs too nice to tell the levels apart");
    WorkerThread thread;
    thread.startAt(start);
    Scheduling seen = inside(&thread);
    QVERIFY(!seen.idleClass);
    QCOMPARE(seen.nice, starter + startNice);

    thread.setWorkerPriority(then);
    // The level is reported as it was asked for: in the idle row this is still IdlePriority,
    // though the nice value is that of LowestPriority.
    QCOMPARE(thread.workerPriority(), then);
    seen = inside(&thread);
    QVERIFY(!seen.idleClass);
    // Going back up needs the right to raise a priority; without it the
    // thread stays at the lower level, never below it.
    if (thenNice < startNice && !mayRaisePriority())
        QVERIFY(seen.nice == starter + thenNice || seen.nice == starter + startNice);
    else
        QCOMPARE(seen.nice, starter + thenNice);

    // The thread that started it stays first.
    QCOMPARE(callingThread().nice, starter);
    QVERIFY(!callingThread().idleClass);
    thread.quit();
    QVERIFY(thread.wait(10000));
}

QTEST_GUILESS_MAIN(tst_workerthread)
#include "tst_workerthread.moc"
