/*
 * Checks Udp61162450Controller on real UDP sockets: which sockets an identity gets, which group
 * and port a setting leads to, and what becomes of binds and joins when the interface or its
 * address changes. A test usually builds a controller on an EthernetInterfaces, sets the TTL,
 * calls setMulticastGroups, then changes a group or the interface and compares getters, signal
 * spies and the join lines caught by MessageCapture. Address changes are taken up by firing the
 * poll and retry timers by hand. The private network is entered during static initialisation,
 * before main; where that fails, tests that alter addresses or make interfaces skip themselves.
 */
#include "app/systeminformation.h"
#include "devices/ethernetinterfaces.h"
#include "devices/ethinterfacedata.h"
#include "net450/nmeaoverudpcontroller.h"
#include "net450/udp61162450controller.h"
#include "support/messagecapture.h"
#include "support/privatenetwork.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

// lo's address is taken away and given back: on a lo of the test's own.
static const bool privateNetwork = PrivateNetwork::enter();

namespace {

// The search is recursive and returns children in no order a row should depend on, so the names
// are sorted. The expected lists in socketsOfIdentity_data must therefore be in alphabetical order
// too.
QStringList socketNames(const Udp61162450Controller &controller)
{
    QStringList names;
    for (const QUdpSocket *socket : controller.findChildren<QUdpSocket *>())
        names << socket->objectName();
    names.sort();
    return names;
}

// The caller owns the result and hands the controller a raw pointer to it. The tests declare it
// ahead of the controller, so it is destroyed after the controller.
std::unique_ptr<SystemInformation> identity(const QString &role, const QString &platform)
{
    MessageCapture quiet;
    return SystemInformationTestSeam::construct(
        SystemInformationTestSeam::identity(role, platform, QStringLiteral("KVD410")));
}

// The address a datagram the socket writes to the group comes from, as the
// socket itself hears it through the group; null when it hears nothing.
QHostAddress ownDatagramSender(QUdpSocket *socket, const QString &group, quint16 port)
{
    // 5 is the length of the text, so a refused or short write ends here without waiting. The wait
    // runs the event loop until something is pending or its time is up. The socket must already be
    // bound to the port and a member of the group, with multicast loopback on.
    if (socket->writeDatagram(QByteArray("UdPbC"), QHostAddress(group), port) != 5
        || !QTest::qWaitFor([socket] { return socket->hasPendingDatagrams(); }))
        return QHostAddress();
    QHostAddress sender;
    char datagram[8];
    // The first pending datagram is taken and its text is not compared, so the socket's queue must
    // be empty before the call or an older sender is returned.
    socket->readDatagram(datagram, sizeof datagram, &sender);
    return sender;
}

} // namespace

// Only group addresses and bindings are looked at here; nothing is sent.
class tst_udp61162450controller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs a slot ending in _data first and then the slot of the same name once for each
    // row, with QFETCH reading the columns by name. The names of such a pair must stay in step.
    void socketsOfIdentity_data();
    void socketsOfIdentity();
    void nmeaGroups_data();
    void nmeaGroups();
    void groupSettingsRebindOnlyWhatMoves();
    void failedJoinRetriedByTheFirstGroupSetting();
    void setAgainOnceTheInterfaceHasItsAddress_data();
    void setAgainOnceTheInterfaceHasItsAddress();
    void joinsAgainOnTheInterfaceMadeAgain_data();
    void joinsAgainOnTheInterfaceMadeAgain();
    void joinThroughAnAddressGoneSaysSo();
    void portBase();
    void alertGroups();
    void alertGroupStaysEmptyOnControlUnit();
    void linuxDisplayLocalGroup_data();
    void linuxDisplayLocalGroup();
    void bindFailureWritesNothing();
    void interfaceData();

private:
    // Declared ahead of the interfaces, so it is made first in initTestCase and destroyed last.
    std::unique_ptr<TestWorkDir> m_workDir;
    // The shared record of lo. failedJoinRetriedByTheFirstGroupSetting uses it too, and fires no
    // poll while the address is away.
    std::unique_ptr<EthernetInterfaces> m_interfaces;
};

