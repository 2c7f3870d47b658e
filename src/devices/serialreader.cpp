/*
 * Owns one serial port, turns its bytes into NMEA lines and writes messages to it. In event mode
 * the port's signal leads to readAllLines(), which passes the bytes through m_framing and emits
 * the finished lines with the port number. In polling mode the reader moves with its port to one
 * thread shared by such readers, and waiting bytes are fetched by call. The settings live in the
 * reader and are handed to the port at each open(), so they can be set before a port exists.
 */
#include "devices/serialreader.h"

#include "devices/serialport.h"

#include <QDebug>
#include <QThread>

// Shared by the polling readers; the first one to open creates it.
QThread *SerialReader::s_pollingThread = nullptr;

namespace {

// An unknown mode falls back to read-only.
QIODevice::OpenMode deviceOpenMode(int open_mode)
{
    switch (open_mode) {
    case SerialReader::WriteOnly:
        return QIODevice::WriteOnly;
    case SerialReader::ReadWrite:
        return QIODevice::ReadWrite;
    default:
        return QIODevice::ReadOnly;
    }
}

bool isSupportedRate(int rate)
{
    return rate == 4800 || rate == 38400 || rate == 115200;
}

} // namespace

// No parent is passed on, because moveToThread() refuses an object that has one. The device is not
// touched until open().
SerialReader::SerialReader(const QString &port_name, int port_number, int open_mode, int baud_rate)
    : QObject(nullptr),
      m_portName(port_name),
      m_portNumber(port_number),
      m_openMode(open_mode),
      m_baudRate(baud_rate)
{
}

SerialReader::~SerialReader()
{
    if (m_queryMode == Polling && s_pollingThread && s_pollingThread->isRunning())
        s_pollingThread->quit();
    if (m_port && m_port->isOpen())
        closePort();
    delete m_port;
}

QThread *SerialReader::pollingThread()
{
    return s_pollingThread;
}

bool SerialReader::open()
{
    // Records the wish, not the result: it stays true after a failed opening, so a later
    // setBaudRate() tries again.
    m_wantOpen = true;
    if (m_port && m_port->isOpen())
        closePort();
    m_openedName = m_portName;
    // The port is the reader's child so that it follows the reader into the
    // polling thread, where it is read.
    if (!m_port)
        m_port = new SerialPort(m_openedName, SerialPort::EventDriven, this);

    m_port->setBaudRate(m_baudRate);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setUseRs485(m_useRs485);
    m_port->setQueryMode(m_queryMode == Polling ? SerialPort::Polling : SerialPort::EventDriven);

    qDebug().noquote() << "About to open port: " + m_openedName;
    if (!m_port->open(deviceOpenMode(m_openMode))) {
        qDebug().noquote() << "Error opening port: " + m_openedName;
        return false;
    }

    if (m_queryMode == EventDriven) {
        // closePort() removes this connection, so each opening makes it anew. A doubled one would
        // call readAllLines() twice per signal, which UniqueConnection prevents.
        connect(m_port, &SerialPort::readyRead, this, &SerialReader::readAllLines, Qt::UniqueConnection);
    } else {
        qDebug() << "Parrent: " << parent();
        qDebug() << "Thread ID: " << QThread::currentThreadId();
        if (!s_pollingThread)
            s_pollingThread = new QThread();
        // The child port moves along with the reader. A reader that is reopened is already there.
        if (thread() != s_pollingThread)
            moveToThread(s_pollingThread);
        if (!s_pollingThread->isRunning())
            s_pollingThread->start(QThread::InheritPriority);
        qDebug().noquote() << m_openedName + " Query mode QueryMode::Polling.";
        qDebug() << "Thread ID: " << QThread::currentThreadId();
    }
    qDebug().noquote() << "Opened port for reading: " + m_openedName;
    return true;
}

void SerialReader::close()
{
    // Keeps a later setBaudRate() from opening the port again.
    m_wantOpen = false;
    if (m_port)
        closePort();
}

void SerialReader::closePort()
{
    // The null receiver removes every connection to the signal, not only the reader's own.
    disconnect(m_port, &SerialPort::readyRead, nullptr, nullptr);
    m_port->close();
    qDebug().noquote() << "Closed port " + m_openedName;
}

bool SerialReader::setBaudRate(int rate)
{
    // A refused rate leaves the old one in force and the port untouched.
    if (!isSupportedRate(rate))
        return false;
    m_baudRate = rate;
    // A closed port only remembers the rate, which open() applies later. Otherwise the result is
    // that of the reopening, so false can also mean that the port did not open.
    if (!m_port || !m_wantOpen)
        return true;
    // Through open's own path, so the reopened port is read again.
    return open();
}

bool SerialReader::setBaudRateIndex(int index)
{
    // Index 0 and each unknown index mean 4800.
    switch (index) {
    case 1:
        return setBaudRate(38400);
    case 2:
        return setBaudRate(115200);
    default:
        return setBaudRate(4800);
    }
}

QString SerialReader::errorString() const
{
    return m_port ? m_port->errorString() : QString();
}

qint64 SerialReader::bytesWaiting() const
{
    return m_port && m_port->isOpen() ? m_port->bytesAvailable() : 0;
}

QByteArray SerialReader::readWaitingBytes()
{
    return m_port && m_port->isOpen() ? m_port->readAll() : QByteArray();
}

void SerialReader::setUseRs485(bool use_rs485)
{
    // Kept here as well, so that open() can hand it to a port made later.
    m_useRs485 = use_rs485;
    if (m_port)
        m_port->setUseRs485(use_rs485);
}

void SerialReader::readAllLines()
{
    if (!m_port || !m_port->isOpen())
        return;
    // The bytes are read and framed even when delivery is off, so no old lines come out once it is
    // turned on.
    const QStringList lines = m_framing.addBytes(m_port->readAll());
    if (!m_deliverLines)
        return;
    for (const QString &line : lines)
        emit lineReceived(line, m_portNumber);
}

int SerialReader::sendMessage(QString msg)
{
    // -1 means nothing was sent, as with a closed or read-only port.
    if (!m_port || !m_port->isWritable())
        return -1;
    // The text goes out as it is, one byte per Latin-1 character; the caller supplies the line
    // ending.
    return int(m_port->write(msg.toLatin1()));
}
