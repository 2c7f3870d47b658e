/*
 * Compares each value with the limit in one of two states, normal or abnormal, and outside the
 * zero-limit case signals only when the state flips. Both directions share delayCount, which a
 * value not supporting the flip sets back to 0, so only an unbroken run counts. Setting the limit
 * can itself switch the alert off or on.
 */
#include "alerts/exceedingconditionevaluator.h"

ExceedingConditionEvaluator::ExceedingConditionEvaluator(const QString &alert_name, const QString &source,
                                                         bool upward, bool connect_to_alert, QObject *parent)
    : DelayedAlertConditionEvaluator(alert_name, source, connect_to_alert, parent)
    , upward(upward)
{
}

void ExceedingConditionEvaluator::evaluateCondition(float new_value)
{
    if (conditionLimit == 0.0f && zeroLimitSwitchesOff) {
        conditionNormal = true;
        emit clearAlert(source);
        return;
    }
    // Negating both sides lets one comparison serve both directions. Downward with limit 10 and
    // hysteresis 2, a value of 9 gives -9 > -10 and raises; clearing needs a value above 12.
    const float direction = upward ? 1.0f : -1.0f;
    const float value = new_value * direction;
    const float limit = conditionLimit * direction;
    if (conditionNormal) {
        // A value that does not compare (NaN) is never beyond the limit.
        if (!(value > limit)) {
            delayCount = 0;
            return;
        }
        // With delayLimit 2, the first two values beyond the limit return here and the third flips
        // the state.
        if (++delayCount <= delayLimit)
            return;
        delayCount = 0;
        conditionNormal = false;
        if (connectToAlert)
            emit raiseAlert(source);
        else
            emit reportState(true);
        return;
    }
    if (!(value < limit - conditionHysteresis)) {
        delayCount = 0;
        return;
    }
    if (++delayCount <= delayLimit)
        return;
    delayCount = 0;
    conditionNormal = true;
    if (connectToAlert)
        emit clearAlert(source);
    else
        emit reportState(false);
}

void ExceedingConditionEvaluator::setConditionLimit(float conditionLimit)
{
    if (zeroLimitSwitchesOff) {
        // Must run before the old limit is overwritten below: only a change to or from 0 is
        // signalled.
        if (conditionLimit == 0.0f && this->conditionLimit != 0.0f) {
            conditionNormal = true;
            emit setAlertDeactivated(true);
        } else if (conditionLimit != 0.0f && this->conditionLimit == 0.0f) {
            emit setAlertDeactivated(false);
        }
    }
    this->conditionLimit = conditionLimit;
}

void ExceedingConditionEvaluator::setConditionHysteresis(float conditionHysteresis)
{
    this->conditionHysteresis = conditionHysteresis;
}