void tst_udp61162450controller::initTestCase()
{
    // A skip in initTestCase keeps the other test slots from running, so they can count on
    // m_interfaces being set.
    if (!QNetworkInterface::interfaceFromName(QStringLiteral("lo")).isValid())
        QSKIP("No loopback interface named lo on this machine");
    m_workDir.reset(new TestWorkDir);
    m_interfaces.reset(new EthernetInterfaces(nullptr, QStringLiteral("lo")));
}

void tst_udp61162450controller::socketsOfIdentity_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("sockets");
    // True when both getters return one and the same socket, whichever of the two names that
    // socket has.
    QTest::addColumn<bool>("localIsNmeaSocket");

    QTest::newRow("this build") << QString() << QString()
                                << QStringList{"binaryLocalSocket", "binarySocketForWindowsLogging", "nmeaSocket"}
                                << true;
    // There is no nmeaSocket here: both getters give nmeaLocalSocket, hence true. The Linux JB has
    // the two side by side, hence false.
    QTest::newRow("Linux CU") << "CU" << "LINUX" << QStringList{"binaryLocalSocket", "nmeaLocalSocket"} << true;
    QTest::newRow("Linux JB") << "JB" << "LINUX"
                              << QStringList{"alertOverUdpSocket", "binaryLocalSocket",
                                             "binarySocketForWindowsLogging", "networkAdministrationSocket",
                                             "nmeaLocalSocket", "nmeaSocket"}
                              << false;
    QTest::newRow("Windows JB") << "JB" << "WINDOWS"
                                << QStringList{"alertOverUdpSocket", "binaryLocalSocket",
                                               "binarySocketForWindowsLogging", "networkAdministrationSocket",
                                               "nmeaSocket"}
                                << true;
}

void tst_udp61162450controller::socketsOfIdentity()
{
    QFETCH(QString, role);
    QFETCH(QString, platform);
    QFETCH(QStringList, sockets);
    QFETCH(bool, localIsNmeaSocket);

    // An empty role stands for the build's own identity, for which the controller is given a null
    // pointer.
    const auto other = role.isEmpty() ? nullptr : identity(role, platform);
    Udp61162450Controller controller(m_interfaces.get(), other.get());
    // Sockets are made by the constructor, so their names can be compared before any group is set.
    QCOMPARE(socketNames(controller), sockets);
    QCOMPARE(controller.getNmeaLocalSocket() == controller.getNmeaSocket(), localIsNmeaSocket);
    QCOMPARE(controller.getNetworkAdministrationSocket() != nullptr,
             sockets.contains(QStringLiteral("networkAdministrationSocket")));
    QCOMPARE(controller.getAlertOverUdpSocket() != nullptr, sockets.contains(QStringLiteral("alertOverUdpSocket")));
    // The administration group is known in every row, also in those that have no socket for it.
    QCOMPARE(controller.getNetworkAdministrationGroupAddress(), QHostAddress(QStringLiteral("239.192.0.56")));
    QCOMPARE(controller.getNetworkAdministrationGroupPort(), quint16(60056));
    QVERIFY(controller.getNmeaGroupAddress().isNull());
    // Construction binds nothing; that waits for setMulticastGroups.
    QCOMPARE(controller.getNmeaSocket()->state(), QAbstractSocket::UnconnectedState);
}

void tst_udp61162450controller::nmeaGroups_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::newRow("MISC") << 0 << "239.192.0.1" << 60001;
    QTest::newRow("NAVD") << 3 << "239.192.0.4" << 60004;
    QTest::newRow("PROP") << 7 << "239.192.0.8" << 60008;
}

