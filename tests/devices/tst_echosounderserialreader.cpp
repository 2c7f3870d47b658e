/*
 * Plays the transceiver at the far end of a pseudo-terminal and checks how the serial link queues,
 * sends, retries and gives up commands and how it collects measurement blocks. A test hands
 * commands to the link, reads what arrives on the terminal with expectSent, writes a reply and
 * then fires the link's timer by hand, so that a timeout happens at a known point. The order
 * matters: a command has to be seen on the line before it is answered, and the answer has to be
 * waiting at the link before the response timer fires. The link and the terminal are built anew
 * for each test, so no queue or failure count carries over.
 */
#include "devices/echosounderserialreader.h"
#include "support/messagecapture.h"
#include "support/pseudoterminal.h"
#include "support/timerdriver.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Answers are byte arrays because they are written to the line as they stand; the commands below
// are strings because sendCommand takes them so.
const QByteArray Ok("$NLCC,OK*2A\r\n");
const QByteArray Fail("$NLCC,FAIL*2C\r\n");
const QString Params = QStringLiteral("$NLSP,200,1,3*41\r\n");
const QString Version = QStringLiteral("$NLAA,1*48\r\n");
const QString Status = QStringLiteral("$NLSR*3E\r\n");
const QString Trigger = QStringLiteral("$NLTT,1,00011*33\r\n");
const QString OtherTrigger = QStringLiteral("$NLTT,1,00010*32\r\n");
// The tests do not send these two texts themselves: the link builds them in startSinglePing, and
// they are what is expected on the line.
const QString PingChannel1 = QStringLiteral("$NLTT,0,00001*03\r\n");
const QString PingOther = QStringLiteral("$NLTT,0,00000*02\r\n");

// Builds a block of exactly the given length: the marker, then filler digits. A filler byte is its
// own position modulo 10, so after the five-byte marker comes '5', and a lost or shifted byte
// shows up when the block is compared.
QByteArray measurementBlock(int length, const QByteArray &marker = "$NLRD")
{
    QByteArray block = marker;
    for (int i = block.size(); i < length; ++i)
        block.append(char('0' + i % 10));
    // Matters for a length shorter than the marker, where the loop adds nothing and the marker
    // itself has to be cut.
    return block.left(length);
}

} // namespace

// The transceiver side of the line is the test: it reads what the link sends
// and writes the answers, and drives the link's timers.
class tst_echosounderserialreader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void answeredCommandMakesWayForNext();
    void refusedCommandIsRetriedThenGivenUp();
    void refusalsAreNotSilences();
    void silencesLoseTransceiverAndAnswerFindsIt();
    void newTriggerReplacesQueuedOne();
    void measurementBlocks_data();
    void measurementBlocks();
    void badBlockWithoutParametersQueuesNothing();
    void singlePingGoesFirst_data();
    void singlePingGoesFirst();
    void singlePingWaitsForCommandInProgress();
    void answersArePassedOn();
    void lineAssemblyLeavesBytesToLink();
    void portTestCountsAnswers();

private:
    // The three helpers are the script of a test: expectSent takes the link's side of the
    // exchange, answer gives the transceiver's and ends the wait, and transceiverWrites gives
    // bytes without ending it.
    void expectSent(const QString &text);
    void transceiverWrites(const QByteArray &bytes);
    void answer(const QByteArray &bytes);

    // Declared before the link, so that the link, which has the terminal's slave path open, is
    // also destroyed first when the members go.
    std::unique_ptr<PseudoTerminal> m_pty;
    std::unique_ptr<EchosounderSerialReader> m_link;
    // Bytes read from the terminal but not yet matched by expectSent. It is emptied after a match
    // and at the start of a test.
    QByteArray m_sent;
};

