#include "devices/serialsensorcommunication.h"

SerialSensorCommunication::SerialSensorCommunication(int port, QObject *parent)
    : QObject(parent), m_port(port)
{
}

void SerialSensorCommunication::handleSensorSentence(QString sentence)
{
    Q_UNUSED(sentence)
}
