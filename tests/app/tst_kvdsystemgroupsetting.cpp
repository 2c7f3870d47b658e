#include "app/kvdsystem.h"
#include "app/networkselectwidget.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "net450/socketinterface.h"
#include "net450/udp61162450controller.h"
#include "support/junctionboxpeer.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "support/unitprogram.h"

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {

// The product's system, its network side and group wait open to the test.
class NetworkedKvdSystem : public KvdSystem
{
public:
    Udp61162450Controller *networkController() const { return m_networkController; }
    socketInterface *sockets() const { return m_socketInterface; }
    QTimer *nmeaGroupTimer() const { return m_nmeaGroupTimer; }
};

ESTH35Setup *th35()
{
    return ESDataClass::getInstance()->getESSetup()->getTH35Setup();
}

// A socket joined to a group on lo, read only by the test.
bool listen(QUdpSocket &socket, int group)
{
    return socket.bind(QHostAddress::AnyIPv4, quint16(60000 + group),
                       QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)
        && socket.joinMulticastGroup(QHostAddress(QStringLiteral("239.192.0.%1").arg(group)),
                                     QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
}

// Whether a datagram holding the bytes reached the listener, read without
// turning the event loop: the system's sockets, which got it in the same
// pass, are not read meanwhile.
bool heardWithoutEventLoop(QUdpSocket &listener, const QByteArray &bytes)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 10000) {
        if (!listener.hasPendingDatagrams()) {
            QThread::usleep(200);
            continue;
        }
        QByteArray datagram(int(listener.pendingDatagramSize()), '\0');
        listener.readDatagram(datagram.data(), datagram.size());
        if (datagram.contains(bytes))
            return true;
    }
    return false;
}

// Waits, the event loop turning, for a datagram holding the bytes.
bool heard(QUdpSocket &listener, const QByteArray &bytes)
{
    bool found = false;
    UnitProgram::waitFor(
        [&] {
            while (!found && listener.hasPendingDatagrams()) {
                QByteArray datagram(int(listener.pendingDatagramSize()), '\0');
                listener.readDatagram(datagram.data(), datagram.size());
                found = datagram.contains(bytes);
            }
            return found;
        },
        15000);
    return found;
}

} // namespace

// The product's system on lo, with a junction box and a bridge station:
// what arrived before the unit takes up an NMEA group setting is carried out.
class tst_kvdsystemgroupsetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void epvCommandQueuedAtTheGroupSetting_data();
    void epvCommandQueuedAtTheGroupSetting();

private:
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<NetworkedKvdSystem> m_system;
    std::unique_ptr<JunctionBoxPeer> m_peer;
};

void tst_kvdsystemgroupsetting::initTestCase()
{
    if (!NetworkSelectWidget::interfacesUp().contains(QStringLiteral("lo")))
        QSKIP("The loopback interface is not up here");
    m_dir = std::make_unique<TestWorkDir>();
    MessageCapture quiet;
    m_system = std::make_unique<NetworkedKvdSystem>();
    QByteArray program("kvd-cu"), option("--spec-net-interface"), name("lo");
    char *argv[] = {program.data(), option.data(), name.data(), nullptr};
    m_system->parseCommandLine(3, argv);
    QVERIFY(m_system->sockets());

    m_peer = std::make_unique<JunctionBoxPeer>();
    if (!m_peer->listen())
        QSKIP("Cannot join 239.192.0.4 on lo here");
    if (!m_peer->talkUntil([this] { return !m_system->sockets()->isFirstReadAfterInit(); }))
        QSKIP("Multicast datagrams on lo do not arrive on this machine");
}

void tst_kvdsystemgroupsetting::epvCommandQueuedAtTheGroupSetting_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("mode");
    // The first setting comes 10 s after the box's setup, mostly for the group
    // the unit started on.
    QTest::newRow("first setting, the group in force") << 3 << QStringLiteral("1");
    QTest::newRow("another group") << 5 << QStringLiteral("0");
}

void tst_kvdsystemgroupsetting::epvCommandQueuedAtTheGroupSetting()
{
    QFETCH(int, group);
    QFETCH(QString, mode);

    QUdpSocket navd;
    QUdpSocket replies;
    QVERIFY(listen(navd, 4));
    QVERIFY(group == 3 || listen(replies, group + 1));
    QTimer *groupTimer = m_system->nmeaGroupTimer();
    th35()->setGroup(group);
    QCOMPARE(ESDataClass::getInstance()->getESLocalSetup()->getDisplaySetup()->getGroup(), group);
    QVERIFY(groupTimer->isActive());

    // A bridge station's standby command is in the unit's socket, not yet
    // read, when the wait for the group ends.
    const QString command = JunctionBoxPeer::sentence(QStringLiteral("IIEPV,C,SD,1235,2,") + mode);
    m_peer->sendSentences({command});
    QVERIFY(heardWithoutEventLoop(navd, command.toLatin1()));
    QVERIFY(TimerDriver::fire(groupTimer));
    QCOMPARE(m_system->networkController()->getNmeaGroupPort(), quint16(60001 + group));

    // Answered on the unit's group, and carried out.
    const QByteArray reply = JunctionBoxPeer::sentence(QStringLiteral("SDEPV,R,SD,1235,2,") + mode).toLatin1();
    QVERIFY2(heard(group == 3 ? navd : replies, reply), qPrintable(command));
    QTRY_COMPARE_WITH_TIMEOUT(th35()->getSystemInNormalOrStandbyMode(), mode.toInt(), 15000);
}

QTEST_MAIN(tst_kvdsystemgroupsetting)
#include "tst_kvdsystemgroupsetting.moc"
