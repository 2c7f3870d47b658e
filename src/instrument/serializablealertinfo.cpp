/*
 * Holds the data of one alert as separately stored values; each setter stores its value and emits
 * the matching signal, changed or not. The constructor gives eight of them a start value through
 * these setters. No setter touches another value, so a caller that changes the state also has to
 * update the previous state, the counters and the time itself.
 */
#include "instrument/serializablealertinfo.h"

#include "alerts/alertstate.h"

SerializableAlertInfo::SerializableAlertInfo(QObject *parent, const QString &name)
    : RuntimeSerializableClass(parent, name)
{
    // Added to the value the base constructor left, so the id is shifted, not replaced: 12 would
    // become 4012.
    id += 4000;
    typeHeader = QStringLiteral("Type_Alert");

    setAlertState(AlertState::Normal);
    setAlertInstanceNumber(0);
    setEscalationCounter(0);
    setRevisionCounter(0);
    setActionSource(QString());
    setAlertText(QString());
    setAlertCategory(0);
    setAlertPriority(0);
}

void SerializableAlertInfo::setAlertState(int value)
{
    m_alertState = value;
    emit AlertStateChanged(value);
}

void SerializableAlertInfo::setAlertCategory(int value)
{
    m_alertCategory = value;
    emit AlertCategoryChanged(value);
}

void SerializableAlertInfo::setAlertPriority(int value)
{
    m_alertPriority = value;
    emit AlertPriorityChanged(value);
}

void SerializableAlertInfo::setAlertInstanceNumber(int value)
{
    m_alertInstanceNumber = value;
    emit AlertInstanceNumberChanged(value);
}

void SerializableAlertInfo::setEscalationCounter(int value)
{
    m_escalationCounter = value;
    emit EscalationCounterChanged(value);
}

void SerializableAlertInfo::setRevisionCounter(int value)
{
    m_revisionCounter = value;
    emit RevisionCounterChanged(value);
}

void SerializableAlertInfo::setActionSource(const QString &value)
{
    m_actionSource = value;
    emit ActionSourceChanged(value);
}

void SerializableAlertInfo::setAlertText(const QString &value)
{
    m_alertText = value;
    emit AlertTextChanged(value);
}

// The constructor calls neither this nor setAlertPreviousState(), so both values keep what their
// declarations give them until a caller sets them.
void SerializableAlertInfo::setTimeOfActiveUnack(const QDateTime &value)
{
    m_timeOfActiveUnack = value;
    emit TimeOfActiveUnackChanged(value);
}

void SerializableAlertInfo::setAlertPreviousState(int value)
{
    m_alertPreviousState = value;
    emit AlertPreviousStateChanged(value);
}