void tst_udp61162450controller::nmeaGroups()
{
    QFETCH(int, group);
    QFETCH(QString, address);
    QFETCH(int, port);

    MessageCapture quiet;
    Udp61162450Controller controller(m_interfaces.get());
    // With a TTL of 0, multicast datagrams do not leave this host. It is set before the sockets
    // are bound, and the last comparison in this test shows that it reached the NMEA socket.
    controller.setMulticastTtl(0);
    controller.setMulticastGroups(QStringLiteral("239.192.0.4"), 60004);
    controller.updateNmeaGroup(group);

    QCOMPARE(controller.getNmeaGroupAddress(), QHostAddress(address));
    QCOMPARE(controller.getNmeaGroupPort(), quint16(port));
    // One socket serves both purposes in this build, so the local group follows the NMEA group.
    QCOMPARE(controller.getLocalNmeaGroupAddress(), QHostAddress(address));
    QCOMPARE(controller.getLocalNmeaGroupSendPort(), quint16(port));
    // The binary groups stay at 24 and 23 whichever NMEA group the row sets.
    QCOMPARE(controller.getBinaryGroupAddress(), QHostAddress(QStringLiteral("239.192.0.24")));
    QCOMPARE(controller.getBinaryGroupPort(), quint16(60024));
    QCOMPARE(controller.getLoggingBinaryGroupAddress(), QHostAddress(QStringLiteral("239.192.0.23")));
    QCOMPARE(controller.getLoggingBinaryGroupPort(), quint16(60023));

    QCOMPARE(controller.getNmeaSocket()->localPort(), quint16(port));
    QCOMPARE(controller.getBinaryLocalSocket()->localPort(), quint16(60024));
    QCOMPARE(controller.getBinarySocketForWindowsLogging()->localPort(), quint16(60023));
    QCOMPARE(controller.getNmeaSocket()->multicastInterface().name(), QStringLiteral("lo"));
    QCOMPARE(controller.getBinaryLocalSocket()->multicastInterface().name(), QStringLiteral("lo"));
    QCOMPARE(controller.getNmeaSocket()->socketOption(QAbstractSocket::MulticastTtlOption).toInt(), 0);
}

void tst_udp61162450controller::groupSettingsRebindOnlyWhatMoves()
{
    Udp61162450Controller controller(m_interfaces.get());
    controller.setMulticastTtl(0);
    QSignalSpy changed(&controller, &Udp61162450Controller::nmeaGroupChanged);
    // QSignalSpy stores signal arguments by their metatype, so the pointer type is registered
    // before the spy is made.
    qRegisterMetaType<QUdpSocket *>();
    QSignalSpy rebinds(&controller, &Udp61162450Controller::socketAboutToRebind);
    MessageCapture capture;
    controller.setMulticastGroups(QStringLiteral("239.192.0.4"), 60004);
    const QString nmeaJoin = QStringLiteral("Socket: nmeaSocket Address: ");
    const QString joined = QStringLiteral("JOIN MULTICAST OK!");
    // This prefix counts attempts, whether the join succeeds or not, while the text in joined
    // counts successes.
    QCOMPARE(capture.count(nmeaJoin), 1);
    // One success is due for each of the NMEA, binary and logging sockets. Fewer means the machine
    // refuses such joins, and the counts below would mean nothing.
    if (capture.count(joined) != 3)
        QSKIP("This machine cannot join multicast groups on lo");
    // The first bind is not a rebind, so the signal stays silent at start.
    QCOMPARE(rebinds.count(), 0);

    // The first setting, to the group set at start: new line-counter keys and
    // the signal, but every socket stays as bound, with what it holds.
    NmeaOverUdpController *sentences = controller.getNmeaOverUdpController();
    controller.updateNmeaGroup(3);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(capture.count(joined), 3);
    QCOMPARE(rebinds.count(), 0);
    QCOMPARE(controller.getNmeaSocket()->state(), QAbstractSocket::BoundState);
    // With group 3 set, the sentence is counted under key 4, one above the group number, and key
    // 5, which belongs to group 4, stays at 0.
    QCOMPARE(sentences->nextLineCount(StandardMessage), 1);
    QCOMPARE(sentences->getLineCounter(4), 1);
    QCOMPARE(sentences->getLineCounter(5), 0);

    // Another group moves the NMEA socket alone; the binary groups stay.
    controller.updateNmeaGroup(5);
    // The repeat must have no effect. The two calls together add one signal (1 to 2), one NMEA
    // join (1 to 2) and one success (3 to 4).
    controller.updateNmeaGroup(5);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(capture.count(nmeaJoin), 2);
    QCOMPARE(capture.count(joined), 4);
    QVERIFY(capture.contains(QStringLiteral(
        "Socket: nmeaSocket Address: 239.192.0.6 Port: 60006 Interface: lo ---- JOIN MULTICAST OK!")));
    QCOMPARE(rebinds.count(), 1);
    // The signal carries the socket concerned, here read as the first argument of the first
    // emission.
    QCOMPARE(rebinds.first().first().value<QUdpSocket *>(), controller.getNmeaSocket());
    QCOMPARE(controller.getNmeaSocket()->localPort(), quint16(60006));
    QCOMPARE(controller.getBinaryLocalSocket()->localPort(), quint16(60024));
    QCOMPARE(controller.getBinarySocketForWindowsLogging()->localPort(), quint16(60023));
    // Going back to the group set at start is a move like any other, with a signal and a join of
    // its own.
    controller.updateNmeaGroup(3);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(controller.getNmeaGroupPort(), quint16(60004));
    QCOMPARE(capture.count(nmeaJoin), 3);
}

