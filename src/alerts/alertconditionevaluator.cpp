/*
 * Registers each condition evaluator under a name and, on request, has the signal extender tie its
 * request signals to the alert type's name, so neither side needs a pointer to the other.
 */
#include "alerts/alertconditionevaluator.h"

#include "alerts/signalextender.h"

int AlertConditionEvaluator::evaluatorCounter = 0;

AlertConditionEvaluator::AlertConditionEvaluator(const QString &alert_name, const QString &source,
                                                 bool connect_to_alert, QObject *parent)
    : QObject(parent)
    , alertName(alert_name)
    , source(source)
    , connectToAlert(connect_to_alert)
{
    SignalExtender *extender = SignalExtender::getInstance();
    // The counter keeps wired names apart: the third evaluator built, for "Low", becomes
    // ConditionEvaluatorLow2. Unwired ones for the same alert share one name.
    registeredName = QStringLiteral("ConditionEvaluator") + alertName
                     + (connectToAlert ? QString::number(evaluatorCounter) : QString());
    extender->registerObject(registeredName, this);
    if (connectToAlert) {
        // The leading 2 and 1 are the codes Qt's SIGNAL and SLOT macros put before a signature.
        const QList<QPair<const char *, const char *>> wiring{
            {"2raiseAlert(QString)", "1raiseAlert(QString)"},
            {"2clearAlert(QString)", "1clearAlert(QString)"},
            {"2setAlertDeactivated(bool)", "1setAlertDeactivated(bool)"},
            {"2setAlertText(QString)", "1setAlertText(QString)"},
            {"2reportState(bool)", "1setAlertState(bool)"}};
        for (const auto &pair : wiring)
            extender->addConnection(registeredName, QString::fromLatin1(pair.first), alertName,
                                    QString::fromLatin1(pair.second), 0);
    }
    ++evaluatorCounter;
}

void AlertConditionEvaluator::updateAlertText(const QString &text)
{
    if (text == alertText)
        return;
    alertText = text;
    emit setAlertText(text);
}
