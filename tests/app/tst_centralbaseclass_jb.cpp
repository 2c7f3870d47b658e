/*
 * Builds one junction-box system on the loopback interface and checks the multicast groups it
 * joins, the alert objects it owns, the connections it swaps for standby, and the restore of
 * default settings followed by a reboot request. The system is built once in initTestCase and
 * shared by the cases, as are the settings singletons, so a case that looks at groups sets them
 * itself before it calls joinGroups. Changes go in through the settings objects; results are read
 * from the network controller, the router's connections and a listening socket. Timers are fired
 * by hand, so the long waits are only asserted as intervals.
 */
#include "alerts/alertsentencelink.h"
#include "alerts/systemalerts.h"
#include "app/systemtyperestart.h"
#include "instrument/esalertsetup.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "net450/nmeainputbuffer.h"
#include "net450/nmeaoverudpcontroller.h"
#include "net450/udp61162450controller.h"
#include "nmea/nmeacontroller.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/sentences/handlerpvrlreboot.h"
#include "settings/abstractdataclass.h"
#include "settings/explicitwrite.h"
#include "settings/serializableclass.h"
#include "settings/signalemitter.h"
#include "support/barecentralsystem.h"
#include "support/connectioncount.h"
#include "support/messagecapture.h"
#include "support/smallvolume.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QDir>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

// A static initialiser, so the call normally runs before main, ahead of the application object and
// of the files the cases open.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

// A junction box's system without a buzzer. Its construction stops short of
// the main window: the data tree keeps no local setup on a junction box, and
// the screens cannot be built over it.
class JunctionBoxSystem : public BareCentralSystem
{
public:
    void build()
    {
        createTransport(QStringLiteral("lo"));
        connectOperatingRoads();
        // Emitted by hand and after connectOperatingRoads(), because a signal sent before its
        // receiver is connected is lost. Mode 0 is normal operation, so the normal set of slots is
        // in place when build() returns.
        emit ESDataClass::getInstance()->getESSetup()->getTH35Setup()->SystemInNormalOrStandbyModeChanged(0);
        connectGroupAndSfiSignals();
    }
    // Can be repeated on the same system: the cases change the group settings and call it again,
    // without building anew.
    void joinGroups() { setInitialCommunicationParameters(); }
    // This and the following accessors lend pointers. The cases don't delete them, and none is
    // used after cleanupTestCase has reset the system.
    Udp61162450Controller *networkController() const { return m_networkController; }
    NmeaController *nmeaController() const { return m_nmeaController; }
    QTimer *restoreResetTimer() const { return m_restoreResetTimer; }
    QTimer *rebootTimer() const { return m_rebootTimer; }
};

} // namespace

class tst_centralbaseclass_jb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void initialGroups_data();
    void initialGroups();
    void alertGroupFollowsSetting();
    void alertCoreBuilt();
    void standbyTwiceLeavesOneConnectionPerRoad();
    void restoreClearsRequestsThenReboots_data();
    void restoreClearsRequestsThenReboots();

private:
    // Declared before m_system and therefore destroyed after it, so the system never outlives its
    // working directory.
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<JunctionBoxSystem> m_system;
    // Exit codes handed to the restart hook, in order of arrival. An empty list means that nothing
    // asked the process to end.
    QList<int> m_exits;
    ESAlertSetup *m_alertSetup = nullptr;
    ESTH35Setup *m_th35 = nullptr;
};

// The identity is set first, since the system must already find itself a junction box while it is
// being built. A QSKIP here skips the cases, but Qt Test still calls cleanupTestCase.
void tst_centralbaseclass_jb::initTestCase()
{
    QVERIFY(SystemInformationTestSeam::useIdentity(
        SystemInformationTestSeam::identity(QStringLiteral("JB"), QStringLiteral("WINDOWS"), QStringLiteral("KVD410"))));
    if (!QNetworkInterface::interfaceFromName(QStringLiteral("lo")).isValid())
        QSKIP("No loopback interface named lo on this machine");
    m_dir = std::make_unique<TestWorkDir>();
    // The reboot exchange ends in a restart: observed, never carried out.
    setRestartHooks({[](const QString &, const QStringList &) { return true; }, [this](int code) { m_exits << code; }});
    MessageCapture quiet;
    m_system = std::make_unique<JunctionBoxSystem>();
    m_system->build();
    m_alertSetup = ESDataClass::getInstance()->getESSetup()->getAlertSetup();
    m_th35 = ESDataClass::getInstance()->getESSetup()->getTH35Setup();
}

