/*
 * Builds the alert types from the alert lines and hands them to both reporters, so the alerts
 * controller has to exist first.
 */
#include "alerts/systemalerts.h"

#include "alerts/alertscontroller.h"
#include "alerts/alfcontroller.h"
#include "alerts/alrcontroller.h"

SystemAlerts::SystemAlerts(const QStringList &alert_lines, QObject *parent)
    : QObject(parent)
{
    m_alertsController = new AlertsController(alert_lines, this);
    m_alfController = new AlfController(m_alertsController, this);
    m_alrController = new AlrController(m_alertsController, this);
}

SystemAlerts::~SystemAlerts()
{
    // The reporters work on the alert types: they go first.
    delete m_alfController;
    delete m_alrController;
    delete m_alertsController;
}

// One flag drives both reporters with opposite values, so each call leaves one enabled and the
// other disabled.
void SystemAlerts::setAlfReporting(bool alf_reporting)
{
    alfReporting = alf_reporting;
    m_alfController->setEnabled(alf_reporting);
    m_alrController->setEnabled(!alf_reporting);
}
