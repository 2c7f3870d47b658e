/*
 * Composes ALF, ALC and ARC texts from the alert list and carries out received ACN commands. A
 * received sentence is split into the shared command record, which handleAcm() then executes once
 * for the alerts it selects; each of them is acknowledged, reported, transferred, silenced or
 * refused with an ARC. ALF texts are composed on request, while a timer drives the ALC list.
 * Nothing is emitted or executed while the controller is disabled, and the two sequence counters
 * advance only when a text has gone out.
 */
#include "alerts/alfcontroller.h"

#include "alerts/acncommanddata.h"
#include "alerts/alertcategory.h"
#include "alerts/alertpriority.h"
#include "alerts/alertscontroller.h"
#include "alerts/basicalert.h"
#include "alerts/signalextender.h"
#include "alerts/singlealerttypecontroller.h"
#include "app/applicationclock.h"
#include "app/ratelimitedlog.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "net450/receivedtext.h"

#include <QDebug>
#include <QStringList>
#include <QTimer>

namespace {

// A number outside the known categories is sent as B.
QString categoryLetter(int category)
{
    switch (category) {
    case CatA: return QStringLiteral("A");
    case CatC: return QStringLiteral("C");
    default: return QStringLiteral("B");
    }
}

// Warning and any unknown number share the default letter W.
QString priorityLetter(int priority)
{
    switch (priority) {
    case Alarm: return QStringLiteral("A");
    case Caution: return QStringLiteral("C");
    case EmergencyAlarm: return QStringLiteral("E");
    default: return QStringLiteral("W");
    }
}

// V stands for unacknowledged here and A for acknowledged; Normal and unknown numbers give N.
QString stateLetter(int state)
{
    switch (state) {
    case ActiveUnacknowledged: return QStringLiteral("V");
    case ActiveSilenced: return QStringLiteral("S");
    case RectifiedUnacknowledged: return QStringLiteral("U");
    case ActiveAcknowledged: return QStringLiteral("A");
    case ActiveResponsibilityTransferred: return QStringLiteral("O");
    default: return QStringLiteral("N");
    }
}

// These two names are compared exactly. They pass isTrustedSource() without any configured source.
bool isSerialSource(const QString &source)
{
    return source == QLatin1String("Serial_1") || source == QLatin1String("Serial_2");
}

} // namespace

AlfController::AlfController(AlertsController *alerts_controller, QObject *parent)
    : QObject(parent)
    , alertsController(alerts_controller)
    , alcTimer(new QTimer(this))
    , acnCommand(new AcnCommandData)
    , currentUtc(&ApplicationClock::currentUtc)
    , isUtcValid(&ApplicationClock::isUtcValid)
{
    // The timer runs from construction on, whether or not reporting is enabled; createAlcMessage()
    // does the check at each tick.
    alcTimer->setInterval(30000);
    connect(alcTimer, &QTimer::timeout, this, &AlfController::createAlcMessage);
    alcTimer->start();
    SignalExtender::getInstance()->registerObject(QStringLiteral("AlfController"), this);
}

AlfController::~AlfController()
{
    delete alcTimer;
    delete acnCommand;
}

void AlfController::setTimeSource(std::function<QDateTime()> utc, std::function<bool()> utc_valid)
{
    currentUtc = std::move(utc);
    isUtcValid = std::move(utc_valid);
}

QString AlfController::timeField() const
{
    // Without a valid UTC the field stays empty, so no wrong time is sent, and the commas around
    // it keep the other fields in place.
    if (!isUtcValid())
        return QString();
    const QTime time = currentUtc().time();
    // The fraction is in hundredths, cut and not rounded: 12:34:56.789 gives 123456.78, and 5 ms
    // gives .00.
    return time.toString(QStringLiteral("hhmmss")) + QLatin1Char('.')
           + QStringLiteral("%1").arg(time.msec() / 10, 2, 10, QLatin1Char('0'));
}