void tst_centralbaseclass_jb::cleanupTestCase()
{
    // Reset before the hooks are taken away, so a restart asked for during destruction would still
    // end in the recording hook. After a skipped start the pointer is null and the reset does
    // nothing.
    m_system.reset();
    setRestartHooks({});
}

void tst_centralbaseclass_jb::initialGroups_data()
{
    QTest::addColumn<int>("alertGroup");
    QTest::addColumn<QString>("alertAddress");
    QTest::addColumn<int>("alertPort");

    // Choice 0 has no address of its own and takes that of NMEA group 3. The other choices n are
    // expected at 239.192.0.(16 + n), port 60016 + n: choice 1 gives 17 and 60017, choice 4 gives
    // 20 and 60020.
    QTest::newRow("Default shares the NMEA group") << 0 << "239.192.0.4" << 60004;
    QTest::newRow("BAM1") << 1 << "239.192.0.17" << 60017;
    QTest::newRow("CAM2") << 4 << "239.192.0.20" << 60020;
}

void tst_centralbaseclass_jb::initialGroups()
{
    QFETCH(int, alertGroup);
    QFETCH(QString, alertAddress);
    QFETCH(int, alertPort);

    m_th35->setGroup(3);
    m_alertSetup->setAlertGroup(alertGroup);
    m_system->joinGroups();
    Udp61162450Controller *network = m_system->networkController();
    QCOMPARE(network->getNmeaGroupAddress(), QHostAddress(QStringLiteral("239.192.0.4")));
    QCOMPARE(network->getNmeaGroupPort(), quint16(60004));
    QCOMPARE(network->getAlertGroupAddress(), QHostAddress(alertAddress));
    QCOMPARE(network->getAlertGroupPort(), quint16(alertPort));
}

// Joins once and then only changes the setting: the network must follow inside the setter call, as
// the case runs no event loop and fires no timer. Starting from 0 makes the step to 3 a real
// change.
void tst_centralbaseclass_jb::alertGroupFollowsSetting()
{
    m_th35->setGroup(3);
    m_alertSetup->setAlertGroup(0);
    m_system->joinGroups();
    Udp61162450Controller *network = m_system->networkController();

    m_alertSetup->setAlertGroup(3);
    QCOMPARE(network->getAlertGroupAddress(), QHostAddress(QStringLiteral("239.192.0.19")));
    QCOMPARE(network->getAlertGroupPort(), quint16(60019));

    // Going back to 0 must bring back the NMEA group's address, not keep the last alert group.
    m_alertSetup->setAlertGroup(0);
    QCOMPARE(network->getAlertGroupAddress(), QHostAddress(QStringLiteral("239.192.0.4")));
    QCOMPARE(network->getAlertGroupPort(), quint16(60004));
}

void tst_centralbaseclass_jb::alertCoreBuilt()
{
    // findChildren searches the whole object tree below the system, so a size of 1 rules out a
    // missing object as well as a second one.
    QCOMPARE(m_system->findChildren<SystemAlerts *>().size(), 1);
    QCOMPARE(m_system->findChildren<AlertSentenceLink *>().size(), 1);
}

