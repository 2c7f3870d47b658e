#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

// Watches one condition of one alert type and turns it into that type's
// requests. Wired to the alert type by name, so either may be built first.
class AlertConditionEvaluator : public QObject
{
    Q_OBJECT

public:
    AlertConditionEvaluator(const QString &alert_name, const QString &source, bool connect_to_alert,
                            QObject *parent = nullptr);

    QString getAlertName() const { return alertName; }
    QString getSource() const { return source; }
    bool isConditionNormal() const { return conditionNormal; }
    void setConditionNormal(bool normal) { conditionNormal = normal; }
    bool isSuppressClear() const { return suppressClear; }
    void setSuppressClear(bool suppress) { suppressClear = suppress; }
    bool isConnectedToAlert() const { return connectToAlert; }
    // Name under which this evaluator is registered for named wiring.
    QString getRegisteredName() const { return registeredName; }
    void updateAlertText(const QString &text);

    static int getEvaluatorCounter() { return evaluatorCounter; }

signals:
    void raiseAlert(QString source);
    void clearAlert(QString source);
    void reportState(bool new_state);
    void setAlertDeactivated(bool alertDeactivated);
    void setAlertText(QString text);

protected:
    QString alertName;
    QString source;
    bool conditionNormal = true;
    bool connectToAlert;
    bool suppressClear = false;
    QString alertText;

private:
    QString registeredName;
    static int evaluatorCounter;
};