// Besides returning the field part, this sets secondAlfSentencePending when the text needs a
// second sentence. The caller must clear the flag before the call and read it after.
QString AlfController::firstAlfBody(SingleAlertTypeController *type)
{
    const BasicAlert *alert = type->basicAlert();
    if (alert->isNormal() && !alert->isChangePresent())
        return QString();
    QString text = type->alertText();
    // Only a text longer than 16 characters that contains a dash is split. Heading lost-check gyro
    // has 23 characters, so HEADING LOST goes into the first sentence and CHECK GYRO into the
    // second; a long text without a dash goes out whole.
    if (text.size() > 16 && text.contains(QLatin1Char('-'))) {
        text = text.section(QLatin1Char('-'), 0, 0);
        secondAlfSentencePending = true;
    }
    const QStringList fields{timeField(),
                             categoryLetter(alert->getCategory()),
                             priorityLetter(alert->getPriority()),
                             stateLetter(alert->getState()),
                             type->manufacturerMnemonic(),
                             QString::number(alert->getAlertIdentifier()),
                             QString::number(alert->getInstanceNumber()),
                             QString::number(alert->getRevisionCounter()),
                             QString::number(alert->getEscalationCounter()),
                             text.toUpper()};
    return fields.join(QLatin1Char(','));
}

QString AlfController::secondAlfBody(SingleAlertTypeController *type) const
{
    const BasicAlert *alert = type->basicAlert();
    const QStringList fields{type->manufacturerMnemonic(),
                             QString::number(alert->getAlertIdentifier()),
                             QString::number(alert->getInstanceNumber()),
                             QString::number(alert->getRevisionCounter()),
                             QString::number(alert->getEscalationCounter()),
                             type->alertText().section(QLatin1Char('-'), 1, 1).toUpper()};
    // The four leading commas leave time, category, priority and state empty, as the first
    // sentence has already given them. Identifier, instance and counters are repeated.
    return QStringLiteral(",,,,") + fields.join(QLatin1Char(','));
}

void AlfController::createAlfMessage(int alert_identifier, int instance_number)
{
    if (!enabled)
        return;
    const QList<SingleAlertTypeController *> types =
        alertsController->alertTypesByIdentifierAndInstance(alert_identifier, instance_number);
    if (types.isEmpty())
        return;
    // Instance 0 can select several alerts, but only the first of them is reported.
    SingleAlertTypeController *type = types.first();
    BasicAlert *alert = type->basicAlert();
    // A report request for a quiet Normal alert has nothing to report.
    if (alert->isNormal() && !alert->isChangePresent())
        return;

    secondAlfSentencePending = false;
    // The body has to be built before the total, because building it decides whether there are one
    // or two sentences.
    const QString first = firstAlfBody(type);
    const QString total = secondAlfSentencePending ? QStringLiteral("2") : QStringLiteral("1");
    const QString sequence = QString::number(alfSequence);
    emit alfSentenceContents(QLatin1Char(',') + total + QStringLiteral(",1,") + sequence + QLatin1Char(',')
                             + first);
    // Both sentences carry the same sequence number, which is what ties them together for the
    // receiver.
    if (secondAlfSentencePending)
        emit alfSentenceContents(QLatin1Char(',') + total + QStringLiteral(",2,") + sequence + QLatin1Char(',')
                                 + secondAlfBody(type));
    // The flags are cleared only after the bodies are built. From then on a Normal alert counts as
    // quiet, and further requests for it give no ALF until it changes again.
    alert->clearNewChangePresentFlags();
    // Runs from 0 to 9 and then starts again at 0.
    alfSequence = (alfSequence + 1) % 10;
}

bool AlfController::isInStandby() const
{
    // A section set through setTH35Setup() takes precedence over the one in the data root. If
    // neither exists, the unit counts as not in standby.
    const ESTH35Setup *setup = th35Setup ? th35Setup : ESDataClass::getInstance()->getESSetup()->getTH35Setup();
    return setup && setup->getSystemInNormalOrStandbyMode() == 1;
}

