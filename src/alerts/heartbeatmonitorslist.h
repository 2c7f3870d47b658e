#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class ResponsibilityOwnerHeartbeatMonitor;

// The heartbeat monitors of the transferred alerts, one per alert name.
class HeartbeatMonitorsList : public QObject
{
    Q_OBJECT

public:
    explicit HeartbeatMonitorsList(QObject *parent = nullptr);
    ~HeartbeatMonitorsList() override;

    // Null when the alert has no monitor.
    ResponsibilityOwnerHeartbeatMonitor *monitor(const QString &alert_name) const;
    int count() const { return monitors.size(); }

public slots:
    void addMonitor(QString alert_name, QString source_talker, QString source_sfi);
    void addMonitor(QString alert_name, QString source_talker);
    void removeMonitor(QString alert_name);

private:
    QHash<QString, ResponsibilityOwnerHeartbeatMonitor *> monitors;
};
