#pragma once

#include "devices/serialreader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTimer>

// The transceiver's serial "$NL" link: sends one command at a time from a
// queue, reads the answer a short wait later, collects the measurement block
// that follows a ping trigger and checks it for length and marker. Three
// silent answer windows in a row mean the transceiver is lost; the next
// answer finds it again.
class EchosounderSerialReader : public SerialReader
{
    Q_OBJECT

public:
    EchosounderSerialReader(const QString &port_name, int port_number, int open_mode, int baud_rate);

    int sendNextCommand();
    void startPortTest();
    bool isPortTestRunning() const { return m_portTestRunning; }
    bool isPortTestPassed() const { return m_portTestPassed; }
    bool isDataLoggingOn() const { return m_dataLoggingOn; }

    int delayTime() const { return m_delayTime; }
    int measurementExpectedLength() const { return m_measurementLength; }
    bool areParametersAcknowledged() const { return m_parametersAcknowledged; }
    bool isCommunicationGood() const { return m_communicationGood; }
    // The head is the command in progress.
    QStringList queuedCommands() const { return m_commandQueue; }

    // The answer window after a send, the measurement wait after a trigger's
    // answer and the polling while the measurement comes in.
    QTimer *responseTimer() { return &m_responseTimer; }
    QTimer *measurementTimer() { return &m_measurementTimer; }
    QTimer *pollTimer() { return &m_pollTimer; }

public slots:
    // The link reads its port only through its own steps below.
    void readAllLines() override {}

    int sendCommand(QString msg);
    void startSinglePing(int ch_number);
    void setMeasurementExpectedLength(int measurementExpectedLength, int channel_number);
    void setDelayTime(int delayTime, int channel_number);
    void setDataLoggingOn(bool dataLoggingOn) { m_dataLoggingOn = dataLoggingOn; }

signals:
    void recievedBinaryMessage(QByteArray message);
    void completeBinaryData(QByteArray message);
    void receivedMessage(QByteArray message);
    void commandExecutionFailed(QString command);
    void sensorCommunicationProblem();
    void sensorCommunicationFixed();
    void onDemandPortTestingFinished();
    void periodicPortTestingFinished();

private slots:
    void readResponseToCommand();
    void readMeasurementData();
    void pollSerial();

private:
    enum CommandState { Idle = 0, Sending = 1, Waiting = 2 };

    void queueCommand(const QString &msg);
    bool judgeAnswer(const QString &command);
    void communicationIsGood();
    void passOnAnswer(const QByteArray &start);
    void rotateTrigger();
    void endPortTestIfDue();

    int m_delayTime = 950;
    QByteArray m_receiveBuffer;
    QString m_lastParameterCommand;
    bool m_parametersAcknowledged = false;
    int m_commandState = Idle;
    int m_measurementLength = 5041;
    int m_failCount = 0;
    int m_silenceCount = 0;
    QStringList m_commandQueue;
    bool m_dataLoggingOn = false;
    bool m_singlePingPending = false;
    bool m_communicationGood = true;
    bool m_portTestRunning = false;
    bool m_portTestPassed = false;
    int m_commandsSent = 0;
    int m_commandsAnswered = 0;
    // A single ping asked for while a command is in progress; it goes to the
    // head of the queue as soon as the link is idle again.
    QString m_deferredSinglePing;

    QTimer m_responseTimer;
    QTimer m_measurementTimer;
    QTimer m_pollTimer;
};
