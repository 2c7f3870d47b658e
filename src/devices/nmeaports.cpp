/*
 * Builds three serial readers whose modes and speeds depend on the identity, then lists and opens
 * them. createPorts() must run before the getters give anything but null or an empty list. The
 * list decides what getPort() and getPortCount() see, while the three single getters also reach
 * readers that were made but not listed. The readers belong to this object and are deleted with
 * it.
 */
#include "devices/nmeaports.h"

#include "app/systeminformation.h"
#include "devices/echosounderserialreader.h"
#include "devices/serialreader.h"

#include <QDebug>

NmeaPorts::NmeaPorts(QObject *parent, const SystemInformation *identity, const QStringList &device_names)
    : QObject(parent),
      m_identity(identity ? identity : SystemInformation::getInstance()),
      m_deviceNames(device_names)
{
}

NmeaPorts::~NmeaPorts()
{
    // The readers have no parent so that a polling reader can change thread.
    delete m_first;
    delete m_second;
    delete m_third;
}

QString NmeaPorts::deviceName(int index) const
{
    // The fallback is chosen per port: with names {"", "ttyS5"}, index 0 gives "ttyS3", index 1
    // "ttyS5" and index 2 "ttyS2". The index must lie in 0 to 2.
    static const QStringList board{QStringLiteral("ttyS3"), QStringLiteral("ttyS1"), QStringLiteral("ttyS2")};
    return index < m_deviceNames.size() && !m_deviceNames.at(index).isEmpty() ? m_deviceNames.at(index)
                                                                              : board.at(index);
}

bool NmeaPorts::createPorts()
{
    // The ports are made and opened once; a second call answers the first result.
    if (m_first)
        return m_created;

    const bool listed = !(m_identity->isTarnScreen && m_identity->softwareIsCu);
    if (!m_identity->isTarnScreen) {
        m_first = new SerialReader(deviceName(0), 0, SerialReader::ReadWrite, 4800);
        m_second = new SerialReader(deviceName(1), 1, SerialReader::ReadOnly, 4800);
        m_third = new SerialReader(deviceName(2), 2, SerialReader::ReadWrite, 4800);
    } else if (m_identity->softwareIsCu) {
        m_first = new SerialReader(QString(), 0, SerialReader::ReadWrite, 4800);
        m_second = new SerialReader(QString(), 1, SerialReader::ReadWrite, 4800);
        m_third = new SerialReader(QString(), 2, SerialReader::ReadWrite, 4800);
    } else {
        m_first = new SerialReader(deviceName(0), 0, SerialReader::ReadWrite, 4800);
        m_second = new SerialReader(deviceName(1), 1, SerialReader::ReadWrite, 4800);
        if (m_identity->productIsKvd410) {
            m_third = new EchosounderSerialReader(deviceName(2), 2, SerialReader::ReadWrite, 115200);
        } else {
            m_third = new SerialReader(deviceName(2), 2, SerialReader::ReadWrite, 4800);
            // The communication controller connects a reader of type 1 directly, so its lines are
            // handled in the thread that emits them.
            m_third->setConnectionType(1);
        }
    }

    m_created = true;
    // Nothing was opened here, so this counts as success.
    if (!listed)
        return m_created;
    // Filled before opening, so a port that fails to open keeps its place and its index.
    m_listed = {m_first, m_second, m_third};
    // Every port is opened, also after an earlier one failed.
    for (SerialReader *reader : qAsConst(m_listed))
        m_created = reader->open() && m_created;
    // Since open() is the left operand above, && cannot skip it; one failure leaves the result
    // false, for later calls too.
    return m_created;
}

SerialReader *NmeaPorts::getPort(int index) const
{
    if (index < 0 || index >= m_listed.size()) {
        qDebug() << "Wrong index/name of NMEA port!!!";
        return nullptr;
    }
    return m_listed.at(index);
}