void tst_echosounderserialreader::init()
{
    m_pty.reset(new PseudoTerminal);
    if (!m_pty->isValid())
        QSKIP("No pseudo-terminal available on this machine");
    MessageCapture quiet;
    m_link.reset(new EchosounderSerialReader(m_pty->slavePath(), 2, SerialReader::ReadWrite, 115200));
    QVERIFY(m_link->open());
    // The delay the link sets up by itself has to be checked here, before setDelayTime below
    // overwrites it.
    QCOMPARE(m_link->delayTime(), 950);
    // Only the test moves time: on a loaded machine a real 50 or 950 ms expiry
    // would otherwise overtake the scripted transceiver.
    const int idle = 3600000;
    // One hour in milliseconds, far longer than a test runs, so these timers end when TimerDriver
    // fires them.
    m_link->responseTimer()->setInterval(idle);
    m_link->pollTimer()->setInterval(idle);
    m_link->setDelayTime(idle, 0);
    m_sent.clear();
}

void tst_echosounderserialreader::cleanup()
{
    // The link goes before the terminal it has open.
    m_link.reset();
    m_pty.reset();
}

// Everything the link has sent since the last check must be exactly the text.
void tst_echosounderserialreader::expectSent(const QString &text)
{
    // The macro evaluates its first argument again on each try, so the addition gathers a command
    // that arrives in several pieces. The whole buffer is compared, so an extra command in front
    // of or behind the expected one fails the check too.
    QTRY_COMPARE((m_sent += m_pty->readAvailable()), text.toLatin1());
    m_sent.clear();
}

void tst_echosounderserialreader::transceiverWrites(const QByteArray &bytes)
{
    // Taken before writing, because earlier bytes may still be unread, as when a block comes in
    // two parts.
    const qint64 before = m_link->bytesWaiting();
    QVERIFY(m_pty->write(bytes));
    // Waits until the bytes have crossed the terminal. Without this a timer fired next could find
    // an empty or half-filled buffer and turn an answer into a silence. It relies on the link
    // leaving bytes unread until one of its timers ends.
    QTRY_COMPARE(m_link->bytesWaiting(), before + bytes.size());
}

// The transceiver's answer, then the end of the answer window.
void tst_echosounderserialreader::answer(const QByteArray &bytes)
{
    // An empty answer stands for a silent transceiver: nothing is written and the window just
    // ends.
    if (!bytes.isEmpty())
        transceiverWrites(bytes);
    QVERIFY(TimerDriver::fire(m_link->responseTimer()));
}

void tst_echosounderserialreader::answeredCommandMakesWayForNext()
{
    QSignalSpy messages(m_link.get(), &EchosounderSerialReader::receivedMessage);
    // With an empty queue the command goes out at once and its length is returned.
    QCOMPARE(m_link->sendCommand(Version), Version.size());
    expectSent(Version);
    // A return of 0 means that nothing was written yet, because Version is still waiting for its
    // answer.
    QCOMPARE(m_link->sendCommand(Status), 0);
    // Version is already in the queue, so it is not added a second time. The command in progress
    // stays at the head until it is answered.
    QCOMPARE(m_link->sendCommand(Version), 0);
    QCOMPARE(m_link->queuedCommands(), QStringList({Version, Status}));

    answer(Ok);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.at(0).at(0).toByteArray(), Ok);
    expectSent(Status);
    QCOMPARE(m_link->queuedCommands(), QStringList({Status}));
    answer(Ok);
    QVERIFY(m_link->queuedCommands().isEmpty());
    // With nothing left to wait for, the response timer has to stop; otherwise it would later
    // report a silence for a command that was not sent.
    QVERIFY(!m_link->responseTimer()->isActive());
}

void tst_echosounderserialreader::refusedCommandIsRetriedThenGivenUp()
{
    QSignalSpy messages(m_link.get(), &EchosounderSerialReader::receivedMessage);
    QSignalSpy failed(m_link.get(), &EchosounderSerialReader::commandExecutionFailed);
    QSignalSpy lost(m_link.get(), &EchosounderSerialReader::sensorCommunicationProblem);
    m_link->sendCommand(Version);
    m_link->sendCommand(Status);

    // Three sends are the limit. Each refusal is passed on as a message, and after the third the
    // command is reported as failed and leaves the queue, so Status follows instead of a fourth
    // Version.
    for (int send = 1; send <= 3; ++send) {
        expectSent(Version);
        answer(Fail);
        QCOMPARE(messages.count(), send);
        QCOMPARE(messages.last().at(0).toByteArray(), Fail);
    }
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), Version);
    // A refusal is still an answer, so the line counts as working.
    QCOMPARE(lost.count(), 0);
    expectSent(Status);
    QCOMPARE(m_link->queuedCommands(), QStringList({Status}));
}

