/*
 * Runs a command and answer exchange driven by timers. A queued command is sent, its answer window
 * ends in readResponseToCommand, and judgeAnswer decides whether it is finished with or must be
 * sent again. A trigger takes a longer path: the link stays busy while bytes are polled, until
 * readMeasurementData checks the block and starts the next command. These steps share the queue,
 * the receive buffer and m_commandState, and a command goes out only from Idle.
 */
#include "devices/echosounderserialreader.h"

#include <QDebug>

#include <algorithm>

namespace {

// The two hex digits are the XOR of the characters between $ and *, so they must change with the
// text: OK gives 2A and FAIL gives 2C.
const QByteArray AnswerOk("$NLCC,OK*2A\r\n");
const QByteArray AnswerFail("$NLCC,FAIL*2C\r\n");
const QByteArray NoResponse("No response from device!");
const QByteArray MeasurementMarker("$NLRD");
const int FailsBeforeGivingUp = 3;
const int SilencesBeforeLost = 3;

} // namespace

EchosounderSerialReader::EchosounderSerialReader(const QString &port_name, int port_number, int open_mode,
                                                 int baud_rate)
    : SerialReader(port_name, port_number, open_mode, baud_rate)
{
    setConnectLines(false);
    setUseRs485(true);

    // The response and measurement timers fire once per start; the poll timer repeats until
    // readMeasurementData stops it.
    m_responseTimer.setSingleShot(true);
    m_responseTimer.setInterval(50);
    connect(&m_responseTimer, &QTimer::timeout, this, &EchosounderSerialReader::readResponseToCommand);
    m_measurementTimer.setSingleShot(true);
    m_measurementTimer.setInterval(m_delayTime);
    connect(&m_measurementTimer, &QTimer::timeout, this, &EchosounderSerialReader::readMeasurementData);
    m_pollTimer.setInterval(50);
    connect(&m_pollTimer, &QTimer::timeout, this, &EchosounderSerialReader::pollSerial);
}

int EchosounderSerialReader::sendCommand(QString msg)
{
    // The count returned is for the command at the head, which may be older than msg; it is 0
    // while another command is in progress.
    queueCommand(msg);
    return sendNextCommand();
}

void EchosounderSerialReader::queueCommand(const QString &msg)
{
    // A newer trigger overwrites the first one found, at the same position, so repeated requests
    // do not pile up.
    if (msg.contains(QLatin1String("NLTT"))) {
        for (QString &queued : m_commandQueue) {
            if (queued.contains(QLatin1String("NLTT"))) {
                queued = msg;
                return;
            }
        }
        m_commandQueue.append(msg);
        return;
    }
    if (m_commandQueue.contains(msg))
        return;
    m_commandQueue.append(msg);
    if (msg.contains(QLatin1String("$NLSP"))) {
        // Kept so that a bad measurement block can have the parameters sent again. Blocks are not
        // passed on until an OK sets the flag.
        m_lastParameterCommand = msg;
        m_parametersAcknowledged = false;
    }
}

void EchosounderSerialReader::startSinglePing(int ch_number)
{
    const QString ping = ch_number == 1 ? QStringLiteral("$NLTT,0,00001*03\r\n")
                                        : QStringLiteral("$NLTT,0,00000*02\r\n");
    // The head of the queue is the command whose answer is awaited; a ping
    // put in front of it would be judged by that answer and never sent.
    if (m_commandState != Idle) {
        // Only one ping is held back; a later request replaces it.
        m_deferredSinglePing = ping;
        return;
    }
    m_singlePingPending = true;
    m_commandQueue.prepend(ping);
    sendNextCommand();
}

void EchosounderSerialReader::setMeasurementExpectedLength(int measurementExpectedLength, int channel_number)
{
    Q_UNUSED(channel_number)
    m_measurementLength = measurementExpectedLength;
}

// Takes effect at the next trigger, because the measurement timer is started with this value each
// time.
void EchosounderSerialReader::setDelayTime(int delayTime, int channel_number)
{
    Q_UNUSED(channel_number)
    m_delayTime = delayTime;
}

int EchosounderSerialReader::sendNextCommand()
{
    if (m_commandState == Idle && !m_deferredSinglePing.isEmpty()) {
        m_commandQueue.prepend(m_deferredSinglePing);
        m_deferredSinglePing.clear();
        m_singlePingPending = true;
    }
    if (m_commandQueue.isEmpty() || m_commandState != Idle)
        return 0;

    // Leftover bytes are thrown away so that they cannot be taken for the answer to this command.
    readWaitingBytes();
    m_receiveBuffer.clear();
    // In any state but Idle a further call returns 0, so the head cannot go out twice.
    m_commandState = Sending;
    const int written = sendMessage(m_commandQueue.first());
    if (m_portTestRunning)
        ++m_commandsSent;
    m_commandState = Waiting;
    m_responseTimer.start();
    return written;
}

