#pragma once

#include <QMutex>
#include <QThread>

// A worker thread whose priorities below normal keep their order without
// ever putting it where ordinary load starves it. On Linux QThread's
// IdlePriority is the SCHED_IDLE class, which gets no CPU at all while any
// ordinary thread is runnable (and QThread never takes a thread out of it
// again), and the levels from Lowest to Highest leave the ordinary class as
// it is. So IdlePriority is taken as LowestPriority, and where the kernel has
// per-thread nice values the levels below normal are given as nice values
// above that of the thread that started it: behind it, but never without CPU.
class WorkerThread : public QThread
{
    Q_OBJECT

public:
    explicit WorkerThread(QObject *parent = nullptr);

    // Starts the thread at a priority, as QThread::start does.
    void startAt(QThread::Priority priority);
    // Changes the priority of a started thread; only a change costs anything.
    void setWorkerPriority(QThread::Priority priority);
    QThread::Priority workerPriority() const;

protected:
    void run() override;

private:
    void applyNiceValue();

    mutable QMutex m_mutex;
    QThread::Priority m_priority = QThread::InheritPriority;
    int m_starterNice = 0;
    // The kernel's id of the running thread; 0 before it runs and after.
    long m_kernelId = 0;
    bool m_raiseRefusedLogged = false;
};
