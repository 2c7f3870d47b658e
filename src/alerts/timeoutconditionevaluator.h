#pragma once

#include "alerts/alertconditionevaluator.h"

class QTimer;

// Counts missing updates: a normal report resets the count, and the count
// reaching timeoutCountLimit raises the alert. Counting is done either per
// abnormal report or by the one shared 1000 ms timer.
class TimeoutConditionEvaluator : public AlertConditionEvaluator
{
    Q_OBJECT

public:
    TimeoutConditionEvaluator(const QString &alert_name, const QString &source, QObject *parent = nullptr);

    int getTickCount() const { return tickCount; }
    int getTimeoutCountLimit() const { return timeoutCountLimit; }
    int getTimeoutWarningLimit() const { return timeoutWarningLimit; }
    bool isEnableInternalWarning() const { return enableInternalWarning; }
    bool getUseSharedTimer() const { return useSharedTimer; }
    void setUseSharedTimer(bool value) { useSharedTimer = value; }

    // The timer every timeout evaluator shares; made with the first one and
    // never stopped.
    static QTimer *sharedTimer();

signals:
    void timeoutInternalWarning(QString source);

private slots:
    void staticTimerTimeuot();

public slots:
    void evaluateCondition(bool normal_state);
    void setEnableInternalWarning(bool enableInternalWarning);
    void setTimeoutCountLimit(int timeoutCountLimit);
    void setTimeoutWarningLimit(int timeoutWarningLimit);

private:
    void tick();

    int tickCount = 0;
    bool enableInternalWarning = false;
    int timeoutCountLimit = 10;
    int timeoutWarningLimit = 5;
    bool useSharedTimer = false;
};
