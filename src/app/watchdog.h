#pragma once

#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QString>

class QThread;
class QTimer;
class WatchdogTimer;

// Ends the process when a registered thread stops processing events: each
// registered thread kicks through a timer of its own, and every check adds
// the time since the last check to each running thread's count. A thread
// whose count passes its time-out is written to the report file and the
// process exits with code 1.
//
// Lives in a thread of its own. Its slots are called through queued calls
// only, so the maps need no lock. Threads are kept as keys and never asked
// anything during a check: their started, finished and destroyed signals
// tell the watchdog whether they run, so a thread deleted without being
// unregistered simply drops out.
class Watchdog : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultCheckPeriodMs = 1000;

    explicit Watchdog(QObject *parent = nullptr);
    ~Watchdog() override;

    void setSoftwareVersion(const QString &version);
    // Call before the watchdog moves to its thread.
    void setCheckPeriodMs(int periodMs);
    int checkPeriodMs() const { return m_checkPeriodMs; }

    void writeStuckThreadReport(QThread *thread);
    [[noreturn]] void killApplication();

public slots:
    void registerThread(QThread *thread, uint kick_interval_msecs, uint timeout_interval_msecs,
                        QString thread_name);
    void unregisterThread(QThread *thread);
    void checkThreads(int msesc_count);
    void checkThreads();
    void kickFromThread(QThread *thread);

private:
    struct ThreadLinks
    {
        QMetaObject::Connection timerStart;
        QMetaObject::Connection timerStop;
        QMetaObject::Connection started;
        QMetaObject::Connection finished;
        QMetaObject::Connection destroyed;
    };

    void forgetThread(QThread *thread);
    void threadDestroyed(QThread *thread);

    QTimer *m_checkTimer;
    int m_checkPeriodMs = defaultCheckPeriodMs;
    QMap<QThread *, uint> m_elapsed;
    QMap<QThread *, uint> m_timeouts;
    QMap<QThread *, QString> m_names;
    QMap<QThread *, WatchdogTimer *> m_kickTimers;
    QMap<QThread *, bool> m_running;
    QMap<QThread *, ThreadLinks> m_links;
    QString m_softwareVersion;
    const QString m_reportFolder = QStringLiteral("Watchdog_Info/");
    const QString m_reportFileName = QStringLiteral("Info.txt");
};
