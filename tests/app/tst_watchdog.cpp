/*
 * Checks the watchdog, which ends the process with code 1 when a registered running thread has
 * gone too long without a kick, and tries to write a report first. Each case starts this
 * executable as a child in a folder it chooses; main sends the child to runScenario, and the
 * parent reads the exit code, the outputs and the report. The parent's part stands first, the
 * children's part below it. The child codes 3 and 4 mark a watchdog that failed to act.
 */
#include "app/applicationclock.h"
#include "app/watchdog.h"
#include "app/watchdogsingletonwrapper.h"
#include "support/smallvolume.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

// Evaluated before main, so it takes effect before this program starts a thread of its own, in the
// child as well.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

// The watchdog ends its process, so each case runs this executable again as a
// child ("--child <case>") in a temporary folder and looks at how it ended.

namespace {

struct ChildRun
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QString out;
    QString err;
};

ChildRun runChild(const QString &scenario, const QString &workDir)
{
    QProcess process;
    process.setWorkingDirectory(workDir);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), scenario});
    ChildRun run;
    // Longer than the 20 seconds after which a stuck child gives up by itself, so the child's own
    // code is normally seen.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("child did not end");
        return run;
    }
    run.exitCode = process.exitCode();
    run.status = process.exitStatus();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString reportText(const QString &workDir)
{
    QFile file(workDir + QStringLiteral("/Watchdog_Info/Info.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// appClock: the clock the application's time is said to be.
QString reportBlock(const QString &threadName, const QString &appClock = QStringLiteral("unit clock"))
{
    // Matches the form 05 Jan 2020 (14:03:59).
    const QString dateTime = QStringLiteral("\\d{2} [A-Z][a-z]{2} \\d{4} \\(\\d{2}:\\d{2}:\\d{2}\\)");
    // The result is a pattern, not plain text: it has no anchors, so callers add \A and \z to
    // demand one block and nothing else. The thread name is escaped so that its characters stand
    // for themselves.
    return QStringLiteral("\r\n\r\n\\*{25}\r\nSystem date-time: ") + dateTime
        + QStringLiteral("\r\nApp date-time \\(") + appClock + QStringLiteral("\\): ") + dateTime
        + QStringLiteral("\r\nSoftware version: 3\\.1\\.4 \\(build 7\\)\r\nThread name: ")
        + QRegularExpression::escape(threadName) + QStringLiteral("\r\n\\*{25}");
}

} // namespace

class tst_watchdog : public QObject
{
    Q_OBJECT
private slots:
    void stuckThreadIsReportedAndEndsTheProcess();
    void fullDiskKeepsEarlierReports();
    void onlyRunningThreadsCountAndEqualIsNotStuck();
    void kickingThreadsAreNeverReported();
    void wrapperMisuseEndsTheProcess_data();
    void wrapperMisuseEndsTheProcess();
};

void tst_watchdog::stuckThreadIsReportedAndEndsTheProcess()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QRegularExpression oneBlock(QStringLiteral("\\A") + reportBlock(QStringLiteral("Echo worker"))
                                      + QStringLiteral("\\z"));
    const QRegularExpression secondBlock(QStringLiteral("\\A") + reportBlock(QStringLiteral("Echo worker"), "UTC")
                                         + QStringLiteral("\\z"));

    const ChildRun first = runChild(QStringLiteral("stuck"), dir.path());
    QCOMPARE(first.status, QProcess::NormalExit);
    // 1 is the watchdog's own ending; 3 would mean that the child gave up waiting for it.
    QCOMPARE(first.exitCode, 1);
    QVERIFY2(first.err.contains(QStringLiteral("Watchdog register thread: Echo worker")), qPrintable(first.err));
    QVERIFY(first.err.contains(QStringLiteral("THREAD STUCK: Echo worker\nWATCHDOG: KILL APP!!!")));
    QVERIFY2(!first.err.contains(QStringLiteral("Sanitizer")), qPrintable(first.err));
    const QString firstReport = reportText(dir.path());
    QVERIFY2(oneBlock.match(firstReport).hasMatch(), qPrintable(firstReport));

    // The junction box's time, two hours on from the unit's own clock, known
    // in the second run: the application's time is the box's UTC.
    const ChildRun second = runChild(QStringLiteral("stuck-with-box-time"), dir.path());
    QCOMPARE(second.exitCode, 1);
    const QString secondReport = reportText(dir.path());
    // The second run adds its block behind the first; the report is not replaced.
    QVERIFY(secondReport.startsWith(firstReport));
    const QString added = secondReport.mid(firstReport.size());
    QVERIFY2(secondBlock.match(added).hasMatch(), qPrintable(added));
    const QRegularExpressionMatch app =
        QRegularExpression(QStringLiteral("App date-time \\(UTC\\): (.*)\r\n")).match(added);
    // The C locale reads the English month names whatever the system's language. The text names no
    // zone, so the time is first taken as local and then marked as UTC without being shifted.
    QDateTime appTime = QLocale::c().toDateTime(app.captured(1), QStringLiteral("dd MMM yyyy (hh:mm:ss)"));
    appTime.setTimeSpec(Qt::UTC);
    // The child's clock was set 7200 seconds ahead; up to 60 seconds are allowed for the run
    // itself.
    QVERIFY2(qAbs(QDateTime::currentDateTimeUtc().addSecs(7200).secsTo(appTime)) <= 60, qPrintable(added));
}

void tst_watchdog::fullDiskKeepsEarlierReports()
{
    SmallVolume volume;
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    QCOMPARE(runChild(QStringLiteral("stuck"), volume.path()).exitCode, 1);
    const QString earlier = reportText(volume.path());
    QVERIFY(earlier.contains(QStringLiteral("Thread name: Echo worker")));
    QVERIFY(volume.fill());

    const ChildRun onFullDisk = runChild(QStringLiteral("stuck"), volume.path());
    // A report that cannot be saved must not keep the watchdog from ending the process.
    QCOMPARE(onFullDisk.exitCode, 1);
    QVERIFY2(onFullDisk.err.contains(QStringLiteral("File not saved, the old one is kept: Watchdog_Info/Info.txt: "
                                                    "No space left on device")),
             qPrintable(onFullDisk.err));
    QCOMPARE(reportText(volume.path()), earlier);
}

void tst_watchdog::onlyRunningThreadsCountAndEqualIsNotStuck()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const ChildRun run = runChild(QStringLiteral("counting"), dir.path());

    // Three checks of 100 ms reach the 300 ms time-out and pass; the fourth
    // ends the process. The finished, deleted, unregistered and never started
    // threads, with a shorter time-out, would have ended it at the third.
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out == QStringLiteral("survived 1\nsurvived 2\nsurvived 3\n"), qPrintable(run.out + run.err));
    QVERIFY2(run.err.contains(QStringLiteral("THREAD STUCK: Equal")), qPrintable(run.err));
    QCOMPARE(run.err.count(QStringLiteral("THREAD STUCK")), 1);
    // countingChild unregisters two threads, but the one that was not registered leaves no
    // message.
    QCOMPARE(run.err.count(QStringLiteral("Watchdog UNREGISTER thread: ")), 1);
    QVERIFY(run.err.contains(QStringLiteral("Watchdog UNREGISTER thread: Unregistered")));
    QVERIFY2(!run.err.contains(QStringLiteral("Sanitizer")), qPrintable(run.err));
    QVERIFY(QRegularExpression(QStringLiteral("\\A") + reportBlock(QStringLiteral("Equal")) + QStringLiteral("\\z"))
                .match(reportText(dir.path()))
                .hasMatch());
}

