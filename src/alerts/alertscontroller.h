#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class HeartbeatMonitorsList;
class SingleAlertTypeController;

// Owns one alert type per line of the alert table and the heartbeat monitors;
// acts on several alerts at once and finds alerts for the sentence layer.
class AlertsController : public QObject
{
    Q_OBJECT

public:
    AlertsController(const QStringList &alert_lines, QObject *parent = nullptr);
    ~AlertsController() override;

    QList<SingleAlertTypeController *> getAlertTypes() const { return alertTypes; }
    HeartbeatMonitorsList *getHeartbeatMonitors() const { return heartbeatMonitors; }
    QString sfiSource() const { return m_sfiSource; }

    // Null outside the list.
    SingleAlertTypeController *alertTypeAt(int index) const;
    QList<SingleAlertTypeController *> alertTypesByIdentifier(int alert_identifier) const;
    // Instance 0 selects every instance of the identifier.
    QList<SingleAlertTypeController *> alertTypesByIdentifierAndInstance(int alert_identifier,
                                                                         int instance_number) const;
    SingleAlertTypeController *alertTypeByName(const QString &name) const;

public slots:
    void setEscalationTime(int esc_time);
    void ackCatB_and_CatC_Alerts(QString source);
    void ackAllAlerts(QString source);
    void silenceAllAlerts(QString source);
    void ackAlertByText(QString source, QString alert_text);
    void setSfiSource(QString sfiSource);

private:
    QList<SingleAlertTypeController *> alertTypes;
    HeartbeatMonitorsList *heartbeatMonitors = nullptr;
    QString m_sfiSource;
};
