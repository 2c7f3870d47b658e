#pragma once

#include <QObject>
#include <QStringList>

class AlertsController;
class AlfController;
class AlrController;

// The alert core of the unit that runs alert management: the alert types of
// the alert table and the two sentence reporters, of which exactly one is on.
class SystemAlerts : public QObject
{
    Q_OBJECT

public:
    SystemAlerts(const QStringList &alert_lines, QObject *parent = nullptr);
    ~SystemAlerts() override;

    void setAlfReporting(bool alf_reporting);
    bool isAlfReporting() const { return alfReporting; }
    AlertsController *alertsController() const { return m_alertsController; }
    AlfController *alfController() const { return m_alfController; }
    AlrController *alrController() const { return m_alrController; }

private:
    bool alfReporting = false;
    AlertsController *m_alertsController = nullptr;
    AlfController *m_alfController = nullptr;
    AlrController *m_alrController = nullptr;
};
