#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class BasicAlert;

// One alert type of the alert table: owns its alert, keeps its name and text
// and the source of the last request, and is the named target of evaluators,
// reporters and heartbeat monitors.
class SingleAlertTypeController : public QObject
{
    Q_OBJECT

public:
    // From a table line split at "," with empty fields kept.
    SingleAlertTypeController(const QStringList &fields, QObject *parent = nullptr);
    SingleAlertTypeController(const QString &name, QObject *parent, int alert_identifier, int priority,
                              int category, int escalation_kind, bool rectify_needs_ack,
                              int escalation_time_seconds);
    ~SingleAlertTypeController() override;

    BasicAlert *basicAlert() const { return m_basicAlert; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString alertText() const { return m_alertText; }
    QString manufacturerMnemonic() const { return m_manufacturerMnemonic; }
    void setManufacturerMnemonic(const QString &mnemonic) { m_manufacturerMnemonic = mnemonic; }
    QString lastSource() const { return m_lastSource; }
    void setLastSource(const QString &source) { m_lastSource = source; }

signals:
    void addMonitor(QString alert_name, QString source_talker, QString source_sfi);
    void addMonitor(QString alert_name, QString source_talker);
    void removeMonitor(QString alert_name);

public slots:
    void raiseAlert(QString source);
    void clearAlert(QString source);
    void acknowledgeAlert(QString source);
    void silenceAlert(QString source);
    void transferResponsibility(QString source);
    void setAlertDeactivated(bool alertDeactivated);
    void testAlert(QString source);
    void setAlertState(bool state);
    void setAlertText(QString alertText);
    void stopTestAlert(QString source);

private:
    void wire();

    QString m_name;
    QString m_lastSource;
    BasicAlert *m_basicAlert = nullptr;
    QString m_alertText;
    QString m_manufacturerMnemonic;
};
