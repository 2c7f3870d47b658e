#pragma once

#include "alerts/alertconditionevaluator.h"

// A plain normal/abnormal state: a change raises or clears the alert, a
// repeated state is passed on as reportState.
class SimpleConditionEvaluator : public AlertConditionEvaluator
{
    Q_OBJECT

public:
    SimpleConditionEvaluator(const QString &alert_name, const QString &source, QObject *parent = nullptr);

public slots:
    void setConditionStateNormal(bool is_normal);
};
