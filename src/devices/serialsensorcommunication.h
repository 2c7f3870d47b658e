#pragma once

#include <QObject>
#include <QString>

// State of a sensor attached to one serial port, whose sentences the receive
// pipeline shows to it first. Until the sensor has a system id its sentences
// are only monitored and logged.
class SerialSensorCommunication : public QObject
{
    Q_OBJECT

public:
    explicit SerialSensorCommunication(int port, QObject *parent = nullptr);

    int getPort() const { return m_port; }
    bool hasSystemId() const { return !m_systemId.isEmpty(); }
    QString getSystemId() const { return m_systemId; }
    // The status its sentences carry in the communication monitor.
    int getMessageStatus() const { return m_messageStatus; }

    virtual void handleSensorSentence(QString sentence);

protected:
    void setSystemId(const QString &systemId) { m_systemId = systemId; }
    void setMessageStatus(int status) { m_messageStatus = status; }

private:
    int m_port;
    QString m_systemId;
    int m_messageStatus = -1;
};
