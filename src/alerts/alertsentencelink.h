#pragma once

#include <QList>
#include <QObject>
#include <QString>

class ESAlertSetup;
class NmeaHandlerContainer;
class SystemAlerts;

// Connects the alert core to the sentence handlers: each composed field part
// goes out through the handler of its formatter to the alert SFI, received
// ACN and ACK sentences come back to the reporters, and the alert settings
// choose the reporting family, the escalation time and the alert source.
class AlertSentenceLink : public QObject
{
    Q_OBJECT

public:
    AlertSentenceLink(SystemAlerts *system_alerts, NmeaHandlerContainer *handlers, ESAlertSetup *alert_setup,
                      QObject *parent = nullptr);

    // Escalation period in seconds of the setting's index (1 to 5 minutes).
    static int escalationSeconds(int index) { return (index + 1) * 60; }
    // The alert identifier of a received ACK sentence: its first field.
    static QString ackIdentifierField(const QString &sentence);

private slots:
    void sendAlf(QString contents);
    void sendAlc(QString contents);
    void sendArc(QString contents);
    void sendAlr(QString contents);
    void sendAlrList(QList<QString> contents);
    void acnReceived(QString sentence, QString source);
    void ackReceived(QString sentence, QString source);
    void alertTypeChanged(int alert_type);
    void escalationTimeChanged(int index);
    void alarmSfiChanged(QString sfi);

private:
    void send(const char *formatter, const QList<QString> &contents);

    SystemAlerts *systemAlerts;
    NmeaHandlerContainer *handlers;
    ESAlertSetup *alertSetup;
};
