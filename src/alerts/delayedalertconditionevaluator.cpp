/*
 * Only forwards its arguments to the base class; delayCount and delayLimit are left for derived
 * evaluators to apply.
 */
#include "alerts/delayedalertconditionevaluator.h"

DelayedAlertConditionEvaluator::DelayedAlertConditionEvaluator(const QString &alert_name, const QString &source,
                                                               bool connect_to_alert, QObject *parent)
    : AlertConditionEvaluator(alert_name, source, connect_to_alert, parent)
{
}
