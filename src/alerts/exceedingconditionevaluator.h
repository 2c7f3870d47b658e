#pragma once

#include "alerts/delayedalertconditionevaluator.h"

// A value against a limit with hysteresis: upward raises above the limit and
// clears below limit - hysteresis; downward the other way round.
class ExceedingConditionEvaluator : public DelayedAlertConditionEvaluator
{
    Q_OBJECT

public:
    ExceedingConditionEvaluator(const QString &alert_name, const QString &source, bool upward,
                                bool connect_to_alert, QObject *parent = nullptr);

    float getConditionLimit() const { return conditionLimit; }
    float getConditionHysteresis() const { return conditionHysteresis; }
    bool isZeroLimitSwitchesOff() const { return zeroLimitSwitchesOff; }
    void setZeroLimitSwitchesOff(bool value) { zeroLimitSwitchesOff = value; }

public slots:
    void evaluateCondition(float new_value);
    void setConditionLimit(float conditionLimit);
    void setConditionHysteresis(float conditionHysteresis);

private:
    float conditionLimit = 0.0f;
    float conditionHysteresis = 2.0f;
    bool upward;
    bool zeroLimitSwitchesOff = false;
};
