/*
 * Sends a timer its own timer event directly, so directly connected slots have run before fire
 * returns.
 */
#include "support/timerdriver.h"

#include <QCoreApplication>
#include <QTimer>
#include <QTimerEvent>

namespace TimerDriver {

bool fire(QTimer *timer, int times)
{
    if (!timer || !timer->isActive())
        return false;
    // A single-shot timer stops at its first event, so times = 3 fires it once and still returns
    // true.
    for (int i = 0; i < times && timer->isActive(); ++i) {
        QTimerEvent event(timer->timerId());
        QCoreApplication::sendEvent(timer, &event);
    }
    return true;
}

} // namespace TimerDriver
