#pragma once

#include <QObject>
#include <QString>

// Watches that something keeps arriving: a normal report resets the count of
// missing updates and clears a raised condition.
class TimeoutConditionEvaluator : public QObject
{
    Q_OBJECT

public:
    TimeoutConditionEvaluator(const QString &alert_name, const QString &source, QObject *parent = nullptr);

    bool isConditionNormal() const { return conditionNormal; }
    void setConditionNormal(bool normal) { conditionNormal = normal; }
    bool isSuppressClear() const { return suppressClear; }
    void setSuppressClear(bool suppress) { suppressClear = suppress; }
    int getTickCount() const { return tickCount; }

signals:
    void clearAlert(QString source);

public slots:
    void evaluateCondition(bool normal_state);

private:
    QString alertName;
    QString source;
    bool conditionNormal = true;
    bool suppressClear = false;
    int tickCount = 0;
};
