/*
 * Turns requests that arrive by name into calls on the one alert it owns. Both constructors create
 * the alert and then call wire, which publishes controller and alert in SignalExtender and queues
 * the alert's message connections. Requests that carry a source store it before they reach the
 * alert. Raising and clearing can also end the heartbeat monitoring of this alert through
 * removeMonitor.
 */
#include "alerts/singlealerttypecontroller.h"

#include "alerts/alerttableline.h"
#include "alerts/basicalert.h"
#include "alerts/signalextender.h"

SingleAlertTypeController::SingleAlertTypeController(const QStringList &fields, QObject *parent)
    : QObject(parent)
{
    const AlertTableLine line = AlertTableLine::fromFields(fields);
    m_name = line.name;
    m_alertText = line.text;
    m_basicAlert = new BasicAlert(this, line.alertIdentifier, line.priority, line.category, line.escalationKind,
                                  line.rectifyNeedsAck, line.escalationTimeSeconds);
    // Needs m_name and m_basicAlert set, as it registers both.
    wire();
}

SingleAlertTypeController::SingleAlertTypeController(const QString &name, QObject *parent, int alert_identifier,
                                                     int priority, int category, int escalation_kind,
                                                     bool rectify_needs_ack, int escalation_time_seconds)
    : QObject(parent)
    , m_name(name)
    , m_alertText(name)
{
    m_basicAlert = new BasicAlert(this, alert_identifier, priority, category, escalation_kind, rectify_needs_ack,
                                  escalation_time_seconds);
    wire();
}

SingleAlertTypeController::~SingleAlertTypeController()
{
    // Deleting the child here also takes it off this object's child list, so QObject does not
    // delete it a second time.
    delete m_basicAlert;
}

void SingleAlertTypeController::wire()
{
    SignalExtender *extender = SignalExtender::getInstance();
    // The names are fixed at this point: a later setName changes neither the registrations nor the
    // queued requests.
    const QString alertName = m_name + QStringLiteral("_basic_alert");
    extender->registerObject(m_name, this);
    extender->registerObject(alertName, m_basicAlert);
    // Nothing is connected until makeConnections runs. The slots take two of the three signal
    // arguments, and Qt drops the trailing state. Slots run in connection order, so with direct
    // delivery createAlfMessage comes before createAlrMessage.
    extender->addConnection(alertName, QStringLiteral("2alrStateChanged(int, int, AlertState)"),
                            QStringLiteral("AlfController"), QStringLiteral("1createAlfMessage(int, int)"), 0);
    extender->addConnection(alertName, QStringLiteral("2alrStateChanged(int, int, AlertState)"),
                            QStringLiteral("AlrController"), QStringLiteral("1createAlrMessage(int, int)"), 0);
}

void SingleAlertTypeController::raiseAlert(QString source)
{
    // Stored first, so that anything reacting to a state report during the call below already
    // reads the new source.
    m_lastSource = source;
    m_basicAlert->raiseAlert();
    // The responsible station fell silent: its heartbeat monitor has done
    // its work.
    if (source == QLatin1String("HeartbeatMissing"))
        emit removeMonitor(m_name);
}

void SingleAlertTypeController::clearAlert(QString source)
{
    m_lastSource = source;
    m_basicAlert->clearAlert();
    // Sent whatever the source; for an alert without a monitor,
    // HeartbeatMonitorsList::removeMonitor simply returns.
    emit removeMonitor(m_name);
}

void SingleAlertTypeController::acknowledgeAlert(QString source)
{
    m_lastSource = source;
    m_basicAlert->acknowledgeAlert();
}

void SingleAlertTypeController::silenceAlert(QString source)
{
    m_lastSource = source;
    m_basicAlert->silenceAlert();
}

void SingleAlertTypeController::transferResponsibility(QString source)
{
    // Only the alert's state is handled here; this call starts no heartbeat monitor.
    m_lastSource = source;
    m_basicAlert->transferResponsibility();
}

void SingleAlertTypeController::setAlertDeactivated(bool alertDeactivated)
{
    // Carries no source, so m_lastSource still names the last request that had one.
    m_basicAlert->setAlertDeactivated(alertDeactivated);
}

void SingleAlertTypeController::testAlert(QString source)
{
    m_lastSource = source;
    m_basicAlert->testAlert();
}

void SingleAlertTypeController::setAlertState(bool state)
{
    // True means the condition is normal. Unlike raiseAlert and clearAlert, this leaves
    // m_lastSource and the heartbeat monitor untouched.
    m_basicAlert->noteConditionState(state);
}

void SingleAlertTypeController::setAlertText(QString alertText)
{
    // An unchanged text is dropped, so setting it repeatedly causes no repeated reports.
    if (alertText == m_alertText)
        return;
    // Stored before reporting, so that receivers of the report read the new text.
    m_alertText = alertText;
    m_basicAlert->reportAgain();
}

void SingleAlertTypeController::stopTestAlert(QString source)
{
    m_lastSource = source;
    m_basicAlert->stopTestAlert();
}