// A join that failed at start is tried again by the first group setting,
// although that binds nothing again.
void tst_udp61162450controller::failedJoinRetriedByTheFirstGroupSetting()
{
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("lo's address cannot be taken without a network of the test's own: ")
                         + PrivateNetwork::unavailableReason()));
    Udp61162450Controller controller(m_interfaces.get());
    controller.setMulticastTtl(0);
    MessageCapture capture;
    QString why;
    QVERIFY2(PrivateNetwork::setLoopbackAddress(false, &why), qPrintable(why));
    // The sockets are bound while lo has no address, so the binds succeed and the three joins
    // fail.
    controller.setMulticastGroups(QStringLiteral("239.192.0.4"), 60004);
    // The address is given back before anything is compared. A failed QCOMPARE returns at once and
    // would otherwise leave lo without an address for the tests that follow.
    QVERIFY2(PrivateNetwork::setLoopbackAddress(true, &why), qPrintable(why));
    const QString joined = QStringLiteral("JOIN MULTICAST OK!");
    QCOMPARE(capture.count(joined), 0);
    // Said in words, though the interface's record still names the address.
    QCOMPARE(capture.count(QStringLiteral(" Interface: lo ---- Error! the interface has no IPv4 address yet; the "
                                          "group is joined once it has one")),
             3);
    QCOMPARE(controller.getNmeaSocket()->state(), QAbstractSocket::BoundState);

    // Group 3 is the one already set, so nothing moves, yet the joins of all three sockets are
    // made up for, the binary ones included.
    controller.updateNmeaGroup(3);
    QCOMPARE(capture.count(joined), 3);
    QUdpSocket sender;
    // Port 0 lets the system choose one. The bind comes first because QUdpSocket accepts a
    // multicast interface only once it is bound.
    QVERIFY(sender.bind(QHostAddress(QHostAddress::LocalHost), 0));
    sender.setMulticastInterface(QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
    QCOMPARE(sender.writeDatagram(QByteArray("UdPbC"), QHostAddress(QStringLiteral("239.192.0.4")), 60004), qint64(5));
    // A datagram that arrives proves the membership itself, beyond the message that announced it.
    QTRY_VERIFY(controller.getNmeaSocket()->hasPendingDatagrams());
}

void tst_udp61162450controller::setAgainOnceTheInterfaceHasItsAddress_data()
{
    QTest::addColumn<QString>("atStart");
    // The addresses lo takes one after the other; an empty entry means that it has none for that
    // step.
    QTest::addColumn<QStringList>("later");
    QTest::newRow("address after the start") << QString() << QStringList{"127.0.0.1"};
    QTest::newRow("address changed") << "127.0.0.1" << QStringList{"127.0.0.2"};
    QTest::newRow("address away and back") << "127.0.0.1" << QStringList{QString(), "127.0.0.1"};
}

