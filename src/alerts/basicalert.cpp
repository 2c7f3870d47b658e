/*
 * Runs the state machine of one alert: raising, silencing, acknowledging, transferring, clearing
 * and escalating. Public calls check whether the step is allowed, and the state changes then end
 * in report(), which counts the revision and emits the signals. The escalation timer and the
 * silence period run side by side, so an escalation that falls due during silence is put off until
 * the silence ends. Identifier 0 means switched off: the alert then neither raises nor starts its
 * timer.
 */
#include "alerts/basicalert.h"

#include "alerts/alertvocabulary.h"
#include "alerts/escalationkind.h"

#include <QTimer>

// Shared by all alerts; activate() reads it at each timer start, so a running timer keeps its old
// period.
int BasicAlert::escalationTimeSeconds = 30;
// Starts at 1, which leaves 0 free to mean every instance in the lookups.
int BasicAlert::instanceCounter = 1;
int BasicAlert::reportDelayMs = 3000;
int BasicAlert::silencePeriodMs = 30000;

namespace {
const int alarmPriority = 0;
const int warningPriority = 1;
} // namespace

BasicAlert::BasicAlert(QObject *parent, int alert_identifier, int priority, int category, int escalation_kind,
                       bool rectify_needs_ack, int escalation_time_seconds)
    : QObject(parent)
    , priority(priority)
    , initialPriority(priority)
    , category(category)
    , escalationKind(escalation_kind)
    , alertIdentifier(alert_identifier)
    , instanceNumber(instanceCounter++)
    , rectifyNeedsAck(rectify_needs_ack)
{
    AlertVocabulary::registerMetaTypes();
    escalationTimeSeconds = escalation_time_seconds;
}

BasicAlert::~BasicAlert()
{
    // The timer is created without a parent, so it has to be deleted here.
    delete escalationTimer.data();
}

bool BasicAlert::isEscalationTimerRunning() const
{
    return escalationTimer && escalationTimer->isActive();
}

void BasicAlert::noteConditionState(bool normal)
{
    // Remembers a condition that arises while the alert is off; setAlertIdentifier() raises it
    // later.
    if (!normal && alertIdentifier == 0)
        stateWhileOff = ActiveUnacknowledged;
}

void BasicAlert::reportAgain()
{
    // Equal states keep report() from taking this for a fresh raise, so the signal goes out
    // without delay.
    previousState = state;
    report();
}

void BasicAlert::report()
{
    changePresent = true;
    // Runs from 1 to 99 and back to 1. Raising from Normal sets it to 0, so the first report
    // carries 1.
    if (++revisionCounter > 99)
        revisionCounter = 1;
    if (newPresent && alertIdentifier != 0)
        emit alrStateChanged(alertIdentifier, instanceNumber, state);
    // Only a fresh raise is delayed. The lambda reads identifier and state when it fires: an alert
    // acknowledged after 1 s is reported as acknowledged then, too.
    if (state == ActiveUnacknowledged && previousState == Normal) {
        QTimer::singleShot(reportDelayMs, this,
                           [this] { emit stateChanged(alertIdentifier, instanceNumber, state); });
    } else {
        emit stateChanged(alertIdentifier, instanceNumber, state);
    }
}

void BasicAlert::enterState(AlertState next)
{
    previousState = state;
    state = next;
    newPresent = true;
    report();
}

void BasicAlert::enterNormal()
{
    // Normal is reported before the identifier steps back, so it closes the escalated alarm: 189
    // goes Normal, then the alert is 190 again.
    enterState(Normal);
    if (escalatedToAlarm)
        alertIdentifier += 1;
    escalatedToAlarm = false;
}

void BasicAlert::activate()
{
    previousState = state;
    state = ActiveUnacknowledged;
    if (alertIdentifier == 0)
        return;
    if (!escalationTimer) {
        escalationTimer = new QTimer();
        escalationTimer->setSingleShot(true);
        connect(escalationTimer.data(), &QTimer::timeout, this, &BasicAlert::escalationTimeout);
    }
    // A time of 0 turns escalation off. Starting a running timer begins its period anew.
    if (escalationTimeSeconds != 0)
        escalationTimer->start(escalationTimeSeconds * 1000);
    newPresent = true;
    report();
}