void AlfController::createAlcMessage()
{
    if (!enabled)
        return;
    // Two digits with a leading zero, 00 to 99, to match the wrap at 100 below.
    const QString sequence = QStringLiteral("%1").arg(alcSequence, 2, 10, QLatin1Char('0'));
    QString entries;
    int count = 0;
    // In standby the loop is skipped, so an ALC still goes out but reports no alerts.
    if (!isInStandby()) {
        for (SingleAlertTypeController *type : alertsController->getAlertTypes()) {
            const BasicAlert *alert = type->basicAlert();
            if (alert->isNormal())
                continue;
            // Each entry begins with its own comma, so the entries can follow the count directly.
            // Two alerts give the count 2 and eight further fields.
            entries += QLatin1Char(',') + type->manufacturerMnemonic() + QLatin1Char(',')
                       + QString::number(alert->getAlertIdentifier()) + QLatin1Char(',')
                       + QString::number(alert->getInstanceNumber()) + QLatin1Char(',')
                       + QString::number(alert->getRevisionCounter());
            ++count;
        }
    }
    // An empty list still needs one entry of four empty fields: with sequence 7 the text is
    // ,01,01,07,0,,,,
    if (entries.isEmpty())
        entries = QStringLiteral(",,,,");
    emit alcSentenceContents(QStringLiteral(",01,01,") + sequence + QLatin1Char(',') + QString::number(count)
                             + entries);
    alcSequence = (alcSequence + 1) % 100;
}

void AlfController::createArcMessage(int alert_identifier, int instance_number, QString command)
{
    if (!enabled)
        return;
    // The field between time and identifier stays empty. Refusing A for identifier 190, instance 1
    // gives the time, an empty field, then 190,1,A.
    emit arcSentenceContents(QLatin1Char(',') + timeField() + QStringLiteral(",,") + QString::number(alert_identifier)
                             + QLatin1Char(',') + QString::number(instance_number) + QLatin1Char(',') + command);
}

void AlfController::handleAcm(QString msg_body, QString source)
{
    QString text = msg_body;
    const int star = text.indexOf(QLatin1Char('*'));
    if (star >= 0)
        text.truncate(star);
    // Dropping the start character puts the talker in the first two places: $IIACN,... gives II.
    // The fields begin after the first comma.
    text.remove(0, 1);
    const QString talker = text.left(2);
    const int comma = text.indexOf(QLatin1Char(','));
    text = comma >= 0 ? text.mid(comma + 1) : QString();

    const QStringList fields = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    // Any station may send ACN as often as it likes: its lines are limited
    // per kind and source.
    const QString shownSource = ReceivedText::excerpt(source);
    // Exactly six fields are accepted. A body without a comma or with another count is logged and
    // dropped, and the command record keeps its earlier contents.
    if (comma < 0 || fields.size() != 6) {
        RateLimitedLog::instance()->report(QStringLiteral("Wrong ACM format"), shownSource,
                                           QStringLiteral("Wrong ACM format!"));
        return;
    }
    acnCommand->time = fields.at(0);
    acnCommand->manufacturerMnemonic = fields.at(1);
    acnCommand->alertIdentifier = fields.at(2).toInt();
    // An empty instance becomes -1 so that it differs from a written 0, which the lookup takes as
    // every instance of the identifier.
    acnCommand->alertInstance = fields.at(3).isEmpty() ? -1 : fields.at(3).toInt();
    acnCommand->command = fields.at(4);
    acnCommand->sentenceStatus = fields.at(5);
    acnCommand->source.clear();
    // Opens the record for one execution; handleAcm() closes it again.
    acnCommand->handled = false;
    RateLimitedLog::instance()->report(QStringLiteral("set ACN DATA"), shownSource,
                                       QStringLiteral("set ACN DATA: ") + ReceivedText::excerpt(text)
                                           + QStringLiteral("   Inst; ") + QString::number(acnCommand->alertInstance));
    acnCommand->source = source;
    acnCommand->talker = talker;
    handleAcm();
}

