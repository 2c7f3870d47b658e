/*
 * Composed texts from the two reporters land in small slots that name their formatter and call
 * send(), which looks the handler up anew and passes the texts on. An incoming ACN sentence goes
 * whole to the ALF side, while an ACK sentence is first cut down to its identifier. The settings
 * slots serve both later changes and the first run from the constructor, so the alert core starts
 * with the present values.
 */
#include "alerts/alertsentencelink.h"

#include "alerts/alertscontroller.h"
#include "alerts/alfcontroller.h"
#include "alerts/alrcontroller.h"
#include "alerts/systemalerts.h"
#include "app/systeminformation.h"
#include "instrument/esalertsetup.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeahandlercontainer.h"

#include <QDebug>

AlertSentenceLink::AlertSentenceLink(SystemAlerts *system_alerts, NmeaHandlerContainer *handlers,
                                     ESAlertSetup *alert_setup, QObject *parent)
    : QObject(parent)
    , systemAlerts(system_alerts)
    , handlers(handlers)
    , alertSetup(alert_setup)
{
    AlfController *alf = systemAlerts->alfController();
    AlrController *alr = systemAlerts->alrController();
    connect(alf, &AlfController::alfSentenceContents, this, &AlertSentenceLink::sendAlf);
    connect(alf, &AlfController::alcSentenceContents, this, &AlertSentenceLink::sendAlc);
    connect(alf, &AlfController::arcSentenceContents, this, &AlertSentenceLink::sendArc);
    connect(alr, &AlrController::alrSentenceContents, this, &AlertSentenceLink::sendAlr);
    connect(alr, &AlrController::alrListContents, this, &AlertSentenceLink::sendAlrList);

    const QString talker = SystemInformation::getInstance()->talker;
    // The lookup can give null. That sentence is then not received, and the other connections
    // still work.
    if (NmeaHandler *acn = handlers->getHandler(talker, QStringLiteral("ACN")))
        connect(acn, &NmeaHandler::forwardMessage, this, &AlertSentenceLink::acnReceived);
    if (NmeaHandler *ack = handlers->getHandler(talker, QStringLiteral("ACK")))
        connect(ack, &NmeaHandler::forwardMessage, this, &AlertSentenceLink::ackReceived);

    connect(alertSetup, &ESAlertSetup::AlertTypeChanged, this, &AlertSentenceLink::alertTypeChanged);
    connect(alertSetup, &ESAlertSetup::EscalationTimeChanged, this, &AlertSentenceLink::escalationTimeChanged);
    connect(alertSetup, &ESAlertSetup::AlarmSFIChanged, this, &AlertSentenceLink::alarmSfiChanged);
    // The connections above only pass on later changes, so the present settings are applied once
    // through the same slots.
    alertTypeChanged(alertSetup->getAlertType());
    escalationTimeChanged(alertSetup->getEscalationTime());
    alarmSfiChanged(alertSetup->getAlarmSFI());
}

QString AlertSentenceLink::ackIdentifierField(const QString &sentence)
{
    // The part from the star on is cut first, because it would otherwise stick to the last field:
    // $IIACK,190*hh becomes $IIACK,190 and then 190.
    return sentence.section(QLatin1Char('*'), 0, 0).section(QLatin1Char(','), 1, 1);
}

void AlertSentenceLink::send(const char *formatter, const QList<QString> &contents)
{
    const QString name = QString::fromLatin1(formatter);
    NmeaHandler *handler = handlers->getHandler(SystemInformation::getInstance()->talker, name);
    // Without a handler the texts are dropped with a log line; the reporter that composed them is
    // not told.
    if (!handler) {
        qDebug().noquote() << QStringLiteral("No handler for alert sentence ") + name
                                  + QStringLiteral("; not sent: ") + contents.join(QLatin1Char(' '));
        return;
    }
    // The SFI is read at each send, so a changed setting applies from the next sentence on.
    handler->sendAlertMessageContents(contents, alertSetup->getAlarmSFI());
}

void AlertSentenceLink::sendAlf(QString contents)
{
    send("ALF", {contents});
}

void AlertSentenceLink::sendAlc(QString contents)
{
    send("ALC", {contents});
}

void AlertSentenceLink::sendArc(QString contents)
{
    send("ARC", {contents});
}

void AlertSentenceLink::sendAlr(QString contents)
{
    send("ALR", {contents});
}

void AlertSentenceLink::sendAlrList(QList<QString> contents)
{
    send("ALR", contents);
}

void AlertSentenceLink::acnReceived(QString sentence, QString source)
{
    systemAlerts->alfController()->handleAcm(sentence, source);
}

void AlertSentenceLink::ackReceived(QString sentence, QString source)
{
    systemAlerts->alrController()->handleAck(ackIdentifierField(sentence), source);
}

void AlertSentenceLink::alertTypeChanged(int alert_type)
{
    // Setting 0 asks for ALF reporting; any other number passes false.
    systemAlerts->setAlfReporting(alert_type == 0);
}

void AlertSentenceLink::escalationTimeChanged(int index)
{
    // Index 0 gives 60 s and index 4 gives 300 s.
    systemAlerts->alertsController()->setEscalationTime(escalationSeconds(index));
}

void AlertSentenceLink::alarmSfiChanged(QString sfi)
{
    systemAlerts->alertsController()->setSfiSource(sfi);
}
