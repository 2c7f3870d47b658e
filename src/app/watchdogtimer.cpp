/*
 * Turns each timeout into a signal naming the thread it fired in.
 */
#include "app/watchdogtimer.h"

#include <QThread>

WatchdogTimer::WatchdogTimer(QObject *parent)
    : QTimer(parent)
{
    connect(this, &QTimer::timeout, this, [this] { emit timeoutFromThread(QThread::currentThread()); });
}
