/*
 * Checks the port conversions and the group object that carries sentences with their routing data.
 * Port numbers and names must convert both ways, and unknown ones must end in a fixed fallback.
 * Groups must keep their source, destinations and clusters through a copy, and must survive
 * removal by a bad index. The slots build their own groups and share no state.
 */
#include "nmea/nmeagroupinfo.h"
#include "support/messagecapture.h"

#include <QtTest>

class tst_nmeagroupinfo : public QObject
{
    Q_OBJECT

private slots:
    void portNames_data();
    void portNames();
    void undefinedPorts();
    void additionalPorts();
    void constructors();
    void removeMessage_data();
    void removeMessage();
};

void tst_nmeagroupinfo::portNames_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("name");

    QTest::newRow("0") << 0 << "Serial_1";
    QTest::newRow("1") << 1 << "Serial_2";
    QTest::newRow("2") << 2 << "Serial_3";
    QTest::newRow("3") << 3 << "UDP";
    QTest::newRow("4") << 4 << "Add_Serial_1";
    QTest::newRow("5") << 5 << "Add_Serial_2";
    QTest::newRow("6") << 6 << "Add_Serial_3";
}

void tst_nmeagroupinfo::portNames()
{
    QFETCH(int, port);
    QFETCH(QString, name);
    QCOMPARE(portToString(Port(port)), name);
    // Starts as false so that a successful conversion has to set it.
    bool ok = false;
    QCOMPARE(int(stringToPort(name, &ok)), port);
    QVERIFY(ok);
}

void tst_nmeagroupinfo::undefinedPorts()
{
    // 7 is one past the last named port and -1 one below the first.
    QCOMPARE(portToString(Port(7)), QStringLiteral("Undefined_port_string"));
    QCOMPARE(portToString(Port(-1)), QStringLiteral("Undefined_port_string"));
    MessageCapture log;
    // Starts as true so that the failed conversion has to clear it.
    bool ok = true;
    QCOMPARE(stringToPort(QStringLiteral("Undefined_port_string"), &ok), Serial_1);
    QVERIFY(!ok);
    // Names are case sensitive. Serial_1 is also a real port, so a caller that passes no flag can
    // tell this fallback from a match by the log alone. The two failed calls make the count of 2.
    QCOMPARE(stringToPort(QStringLiteral("udp")), Serial_1);
    QCOMPARE(log.count(QStringLiteral("unknown port name")), 2);
}

void tst_nmeagroupinfo::additionalPorts()
{
    // By the numbers in portNames_data the pairs are four apart: 0 and 4, 2 and 6, and back from 5
    // to 1.
    QCOMPARE(toAdditionalPort(Serial_1), Add_Serial_1);
    QCOMPARE(toAdditionalPort(Serial_3), Add_Serial_3);
    QCOMPARE(fromAdditionalPort(Add_Serial_2), Serial_2);
}

void tst_nmeagroupinfo::constructors()
{
    // Sentences and a port are enough: the type then defaults to StandardMessage and the SFIs stay
    // empty.
    const NmeaGroupInfo serial({QStringLiteral("$GPDPT,1.5,0.2*51\r\n")}, Serial_2);
    QCOMPARE(serial.getMessageType(), StandardMessage);
    QVERIFY(!serial.isInternalType());
    QVERIFY(serial.getSourceSfi().isEmpty());
    QVERIFY(serial.getDestinationSfis().isEmpty());
    QCOMPARE(serial.getPortName(), QStringLiteral("Serial_2"));

    NmeaGroupInfo network(QStringLiteral("SD0105"), {QStringLiteral("SD1235")},
                          {QStringLiteral("a"), QStringLiteral("b")}, UDP, InternalMessage);
    network.setDestinationCluster(QStringLiteral("Nav"));
    network.setSourceCluster(QStringLiteral("Src"));
    QVERIFY(network.isInternalType());
    // Copied after the setters ran, so the clusters must travel along with the constructor
    // arguments.
    const NmeaGroupInfo copy(network);
    QCOMPARE(copy.getSourceSfi(), QStringLiteral("SD0105"));
    QCOMPARE(copy.getDestinationSfis(), QStringList{"SD1235"});
    QCOMPARE(copy.getMessageCount(), 2);
    QCOMPARE(copy.getPort(), UDP);
    QCOMPARE(copy.getDestinationCluster(), QStringLiteral("Nav"));
    QCOMPARE(copy.getSourceCluster(), QStringLiteral("Src"));
}

void tst_nmeagroupinfo::removeMessage_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("first") << 0 << QStringList{"b", "c"};
    QTest::newRow("last") << 2 << QStringList{"a", "b"};
    // With three messages the valid indexes are 0 to 2. An index of 3 or -1 must leave the list
    // untouched.
    QTest::newRow("index equal to the count") << 3 << QStringList{"a", "b", "c"};
    QTest::newRow("negative index") << -1 << QStringList{"a", "b", "c"};
}

void tst_nmeagroupinfo::removeMessage()
{
    QFETCH(int, index);
    QFETCH(QStringList, left);
    NmeaGroupInfo group({"a", "b", "c"}, UDP);
    group.removeMessage(index);
    QCOMPARE(group.getMessages(), left);
}

QTEST_GUILESS_MAIN(tst_nmeagroupinfo)
#include "tst_nmeagroupinfo.moc"
