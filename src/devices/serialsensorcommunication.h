#pragma once

#include <QObject>
#include <QString>

// A sensor attached to one serial port, whose sentences the receive pipeline
// shows to it first. Until the sensor has a system id its sentences are only
// monitored and logged.
class SerialSensorCommunication : public QObject
{
    Q_OBJECT

public:
    explicit SerialSensorCommunication(int port, QObject *parent = nullptr);

    int getPort() const { return m_port; }
    void setPort(int port) { m_port = port; }
    bool hasSystemId() const { return !m_systemId.isEmpty(); }
    QString getSystemId() const { return m_systemId; }
    // The status its sentences carry in the communication monitor.
    int getMessageStatus() const { return m_messageStatus; }
    bool getStatus() const { return m_status; }

public slots:
    virtual void handleSensorSentence(QString sentence);
    // Announces the status when it changes, and the first one given.
    virtual void setStatus(bool status);

signals:
    void statusChanged(bool status);
    void sendMessageSignal(QString type, QString msg);
    void prepareAndSendMessageSignal(QString type, QString system_id);

protected:
    void setSystemId(const QString &systemId) { m_systemId = systemId; }
    void setMessageStatus(int status) { m_messageStatus = status; }

private:
    bool m_statusUnknown = true;
    bool m_status = false;
    QString m_systemId;
    int m_messageStatus = -1;
    int m_port;
};