void EchosounderSerialReader::readResponseToCommand()
{
    if (m_commandQueue.isEmpty()) {
        m_commandState = Idle;
        return;
    }
    const QString command = m_commandQueue.first();
    m_receiveBuffer += readWaitingBytes();

    // On the RS-485 line the unit hears its own transmission.
    const QByteArray echo = command.toLatin1();
    const int echoAt = m_receiveBuffer.indexOf(echo);
    if (echoAt >= 0)
        m_receiveBuffer.remove(0, echoAt + echo.size());
    // Cuts off whatever precedes the answer. List order decides, not position: a $NLCC anywhere
    // wins over the other markers.
    for (const char *marker : {"$NLCC", "$NLCS", "$NLRA", "$NLRF"}) {
        const int at = m_receiveBuffer.indexOf(marker);
        if (at >= 0) {
            m_receiveBuffer.remove(0, at);
            break;
        }
    }

    const bool done = judgeAnswer(command);
    if (done && m_portTestRunning)
        ++m_commandsAnswered;
    // A parameter command gets a single answer window. It leaves the queue even when refused or
    // unanswered, and the parameters then stay unacknowledged.
    const bool remove = done || command.contains(QLatin1String("NLSP"));

    if (command.contains(QLatin1String("NLTT"))) {
        // The trigger stays at the head and the state stays Waiting, so nothing else is sent until
        // the measurement wait ends. Bytes behind an OK stay in the buffer as the start of the
        // block.
        m_pollTimer.start();
        m_measurementTimer.start(m_delayTime);
        return;
    }

    if (m_portTestRunning && m_commandsSent > 2)
        endPortTestIfDue();
    else if (command.contains(QLatin1String("NLAA")))
        passOnAnswer("$NLRA");
    else if (command.contains(QLatin1String("NLSR")))
        passOnAnswer("$NLCS");
    else if (command.contains(QLatin1String("NLAF")))
        passOnAnswer("$NLRF");
    m_receiveBuffer.clear();
    m_commandState = Idle;
    if (remove)
        m_commandQueue.removeFirst();
    // A command that was not done is sent again.
    sendNextCommand();
}

// Returns true when the command is finished with, which includes giving up on it after repeated
// refusals or silences. False means that it still needs a usable answer.
bool EchosounderSerialReader::judgeAnswer(const QString &command)
{
    if (m_receiveBuffer.contains(AnswerOk)) {
        emit receivedMessage(AnswerOk);
        // The caller has cut the buffer to start at $NLCC, so this removes just the OK and keeps
        // the bytes that followed it.
        m_receiveBuffer = m_receiveBuffer.mid(m_receiveBuffer.indexOf('$') + AnswerOk.size());
        m_failCount = 0;
        m_silenceCount = 0;
        if (command.contains(QLatin1String("NLSP"))) {
            m_parametersAcknowledged = true;
            qDebug() << "Parameters set!";
        }
        communicationIsGood();
        return true;
    }

    bool refused = false;
    if (m_receiveBuffer.contains(AnswerFail)) {
        emit receivedMessage(AnswerFail);
        m_receiveBuffer = m_receiveBuffer.mid(m_receiveBuffer.indexOf('$') + AnswerFail.size());
        // A refusal is an answer: it breaks a run of silences and is not one.
        refused = true;
        m_silenceCount = 0;
        // Silence does not reset this count: FAIL, silence, FAIL, FAIL gives up at the last FAIL.
        if (++m_failCount >= FailsBeforeGivingUp) {
            m_failCount = 0;
            emit commandExecutionFailed(command);
            communicationIsGood();
            return true;
        }
    }

    // A data sentence counts as an answer without any OK. It stays in the buffer for passOnAnswer.
    for (const char *marker : {"$NLCS", "$NLRF", "$NLRA"}) {
        const int at = m_receiveBuffer.indexOf(marker);
        if (at >= 0) {
            m_receiveBuffer.remove(0, at);
            m_failCount = 0;
            m_silenceCount = 0;
            communicationIsGood();
            return true;
        }
    }

    // A refused command waits to be sent again.
    if (refused)
        return false;

    emit receivedMessage(NoResponse);
    m_receiveBuffer.clear();
    if (++m_silenceCount >= SilencesBeforeLost) {
        m_silenceCount = 0;
        m_communicationGood = false;
        emit sensorCommunicationProblem();
        return true;
    }
    return false;
}

