#pragma once

#include <QString>

#include <atomic>

class QThread;
class Watchdog;

// The process-wide door to the watchdog: any part of the system registers its
// threads here. Installed once by the central object before any registration;
// misuse ends the process, since an unwatched thread would go unnoticed.
class WatchdogSingletonWrapper
{
public:
    static WatchdogSingletonWrapper *getInstance();

    void setWatchdog(Watchdog *watchdog);
    void registerThread(QThread *thread, uint kickIntervalMs, uint timeoutMs, const QString &name);
    void unregisterThread(QThread *thread);

private:
    WatchdogSingletonWrapper() = default;

    std::atomic<bool> m_installed{false};
    std::atomic<Watchdog *> m_watchdog{nullptr};
};
