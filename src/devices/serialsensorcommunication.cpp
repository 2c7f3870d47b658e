/*
 * Base of the serial sensors: stores port, system id and status; sentences are ignored unless a
 * subclass overrides the handler.
 */
#include "devices/serialsensorcommunication.h"

SerialSensorCommunication::SerialSensorCommunication(int port, QObject *parent)
    : QObject(parent), m_port(port)
{
}

void SerialSensorCommunication::handleSensorSentence(QString sentence)
{
    Q_UNUSED(sentence)
}

void SerialSensorCommunication::setStatus(bool status)
{
    // Because m_status starts as false, the unknown flag is what lets a first setStatus(false)
    // through.
    if (status == m_status && !m_statusUnknown)
        return;
    m_status = status;
    m_statusUnknown = false;
    emit statusChanged(status);
}