void tst_echosounderserialreader::refusalsAreNotSilences()
{
    QSignalSpy messages(m_link.get(), &EchosounderSerialReader::receivedMessage);
    QSignalSpy lost(m_link.get(), &EchosounderSerialReader::sensorCommunicationProblem);
    m_link->sendCommand(Version);

    expectSent(Version);
    answer(Fail);
    expectSent(Version);
    answer(Fail);
    expectSent(Version);
    // The third failed attempt in a row, but of the other kind. Two refusals and one silence reach
    // neither limit of three, so the transceiver is not lost and the command is not given up.
    answer({});
    QCOMPARE(lost.count(), 0);
    QVERIFY(m_link->isCommunicationGood());
    QCOMPARE(messages.count(), 3);
    QCOMPARE(messages.at(2).at(0).toByteArray(), QByteArray("No response from device!"));
    // Still the same command: a silence is retried like a refusal.
    expectSent(Version);
}

void tst_echosounderserialreader::silencesLoseTransceiverAndAnswerFindsIt()
{
    QSignalSpy messages(m_link.get(), &EchosounderSerialReader::receivedMessage);
    QSignalSpy lost(m_link.get(), &EchosounderSerialReader::sensorCommunicationProblem);
    QSignalSpy found(m_link.get(), &EchosounderSerialReader::sensorCommunicationFixed);
    m_link->sendCommand(Version);
    m_link->sendCommand(Status);

    // Each silence puts a fixed text in place of the answer, and the same command is sent again
    // until the third one.
    for (int silence = 1; silence <= 3; ++silence) {
        expectSent(Version);
        answer({});
        QCOMPARE(messages.count(), silence);
        QCOMPARE(messages.last().at(0).toByteArray(), QByteArray("No response from device!"));
    }
    // Reported once, on the third silence, and not again for the command that follows.
    QCOMPARE(lost.count(), 1);
    QVERIFY(!m_link->isCommunicationGood());
    QCOMPARE(found.count(), 0);

    // The third silence gives the command up.
    expectSent(Status);
    answer(Ok);
    // One answer of any later command is enough to restore the line; the loss is not signalled
    // again.
    QCOMPARE(lost.count(), 1);
    QCOMPARE(found.count(), 1);
    QVERIFY(m_link->isCommunicationGood());
}

void tst_echosounderserialreader::newTriggerReplacesQueuedOne()
{
    m_link->sendCommand(Params);
    expectSent(Params);
    m_link->sendCommand(Trigger);
    m_link->sendCommand(Version);
    m_link->sendCommand(OtherTrigger);
    // Params is in progress and stays first. OtherTrigger takes the place that Trigger had, ahead
    // of Version, rather than joining the end, so a single trigger is waiting at a time.
    QCOMPARE(m_link->queuedCommands(), QStringList({Params, OtherTrigger, Version}));

    answer(Ok);
    QVERIFY(m_link->areParametersAcknowledged());
    expectSent(OtherTrigger);
}

void tst_echosounderserialreader::measurementBlocks_data()
{
    QTest::addColumn<QByteArray>("noise");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<bool>("acknowledged");
    QTest::addColumn<bool>("emitted");

    // The rows around the valid one show that a block has to have 5041 bytes counted from its
    // marker: 5040 and 5042 are both dropped, while four bytes of noise in front do no harm.
    QTest::newRow("valid") << QByteArray() << measurementBlock(5041) << true << true;
    QTest::newRow("noise before the marker") << QByteArray("xx\r\n") << measurementBlock(5041) << true << true;
    QTest::newRow("one byte short") << QByteArray() << measurementBlock(5040) << true << false;
    QTest::newRow("one byte long") << QByteArray() << measurementBlock(5042) << true << false;
    QTest::newRow("without marker") << QByteArray() << measurementBlock(5041, "$NLRX") << true << false;
    // The block itself is good here; it is held back because the parameters it was measured with
    // were refused.
    QTest::newRow("parameters not acknowledged") << QByteArray() << measurementBlock(5041) << false << false;
}

