/*
 * Builds the nine alert objects, keeps them in a list sorted by urgency and drives the display's
 * own communication alert through its states. Received text is applied by the base class, after
 * which dataReceivedFromCommunication tells listeners to look again; the methods that raise,
 * acknowledge or clear the display error send the same signal. Sorting happens on request, not
 * when an alert changes, so a reader calls getNumberOfAlerts first and then getAlert for the
 * positions below that count.
 */
#include "instrument/es_alerts.h"

#include "alerts/alertpriority.h"
#include "alerts/alertstate.h"

#include <QDebug>

#include <algorithm>

ES_Alerts::ES_Alerts(QObject *parent, const QString &name)
    : RuntimeSerializableClass(parent, name)
{
    // Adds to the id the base constructor has already set, so it must stay an addition and not
    // become an assignment.
    id += 4000;
    typeHeader = QStringLiteral("Type_Alert");

    // The children have to exist before initPropertyValidity below, which works on them.
    m_alarmShallow = new SerializableAlertInfo(this, QStringLiteral("AlarmShallow"));
    m_alertDeep = new SerializableAlertInfo(this, QStringLiteral("AlertDeep"));
    m_alertBottomLost = new SerializableAlertInfo(this, QStringLiteral("AlertBottomLost"));
    m_alertSystemFailure = new SerializableAlertInfo(this, QStringLiteral("AlertSystemFailure"));
    m_alertSystemInternalFailure = new SerializableAlertInfo(this, QStringLiteral("AlertSystemInternalFailure"));
    m_alertPowerFailure = new SerializableAlertInfo(this, QStringLiteral("AlertPowerFailure"));
    m_alertPowerReduction = new SerializableAlertInfo(this, QStringLiteral("AlertPowerReduction"));
    m_alertUnsynchronizedClock = new SerializableAlertInfo(this, QStringLiteral("AlertUnsynchronizedClock"));
    m_alertDisplayError = new SerializableAlertInfo(this, QStringLiteral("AlertDisplayError"));

    // Reaches the children only: this object's own two values stay invalid
    // until something marks them valid.
    initPropertyValidity(true);

    // Must follow the order of the property declarations, since the position here decides between
    // alerts that are otherwise equal.
    m_inPropertyOrder = {m_alarmShallow,
                         m_alertDeep,
                         m_alertBottomLost,
                         m_alertSystemFailure,
                         m_alertSystemInternalFailure,
                         m_alertPowerFailure,
                         m_alertPowerReduction,
                         m_alertUnsynchronizedClock,
                         m_alertDisplayError};
    // The copy gets its own order once it is sorted, and m_inPropertyOrder stays as built; both
    // lists point to the same alert objects.
    m_alertList = m_inPropertyOrder;
}

void ES_Alerts::setAckFromDisplay(const QString &value)
{
    // No comparison with the old value, so a repeated request for the same alert is signalled
    // again.
    m_ackFromDisplay = value;
    emit AckFromDisplayChanged(value);
}

void ES_Alerts::setSilenceAllFromDisplay(bool value)
{
    m_silenceAllFromDisplay = value;
    emit SilenceAllFromDisplayChanged(value);
}

SerializableAlertInfo *ES_Alerts::getAlert(int index) const
{
    // With nine alerts, 0 to 8 are valid; 9 is logged and gives null.
    if (index < 0 || index >= m_alertList.size()) {
        qDebug().noquote() << QStringLiteral("ES_Alerts::getAlert - no alert at index ") + QString::number(index);
        return nullptr;
    }
    return m_alertList.at(index);
}

int ES_Alerts::getNumberOfAlerts()
{
    sortAlertListByPriority();
    return m_alertList.size();
}

