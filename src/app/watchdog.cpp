#include "app/watchdog.h"

#include "app/applicationclock.h"
#include "app/filesaver.h"
#include "app/watchdogtimer.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTextCodec>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

const QString ReportStars = QStringLiteral("*************************");
const QString ReportDateTimeFormat = QStringLiteral("dd MMM yyyy (hh:mm:ss)");

} // namespace

Watchdog::Watchdog(QObject *parent)
    : QObject(parent)
    , m_checkTimer(new QTimer(this))
{
    qRegisterMetaType<QThread *>();
    QDir().mkpath(m_reportFolder);
    FileSaver::removeCopiesCutShort(m_reportFolder + m_reportFileName);
    // Precise, so that the time since the last check, which a registration
    // adds, is the real one: a coarse timer's remaining time may be off by a
    // good part of the period.
    m_checkTimer->setTimerType(Qt::PreciseTimer);
    m_checkTimer->setInterval(m_checkPeriodMs);
    connect(m_checkTimer, &QTimer::timeout, this, qOverload<>(&Watchdog::checkThreads));
    m_checkTimer->start();
}

Watchdog::~Watchdog()
{
    for (WatchdogTimer *timer : qAsConst(m_kickTimers))
        timer->deleteLater();
}

void Watchdog::setSoftwareVersion(const QString &version)
{
    m_softwareVersion = version;
}

void Watchdog::setCheckPeriodMs(int periodMs)
{
    m_checkPeriodMs = periodMs;
    m_checkTimer->setInterval(periodMs);
}

void Watchdog::registerThread(QThread *thread, uint kick_interval_msecs, uint timeout_interval_msecs,
                              QString thread_name)
{
    if (!thread)
        return;
    qDebug().noquote() << QStringLiteral("Watchdog register thread: ") + thread_name;

    // Bring the others up to date with the time since the last check, then
    // start a full period from now.
    checkThreads(qMax(0, m_checkPeriodMs - qMax(0, m_checkTimer->remainingTime())));
    m_checkTimer->start();

    forgetThread(thread);

    auto *timer = new WatchdogTimer;
    timer->setInterval(int(kick_interval_msecs));
    connect(timer, &WatchdogTimer::timeoutFromThread, this, &Watchdog::kickFromThread);
    timer->moveToThread(thread);

    // The kicker runs exactly while its thread does: started and stopped
    // there, in the thread's own start and finish.
    ThreadLinks links;
    links.timerStart = connect(thread, &QThread::started, timer, qOverload<>(&QTimer::start), Qt::DirectConnection);
    links.timerStop = connect(thread, &QThread::finished, timer, &QTimer::stop, Qt::DirectConnection);
    links.started = connect(
        thread, &QThread::started, this,
        [this, thread] {
            // A thread that starts again has not been stuck while it was
            // stopped; one already seen running keeps its count.
            const auto it = m_running.find(thread);
            if (it != m_running.end() && !it.value()) {
                it.value() = true;
                m_elapsed[thread] = 0;
            }
        },
        Qt::QueuedConnection);
    links.finished = connect(
        thread, &QThread::finished, this,
        [this, thread] {
            if (m_running.contains(thread))
                m_running[thread] = false;
        },
        Qt::QueuedConnection);
    links.destroyed = connect(
        thread, &QObject::destroyed, this, [this, thread] { threadDestroyed(thread); }, Qt::QueuedConnection);

    // Read after connecting: any later change arrives as a notification.
    const bool running = thread->isRunning();
    if (running)
        QMetaObject::invokeMethod(timer, qOverload<>(&QTimer::start), Qt::QueuedConnection);

    m_kickTimers.insert(thread, timer);
    m_elapsed.insert(thread, 0);
    m_timeouts.insert(thread, timeout_interval_msecs);
    m_names.insert(thread, thread_name);
    m_running.insert(thread, running);
    m_links.insert(thread, links);
}

void Watchdog::unregisterThread(QThread *thread)
{
    if (!m_elapsed.contains(thread))
        return;
    qDebug().noquote() << QStringLiteral("Watchdog UNREGISTER thread: ") + m_names.value(thread);
    forgetThread(thread);
}

void Watchdog::forgetThread(QThread *thread)
{
    const ThreadLinks links = m_links.take(thread);
    for (const QMetaObject::Connection &link :
         {links.timerStart, links.timerStop, links.started, links.finished, links.destroyed})
        disconnect(link);
    // Deleted in its own thread, where it may be running.
    if (WatchdogTimer *timer = m_kickTimers.take(thread))
        timer->deleteLater();
    m_elapsed.remove(thread);
    m_timeouts.remove(thread);
    m_names.remove(thread);
    m_running.remove(thread);
}

void Watchdog::threadDestroyed(QThread *thread)
{
    m_links.remove(thread);
    // Its thread has ended for good, so nothing else can touch the kicker.
    delete m_kickTimers.take(thread);
    m_elapsed.remove(thread);
    m_timeouts.remove(thread);
    m_names.remove(thread);
    m_running.remove(thread);
}

void Watchdog::checkThreads(int msesc_count)
{
    const uint step = msesc_count < 0 ? uint(m_checkPeriodMs) : uint(msesc_count);
    for (auto it = m_elapsed.begin(); it != m_elapsed.end(); ++it) {
        if (!m_running.value(it.key()))
            continue;
        it.value() += step;
        if (it.value() > m_timeouts.value(it.key())) {
            writeStuckThreadReport(it.key());
            killApplication();
        }
    }
}

void Watchdog::checkThreads()
{
    checkThreads(-1);
}

void Watchdog::kickFromThread(QThread *thread)
{
    const auto it = m_elapsed.find(thread);
    if (it != m_elapsed.end())
        it.value() = 0;
}

void Watchdog::writeStuckThreadReport(QThread *thread)
{
    const QString path = m_reportFolder + m_reportFileName;
    QString text;
    QFile previous(path);
    if (previous.open(QIODevice::ReadOnly)) {
        QTextStream in(&previous);
        text = in.readAll();
    }

    const QString name = m_names.value(thread);
    qDebug().noquote() << QStringLiteral("THREAD STUCK: ") + name;

    // Before the junction box's time is known the application's time is the
    // unit's own clock, and says so.
    const QDateTime kept = ApplicationClock::utcAtMonotonic(ApplicationClock::monotonicMs());
    const QString appClock = kept.isValid() ? QStringLiteral("UTC") : QStringLiteral("unit clock");
    const QLocale c = QLocale::c();
    text += QStringLiteral("\r\n\r\n") + ReportStars + QStringLiteral("\r\nSystem date-time: ")
        + c.toString(QDateTime::currentDateTime(), ReportDateTimeFormat) + QStringLiteral("\r\nApp date-time (")
        + appClock + QStringLiteral("): ")
        + c.toString(kept.isValid() ? kept : ApplicationClock::systemUtc(), ReportDateTimeFormat)
        + QStringLiteral("\r\nSoftware version: ") + m_softwareVersion + QStringLiteral("\r\nThread name: ") + name
        + QStringLiteral("\r\n") + ReportStars;

    // In the encoding the report is read in; a failed save keeps the earlier reports.
    FileSaver::save(path, QTextCodec::codecForLocale()->fromUnicode(text));
}

void Watchdog::killApplication()
{
    qDebug().noquote() << QStringLiteral("WATCHDOG: KILL APP!!!");
    // No orderly shutdown: other threads may be stuck holding what it needs.
    std::fflush(nullptr);
    std::_Exit(1);
}
