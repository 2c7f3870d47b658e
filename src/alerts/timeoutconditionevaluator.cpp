/*
 * Both tick sources, abnormal reports and the shared timer, end in tick(), which sets
 * conditionNormal to false at the limit; a normal report sets it back and restarts the count.
 */
#include "alerts/timeoutconditionevaluator.h"

#include <QTimer>

namespace {
QTimer *sharedTimerInstance = nullptr;
}

TimeoutConditionEvaluator::TimeoutConditionEvaluator(const QString &alert_name, const QString &source,
                                                     QObject *parent)
    : AlertConditionEvaluator(alert_name, source, true, parent)
{
    QTimer *timer = sharedTimer();
    // Starting a running QTimer restarts its interval, which would delay the tick of the
    // evaluators already connected.
    if (!timer->isActive())
        timer->start();
    connect(timer, &QTimer::timeout, this, &TimeoutConditionEvaluator::staticTimerTimeuot);
}

QTimer *TimeoutConditionEvaluator::sharedTimer()
{
    if (!sharedTimerInstance) {
        sharedTimerInstance = new QTimer();
        sharedTimerInstance->setInterval(1000);
    }
    return sharedTimerInstance;
}

void TimeoutConditionEvaluator::tick()
{
    ++tickCount;
    if (!conditionNormal)
        return;
    // With the defaults, tick 5 warns if enabled and tick 10 raises. This return comes first, so
    // equal limits would put the raise one tick later.
    if (tickCount == timeoutWarningLimit) {
        if (enableInternalWarning)
            emit timeoutInternalWarning(source);
        return;
    }
    if (tickCount >= timeoutCountLimit) {
        conditionNormal = false;
        emit raiseAlert(source);
    }
}

void TimeoutConditionEvaluator::staticTimerTimeuot()
{
    // The timer is connected in either mode, so the flag can change at run time.
    if (useSharedTimer)
        tick();
}

void TimeoutConditionEvaluator::evaluateCondition(bool normal_state)
{
    if (normal_state) {
        if (!conditionNormal) {
            conditionNormal = true;
            if (!suppressClear)
                emit clearAlert(source);
        }
        // Reset even when nothing was raised, so only ticks since the last normal report count
        // towards the limits.
        tickCount = 0;
        return;
    }
    if (!useSharedTimer)
        tick();
}

void TimeoutConditionEvaluator::setEnableInternalWarning(bool enableInternalWarning)
{
    this->enableInternalWarning = enableInternalWarning;
}

void TimeoutConditionEvaluator::setTimeoutCountLimit(int timeoutCountLimit)
{
    this->timeoutCountLimit = timeoutCountLimit;
}

void TimeoutConditionEvaluator::setTimeoutWarningLimit(int timeoutWarningLimit)
{
    this->timeoutWarningLimit = timeoutWarningLimit;
}