void tst_watchdog::kickingThreadsAreNeverReported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const ChildRun run = runChild(QStringLiteral("kicking"), dir.path());

    QCOMPARE(run.status, QProcess::NormalExit);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out, QStringLiteral("clean end\n"));
    QVERIFY(!run.err.contains(QStringLiteral("THREAD STUCK")));
    QVERIFY2(!run.err.contains(QStringLiteral("Sanitizer")), qPrintable(run.err));
    QVERIFY(QDir(dir.path()).exists(QStringLiteral("Watchdog_Info")));
    QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/Watchdog_Info/Info.txt")));
}

void tst_watchdog::wrapperMisuseEndsTheProcess_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("message");
    QTest::newRow("register before install")
        << "register-early"
        << "WatchdogSingletonWrapper::registerThread() called before watchdog is initialized! Exiting app...";
    QTest::newRow("unregister before install")
        << "unregister-early"
        << "WatchdogSingletonWrapper::unregisterThread() called before watchdog is initialized! Exiting app...";
    QTest::newRow("installed twice") << "install-twice"
                                     << "WatchdogSingletonWrapper::setWatchdog() called multiple times! Exiting app...";
}

void tst_watchdog::wrapperMisuseEndsTheProcess()
{
    QFETCH(QString, scenario);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const ChildRun run = runChild(scenario, dir.path());
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // An empty output shows that the process ended inside the wrong call, before "still running"
    // was printed.
    QCOMPARE(run.out, QString());
}

