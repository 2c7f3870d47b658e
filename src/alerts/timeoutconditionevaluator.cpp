#include "alerts/timeoutconditionevaluator.h"

TimeoutConditionEvaluator::TimeoutConditionEvaluator(const QString &alert_name, const QString &source,
                                                     QObject *parent)
    : QObject(parent)
    , alertName(alert_name)
    , source(source)
{
}

void TimeoutConditionEvaluator::evaluateCondition(bool normal_state)
{
    if (!normal_state)
        return;
    if (!conditionNormal) {
        conditionNormal = true;
        if (!suppressClear)
            emit clearAlert(source);
    }
    tickCount = 0;
}
