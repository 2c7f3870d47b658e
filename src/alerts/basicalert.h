#pragma once

#include "alerts/alertcategory.h"
#include "alerts/alertstate.h"

#include <QObject>
#include <QPointer>

class QTimer;

// One alert: its state with escalation, silence, acknowledgement,
// responsibility transfer and test, and the counters and flags that the alert
// sentences report. Every state change is reported through alrStateChanged.
class BasicAlert : public QObject
{
    Q_OBJECT

public:
    BasicAlert(QObject *parent, int alert_identifier, int priority, int category, int escalation_kind,
               bool rectify_needs_ack, int escalation_time_seconds);
    ~BasicAlert() override;

    int getPriority() const { return priority; }
    void setPriority(int value) { priority = value; }
    int getInitialPriority() const { return initialPriority; }
    void setInitialPriority(int value) { initialPriority = value; }
    int getCategory() const { return category; }
    int getEscalationKind() const { return escalationKind; }
    void setEscalationKind(int kind) { escalationKind = kind; }
    int getAlertIdentifier() const { return alertIdentifier; }
    int getInstanceNumber() const { return instanceNumber; }
    bool getRectifyNeedsAck() const { return rectifyNeedsAck; }
    int getRevisionCounter() const { return revisionCounter; }
    int getEscalationCounter() const { return escalationCounter; }
    AlertState getState() const { return state; }
    AlertState getPreviousState() const { return previousState; }
    bool isNormal() const { return state == Normal; }
    bool isNewPresent() const { return newPresent; }
    bool isChangePresent() const { return changePresent; }
    bool isAlertDeactivated() const { return alertDeactivated; }
    bool isEscalationTimerRunning() const;

    // A condition reported abnormal while the identifier is 0 raises the
    // alert as soon as it gets an identifier.
    void noteConditionState(bool normal);
    // Reports the current state again (previous state := state), as a changed
    // alert text needs.
    void reportAgain();

    static int getEscalationTime() { return escalationTimeSeconds; }
    // Delay of the state report after a fresh activation (3000 ms) and length
    // of a silence period (30000 ms); class-wide.
    static int getReportDelay() { return reportDelayMs; }
    static void setReportDelay(int ms) { reportDelayMs = ms; }
    static int getSilencePeriod() { return silencePeriodMs; }
    static void setSilencePeriod(int ms) { silencePeriodMs = ms; }

signals:
    void stateChanged(int alert_identifier, int instance_number, AlertState state);
    void alrStateChanged(int alert_identifier, int instance_number, AlertState state);
    void alarmEscalated(int alert_identifier, int instance_number);

private slots:
    void silenceTimeout();
    void escalationTimeout();

public slots:
    void setAlertIdentifier(int alertIdentifier);
    void setEscaltionTime(int escaltionTime);
    void setAlertDeactivated(bool alertDeactivated);
    void clearNewChangePresentFlags();
    void setAlertCategory(AlertCategory category);
    void setAlertCategory(int category);
    void raiseAlert();
    void clearAlert();
    void acknowledgeAlert();
    void silenceAlert();
    void transferResponsibility();
    void testAlert();
    void stopTestAlert();

private:
    bool isAlarmOrWarning() const { return priority == 0 || priority == 1; }
    void report();
    void enterState(AlertState next);
    void enterNormal();
    void activate();
    void enterSilenced();
    void acknowledge();
    void raise();
    void stopEscalationTimer();

    int priority;
    int initialPriority;
    int category;
    int escalationKind;
    int alertIdentifier;
    int instanceNumber;
    bool rectifyNeedsAck;
    int escalationCounter = 0;
    int revisionCounter = 1;
    bool silenceRequested = false;
    bool escalationDuringSilence = false;
    bool escalatedToAlarm = false;
    AlertState state = Normal;
    AlertState previousState = Normal;
    AlertState stateWhileOff = Normal;
    bool newPresent = false;
    bool changePresent = false;
    bool alertDeactivated = false;
    AlertState stateBeforeTest = Normal;
    // Parentless; owned here, and discarded by deferred deletion from its own
    // timeout, so it is guarded.
    QPointer<QTimer> escalationTimer;

    static int escalationTimeSeconds;
    static int instanceCounter;
    static int reportDelayMs;
    static int silencePeriodMs;
};
