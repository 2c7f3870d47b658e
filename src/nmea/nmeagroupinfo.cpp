/*
 * Converts ports to and from their names and holds the plain data of a sentence group. Both
 * conversions use a port's numeric value as the index into one name array.
 */
#include "nmea/nmeagroupinfo.h"

#include <QDebug>

namespace {

// The order must follow the values of Port: an inserted or moved name would shift the ports after
// it.
const char *const PortNames[] = {"Serial_1",     "Serial_2",     "Serial_3",    "UDP",
                                 "Add_Serial_1", "Add_Serial_2", "Add_Serial_3"};
const int PortCount = int(sizeof(PortNames) / sizeof(PortNames[0]));

} // namespace

QString portToString(Port port)
{
    const int value = int(port);
    if (value < 0 || value >= PortCount)
        return QStringLiteral("Undefined_port_string");
    return QLatin1String(PortNames[value]);
}

Port stringToPort(const QString &name, bool *ok)
{
    for (int value = 0; value < PortCount; ++value) {
        if (name == QLatin1String(PortNames[value])) {
            if (ok)
                *ok = true;
            return Port(value);
        }
    }
    qDebug() << "stringToPort: unknown port name" << name << "taken as Serial_1";
    if (ok)
        *ok = false;
    // Serial_1 is also a real result, so a caller can tell failure only through ok.
    return Serial_1;
}

Port toAdditionalPort(Port port)
{
    // 4 is the distance from Serial_1 (0) to Add_Serial_1 (4). The result is not checked: UDP (3)
    // gives 7, which portToString reports as undefined.
    return Port(int(port) + 4);
}

Port fromAdditionalPort(Port port)
{
    return Port(int(port) - 4);
}

NmeaGroupInfo::NmeaGroupInfo(const QStringList &messages, Port port)
    : m_messages(messages), m_port(port)
{
}

NmeaGroupInfo::NmeaGroupInfo(const QString &source_sfi, const QStringList &destination_sfis,
                             const QStringList &messages, Port port, MessageType type)
    : m_messages(messages),
      m_sourceSfi(source_sfi),
      m_destinationSfis(destination_sfis),
      m_messageType(type),
      m_port(port)
{
}

void NmeaGroupInfo::removeMessage(int index)
{
    // An index outside the list is ignored.
    if (index >= 0 && index < m_messages.size())
        m_messages.removeAt(index);
}
