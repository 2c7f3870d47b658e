/*
 * Checks the text templates for the network configuration file and the way an interface name is
 * resolved to a system interface. The tests build the object on the loopback interface, or on a
 * name that does not exist, and compare what its getters return.
 */
#include "devices/ethernetinterfaces.h"
#include "devices/ethinterfacedata.h"

#include <QNetworkInterface>
#include <QtTest>

class tst_ethernetinterfaces : public QObject
{
    Q_OBJECT

private slots:
    void templates();
    void oneInterfaceForBothSides();
    void unknownNameFallsBackToIndex3();
};

void tst_ethernetinterfaces::templates()
{
    const EthernetInterfaces interfaces(nullptr, QStringLiteral("lo"));
    const QString base = QStringLiteral("auto lo\n"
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
                                        "gateway 127.0.0.0\n");
    // The full template is the base followed by blocks for eth0 and eth1. Unlike the base, it ends
    // without a line break.
    const QString full = base
        + QStringLiteral("\n"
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
                         "netmask 255.255.255.0");

    QCOMPARE(interfaces.getInterfacesFilePath(), QStringLiteral("/etc/network/interfaces"));
    QCOMPARE(interfaces.getBaseTemplate(), base);
    // The length is fixed on its own as well: 33 characters for the loopback block and its blank
    // lines, 87 for each alias, and 2 line breaks between the aliases, 33 + 87 + 2 + 87 = 209.
    QCOMPARE(interfaces.getBaseTemplate().size(), 209);
    QCOMPARE(interfaces.getFullTemplate(), full);
    // The two Ethernet blocks add 97 and 77 characters to the 209.
    QCOMPARE(interfaces.getFullTemplate().size(), 383);
}

void tst_ethernetinterfaces::oneInterfaceForBothSides()
{
    const EthernetInterfaces interfaces(nullptr, QStringLiteral("lo"));
    EthInterfaceData *external = interfaces.getExternalInterface();
    // With a single name both getters return the same object, not two equal ones, so a change made
    // through one side shows on the other.
    QCOMPARE(external, interfaces.getInternalInterface());
    QCOMPARE(external->getName(), QStringLiteral("lo"));
    QVERIFY(external->isValid());
    QCOMPARE(external->getNetworkInterface().name(), QStringLiteral("lo"));
}

void tst_ethernetinterfaces::unknownNameFallsBackToIndex3()
{
    const EthernetInterfaces interfaces(nullptr, QStringLiteral("no-such-interface"));
    // The machine may have no interface with index 3. Qt then returns an invalid one with index 0,
    // and the comparisons below still hold because both sides are invalid alike.
    const QNetworkInterface third = QNetworkInterface::interfaceFromIndex(3);
    const EthInterfaceData *data = interfaces.getExternalInterface();
    // The requested name is kept even though the data comes from another interface.
    QCOMPARE(data->getName(), QStringLiteral("no-such-interface"));
    QCOMPARE(data->isValid(), third.isValid());
    QCOMPARE(data->getNetworkInterface().index(), third.index());
}

QTEST_GUILESS_MAIN(tst_ethernetinterfaces)
#include "tst_ethernetinterfaces.moc"