// ---- the children ----

namespace {

// A watchdog in a thread of its own, as the central object sets it up.
struct WatchdogInThread
{
    // The setters run while the watchdog still belongs to this thread; afterwards this struct
    // reaches it by queued calls.
    explicit WatchdogInThread(int checkPeriodMs)
        : watchdog(new Watchdog)
    {
        watchdog->setCheckPeriodMs(checkPeriodMs);
        watchdog->setSoftwareVersion(QStringLiteral("3.1.4 (build 7)"));
        watchdog->moveToThread(&thread);
        thread.start();
    }
    ~WatchdogInThread()
    {
        // Posted to the watchdog's thread, which handles the deletion before it finishes. wait has
        // to come last, as a QThread must not be destroyed while it runs.
        watchdog->deleteLater();
        thread.quit();
        thread.wait();
    }
    // Everything queued to the watchdog before this call has been handled.
    void settle() { QMetaObject::invokeMethod(watchdog, [] {}, Qt::BlockingQueuedConnection); }
    void check(int ms)
    {
        // Blocks until the check is done, so the caller must be on another thread. ms is the time
        // said to have passed, which lets a case count without waiting.
        QMetaObject::invokeMethod(watchdog, "checkThreads", Qt::BlockingQueuedConnection, Q_ARG(int, ms));
    }