// lo's address as it is at the start (none: empty) and then, one after the
// other, as it is later: every socket ends a member of its group, said once,
// and sends from lo's address, with nothing bound again.
void tst_udp61162450controller::setAgainOnceTheInterfaceHasItsAddress()
{
    QFETCH(QString, atStart);
    QFETCH(QStringList, later);
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("lo's address cannot be changed without a network of the test's own: ")
                         + PrivateNetwork::unavailableReason()));
    // Set up before the first change and run on every way out, a failed check included, so the
    // next test finds lo with its address. Being declared first, it runs after the controller and
    // the interfaces are gone.
    const auto giveBack = qScopeGuard([] {
        QString ignored;
        PrivateNetwork::setLoopbackAddress(true, &ignored);
    });
    QString why;
    QVERIFY2(PrivateNetwork::setLoopbackAddress(QHostAddress(atStart), &why), qPrintable(why));
    // Made now, as the unit makes it at its start.
    EthernetInterfaces interfaces(nullptr, QStringLiteral("lo"));
    EthInterfaceData *lo = interfaces.getExternalInterface();
    Udp61162450Controller controller(&interfaces);
    // Links the two halves: the poll notices a new address, changedIP reports it, and the
    // controller sets its sockets up again. Both objects live in this thread, so the slot runs
    // while the timer is being fired.
    connect(lo, &EthInterfaceData::changedIP, &controller, &Udp61162450Controller::setMulticastInterfaces);
    controller.setMulticastTtl(0);
    qRegisterMetaType<QUdpSocket *>();
    QSignalSpy rebinds(&controller, &Udp61162450Controller::socketAboutToRebind);
    MessageCapture capture;
    controller.setMulticastGroups(QStringLiteral("239.192.0.4"), 60004);
    const QString joined = QStringLiteral("JOIN MULTICAST OK!");
    QCOMPARE(capture.count(joined), atStart.isEmpty() ? 0 : 3);

    for (const QString &address : later) {
        QVERIFY2(PrivateNetwork::setLoopbackAddress(QHostAddress(address), &why), qPrintable(why));
        // The poll has to fire at each step. The result of firing the retry timer is ignored, and
        // its state is checked after the loop instead.
        QVERIFY(TimerDriver::fire(lo->getAddressPollTimer()));
        TimerDriver::fire(controller.getRetryTimer());
    }
    // Still 3 in the rows that began with 3: joining again after a change of address adds no
    // further success line.
    QCOMPARE(capture.count(joined), 3);
    QVERIFY(!controller.getRetryTimer()->isActive());
    QCOMPARE(rebinds.count(), 0);
    // Exactly one member for each group: 0 would be a membership lost, 2 one left over or taken
    // twice.
    for (const char *group : {"239.192.0.4", "239.192.0.24", "239.192.0.23"})
        QCOMPARE(PrivateNetwork::loopbackMembers(QHostAddress(QLatin1String(group))), 1);

    // The NMEA socket hears its own datagram through the group, from lo's address.
    QCOMPARE(ownDatagramSender(controller.getNmeaSocket(), QStringLiteral("239.192.0.4"), 60004),
             QHostAddress(later.last()));
}

void tst_udp61162450controller::joinsAgainOnTheInterfaceMadeAgain_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("times");
    QTest::addColumn<QStringList>("memberships");
    const QStringList ofThisBuild{"239.192.0.4", "239.192.0.24", "239.192.0.23"};
    QTest::newRow("same address") << QString() << "10.9.0.1" << 1 << ofThisBuild;
    QTest::newRow("another address") << QString() << "10.9.0.2" << 1 << ofThisBuild;
    // More times than a socket may hold memberships.
    QTest::newRow("many times") << QString() << "10.9.0.1" << 25 << ofThisBuild;
    // Its alert socket shares the NMEA group.
    QTest::newRow("junction box") << "JB" << "10.9.0.1" << 1
                                  << QStringList{"239.192.0.4", "239.192.0.4", "239.192.0.24", "239.192.0.23",
                                                 "239.192.0.56"};
}

