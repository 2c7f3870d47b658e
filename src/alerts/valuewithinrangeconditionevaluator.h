/*
 * Adds a range test to the delayed evaluator; limits and mode can be changed between readings and
 * apply from the next evaluateCondition() call, without judging the last value again.
 */
#pragma once

#include "alerts/delayedalertconditionevaluator.h"

// A value against a range, normal strictly inside it (or strictly outside
// when normalInside is false).
class ValueWithinRangeConditionEvaluator : public DelayedAlertConditionEvaluator
{
    Q_OBJECT

public:
    ValueWithinRangeConditionEvaluator(const QString &alert_name, const QString &source, bool connect_to_alert,
                                       QObject *parent = nullptr);

    float getRangeLowerLimit() const { return rangeLowerLimit; }
    float getRangeUpperLimit() const { return rangeUpperLimit; }
    bool isNormalInside() const { return normalInside; }
    void setNormalInside(bool value) { normalInside = value; }

public slots:
    void evaluateCondition(float new_value);
    void setRangeLowerLimit(float rangeLowerLimit);
    void setRangeUpperLimit(float rangeUpperLimit);

private:
    // The lower limit must stay below the upper: otherwise no value lies inside, and with
    // normalInside true every reading is abnormal.
    float rangeLowerLimit = 0.0f;
    float rangeUpperLimit = 5.0f;
    bool normalInside = true;
};
