/*
 * Connects the listed serial readers to the NMEA side and lends the ports to the loop test.
 * Incoming lines arrive in one slot, which hands them to the running test or emits them as groups;
 * outgoing groups take the opposite way through getPort(). The test's signals make this class save
 * and lower two baud rates, send the test sentences and restore the rates. The ports must have
 * been created before the constructor runs, because the readers are connected only there.
 */
#include "devices/nmeaportscommunicationcontroller.h"

#include "app/systeminformation.h"
#include "devices/looptest.h"
#include "devices/nmeaports.h"
#include "devices/serialreader.h"

#include <QDebug>

NmeaPortsCommunicationController::NmeaPortsCommunicationController(NmeaPorts *ports, QObject *parent,
                                                                   const SystemInformation *identity)
    : QObject(parent),
      m_ports(ports),
      m_identity(identity ? identity : SystemInformation::getInstance())
{
    // Without ports nothing is connected and m_loopTest stays null, which isLoopTestRunning()
    // reads as not running.
    if (m_identity->platformIsWindows || !m_ports)
        return;

    for (int i = 0; i < m_ports->getPortCount(); ++i) {
        SerialReader *reader = m_ports->getPort(i);
        if (!reader->connectLines())
            continue;
        // A queued line is handled in this object's thread, also when the reader lives in the
        // polling thread; a direct one is handled where it was emitted.
        const Qt::ConnectionType type =
            reader->connectionType() == 1 ? Qt::DirectConnection : Qt::QueuedConnection;
        connect(reader, &SerialReader::lineReceived, this,
                &NmeaPortsCommunicationController::lineReceivedFromSerial, type);
    }

    if (m_identity->softwareIsCu && m_identity->isTarnScreen)
        return;
    const int needed = m_identity->productIsKvd410 ? 2 : 3;
    if (m_ports->getPortCount() < needed) {
        qDebug().noquote().nospace()
            << "Something is wrong, not enough ports available! Loop test will not work! Number of ports: "
            << m_ports->getPortCount();
        return;
    }
    // Ports 0 and 2 send. Port 1 only receives, as NmeaPorts opens it read-only when isTarnScreen
    // is false.
    m_loopTest = new LoopTest(0, 1, 2, {0, 2}, this);
    connect(m_loopTest, &LoopTest::sendMessage, this,
            &NmeaPortsCommunicationController::sendTestMessageOverSerialPort);
    connect(m_loopTest, &LoopTest::aboutToStartTest, this,
            &NmeaPortsCommunicationController::preparePortsForLoopTest);
    connect(m_loopTest, &LoopTest::finishedTesting, this,
            &NmeaPortsCommunicationController::revertPortSettingsAfterLoopTest);
}

bool NmeaPortsCommunicationController::isLoopTestRunning() const
{
    return m_loopTest && m_loopTest->isTestRunning();
}

void NmeaPortsCommunicationController::lineReceivedFromSerial(QString line, int port_number)
{
    if (m_identity->platformIsWindows)
        return;
    if (isLoopTestRunning()) {
        m_loopTest->messageReceived(line, port_number);
        return;
    }
    // Each line forms a group of its own, a list of one sentence.
    emit receivedNmeaListFromSerial(NmeaGroupInfo(QStringList{line}, Port(port_number)));
}

void NmeaPortsCommunicationController::sendNmeaGroupOverSerialPort(NmeaGroupInfo group_info)
{
    if (m_identity->platformIsWindows || !m_ports)
        return;
    SerialReader *reader = m_ports->getPort(int(group_info.getPort()));
    // During the test the whole group is dropped, not kept for later. A port number that is not
    // listed ends here too.
    if (!reader || isLoopTestRunning())
        return;
    const QStringList sentences = group_info.getMessages();
    for (const QString &sentence : sentences)
        reader->sendMessage(sentence);
}

void NmeaPortsCommunicationController::sendTestMessageOverSerialPort(QString msg, int sending_port)
{
    // Bypasses sendNmeaGroupOverSerialPort(), which would refuse to send while the test runs.
    if (SerialReader *reader = m_ports->getPort(sending_port))
        reader->sendMessage(msg);
}

void NmeaPortsCommunicationController::preparePortsForLoopTest()
{
    SerialReader *first = m_ports->getFirstPort();
    SerialReader *second = m_ports->getSecondPort();
    // The order counts: the revert takes position 0 for the first port and 1 for the second. The
    // rates must be saved before the calls below overwrite them.
    m_savedBaudRates << first->baudRate() << second->baudRate();
    first->setBaudRate(4800);
    second->setBaudRate(4800);
}

void NmeaPortsCommunicationController::revertPortSettingsAfterLoopTest()
{
    if (m_savedBaudRates.size() >= 2) {
        m_ports->getFirstPort()->setBaudRate(m_savedBaudRates.at(0));
        m_ports->getSecondPort()->setBaudRate(m_savedBaudRates.at(1));
    }
    // Emptied so that the next test's rates land at positions 0 and 1 again.
    m_savedBaudRates.clear();
}
