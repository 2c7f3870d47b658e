#include "app/workerthread.h"

#include <QDebug>
#include <QMutexLocker>

#if __has_include(<sys/resource.h>) && __has_include(<sys/syscall.h>) && __has_include(<unistd.h>)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#if defined(SYS_gettid) && defined(PRIO_PROCESS)
#define CU_HAVE_THREAD_NICE 1
#endif
#endif

#include <algorithm>
#include <cerrno>

namespace {

QThread::Priority qtLevel(QThread::Priority priority)
{
    return priority == QThread::IdlePriority ? QThread::LowestPriority : priority;
}

#ifdef CU_HAVE_THREAD_NICE
// How much nicer than its starter a level runs: 0 for normal and above.
int niceOffsetOf(QThread::Priority priority)
{
    switch (priority) {
    case QThread::IdlePriority:
    case QThread::LowestPriority:
        return 10;
    case QThread::LowPriority:
        return 5;
    default:
        return 0;
    }
}

// Of the calling thread: Linux keeps nice values per thread.
int callingThreadNice()
{
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : 0;
}
#endif

} // namespace

WorkerThread::WorkerThread(QObject *parent)
    : QThread(parent)
{
}

void WorkerThread::startAt(QThread::Priority priority)
{
    {
        QMutexLocker locker(&m_mutex);
        m_priority = priority;
#ifdef CU_HAVE_THREAD_NICE
        m_starterNice = callingThreadNice();
#endif
    }
    start(qtLevel(priority));
}

void WorkerThread::setWorkerPriority(QThread::Priority priority)
{
    QMutexLocker locker(&m_mutex);
    if (priority == m_priority)
        return;
    m_priority = priority;
    if (priority == QThread::InheritPriority || !isRunning())
        return;
    setPriority(qtLevel(priority));
    applyNiceValue();
}

QThread::Priority WorkerThread::workerPriority() const
{
    QMutexLocker locker(&m_mutex);
    return m_priority;
}

void WorkerThread::run()
{
    {
        QMutexLocker locker(&m_mutex);
#ifdef CU_HAVE_THREAD_NICE
        m_kernelId = long(::syscall(SYS_gettid));
#endif
        applyNiceValue();
    }
    QThread::run();
    QMutexLocker locker(&m_mutex);
    m_kernelId = 0;
}

// Called with the mutex held.
void WorkerThread::applyNiceValue()
{
#ifdef CU_HAVE_THREAD_NICE
    if (m_kernelId == 0 || m_priority == QThread::InheritPriority)
        return;
    const int nice = std::min(19, m_starterNice + niceOffsetOf(m_priority));
    if (::setpriority(PRIO_PROCESS, id_t(m_kernelId), nice) == 0 || m_raiseRefusedLogged)
        return;
    // Without the right to raise a priority again the thread keeps the lower
    // one it had: slower, but never without CPU.
    m_raiseRefusedLogged = true;
    qDebug().noquote() << QStringLiteral("WorkerThread: the nice value of a thread could not become %1; it stays lower")
                              .arg(nice);
#endif
}