void tst_echosounderserialreader::measurementBlocks()
{
    QFETCH(QByteArray, noise);
    QFETCH(QByteArray, block);
    QFETCH(bool, acknowledged);
    QFETCH(bool, emitted);

    QSignalSpy blocks(m_link.get(), &EchosounderSerialReader::completeBinaryData);
    m_link->sendCommand(Params);
    expectSent(Params);
    m_link->sendCommand(Trigger);
    // A parameter set is not retried: it goes either way.
    answer(acknowledged ? Ok : Fail);
    QCOMPARE(m_link->areParametersAcknowledged(), acknowledged);

    expectSent(Trigger);
    answer(Ok);
    QVERIFY(m_link->pollTimer()->isActive());
    // The measurement window is as long as the delay time, which init has set out of reach of the
    // test.
    QCOMPARE(m_link->measurementTimer()->interval(), m_link->delayTime());
    // The block comes in two parts, 3000 bytes and the rest, 2041 for a full block, with a poll
    // between them. The link has to join them before it judges length and marker.
    transceiverWrites(noise + block.left(3000));
    QVERIFY(TimerDriver::fire(m_link->pollTimer()));
    transceiverWrites(block.mid(3000));
    QVERIFY(TimerDriver::fire(m_link->measurementTimer()));
    QVERIFY(!m_link->pollTimer()->isActive());

    // Judged from the block alone. The row with refused parameters is therefore not bad: nothing
    // is emitted, yet the trigger simply goes out again without the parameters.
    const bool bad = block.size() != 5041 || !block.startsWith("$NLRD");
    QCOMPARE(blocks.count(), emitted ? 1 : 0);
    if (emitted)
        QCOMPARE(blocks.at(0).at(0).toByteArray(), block);
    if (bad) {
        // The parameter set goes again before the next trigger.
        QCOMPARE(m_link->queuedCommands(), QStringList({Params, Trigger}));
        QVERIFY(!m_link->areParametersAcknowledged());
        expectSent(Params);
    } else {
        // A trigger alone keeps pinging.
        QCOMPARE(m_link->queuedCommands(), QStringList({Trigger}));
        expectSent(Trigger);
    }
}

void tst_echosounderserialreader::badBlockWithoutParametersQueuesNothing()
{
    QSignalSpy blocks(m_link.get(), &EchosounderSerialReader::completeBinaryData);
    m_link->sendCommand(Trigger);
    expectSent(Trigger);
    answer(Ok);
    transceiverWrites(measurementBlock(100));
    QVERIFY(TimerDriver::fire(m_link->measurementTimer()));
    QCOMPARE(blocks.count(), 0);
    // No parameter set was sent before, so there is none to repeat after the short block, and the
    // trigger carries on alone.
    QCOMPARE(m_link->queuedCommands(), QStringList({Trigger}));
    expectSent(Trigger);
}

void tst_echosounderserialreader::singlePingGoesFirst_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("ping");
    // Channel 1 has a text of its own; channels 0 and 2 share the other one.
    QTest::newRow("channel 1") << 1 << PingChannel1;
    QTest::newRow("channel 0") << 0 << PingOther;
    QTest::newRow("channel 2") << 2 << PingOther;
}

void tst_echosounderserialreader::singlePingGoesFirst()
{
    QFETCH(int, channel);
    QFETCH(QString, ping);

    m_link->startSinglePing(channel);
    expectSent(ping);
    m_link->sendCommand(Version);
    // The ping stays at the head after it is sent, through its answer and its measurement, so
    // Version has to wait for both.
    QCOMPARE(m_link->queuedCommands(), QStringList({ping, Version}));
    answer(Ok);
    transceiverWrites(measurementBlock(5041));
    QVERIFY(TimerDriver::fire(m_link->measurementTimer()));
    // Pinged once: the ping leaves the queue after its measurement.
    QCOMPARE(m_link->queuedCommands(), QStringList({Version}));
    expectSent(Version);
}

