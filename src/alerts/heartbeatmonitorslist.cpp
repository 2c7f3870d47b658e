/*
 * Keeps the monitors in a hash keyed by alert name and owns them, as they are created without a
 * parent. Adding under a name already in use replaces the earlier monitor. Removal takes effect at
 * once for lookups and signals, while the object itself is deleted later from the event loop.
 */
#include "alerts/heartbeatmonitorslist.h"

#include "alerts/heartbeatreceiver.h"
#include "alerts/responsibilityownerheartbeatmonitor.h"
#include "alerts/signalextender.h"
#include "alerts/timeoutconditionevaluator.h"

HeartbeatMonitorsList::HeartbeatMonitorsList(QObject *parent)
    : QObject(parent)
{
}

HeartbeatMonitorsList::~HeartbeatMonitorsList()
{
    qDeleteAll(monitors);
}

ResponsibilityOwnerHeartbeatMonitor *HeartbeatMonitorsList::monitor(const QString &alert_name) const
{
    return monitors.value(alert_name, nullptr);
}

void HeartbeatMonitorsList::addMonitor(QString alert_name, QString source_talker, QString source_sfi)
{
    auto *monitor = new ResponsibilityOwnerHeartbeatMonitor(alert_name, source_talker, source_sfi, nullptr);
    // Inserting over an existing entry would drop its pointer undeleted, leaving the old monitor
    // connected and counting.
    removeMonitor(alert_name);
    monitors.insert(alert_name, monitor);
    SignalExtender::getInstance()->makeConnections();
}

void HeartbeatMonitorsList::addMonitor(QString alert_name, QString source_talker)
{
    addMonitor(alert_name, source_talker, QString());
}

void HeartbeatMonitorsList::removeMonitor(QString alert_name)
{
    // Taking the entry out first keeps the destructor from deleting the same monitor again.
    ResponsibilityOwnerHeartbeatMonitor *monitor = monitors.take(alert_name);
    if (!monitor)
        return;
    // The removal may come from inside the monitor's own evaluator, while it
    // is still emitting the raise: it must outlive that emission.
    QObject::disconnect(HeartbeatReceiver::getInstance(), nullptr, monitor, nullptr);
    // Until the deferred deletion runs the evaluator still exists, and blocking keeps it from
    // raising the alert meanwhile.
    monitor->getTimeoutEvaluator()->blockSignals(true);
    monitor->deleteLater();
}
