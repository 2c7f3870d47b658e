#pragma once

#include <QList>
#include <QObject>
#include <QString>

class AlertsController;
class QTimer;
class SingleAlertTypeController;

// Reports the unit's alerts as ALR field parts on every change and as a list
// every 60 s, and takes ACK acknowledgements. Every emitted text starts at the
// comma after the address field.
class AlrController : public QObject
{
    Q_OBJECT

public:
    AlrController(AlertsController *alerts_controller, QObject *parent = nullptr);

    bool isEnabled() const { return enabled; }
    void setEnabled(bool value) { enabled = value; }
    QTimer *getAlrListTimer() const { return alrListTimer; }

signals:
    void alrSentenceContents(QString alr_contents);
    void alrListContents(QList<QString> alr_list_contents);

public slots:
    void createAlrMessage(int alert_identifier, int alert_instance_number);
    void createAlrList();
    void handleAck(int alert_identifier, QString ack_source);
    void handleAck(int alert_identifier);
    void handleAck(QString ack_body, QString source);

private:
    static QString alrBody(const SingleAlertTypeController *type);

    bool enabled = false;
    AlertsController *alertsController;
    QTimer *alrListTimer = nullptr;
};
