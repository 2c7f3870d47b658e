/*
 * Builds one alert type per configuration line and keeps them in line order, which the lookups and
 * the group requests then walk from the front. Requests to add or remove a heartbeat monitor go by
 * signal from the types to one shared monitor list. Acknowledging and silencing are handed on to
 * the types with the caller's source unchanged.
 */
#include "alerts/alertscontroller.h"

#include "alerts/alertcategory.h"
#include "alerts/basicalert.h"
#include "alerts/heartbeatmonitorslist.h"
#include "alerts/signalextender.h"
#include "alerts/singlealerttypecontroller.h"

AlertsController::AlertsController(const QStringList &alert_lines, QObject *parent)
    : QObject(parent)
{
    // Has no parent, so the destructor must delete it.
    heartbeatMonitors = new HeartbeatMonitorsList(nullptr);
    for (const QString &line : alert_lines) {
        // Empty fields are kept so that later ones hold their position: "a,,b" gives three fields,
        // with b still at index 2.
        auto *type = new SingleAlertTypeController(line.split(QLatin1Char(','), Qt::KeepEmptyParts), this);
        alertTypes.append(type);
        // Connected only after the type is built, so a signal emitted inside its constructor would
        // not reach the monitor list.
        connect(type, qOverload<QString, QString, QString>(&SingleAlertTypeController::addMonitor),
                heartbeatMonitors, qOverload<QString, QString, QString>(&HeartbeatMonitorsList::addMonitor));
        connect(type, &SingleAlertTypeController::removeMonitor, heartbeatMonitors,
                &HeartbeatMonitorsList::removeMonitor);
    }
    SignalExtender::getInstance()->registerObject(QStringLiteral("AlertsController"), this);
}

AlertsController::~AlertsController()
{
    // The types go first, while the monitor list their signals lead to still exists.
    qDeleteAll(alertTypes);
    alertTypes.clear();
    delete heartbeatMonitors;
}

SingleAlertTypeController *AlertsController::alertTypeAt(int index) const
{
    // An index outside the list gives null, so callers must check the result.
    if (index < 0 || index >= alertTypes.size())
        return nullptr;
    return alertTypes.at(index);
}

QList<SingleAlertTypeController *> AlertsController::alertTypesByIdentifier(int alert_identifier) const
{
    QList<SingleAlertTypeController *> found;
    for (SingleAlertTypeController *type : alertTypes) {
        if (type->basicAlert()->getAlertIdentifier() == alert_identifier)
            found.append(type);
    }
    return found;
}

QList<SingleAlertTypeController *> AlertsController::alertTypesByIdentifierAndInstance(int alert_identifier,
                                                                                     int instance_number) const
{
    // Instance 0 stands for every instance of the identifier. Other numbers give at most one type,
    // the first that matches, or an empty list.
    if (instance_number == 0)
        return alertTypesByIdentifier(alert_identifier);
    for (SingleAlertTypeController *type : alertTypes) {
        const BasicAlert *alert = type->basicAlert();
        if (alert->getAlertIdentifier() == alert_identifier && alert->getInstanceNumber() == instance_number)
            return {type};
    }
    return {};
}

SingleAlertTypeController *AlertsController::alertTypeByName(const QString &name) const
{
    for (SingleAlertTypeController *type : alertTypes) {
        if (type->name() == name)
            return type;
    }
    return nullptr;
}

void AlertsController::setEscalationTime(int esc_time)
{
    if (!alertTypes.isEmpty())
        alertTypes.first()->basicAlert()->setEscaltionTime(esc_time);
}

void AlertsController::ackCatB_and_CatC_Alerts(QString source)
{
    for (SingleAlertTypeController *type : qAsConst(alertTypes)) {
        // Category A alerts are left as they are; only ackAllAlerts includes them.
        if (type->basicAlert()->getCategory() != CatA)
            type->acknowledgeAlert(source);
    }
}

void AlertsController::ackAllAlerts(QString source)
{
    for (SingleAlertTypeController *type : qAsConst(alertTypes))
        type->acknowledgeAlert(source);
}

void AlertsController::silenceAllAlerts(QString source)
{
    for (SingleAlertTypeController *type : qAsConst(alertTypes))
        type->silenceAlert(source);
}

void AlertsController::ackAlertByText(QString source, QString alert_text)
{
    for (SingleAlertTypeController *type : qAsConst(alertTypes)) {
        // The text must match exactly, and only the first type showing it is acknowledged, even if
        // others show the same text.
        if (type->alertText() == alert_text) {
            type->acknowledgeAlert(source);
            return;
        }
    }
}

void AlertsController::setSfiSource(QString sfiSource)
{
    m_sfiSource = sfiSource;
}