void EchosounderSerialReader::communicationIsGood()
{
    // Only the change back from lost is signalled, not each good answer.
    if (m_communicationGood)
        return;
    m_communicationGood = true;
    emit sensorCommunicationFixed();
}

// With the sentence at 0 and its '*' at index 10, 14 bytes go out, ending with the CR and leaving
// the LF behind. A sentence without '*' is incomplete and is only logged.
void EchosounderSerialReader::passOnAnswer(const QByteArray &start)
{
    const int at = m_receiveBuffer.indexOf(start);
    const int star = at < 0 ? -1 : m_receiveBuffer.indexOf('*', at);
    if (star < 0) {
        qDebug().noquote() << "Unexpected response to command: " + QString::fromLatin1(start)
                                  + ", buffer contents: " + QString::fromLatin1(m_receiveBuffer);
        return;
    }
    // Up to the two checksum digits and the CR.
    emit receivedMessage(m_receiveBuffer.mid(at, star + 4 - at));
}

void EchosounderSerialReader::pollSerial()
{
    m_receiveBuffer += readWaitingBytes();
}

void EchosounderSerialReader::readMeasurementData()
{
    m_pollTimer.stop();
    m_receiveBuffer += readWaitingBytes();
    const int marker = m_receiveBuffer.indexOf(MeasurementMarker);
    if (marker > 0)
        m_receiveBuffer.remove(0, marker);

    // The length must match exactly, so a block with extra bytes at the end is dropped like a
    // short one. If the marker was not found, startsWith rejects the buffer.
    if (m_receiveBuffer.size() != m_measurementLength || !m_receiveBuffer.startsWith(MeasurementMarker)) {
        qDebug().noquote() << QStringLiteral("Measurement block dropped: %1 bytes, %2 expected")
                                  .arg(m_receiveBuffer.size())
                                  .arg(m_measurementLength);
        // Without a parameter set there is nothing to send again.
        if (!m_lastParameterCommand.isEmpty())
            queueCommand(m_lastParameterCommand);
    } else if (m_parametersAcknowledged) {
        if (m_portTestRunning) {
            ++m_commandsAnswered;
            endPortTestIfDue();
        }
        emit completeBinaryData(m_receiveBuffer);
    } else {
        qDebug() << "Measurement block dropped: parameters not acknowledged";
    }

    m_receiveBuffer.clear();
    // A single ping leaves the queue after one measurement wait, whether or not its block was
    // good. Other triggers stay queued, which keeps the pinging going.
    if (m_singlePingPending) {
        if (!m_commandQueue.isEmpty())
            m_commandQueue.removeFirst();
        m_singlePingPending = false;
    }
    m_commandState = Idle;
    if (!m_commandQueue.isEmpty() && m_commandQueue.first().contains(QLatin1String("NLTT")))
        rotateTrigger();
    sendNextCommand();
}

// Lets waiting commands in between pings: [trigger, A, B] becomes [A, B, trigger], while a trigger
// alone stays and is sent again. If another trigger is already queued, the old one is not put
// back. OFF entries are removed, which ends the repetition.
void EchosounderSerialReader::rotateTrigger()
{
    const QString head = m_commandQueue.first();
    if (head.contains(QLatin1String("NLTT,OFF"))) {
        m_commandQueue.erase(std::remove_if(m_commandQueue.begin(), m_commandQueue.end(),
                                            [](const QString &queued) {
                                                return queued.contains(QLatin1String("NLTT,OFF"));
                                            }),
                             m_commandQueue.end());
        return;
    }
    if (m_commandQueue.size() < 2)
        return;
    m_commandQueue.removeFirst();
    const bool anotherTrigger = std::any_of(m_commandQueue.cbegin(), m_commandQueue.cend(),
                                            [](const QString &queued) {
                                                return queued.contains(QLatin1String("NLTT"));
                                            });
    if (!anotherTrigger)
        m_commandQueue.append(head);
}

void EchosounderSerialReader::startPortTest()
{
    m_portTestRunning = true;
    m_portTestPassed = false;
    m_commandsSent = 0;
    m_commandsAnswered = 0;
}

// Does nothing before the third command is sent. With 3 sent, 2 answered leaves 1 open and passes;
// 1 answered leaves 2 open and fails.
void EchosounderSerialReader::endPortTestIfDue()
{
    if (!m_portTestRunning || m_commandsSent <= 2)
        return;
    m_portTestRunning = false;
    m_portTestPassed = m_commandsSent - m_commandsAnswered < 2;
    emit onDemandPortTestingFinished();
}
