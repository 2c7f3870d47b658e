/*
 * Holds one interface record and the texts of a network configuration, all set up in the
 * constructor. The base template is the loopback part, and the full template is that same text
 * with the Ethernet ports appended. The file path is only reported: the write slot is empty.
 */
#include "devices/ethernetinterfaces.h"

#include "devices/ethinterfacedata.h"

namespace {

// Ends in a single newline while EthernetPorts opens with two, so joining them leaves the same two
// blank lines as between the other stanzas.
const char BaseTemplate[] = "auto lo\n"
                            "iface lo inet loopback\n"
                            "\n"
                            "\n"
                            "auto lo:1\n"
                            "iface lo:1 inet static\n"
                            "address 127.0.0.2\n"
                            "netmask 255.0.0.0\n"
                            "gateway 127.0.0.0\n"
                            "\n"
                            "\n"
                            "auto lo:2\n"
                            "iface lo:2 inet static\n"
                            "address 127.0.0.3\n"
                            "netmask 255.0.0.0\n"
                            "gateway 127.0.0.0\n";

// eth1 has no gateway: only eth0 routes off the unit.
const char EthernetPorts[] = "\n"
                             "\n"
                             "auto eth0\n"
                             "iface eth0 inet static\n"
                             "address 172.16.0.105\n"
                             "netmask 255.255.255.0\n"
                             "gateway 172.16.0.1\n"
                             "\n"
                             "\n"
                             "auto eth1\n"
                             "iface eth1 inet static\n"
                             "address 172.16.1.105\n"
                             "netmask 255.255.255.0";

} // namespace

// The interface data is a child of this object and goes with it. m_baseTemplate must stay declared
// ahead of m_fullTemplate, which is built from it: members are initialised in the order of the
// class, not of this list.
EthernetInterfaces::EthernetInterfaces(QObject *parent, const QString &interface_name)
    : QObject(parent),
      m_interface(new EthInterfaceData(interface_name, this)),
      m_filePath(QStringLiteral("/etc/network/interfaces")),
      m_baseTemplate(QString::fromLatin1(BaseTemplate)),
      m_fullTemplate(m_baseTemplate + QString::fromLatin1(EthernetPorts))
{
}

void EthernetInterfaces::writeToInterfaces()
{
    // This unit's network is configured outside the application.
}