// The interface taken away and made again under its name (a new index), as an
// adapter unplugged and plugged in again, with that address, so many times:
// every socket ends a member of its group on the new interface and sends
// from it.
void tst_udp61162450controller::joinsAgainOnTheInterfaceMadeAgain()
{
    QFETCH(QString, role);
    QFETCH(QString, address);
    QFETCH(int, times);
    QFETCH(QStringList, memberships);
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no interface can be made without a network of the test's own: ")
                         + PrivateNetwork::unavailableReason()));
    const QString name = QStringLiteral("kvdtest0");
    // Held by pointer so that the loop can destroy the interface and make another. It outlives the
    // controller and the interfaces declared after it.
    auto adapter = std::make_unique<PrivateNetwork::Interface>(name, QHostAddress(QStringLiteral("10.9.0.1")));
    if (!adapter->isMade())
        QSKIP(qPrintable(adapter->why()));
    EthernetInterfaces interfaces(nullptr, name);
    EthInterfaceData *external = interfaces.getExternalInterface();
    const auto other = role.isEmpty() ? nullptr : identity(role, QStringLiteral("WINDOWS"));
    Udp61162450Controller controller(&interfaces, other.get());
    connect(external, &EthInterfaceData::changedIP, &controller, &Udp61162450Controller::setMulticastInterfaces);
    controller.setMulticastTtl(0);
    MessageCapture capture;
    controller.setMulticastGroups(QStringLiteral("239.192.0.4"), 60004);
    // Takes effect only where there is an alert socket, as on the junction box; in the other rows
    // the alert group stays empty.
    controller.setAlertGroup(QStringLiteral("239.192.0.4"), 60004);

    for (int i = 0; i < times; ++i) {
        // The old interface must go first. The assignment below builds the new one before it would
        // destroy the old, and the two would then want the same name at once.
        adapter.reset();
        // Lets the record see the interface gone. In the rows that keep the address, the readings
        // before and after would otherwise show the same 10.9.0.1.
        TimerDriver::fire(external->getAddressPollTimer());
        adapter = std::make_unique<PrivateNetwork::Interface>(name, QHostAddress(address));
        QVERIFY2(adapter->isMade(), qPrintable(adapter->why()));
        QVERIFY(TimerDriver::fire(external->getAddressPollTimer()));
        TimerDriver::fire(controller.getRetryTimer());
    }
    QVERIFY(!controller.getRetryTimer()->isActive());
    // Losing the interface and coming back must not be reported as a failed join, in any of the
    // rounds.
    QCOMPARE(capture.count(QStringLiteral("Error!")), 0);
    for (const QString &group : memberships)
        QCOMPARE(PrivateNetwork::members(QHostAddress(group), name), int(memberships.count(group)));
    QCOMPARE(ownDatagramSender(controller.getNmeaSocket(), QStringLiteral("239.192.0.4"), 60004),
             QHostAddress(address));
}

// The interface numbered anew between two readings of it, as a network that
// gives the unit another address: a join through the address read before is
// refused, says why, and the group is joined through the new one.
void tst_udp61162450controller::joinThroughAnAddressGoneSaysSo()
{
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no interface can be made without a network of the test's own: ")
                         + PrivateNetwork::unavailableReason()));
    const QString name = QStringLiteral("kvdtest1");
    PrivateNetwork::Interface adapter(name, QHostAddress(QStringLiteral("10.9.1.1")));
    if (!adapter.isMade())
        QSKIP(qPrintable(adapter.why()));
    EthernetInterfaces interfaces(nullptr, name);
    EthInterfaceData *external = interfaces.getExternalInterface();
    Udp61162450Controller controller(&interfaces);
    connect(external, &EthInterfaceData::changedIP, &controller, &Udp61162450Controller::setMulticastInterfaces);
    controller.setMulticastTtl(0);
    MessageCapture capture;
    controller.setMulticastGroups(QStringLiteral("239.192.0.4"), 60004);
    QString why;
    QVERIFY2(adapter.setAddress(QHostAddress(QStringLiteral("10.9.1.2")), &why), qPrintable(why));

    // Group 5 differs from the one set at start, which forces a fresh join, and that goes through
    // the outdated address.
    controller.updateNmeaGroup(5);
    QCOMPARE(capture.count(QStringLiteral("Socket: nmeaSocket Address: 239.192.0.6 Port: 60006 Interface: kvdtest1 ---- "
                                          "Error! the interface no longer has the IPv4 address 10.9.1.1; the group is "
                                          "joined through the one it has now")),
             1);
    QVERIFY(TimerDriver::fire(external->getAddressPollTimer()));
    TimerDriver::fire(controller.getRetryTimer());
    QCOMPARE(PrivateNetwork::members(QHostAddress(QStringLiteral("239.192.0.6")), name), 1);
    QVERIFY(!controller.getRetryTimer()->isActive());
    // The total stays at the one refusal above: the binary sockets and the later join add no error
    // of their own.
    QCOMPARE(capture.count(QStringLiteral("Error!")), 1);
}

