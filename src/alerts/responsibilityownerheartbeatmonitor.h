#pragma once

#include <QObject>
#include <QString>

class TimeoutConditionEvaluator;

// Watches the heartbeat of the station that took responsibility for one
// alert: 61 shared ticks without its HBT raise the alert again.
class ResponsibilityOwnerHeartbeatMonitor : public QObject
{
    Q_OBJECT

public:
    ResponsibilityOwnerHeartbeatMonitor(const QString &alert_name, const QString &source_talker,
                                        const QString &source_sfi, QObject *parent = nullptr);
    ~ResponsibilityOwnerHeartbeatMonitor() override;

    QString getAlertName() const { return alertName; }
    QString getSourceTalker() const { return sourceTalker; }
    QString getSourceSfi() const { return sourceSfi; }
    TimeoutConditionEvaluator *getTimeoutEvaluator() const { return timeoutEvaluator; }

private slots:
    void heartbeatReceived(QString source_talker, QString source_sfi);

private:
    QString alertName;
    QString sourceTalker;
    QString sourceSfi;
    TimeoutConditionEvaluator *timeoutEvaluator = nullptr;
};
