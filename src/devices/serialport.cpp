/*
 * Keeps the line settings apart from the device and writes them to it when it is open. Each setter
 * stores its value and marks a bit in m_dirty; applySettings() writes the marked values and clears
 * the bits, or leaves them standing while the port is closed. Opening marks everything, so the
 * device gets the full set. The RS-485 switch goes past Qt to the Linux driver by ioctl.
 */
#include "devices/serialport.h"

#include "app/systeminformation.h"

#include <QDebug>

#if __has_include(<linux/serial.h>)
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <cerrno>
#include <cstring>
// Set only where the Linux header exists; other builds can just log that the mode is not
// available.
#define CU_HAVE_RS485_IOCTL 1
#endif

SerialPort::SerialPort(const QString &name, QueryMode mode, QObject *parent)
    : QObject(parent),
      m_name(name),
      m_port(new QSerialPort(this)),
      m_queryMode(mode)
{
    m_port->setPortName(systemLocation(name));
    // The mode is looked up at each signal, so setQueryMode() also works on an open port without
    // reconnecting.
    connect(m_port, &QSerialPort::readyRead, this, [this] {
        if (m_queryMode == EventDriven)
            emit readyRead();
    });
}

SerialPort::~SerialPort()
{
    if (m_port->isOpen())
        m_port->close();
}

QString SerialPort::systemLocation(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
        return name;
    return QStringLiteral("/dev/") + name;
}

// Flags add up while the port is closed, as applySettings() then returns before clearing them.
void SerialPort::markDirty(int flag)
{
    QMutexLocker locker(&m_lock);
    m_dirty |= flag;
    applySettings();
}

void SerialPort::setBaudRate(qint32 rate)
{
    m_settings.baudRate = rate;
    markDirty(DirtyBaudRate);
}

void SerialPort::setFlowControl(QSerialPort::FlowControl flow)
{
    m_settings.flowControl = flow;
    markDirty(DirtyFlowControl);
}

void SerialPort::setParity(QSerialPort::Parity parity)
{
    m_settings.parity = parity;
    markDirty(DirtyParity);
}

void SerialPort::setDataBits(QSerialPort::DataBits bits)
{
    m_settings.dataBits = bits;
    markDirty(DirtyDataBits);
}

void SerialPort::setStopBits(QSerialPort::StopBits bits)
{
    m_settings.stopBits = bits;
    markDirty(DirtyStopBits);
}

void SerialPort::setQueryMode(QueryMode mode)
{
    m_queryMode = mode;
}

void SerialPort::setUseRs485(bool use_rs485)
{
    QMutexLocker locker(&m_lock);
    // An unchanged value causes no driver call.
    if (use_rs485 == m_settings.useRs485)
        return;
    setRs485(use_rs485, true);
}

// The caller holds m_lock, which is not recursive, so neither this method nor applySettings() may
// take it. Without apply_at_once the change waits for the next applySettings().
void SerialPort::setRs485(bool use_rs485, bool apply_at_once)
{
    m_settings.useRs485 = use_rs485;
    m_dirty |= DirtyRs485;
    if (apply_at_once)
        applySettings();
}

bool SerialPort::open(QIODevice::OpenMode mode)
{
    if (!m_port->open(mode))
        return false;
    QMutexLocker locker(&m_lock);
    // The bits are set anew at each opening, since values applied to an earlier opening cannot be
    // relied on for this one.
    m_dirty = DirtyAll;
    applySettings();
    return true;
}

void SerialPort::close()
{
    m_port->close();
}

qint64 SerialPort::write(const QByteArray &data)
{
    const qint64 written = m_port->write(data);
    // Callers expect the bytes on the line when write returns, as they time
    // their sentences themselves.
    if (written > 0)
        m_port->flush();
    // May be fewer bytes than given, or -1 on an error.
    return written;
}

void SerialPort::applySettings()
{
    if (!m_port->isOpen())
        return;
    if (m_dirty & DirtyBaudRate)
        m_port->setBaudRate(m_settings.baudRate);
    if (m_dirty & DirtyParity)
        m_port->setParity(m_settings.parity);
    if (m_dirty & DirtyStopBits)
        m_port->setStopBits(m_settings.stopBits);
    if (m_dirty & DirtyDataBits)
        m_port->setDataBits(m_settings.dataBits);
    if (m_dirty & DirtyFlowControl)
        m_port->setFlowControl(m_settings.flowControl);
    if (m_dirty & DirtyRs485)
        applyRs485();
    m_dirty = 0;
}

void SerialPort::applyRs485()
{
    // The desktop platform's ports have no driver switch; they keep their mode.
    if (SystemInformation::getInstance()->platformIsWindows)
        return;
#ifdef CU_HAVE_RS485_IOCTL
    const int fd = int(m_port->handle());
    struct serial_rs485 config;
    std::memset(&config, 0, sizeof(config));
    // The driver's present configuration is read first, so that only the enable flag changes and
    // its other fields go back as they were.
    if (::ioctl(fd, TIOCGRS485, &config) < 0) {
        // A device without an RS-485 mode is in RS-232 mode already.
        if (m_settings.useRs485)
            qDebug().noquote() << "RS-485 mode not available on" << m_name << ":" << std::strerror(errno);
        return;
    }
    if (m_settings.useRs485)
        config.flags |= SER_RS485_ENABLED;
    else
        config.flags &= ~__u32(SER_RS485_ENABLED);
    if (::ioctl(fd, TIOCSRS485, &config) < 0)
        qDebug().noquote() << "RS-485 mode of" << m_name << "not changed:" << std::strerror(errno);
#else
    if (m_settings.useRs485)
        qDebug().noquote() << "RS-485 mode not available on" << m_name;
#endif
}
