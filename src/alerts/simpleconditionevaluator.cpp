/*
 * Compares each reported state with the stored one to choose between raising, clearing and
 * repeating. From normal, the reports false, false, true give raiseAlert, reportState(false) and
 * clearAlert.
 */
#include "alerts/simpleconditionevaluator.h"

SimpleConditionEvaluator::SimpleConditionEvaluator(const QString &alert_name, const QString &source,
                                                   QObject *parent)
    : AlertConditionEvaluator(alert_name, source, true, parent)
{
}

void SimpleConditionEvaluator::setConditionStateNormal(bool is_normal)
{
    if (is_normal == conditionNormal)
        emit reportState(is_normal);
    else if (is_normal)
        emit clearAlert(source);
    else
        emit raiseAlert(source);
    conditionNormal = is_normal;
}
