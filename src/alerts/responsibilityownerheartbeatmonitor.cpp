/*
 * Ties a timeout evaluator to the heartbeats of one sender. The constructor sets the evaluator up
 * and then subscribes to the shared receiver; each heartbeat that passes the filter restarts the
 * evaluator's count. When the count runs out, the evaluator raises the alert under the source
 * HeartbeatMissing.
 */
#include "alerts/responsibilityownerheartbeatmonitor.h"

#include "alerts/heartbeatreceiver.h"
#include "alerts/signalextender.h"
#include "alerts/timeoutconditionevaluator.h"

ResponsibilityOwnerHeartbeatMonitor::ResponsibilityOwnerHeartbeatMonitor(const QString &alert_name,
                                                                         const QString &source_talker,
                                                                         const QString &source_sfi,
                                                                         QObject *parent)
    : QObject(parent)
    , alertName(alert_name)
    , sourceTalker(source_talker)
    , sourceSfi(source_sfi)
{
    timeoutEvaluator = new TimeoutConditionEvaluator(alertName, QStringLiteral("HeartbeatMissing"), nullptr);
    // A heartbeat only restarts the count; it never clears the alert.
    timeoutEvaluator->setSuppressClear(true);
    timeoutEvaluator->setUseSharedTimer(true);
    timeoutEvaluator->setTimeoutCountLimit(61);
    SignalExtender::getInstance()->makeConnections();
    // Connected last, because the slot uses timeoutEvaluator and needs it fully configured.
    connect(HeartbeatReceiver::getInstance(), &HeartbeatReceiver::signalHeartbeatReceived, this,
            &ResponsibilityOwnerHeartbeatMonitor::heartbeatReceived);
}

ResponsibilityOwnerHeartbeatMonitor::~ResponsibilityOwnerHeartbeatMonitor()
{
    // The evaluator was created without a parent, so nothing else deletes it.
    delete timeoutEvaluator;
}

void ResponsibilityOwnerHeartbeatMonitor::heartbeatReceived(QString source_talker, QString source_sfi)
{
    if (source_talker != sourceTalker)
        return;
    // A monitor created without an SFI accepts every sender with the right talker; otherwise both
    // must match.
    if (!sourceSfi.isEmpty() && source_sfi != sourceSfi)
        return;
    timeoutEvaluator->evaluateCondition(true);
}