void tst_centralbaseclass_jb::standbyTwiceLeavesOneConnectionPerRoad()
{
    NmeaController *router = m_system->nmeaController();
    SignalEmitter *hub = NmeaHandler::getSignalEmitter();
    NmeaInputBuffer *input = m_system->networkController()->getNmeaOverUdpController()->getNmeaInputBuffer();
    AbstractDataClass *root = ESDataClass::getInstance();
    m_th35->setSystemInNormalOrStandbyMode(1);
    // The setter has already announced mode 1; this delivers it a second time. A switch that only
    // added connections would now have two per signal, and the router would handle each message
    // twice.
    emit m_th35->SystemInNormalOrStandbyModeChanged(1);

    // One signal and the two router slots that take turns on it. Whatever the mode, one of them
    // must be connected once and the other not at all.
    struct Road
    {
        QObject *sender;
        const char *signal;
        const char *normal;
        const char *standby;
    };
    const QList<Road> roads{
        {hub, SIGNAL(signalNmeaMessageTypeAndPortAndId(QString, Port, QString)),
         SLOT(sendStandardNmeaMessageOfTypeOverPort(QString, Port, QString)),
         SLOT(sendStandardNmeaMessageOfTypeOverPortInStandby(QString, Port, QString))},
        {hub, SIGNAL(signalTypeAndCompleteNmeaMessageAndPort(QString, QString, Port, bool)),
         SLOT(sendPreparedStandardNmeaMessageOverPort(QString, QString, Port, bool)),
         SLOT(sendPreparedStandardNmeaMessageOverPortInStandby(QString, QString, Port, bool))},
        {hub,
         SIGNAL(signalTypeAndCompleteNmeaMessageListWithCustomDestinationSFI(QString, QList<QString>, Port, QString,
                                                                             QString)),
         SLOT(sendPreparedStandardNmeaListWithCustomDestinationSFI(QString, QList<QString>, Port, QString, QString)),
         SLOT(sendPreparedStandardNmeaListWithCustomDestinationSFIInStandby(QString, QList<QString>, Port, QString,
                                                                            QString))},
        {root, SIGNAL(parseData(QString, QString, QStringList)),
         SLOT(sendProprietaryNmeaList(QString, QString, QStringList)),
         SLOT(sendProprietaryNmeaListInStandby(QString, QString, QStringList))},
        {input, SIGNAL(parse(NmeaGroupInfo)), SLOT(handleReceivedNmeaList(NmeaGroupInfo)),
         SLOT(handleReceivedNmeaListInStandby(NmeaGroupInfo))},
        {hub,
         SIGNAL(signalTypeAndCompleteAlertMessageListWithCustomDestinationSFI(QString, QList<QString>, Port, QString,
                                                                              QString)),
         SLOT(sendPreparedAlertMessageOverPort(QString, QList<QString>, Port, QString, QString)),
         SLOT(sendPreparedAlertMessageOverPortInStandby(QString, QList<QString>, Port, QString, QString))},
    };
    for (const Road &road : roads) {
        // Both counts matter: a second standby connection would repeat a message, and a normal one
        // left behind would let a message pass by the normal slot during standby.
        QCOMPARE(connectionCount(road.sender, road.signal, router, road.standby), 1);
        QCOMPARE(connectionCount(road.sender, road.signal, router, road.normal), 0);
    }

    // A single change back must restore the normal slots, and it leaves the shared system in
    // normal mode for the cases that follow.
    m_th35->setSystemInNormalOrStandbyMode(0);
    for (const Road &road : roads) {
        QCOMPARE(connectionCount(road.sender, road.signal, router, road.normal), 1);
        QCOMPARE(connectionCount(road.sender, road.signal, router, road.standby), 0);
    }
}

void tst_centralbaseclass_jb::restoreClearsRequestsThenReboots_data()
{
    QTest::addColumn<bool>("roomForDefaults");
    QTest::newRow("restored") << true;
    // Not done: nothing is told of it, and nothing follows it.
    QTest::newRow("settings volume full") << false;
}