void tst_echosounderserialreader::singlePingWaitsForCommandInProgress()
{
    m_link->sendCommand(Version);
    expectSent(Version);
    m_link->sendCommand(Status);
    m_link->startSinglePing(1);
    // The answer awaited is the version's; the ping follows it ahead of the rest.
    QCOMPARE(m_link->queuedCommands(), QStringList({Version, Status}));
    answer(Ok);
    expectSent(PingChannel1);
    QCOMPARE(m_link->queuedCommands(), QStringList({PingChannel1, Status}));
    answer(Ok);
    // No block was written, so the window ends empty. The single ping leaves the queue all the
    // same and is not repeated.
    QVERIFY(TimerDriver::fire(m_link->measurementTimer()));
    QCOMPARE(m_link->queuedCommands(), QStringList({Status}));
    expectSent(Status);
}

void tst_echosounderserialreader::answersArePassedOn()
{
    QSignalSpy messages(m_link.get(), &EchosounderSerialReader::receivedMessage);
    m_link->sendCommand(Version);
    expectSent(Version);
    // The unit hears its own command on the RS-485 line before the answer.
    answer(Version.toLatin1() + "$NLRA,2,17*6B\r\n");
    QCOMPARE(messages.count(), 1);
    // The echoed command in front is cut off, and so is the line feed at the end; the carriage
    // return stays.
    QCOMPARE(messages.at(0).at(0).toByteArray(), QByteArray("$NLRA,2,17*6B\r"));

    MessageCapture capture;
    m_link->sendCommand(Status);
    expectSent(Status);
    answer(Ok);
    // Status expects an answer beginning with $NLCS, so the general OK is logged as unexpected but
    // still passed on in full.
    QVERIFY(capture.contains(QStringLiteral("Unexpected response to command: $NLCS, buffer contents: ")));
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.at(1).at(0).toByteArray(), Ok);
}

void tst_echosounderserialreader::lineAssemblyLeavesBytesToLink()
{
    QSignalSpy lines(m_link.get(), &SerialReader::lineReceived);
    QSignalSpy messages(m_link.get(), &EchosounderSerialReader::receivedMessage);
    {
        MessageCapture quiet;
        // A new speed reopens the port and connects its reading again.
        QVERIFY(m_link->setBaudRate(38400));
    }
    m_link->sendCommand(Version);
    expectSent(Version);
    transceiverWrites("$NLRA,2,17*6B\r\n");
    // If the base class assembled lines here, it would take the bytes out of the buffer and the
    // link would find nothing when its timer fires.
    QCOMPARE(lines.count(), 0);
    // Not a silence this time: the answer is already waiting and the empty call just ends the
    // window.
    answer({});
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.at(0).at(0).toByteArray(), QByteArray("$NLRA,2,17*6B\r"));
}

void tst_echosounderserialreader::portTestCountsAnswers()
{
    QSignalSpy finished(m_link.get(), &EchosounderSerialReader::onDemandPortTestingFinished);
    m_link->startPortTest();
    QVERIFY(m_link->isPortTestRunning());
    m_link->sendCommand(Version);
    m_link->sendCommand(Status);
    m_link->sendCommand(Params);
    expectSent(Version);
    answer(Ok);
    expectSent(Status);
    // The silence makes the link send Status again, and that repeat is the third send of the test,
    // so Params does not count towards the result.
    answer({});
    expectSent(Status);
    answer(Ok);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!m_link->isPortTestRunning());
    // Three sent, two answered.
    QVERIFY(m_link->isPortTestPassed());
}

// Runs the tests with an event loop but without a GUI. The moc output is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_echosounderserialreader)
#include "tst_echosounderserialreader.moc"