bool AlfController::isTrustedSource(const QString &source) const
{
    if (isSerialSource(source))
        return true;
    // The configured source is read at each check, so a changed setting applies at once. While it
    // is empty, it matches no source, not even an empty one.
    const QString configured = alertsController->sfiSource();
    return !configured.isEmpty() && source == configured;
}

void AlfController::handleAcm()
{
    if (!enabled || acnCommand->handled)
        return;
    // Set before the range check and the execution, so a repeated call does not carry out the same
    // command twice.
    acnCommand->handled = true;
    if (acnCommand->alertInstance > 999999)
        return;

    const QString &command = acnCommand->command;
    QList<SingleAlertTypeController *> selected;
    // Identifier 0 with an empty instance addresses all alerts that are not Normal. Acknowledge
    // and transfer are not allowed for all at once: with three active alerts, A gives three ARC
    // texts and changes nothing, while Q or S is executed for each of the three.
    if (acnCommand->alertIdentifier == 0 && acnCommand->alertInstance == -1) {
        for (SingleAlertTypeController *type : alertsController->getAlertTypes()) {
            const BasicAlert *alert = type->basicAlert();
            if (alert->isNormal())
                continue;
            if (command == QLatin1String("A") || command == QLatin1String("O"))
                createArcMessage(alert->getAlertIdentifier(), alert->getInstanceNumber(), command);
            else
                selected.append(type);
        }
    } else if (acnCommand->alertInstance != -1) {
        selected = alertsController->alertTypesByIdentifierAndInstance(acnCommand->alertIdentifier,
                                                                       acnCommand->alertInstance);
    }
    // The alerts are collected first and acted on afterwards, so a state change does not affect
    // which ones are selected.
    for (SingleAlertTypeController *type : qAsConst(selected))
        executeFor(type);
}

void AlfController::executeFor(SingleAlertTypeController *type)
{
    const BasicAlert *alert = type->basicAlert();
    const int identifier = alert->getAlertIdentifier();
    const int instance = alert->getInstanceNumber();
    const QString &command = acnCommand->command;
    const QString &source = acnCommand->source;

    // Only A and S are checked here. Q merely asks for a report, and O has its own condition
    // below.
    const bool changesState = command == QLatin1String("A") || command == QLatin1String("S");
    if (changesState && !isTrustedSource(source)) {
        RateLimitedLog::instance()->report(QStringLiteral("ACN command refused"), ReceivedText::excerpt(source),
                                           QStringLiteral("ACN command ") + command
                                               + QStringLiteral(" refused from source ") + ReceivedText::excerpt(source));
        // The sender is answered with an ARC for each refused alert, while the log line is rate
        // limited.
        createArcMessage(identifier, instance, command);
        return;
    }
    if (command == QLatin1String("A")) {
        // Only a category B alert above caution can be acknowledged by sentence; every other one
        // is answered with an ARC.
        if (alert->getCategory() == CatB && alert->getPriority() != Caution)
            type->acknowledgeAlert(source);
        else
            createArcMessage(identifier, instance, command);
    } else if (command == QLatin1String("Q")) {
        createAlfMessage(identifier, instance);
    } else if (command == QLatin1String("O")) {
        // A serial source may take over an alert in any state. The configured source may do so
        // only while the alert is not yet acknowledged.
        const bool accepted = isSerialSource(source)
                              || (isTrustedSource(source) && alert->getState() != ActiveAcknowledged);
        if (accepted) {
            type->transferResponsibility(source);
            // The talker and source of the command go along, so the monitor can be tied to the
            // station that took over.
            emit type->addMonitor(type->name(), acnCommand->talker, source);
        } else {
            createArcMessage(identifier, instance, command);
        }
    } else if (command == QLatin1String("S")) {
        type->silenceAlert(source);
    }
}
