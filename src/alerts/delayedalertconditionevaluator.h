#pragma once

#include "alerts/alertconditionevaluator.h"

// Accepts a change of condition only when it is seen on more than delayLimit
// consecutive evaluations.
class DelayedAlertConditionEvaluator : public AlertConditionEvaluator
{
    Q_OBJECT

public:
    DelayedAlertConditionEvaluator(const QString &alert_name, const QString &source, bool connect_to_alert,
                                   QObject *parent = nullptr);

    int getDelayLimit() const { return delayLimit; }
    void setDelayLimit(int limit) { delayLimit = limit; }
    int getDelayCount() const { return delayCount; }
    void resetDelayCount() { delayCount = 0; }

protected:
    int delayCount = 0;
    int delayLimit = 0;
};