void tst_udp61162450controller::portBase()
{
    MessageCapture quiet;
    Udp61162450Controller controller(m_interfaces.get());
    // Ports are the base plus the last number of the address: 40000 gives 40056 for
    // administration, 40024 for binary and 40003 for group 2. The base is set before the groups
    // because the sockets are bound there. The start port is passed in ready-made, so the caller
    // has to match it to the base.
    controller.setPortBase(40000);
    controller.setMulticastTtl(0);
    QCOMPARE(controller.getNetworkAdministrationGroupPort(), quint16(40056));
    controller.setMulticastGroups(QStringLiteral("239.192.0.4"), 40004);
    controller.updateNmeaGroup(2);
    QCOMPARE(controller.getNmeaGroupAddress(), QHostAddress(QStringLiteral("239.192.0.3")));
    QCOMPARE(controller.getNmeaGroupPort(), quint16(40003));
    QCOMPARE(controller.getBinaryGroupPort(), quint16(40024));
    QCOMPARE(controller.getBinaryLocalSocket()->localPort(), quint16(40024));
}

void tst_udp61162450controller::alertGroups()
{
    const auto jb = identity(QStringLiteral("JB"), QStringLiteral("WINDOWS"));
    MessageCapture quiet;
    Udp61162450Controller controller(m_interfaces.get(), jb.get());
    controller.setMulticastTtl(0);
    QSignalSpy changed(&controller, &Udp61162450Controller::nmeaGroupChanged);
    controller.setMulticastGroups(QStringLiteral("239.192.0.4"), 60004);
    // The default alert group is the NMEA group, with the same address and port.
    controller.setAlertGroupToDefault();
    QCOMPARE(controller.getAlertGroupAddress(), QHostAddress(QStringLiteral("239.192.0.4")));
    QCOMPARE(controller.getAlertGroupPort(), quint16(60004));

    // Alert group n gives 239.192.0.(16+n) and port 60016+n: 4 gives 20 and 60020, 1 gives 17 and
    // 60017.
    controller.updateAlertGroup(4);
    QCOMPARE(controller.getAlertGroupAddress(), QHostAddress(QStringLiteral("239.192.0.20")));
    QCOMPARE(controller.getAlertGroupPort(), quint16(60020));
    QCOMPARE(controller.getAlertOverUdpSocket()->localPort(), quint16(60020));
    controller.updateAlertGroup(1);
    QCOMPARE(controller.getAlertGroupAddress(), QHostAddress(QStringLiteral("239.192.0.17")));
    QCOMPARE(controller.getAlertGroupPort(), quint16(60017));
    controller.setAlertGroupToDefault();
    QCOMPARE(controller.getAlertGroupAddress(), QHostAddress(QStringLiteral("239.192.0.4")));
    QCOMPARE(controller.getAlertGroupPort(), quint16(60004));
    // One signal for each of the four alert settings; setMulticastGroups adds none.
    QCOMPARE(changed.count(), 4);
}

// Uses the build's own identity, which has no alert socket. Three ways of setting the alert group
// leave it at a null address and port 0, although nmeaGroupChanged is still emitted twice.
void tst_udp61162450controller::alertGroupStaysEmptyOnControlUnit()
{
    MessageCapture quiet;
    Udp61162450Controller controller(m_interfaces.get());
    controller.setMulticastTtl(0);
    QSignalSpy changed(&controller, &Udp61162450Controller::nmeaGroupChanged);
    controller.setMulticastGroups(QStringLiteral("239.192.0.4"), 60004);
    controller.setAlertGroup(QStringLiteral("239.192.0.17"), 60017);
    controller.updateAlertGroup(4);
    controller.setAlertGroupToDefault();
    QVERIFY(controller.getAlertGroupAddress().isNull());
    QCOMPARE(controller.getAlertGroupPort(), quint16(0));
    QCOMPARE(changed.count(), 2);
}

void tst_udp61162450controller::linuxDisplayLocalGroup_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<int>("nmeaPort");
    QTest::addColumn<int>("localSendPort");
    QTest::addColumn<int>("localBindPort");
    QTest::newRow("CU") << "CU" << 60010 << 60010 << 60009;
    QTest::newRow("JB") << "JB" << 60004 << 60009 << 60010;
}