void BasicAlert::enterSilenced()
{
    previousState = state;
    state = ActiveSilenced;
    newPresent = true;
    // When stopTestAlert() restores a silenced alert, no second silence period is started.
    if (stateBeforeTest != ActiveSilenced)
        QTimer::singleShot(silencePeriodMs, this, &BasicAlert::silenceTimeout);
    report();
}

void BasicAlert::acknowledge()
{
    switch (state) {
    case RectifiedUnacknowledged:
        enterNormal();
        break;
    case ActiveUnacknowledged:
    case ActiveSilenced:
    case ActiveResponsibilityTransferred:
        enterState(ActiveAcknowledged);
        break;
    default:
        break;
    }
}

void BasicAlert::raise()
{
    // Only a raise from Normal resets counters and priority; a rectified alert keeps them. Raising
    // an alert that is already active does nothing, so repeated calls do not restart its timer.
    switch (state) {
    case Normal:
        escalationCounter = 0;
        revisionCounter = 0;
        newPresent = true;
        silenceRequested = false;
        escalationDuringSilence = false;
        priority = initialPriority;
        activate();
        break;
    case RectifiedUnacknowledged:
        newPresent = true;
        silenceRequested = false;
        escalationDuringSilence = false;
        activate();
        break;
    case ActiveResponsibilityTransferred:
        activate();
        break;
    default:
        break;
    }
}

void BasicAlert::stopEscalationTimer()
{
    if (escalationTimer)
        escalationTimer->stop();
}

void BasicAlert::silenceTimeout()
{
    silenceRequested = false;
    newPresent = true;
    if (state != ActiveSilenced) {
        // The alert left the silence on its own; an escalation that fell due
        // meanwhile no longer applies.
        escalationDuringSilence = false;
        return;
    }
    if (escalationDuringSilence) {
        escalationDuringSilence = false;
        // silenceRequested is already false here, so the postponed escalation now passes the
        // checks in escalationTimeout().
        state = ActiveUnacknowledged;
        escalationTimeout();
        return;
    }
    state = ActiveUnacknowledged;
    report();
}

void BasicAlert::escalationTimeout()
{
    if (escalationTimer) {
        // This runs inside the timer's own signal, so the timer may only be deleted later. The
        // null makes activate() create a new one.
        escalationTimer->deleteLater();
        escalationTimer = nullptr;
    }
    if (alertDeactivated || escalationKind == EscalationNone)
        return;
    if (state != ActiveUnacknowledged && state != ActiveSilenced)
        return;
    if (escalationDuringSilence)
        return;
    if (silenceRequested) {
        escalationDuringSilence = true;
        return;
    }
    if (++escalationCounter > 9)
        escalationCounter = 1;
    switch (escalationKind) {
    case WarningToWarning:
        // activate() starts the timer again, so the warning escalates once per period until
        // someone reacts.
        priority = warningPriority;
        activate();
        break;
    case WarningToAlarm:
        // The warning is closed under its own identifier before the alarm starts one below it,
        // such as 190 and then 189. The flag must be set after enterNormal(), which would clear it
        // and step the identifier up.
        enterNormal();
        escalationCounter = 0;
        revisionCounter = 0;
        alertIdentifier -= 1;
        escalatedToAlarm = true;
        priority = alarmPriority;
        activate();
        // activate() has just started the timer; stopping it keeps the alarm from escalating
        // further.
        stopEscalationTimer();
        break;
    default:
        break;
    }
}