// Follows a restore request through two timers: the setter restores at once, the first timer
// clears the request flags, and the second sends the reboot sentence. With a full settings volume
// the chain must stop after the flags are cleared.
void tst_centralbaseclass_jb::restoreClearsRequestsThenReboots()
{
    QFETCH(bool, roomForDefaults);
    SmallVolume volume;
    if (!roomForDefaults) {
        if (!volume.isValid())
            QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
        // The settings directory is placed on the small volume before the volume is filled, so the
        // attempt to write the defaults finds no room left.
        QVERIFY(volume.showFolderAt(QStringLiteral("Settings"),
                                    QDir::current().absoluteFilePath(SerializableClass::settingsDirectory())));
        QVERIFY(volume.fill());
    }
    QUdpSocket listener;
    const QNetworkInterface lo = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    // The shared binding lets this socket coexist with others on port 60004, and the join on lo
    // limits it to the group's traffic on that interface.
    if (!listener.bind(QHostAddress::AnyIPv4, 60004, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)
        || !listener.joinMulticastGroup(QHostAddress(QStringLiteral("239.192.0.4")), lo))
        QSKIP("Cannot join the unit's multicast group on lo");
    const auto sent = [&listener] {
        QString text;
        while (listener.hasPendingDatagrams()) {
            QByteArray datagram(int(listener.pendingDatagramSize()), '\0');
            listener.readDatagram(datagram.data(), datagram.size());
            // Some Qt releases end fromLatin1 on a QByteArray at the first NUL. Turning NULs into
            // spaces keeps the sentence that comes after them.
            text += QString::fromLatin1(datagram.replace('\0', ' '));
        }
        return text;
    };
    m_th35->setGroup(3);
    m_alertSetup->setAlertGroup(0);
    m_system->joinGroups();
    auto *reboot = qobject_cast<HandlerPvrlReboot *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("REBOOT")));
    QVERIFY(reboot);
    // A marker that differs from the default group 3: after the request, 3 means restored and 5
    // means untouched.
    m_th35->setGroup(5);
    // The result is dropped on purpose. It empties the socket, so that the text collected later
    // holds only what follows the request.
    sent();
    QSignalSpy cleared(m_th35, &ESTH35Setup::RestoreAllSetupsChanged);

    // A junction box restores its setup at once, the request flag with it;
    // the flags are still cleared after the wait, for a request that survived.
    MessageCapture capture;
    {
        // The block limits the object's lifetime to this one setter call.
        const ExplicitWrite displaysRequest(m_th35, QStringLiteral("RestoreAllSetups"));
        m_th35->setRestoreAllSetups(1);
    }
    QCOMPARE(m_th35->getGroup(), roomForDefaults ? 3 : 5);
    QCOMPARE(m_th35->getRestoreAllSetups(), roomForDefaults ? 0 : 1);
    QCOMPARE(capture.count(QStringLiteral("Defaults not restored")), roomForDefaults ? 0 : 1);
    QVERIFY(m_system->restoreResetTimer()->isActive());
    QCOMPARE(m_system->restoreResetTimer()->interval(), 5000);
    // The restored setup goes to the peer.
    QString text;
    // QTRY_VERIFY evaluates its expression again and again, and each sent() empties the socket, so
    // the pieces have to be added up in text.
    if (roomForDefaults)
        QTRY_VERIFY((text += sent()).contains(QStringLiteral("$PVRLAVG,")));
    {
        // With signals blocked the flag becomes 1 without anyone reacting to it, which gives the
        // timer a request that is still standing. The spy is created afterwards and therefore
        // counts only the clearing.
        const QSignalBlocker keep(m_th35);
        m_th35->setRestoreAllSetupsExceptIO(1);
    }
    QSignalSpy clearedExceptIO(m_th35, &ESTH35Setup::RestoreAllSetupsExceptIOChanged);

    QVERIFY(TimerDriver::fire(m_system->restoreResetTimer()));
    QCOMPARE(m_th35->getRestoreAllSetups(), 0);
    QCOMPARE(m_th35->getRestoreAllSetupsExceptIO(), 0);
    // Two notifications in both rows, although the flag falls at different moments: before the
    // timer when the defaults were restored, by the timer when they were not.
    QCOMPARE(cleared.count(), 2);
    QCOMPARE(clearedExceptIO.count(), 1);
    // Clearing the flags must not send the reboot yet; that waits for the second timer.
    QVERIFY(!(text += sent()).contains(QStringLiteral("PVRLREBOOT")));
    if (!roomForDefaults) {
        QVERIFY(!m_system->rebootTimer()->isActive());
        QVERIFY(!text.contains(QStringLiteral("$PVRLAVG,")));
        return;
    }
    QCOMPARE(m_system->rebootTimer()->interval(), 3000);

    QVERIFY(TimerDriver::fire(m_system->rebootTimer()));
    // Stopped before QTRY_VERIFY runs the event loop, so that no repetition is sent during the
    // wait.
    reboot->getRepeatTimer()->stop();
    // The two digits after the asterisk are the NMEA checksum, the XOR of the characters between $
    // and *. For PVRLREBOOT,SD1235,C that is hexadecimal 48, so another SFI in the identity needs
    // another value here.
    QTRY_VERIFY((text += sent()).contains(QStringLiteral("$PVRLREBOOT,SD1235,C*48")));
    QCOMPARE(m_exits, QList<int>());
}

QTEST_MAIN(tst_centralbaseclass_jb)
#include "tst_centralbaseclass_jb.moc"