void tst_udp61162450controller::linuxDisplayLocalGroup()
{
    QFETCH(QString, role);
    QFETCH(int, nmeaPort);
    QFETCH(int, localSendPort);
    QFETCH(int, localBindPort);

    const auto linux = identity(role, QStringLiteral("LINUX"));
    MessageCapture quiet;
    Udp61162450Controller controller(m_interfaces.get(), linux.get());
    controller.setMulticastTtl(0);
    controller.setMulticastGroups(QStringLiteral("239.192.0.4"), 60004);
    QCOMPARE(controller.getNmeaGroupPort(), quint16(nmeaPort));
    QCOMPARE(controller.getLocalNmeaGroupAddress(), QHostAddress(QStringLiteral("239.192.0.9")));
    QCOMPARE(controller.getLocalNmeaGroupSendPort(), quint16(localSendPort));
    QUdpSocket *local = controller.getNmeaLocalSocket();
    QCOMPARE(local->objectName(), QStringLiteral("nmeaLocalSocket"));
    QCOMPARE(local->localPort(), quint16(localBindPort));
    // On Linux this option acts on the sending socket: with 1, members on the same host hear what
    // it sends.
    QCOMPARE(local->socketOption(QAbstractSocket::MulticastLoopbackOption).toInt(), 1);
    if (role == QLatin1String("CU")) {
        QCOMPARE(controller.getNmeaGroupAddress(), QHostAddress(QStringLiteral("239.192.0.9")));
    } else {
        QCOMPARE(controller.getNmeaGroupAddress(), QHostAddress(QStringLiteral("239.192.0.4")));
        QCOMPARE(controller.getNmeaSocket()->localPort(), quint16(60004));
        // Off on the JB's NMEA socket, so its datagrams are not handed back to members on this
        // host.
        QCOMPARE(controller.getNmeaSocket()->socketOption(QAbstractSocket::MulticastLoopbackOption).toInt(), 0);
    }
}

void tst_udp61162450controller::bindFailureWritesNothing()
{
    // Gives 20000 to 58900 in steps of 100. The random choice makes a clash with another program
    // unlikely, and the highest port needed stays below 60000 and well within quint16.
    const int base = QRandomGenerator::global()->bounded(200, 590) * 100;
    QUdpSocket blocker;
    // Holds the binary port, base plus 24, without sharing it, so the controller's own bind to it
    // must fail.
    QVERIFY(blocker.bind(QHostAddress::AnyIPv4, quint16(base + 24), QAbstractSocket::DontShareAddress));

    const auto linux = identity(QStringLiteral("CU"), QStringLiteral("LINUX"));
    Udp61162450Controller controller(m_interfaces.get(), linux.get());
    controller.setPortBase(base);
    controller.setMulticastTtl(0);
    MessageCapture capture;
    controller.setMulticastGroups(QStringLiteral("239.192.0.4"), base + 4);
    // No join is tried on a socket that could not be bound, hence no line for it. The other socket
    // must still be bound and make its one attempt.
    QCOMPARE(capture.count(QStringLiteral("Socket: binaryLocalSocket")), 0);
    QCOMPARE(capture.count(QStringLiteral("Socket: nmeaLocalSocket")), 1);
    QCOMPARE(controller.getBinaryLocalSocket()->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(controller.getNmeaLocalSocket()->state(), QAbstractSocket::BoundState);
}

void tst_udp61162450controller::interfaceData()
{
    const EthInterfaceData *external = m_interfaces->getExternalInterface();
    // With a single name given, the external and the internal interface are one object.
    QCOMPARE(external, m_interfaces->getInternalInterface());
    QCOMPARE(external->getName(), QStringLiteral("lo"));
    QVERIFY(external->isValid());
    QCOMPARE(external->getNetworkInterface().name(), QStringLiteral("lo"));

    // An unknown name falls back to the interface with index 3. The comparison holds on a machine
    // without one as well, since both sides are then invalid with index 0.
    EthernetInterfaces unknown(nullptr, QStringLiteral("no-such-interface"));
    const QNetworkInterface third = QNetworkInterface::interfaceFromIndex(3);
    QCOMPARE(unknown.getExternalInterface()->isValid(), third.isValid());
    QCOMPARE(unknown.getExternalInterface()->getNetworkInterface().index(), third.index());
}

// Supplies a main with a QCoreApplication, which gives the sockets and timers an event loop
// without needing a display.
QTEST_GUILESS_MAIN(tst_udp61162450controller)
#include "tst_udp61162450controller.moc"