void BasicAlert::setAlertIdentifier(int alertIdentifier)
{
    if (alertIdentifier == 0) {
        const AlertState remembered = state;
        // Normal goes out under the old identifier, before 0 switches the alert off.
        enterNormal();
        this->alertIdentifier = 0;
        previousState = remembered;
        return;
    }
    // An escalated alarm reports under one below the configured identifier
    // and steps back up when it goes Normal.
    this->alertIdentifier = escalatedToAlarm ? alertIdentifier - 1 : alertIdentifier;
    if (stateWhileOff == ActiveUnacknowledged) {
        raise();
        stateWhileOff = Normal;
    }
}

void BasicAlert::setEscaltionTime(int escaltionTime)
{
    escalationTimeSeconds = escaltionTime;
}

void BasicAlert::setAlertDeactivated(bool alertDeactivated)
{
    if (alertDeactivated) {
        stopEscalationTimer();
        // Clearing may leave the alert waiting for acknowledgement, so it is acknowledged too and
        // ends in Normal. The flag set below then blocks raiseAlert() and escalation.
        clearAlert();
        if (isAlarmOrWarning())
            acknowledge();
    }
    this->alertDeactivated = alertDeactivated;
}

void BasicAlert::clearNewChangePresentFlags()
{
    newPresent = false;
    changePresent = false;
}

void BasicAlert::setAlertCategory(AlertCategory category)
{
    this->category = category;
}

void BasicAlert::setAlertCategory(int category)
{
    this->category = category;
}

void BasicAlert::raiseAlert()
{
    if (alertDeactivated || alertIdentifier == 0)
        return;
    raise();
}

void BasicAlert::clearAlert()
{
    switch (state) {
    case ActiveUnacknowledged:
        // When isAlarmOrWarning() is false, the alert goes straight to Normal, whatever
        // rectifyNeedsAck says.
        if (!isAlarmOrWarning())
            enterNormal();
        else if (rectifyNeedsAck)
            enterState(RectifiedUnacknowledged);
        else
            enterNormal();
        break;
    case ActiveSilenced:
        if (rectifyNeedsAck)
            enterState(RectifiedUnacknowledged);
        else
            enterNormal();
        break;
    case ActiveAcknowledged:
    case ActiveResponsibilityTransferred:
        enterNormal();
        break;
    default:
        break;
    }
}

void BasicAlert::acknowledgeAlert()
{
    if (isAlarmOrWarning())
        acknowledge();
}

void BasicAlert::silenceAlert()
{
    if (!isAlarmOrWarning() || state != ActiveUnacknowledged)
        return;
    // Tells escalationTimeout() to postpone an escalation until silenceTimeout() has run.
    silenceRequested = true;
    enterSilenced();
}

void BasicAlert::transferResponsibility()
{
    if (!isAlarmOrWarning())
        return;
    switch (state) {
    case ActiveUnacknowledged:
    case ActiveSilenced:
    case ActiveAcknowledged:
        enterState(ActiveResponsibilityTransferred);
        break;
    // The condition is already gone, so there is nothing left to take over and the alert ends.
    case RectifiedUnacknowledged:
        enterNormal();
        break;
    default:
        break;
    }
}

void BasicAlert::testAlert()
{
    stateBeforeTest = state;
    escalationCounter = 0;
    // Forcing Normal makes activate() treat the test as a fresh raise, with the delayed report and
    // counters from 0.
    state = Normal;
    revisionCounter = 0;
    newPresent = true;
    silenceRequested = false;
    escalationDuringSilence = false;
    priority = initialPriority;
    activate();
}

void BasicAlert::stopTestAlert()
{
    // Clearing and acknowledging bring the test to Normal; the state from before it is then
    // entered again.
    clearAlert();
    if (isAlarmOrWarning())
        acknowledge();
    switch (stateBeforeTest) {
    case ActiveUnacknowledged:
        raise();
        break;
    case ActiveSilenced:
        enterSilenced();
        break;
    case ActiveAcknowledged:
        enterState(ActiveAcknowledged);
        break;
    case ActiveResponsibilityTransferred:
        enterState(ActiveResponsibilityTransferred);
        break;
    default:
        break;
    }
    // Reset last, because enterSilenced() still reads it above.
    stateBeforeTest = Normal;
}