// Most urgent first: lower state number, then lower priority number, then the
// later activation (an alert never activated last), then property order.
bool ES_Alerts::comesBefore(const SerializableAlertInfo *a, const SerializableAlertInfo *b) const
{
    if (a->getAlertState() != b->getAlertState())
        return a->getAlertState() < b->getAlertState();
    if (a->getAlertPriority() != b->getAlertPriority())
        return a->getAlertPriority() < b->getAlertPriority();
    // The times matter only between alerts of equal state and priority: one activated at 10:05
    // comes before one activated at 10:00, and one without a valid time comes after both.
    const QDateTime timeA = a->getTimeOfActiveUnack();
    const QDateTime timeB = b->getTimeOfActiveUnack();
    if (timeA.isValid() != timeB.isValid())
        return timeA.isValid();
    if (timeA.isValid() && timeA != timeB)
        return timeA > timeB;
    // Distinct alerts have distinct positions, so no two of them ever compare as equal. The casts
    // only match the element type of the list; nothing is modified.
    return m_inPropertyOrder.indexOf(const_cast<SerializableAlertInfo *>(a))
           < m_inPropertyOrder.indexOf(const_cast<SerializableAlertInfo *>(b));
}

void ES_Alerts::sortAlertListByPriority()
{
    std::stable_sort(m_alertList.begin(), m_alertList.end(),
                     [this](const SerializableAlertInfo *a, const SerializableAlertInfo *b) {
                         return comesBefore(a, b);
                     });
}

void ES_Alerts::acknowledgeDisplayError()
{
    // Acknowledging turns active-unacknowledged into active-acknowledged, and
    // rectified-unacknowledged into normal. Other states stay as they are, yet the signal is still
    // sent.
    const int state = m_alertDisplayError->getAlertState();
    if (state == AlertState::ActiveUnacknowledged)
        m_alertDisplayError->setAlertState(AlertState::ActiveAcknowledged);
    else if (state == AlertState::RectifiedUnacknowledged)
        m_alertDisplayError->setAlertState(AlertState::Normal);
    emit dataReceivedFromCommunication();
}

void ES_Alerts::clearDisplayError()
{
    // Counterpart of acknowledgeDisplayError: an unacknowledged error still waits for the operator
    // after it clears, an acknowledged one goes straight to normal. Raise, clear, acknowledge and
    // raise, acknowledge, clear both end in normal.
    const int state = m_alertDisplayError->getAlertState();
    if (state == AlertState::ActiveUnacknowledged)
        m_alertDisplayError->setAlertState(AlertState::RectifiedUnacknowledged);
    else if (state == AlertState::ActiveAcknowledged)
        m_alertDisplayError->setAlertState(AlertState::Normal);
    emit dataReceivedFromCommunication();
}

void ES_Alerts::raiseDisplayCommsFail()
{
    // Includes the display error itself, so a new failure starts again as unacknowledged even if
    // the previous one had been acknowledged.
    for (SerializableAlertInfo *alert : qAsConst(m_alertList))
        alert->setAlertState(AlertState::Normal);
    // Text and priority come before the state, so code reacting to the state change already finds
    // them in place.
    m_alertDisplayError->setAlertText(QStringLiteral("Comms Fail"));
    m_alertDisplayError->setAlertPriority(AlertPriority::Warning);
    m_alertDisplayError->setAlertState(AlertState::ActiveUnacknowledged);
    emit dataReceivedFromCommunication();
}

void ES_Alerts::setAllAlertsNormal()
{
    // Unlike raiseDisplayCommsFail, this sends no dataReceivedFromCommunication, and it leaves
    // alerts that are already normal untouched.
    for (SerializableAlertInfo *alert : qAsConst(m_alertList)) {
        if (alert->getAlertState() != AlertState::Normal)
            alert->setAlertState(AlertState::Normal);
    }
}

bool ES_Alerts::deserialize(const QString &text)
{
    const bool applied = RuntimeSerializableClass::deserialize(text);
    // Sent after the base has applied the text, so listeners read the new values.
    emit dataReceivedFromCommunication();
    return applied;
}
