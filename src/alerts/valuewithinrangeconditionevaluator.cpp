/*
 * Classifies each reading as normal or not, and changes state only after more than delayLimit
 * consecutive readings disagree with the current one.
 */
#include "alerts/valuewithinrangeconditionevaluator.h"

#include <QtMath>

ValueWithinRangeConditionEvaluator::ValueWithinRangeConditionEvaluator(const QString &alert_name,
                                                                       const QString &source,
                                                                       bool connect_to_alert, QObject *parent)
    : DelayedAlertConditionEvaluator(alert_name, source, connect_to_alert, parent)
{
}

void ValueWithinRangeConditionEvaluator::evaluateCondition(float new_value)
{
    bool normalNow = false;
    // NaN stays abnormal in both modes, as does a value equal to a limit, since the comparisons
    // are strict.
    if (!qIsNaN(new_value)) {
        normalNow = normalInside ? (new_value > rangeLowerLimit && new_value < rangeUpperLimit)
                                 : (new_value < rangeLowerLimit || new_value > rangeUpperLimit);
    }
    if (normalNow == conditionNormal) {
        delayCount = 0;
        return;
    }
    // With delayLimit 2, the first two differing readings only count and the third flips the
    // state; an agreeing reading in between starts the count over.
    if (++delayCount <= delayLimit)
        return;
    conditionNormal = normalNow;
    delayCount = 0;
    if (normalNow)
        emit clearAlert(source);
    else
        emit raiseAlert(source);
}

void ValueWithinRangeConditionEvaluator::setRangeLowerLimit(float rangeLowerLimit)
{
    this->rangeLowerLimit = rangeLowerLimit;
}

void ValueWithinRangeConditionEvaluator::setRangeUpperLimit(float rangeUpperLimit)
{
    this->rangeUpperLimit = rangeUpperLimit;
}