    QThread thread;
    Watchdog *watchdog;
};

void say(const char *text)
{
    std::fputs(text, stdout);
    // The children may end by _Exit, which need not write out buffered output.
    std::fflush(stdout);
}

// An hour in milliseconds, longer than a child here is allowed to live.
const uint Never = 3600000;

int stuckChild(bool boxTime)
{
    if (boxTime)
        ApplicationClock::setUtc(QDateTime::currentDateTimeUtc().addSecs(7200), true);
    WatchdogInThread w(100);
    WatchdogSingletonWrapper::getInstance()->setWatchdog(w.watchdog);

    QThread worker;
    worker.start();
    QObject inWorker;
    // Gives the queued call below a receiver in the worker, so that the worker blocks and not this
    // thread.
    inWorker.moveToThread(&worker);
    // Starts with nothing to acquire and is not released, so the worker's event loop stands still
    // for good.
    static QSemaphore never;
    WatchdogSingletonWrapper::getInstance()->registerThread(&worker, 100, 300, QStringLiteral("Echo worker"));
    QMetaObject::invokeMethod(&inWorker, [] { never.acquire(); }, Qt::QueuedConnection);

    // Runs in this thread's event loop and ends the child with 3 if the watchdog has not done so
    // after 20 seconds.
    QTimer::singleShot(20000, [] { std::_Exit(3); });
    return QCoreApplication::exec();
}

int countingChild()
{
    // With its own checks an hour apart, the watchdog checks only when w.check is called.
    WatchdogInThread w(static_cast<int>(Never));
    WatchdogSingletonWrapper *wrapper = WatchdogSingletonWrapper::getInstance();
    wrapper->setWatchdog(w.watchdog);

    QThread finished, unregistered, notStarted, equal;
    auto *deleted = new QThread;
    for (QThread *t : {&finished, deleted, &unregistered})
        t->start();
    wrapper->registerThread(&finished, Never, 200, QStringLiteral("Finished"));
    wrapper->registerThread(deleted, Never, 200, QStringLiteral("Deleted"));
    wrapper->registerThread(&unregistered, Never, 200, QStringLiteral("Unregistered"));
    wrapper->registerThread(&notStarted, Never, 200, QStringLiteral("Not started"));
    // The registrations have to be taken in before the threads are ended below, or those states
    // would not be tested.
    w.settle();

    finished.quit();
    finished.wait();
    deleted->quit();
    deleted->wait();
    // Its registration was not withdrawn, so a check must not touch the deleted object.
    delete deleted;
    wrapper->unregisterThread(&unregistered);
    QThread neverRegistered;
    wrapper->unregisterThread(&neverRegistered);

    // Last, so that no other registration's catch-up adds to its count.
    equal.start();
    wrapper->registerThread(&equal, Never, 300, QStringLiteral("Equal"));
    w.settle();

    // The count for Equal goes 100, 200, 300 and then 400: 300 is not over the time-out of 300,
    // 400 is. The fourth check does not return, so "survived 4" is not printed.
    for (int i = 1; i <= 4; ++i) {
        w.check(100);
        say(qPrintable(QStringLiteral("survived %1\n").arg(i)));
    }
    // Reached only if no thread was found stuck; _Exit also leaves out the destructors of threads
    // that still run.
    std::_Exit(4);
}

int kickingChild()
{
    // On the heap, so that it can be deleted below while the other threads still run.
    auto *w = new WatchdogInThread(100);
    WatchdogSingletonWrapper *wrapper = WatchdogSingletonWrapper::getInstance();
    wrapper->setWatchdog(w->watchdog);

    QThread running, startedLater;
    running.start();
    wrapper->registerThread(&running, 20, 500, QStringLiteral("Running"));
    wrapper->registerThread(&startedLater, 20, 500, QStringLiteral("Started later"));
    wrapper->registerThread(QThread::currentThread(), 20, 500, QStringLiteral("Main thread"));
    w->settle();
    // Started after its registration, so kicks have to begin when the thread does.
    startedLater.start();

    // Twenty checks; a thread without kicks would pass its time-out after six.
    QTimer::singleShot(2000, QCoreApplication::instance(), &QCoreApplication::quit);
    // The main thread is registered too, so its event loop has to run during the checks.
    QCoreApplication::exec();

    // Unregistered while they still run and before the watchdog goes.
    for (QThread *t : {&running, &startedLater, QThread::currentThread()})
        wrapper->unregisterThread(t);
    w->settle();
    delete w;
    running.quit();
    startedLater.quit();
    running.wait();
    startedLater.wait();
    // The main loop has ended, so objects left here for deferred deletion are deleted by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    say("clean end\n");
    return 0;
}

int runScenario(const QString &scenario)
{
    if (scenario == QLatin1String("stuck") || scenario == QLatin1String("stuck-with-box-time"))
        return stuckChild(scenario != QLatin1String("stuck"));
    if (scenario == QLatin1String("counting"))
        return countingChild();
    if (scenario == QLatin1String("kicking"))
        return kickingChild();
    QThread thread;
    if (scenario == QLatin1String("register-early"))
        WatchdogSingletonWrapper::getInstance()->registerThread(&thread, 1000, 15000, QStringLiteral("Early"));
    else if (scenario == QLatin1String("unregister-early"))
        WatchdogSingletonWrapper::getInstance()->unregisterThread(&thread);
    else if (scenario == QLatin1String("install-twice")) {
        Watchdog first;
        Watchdog second;
        WatchdogSingletonWrapper::getInstance()->setWatchdog(&first);
        WatchdogSingletonWrapper::getInstance()->setWatchdog(&second);
    }
    // Reached when a misuse was let through or the scenario is unknown; the parent then sees
    // output and code 0.
    say("still running\n");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return runScenario(QString::fromLatin1(argv[2]));
    tst_watchdog test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_watchdog.moc"
