/*
 * Hands thread registrations to the watchdog as queued calls, so a caller returns before the
 * watchdog has acted on them. setWatchdog has to come first and may be called once; breaking
 * either rule prints a message and ends the process with code 1.
 */
#include "app/watchdogsingletonwrapper.h"

#include "app/watchdog.h"

#include <QDebug>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void exitWithMessage(const char *message)
{
    qDebug().noquote() << message;
    // std::_Exit runs no exit handlers or static destructors and need not flush streams, so
    // buffered output is written out first.
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace

WatchdogSingletonWrapper *WatchdogSingletonWrapper::getInstance()
{
    static auto *instance = new WatchdogSingletonWrapper;
    return instance;
}

void WatchdogSingletonWrapper::setWatchdog(Watchdog *watchdog)
{
    // The exchange lets exactly one caller see false, even when two threads install at the same
    // moment.
    if (m_installed.exchange(true))
        exitWithMessage("WatchdogSingletonWrapper::setWatchdog() called multiple times! Exiting app...");
    m_watchdog = watchdog;
}

void WatchdogSingletonWrapper::registerThread(QThread *thread, uint kickIntervalMs, uint timeoutMs,
                                              const QString &name)
{
    Watchdog *watchdog = m_watchdog.load();
    if (!watchdog)
        exitWithMessage(
            "WatchdogSingletonWrapper::registerThread() called before watchdog is initialized! Exiting app...");
    // The slot is looked up by name at run time: renaming it or changing a parameter type still
    // compiles, but the call then fails.
    QMetaObject::invokeMethod(watchdog, "registerThread", Qt::QueuedConnection, Q_ARG(QThread *, thread),
                              Q_ARG(uint, kickIntervalMs), Q_ARG(uint, timeoutMs), Q_ARG(QString, name));
}

void WatchdogSingletonWrapper::unregisterThread(QThread *thread)
{
    Watchdog *watchdog = m_watchdog.load();
    if (!watchdog)
        exitWithMessage(
            "WatchdogSingletonWrapper::unregisterThread() called before watchdog is initialized! Exiting app...");
    QMetaObject::invokeMethod(watchdog, "unregisterThread", Qt::QueuedConnection, Q_ARG(QThread *, thread));
}
