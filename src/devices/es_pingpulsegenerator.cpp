/*
 * Turns ping requests into rises and falls of an output state. Both timers end in the same
 * toggling slot, where m_pulseActive alone decides whether a timeout means rise or fall.
 */
#include "devices/es_pingpulsegenerator.h"

#include <QTimer>

ES_pingPulseGenerator::ES_pingPulseGenerator(QObject *parent)
    : QObject(parent), m_timer(new QTimer(this)), m_leadTimer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("pulseTimer"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ES_pingPulseGenerator::pingTimerTimeout);
    m_leadTimer->setObjectName(QStringLiteral("leadTimer"));
    m_leadTimer->setSingleShot(true);
    connect(m_leadTimer, &QTimer::timeout, this, &ES_pingPulseGenerator::pingTimerTimeout);
}

void ES_pingPulseGenerator::pingRequestSent(int pingLength)
{
    // Whole milliseconds: 300 microseconds give 0, which leaves the pulse the tail time alone.
    const int length = pingLength / 1000;
    if (!m_pulseActive) {
        m_pulseLength = length;
        m_timer->start(m_leadTime);
        return;
    }
    const int left = m_timer->remainingTime();
    const int extended = length + m_leadTime + m_tailTime;
    // With 10 ms left, the running timer ends the old pulse at 10 and the lead timer raises the
    // next at 20.
    if (left <= m_leadTime + 19) {
        m_pulseLength = length;
        m_leadTimer->start(m_leadTime);
    } else if (left < extended) {
        // A 30 ms ping with 45 ms left restarts the timer at 20 + 30 + 20 = 70 ms; the output
        // stays high, so nothing is emitted.
        m_pulseLength = length;
        m_timer->start(extended);
    }
}

void ES_pingPulseGenerator::pingTimerTimeout()
{
    if (m_pulseActive) {
        m_pulseActive = false;
        emit pingPulseStateChanged(false);
        return;
    }
    m_pulseActive = true;
    m_timer->start(m_tailTime + m_pulseLength);
    emit pingPulseStateChanged(true);
}
