/*
 * Composes ALR texts for single alerts and for a timed list, and passes received acknowledgements
 * to the matching alerts. Both kinds of report use alrBody() for the fields and clear the alert's
 * change flags, so a change reported by one counts as reported for the other. Nothing is sent or
 * acknowledged while the controller is disabled.
 */
#include "alerts/alrcontroller.h"

#include "alerts/alertcategory.h"
#include "alerts/alertscontroller.h"
#include "alerts/basicalert.h"
#include "alerts/signalextender.h"
#include "alerts/singlealerttypecontroller.h"

#include <QTimer>

namespace {

QString conditionLetters(AlertState state)
{
    // The first letter is A while the condition lasts and V once it is gone; the second is A when
    // acknowledged and V when not. A silenced alert still counts as unacknowledged.
    switch (state) {
    case ActiveUnacknowledged:
    case ActiveSilenced:
        return QStringLiteral(",A,V,");
    case RectifiedUnacknowledged:
        return QStringLiteral(",V,V,");
    case ActiveAcknowledged:
    case ActiveResponsibilityTransferred:
        return QStringLiteral(",A,A,");
    default:
        return QStringLiteral(",V,A,");
    }
}

} // namespace

AlrController::AlrController(AlertsController *alerts_controller, QObject *parent)
    : QObject(parent)
    , alertsController(alerts_controller)
    , alrListTimer(new QTimer(this))
{
    alrListTimer->setInterval(60000);
    connect(alrListTimer, &QTimer::timeout, this, &AlrController::createAlrList);
    // Runs even while disabled; createAlrList() does the check at each tick.
    alrListTimer->start();
    SignalExtender::getInstance()->registerObject(QStringLiteral("AlrController"), this);
}

QString AlrController::alrBody(const SingleAlertTypeController *type)
{
    const BasicAlert *alert = type->basicAlert();
    if (alert->isNormal() && !alert->isChangePresent())
        return QString();
    // The first field stays empty. An unacknowledged alert 190 gives ,,190,A,V, followed by its
    // text.
    return QStringLiteral(",,") + QString::number(alert->getAlertIdentifier()) + conditionLetters(alert->getState())
           + type->alertText();
}

void AlrController::createAlrMessage(int alert_identifier, int alert_instance_number)
{
    if (!enabled)
        return;
    const QList<SingleAlertTypeController *> types =
        alertsController->alertTypesByIdentifierAndInstance(alert_identifier, alert_instance_number);
    if (types.isEmpty())
        return;
    const QString body = alrBody(types.first());
    if (body.isEmpty())
        return;
    // Must come after alrBody(), which gives an empty text for a Normal alert without a pending
    // change.
    types.first()->basicAlert()->clearNewChangePresentFlags();
    emit alrSentenceContents(body);
}

void AlrController::createAlrList()
{
    if (!enabled)
        return;
    QList<QString> list;
    for (SingleAlertTypeController *type : alertsController->getAlertTypes()) {
        if (type->basicAlert()->isNormal())
            continue;
        list.append(alrBody(type));
        type->basicAlert()->clearNewChangePresentFlags();
    }
    // With no active alert the list still holds one entry without identifier and text, so a report
    // goes out at every tick.
    if (list.isEmpty())
        list.append(QStringLiteral(",,,V,V,"));
    emit alrListContents(list);
}

void AlrController::handleAck(int alert_identifier, QString ack_source)
{
    if (!enabled)
        return;
    for (SingleAlertTypeController *type : alertsController->alertTypesByIdentifier(alert_identifier)) {
        // Alerts of other categories with the same identifier are left as they are.
        if (type->basicAlert()->getCategory() == CatB)
            type->acknowledgeAlert(ack_source);
    }
}

void AlrController::handleAck(int alert_identifier)
{
    handleAck(alert_identifier, QString());
}

void AlrController::handleAck(QString ack_body, QString source)
{
    handleAck(ack_body.toInt(), source);
}
