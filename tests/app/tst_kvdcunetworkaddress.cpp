#include "support/junctionboxpeer.h"
#include "support/pingingunit.h"
#include "support/privatenetwork.h"
#include "support/testworkdir.h"
#include "support/unitprogram.h"

#include <QFile>
#include <QtTest>

// The unit on an lo of its own, whose address the test takes away.
static const bool privateNetwork = PrivateNetwork::enter();

namespace {

const QHostAddress NmeaGroup(QStringLiteral("239.192.0.4"));
const QHostAddress BinaryGroup(QStringLiteral("239.192.0.24"));
const QHostAddress LoggingBinaryGroup(QStringLiteral("239.192.0.23"));
const QString Setup = QStringLiteral("Type_Setup,SerializableClass1=SetupSetup,SerializableClass2=TransducerSelectSetup,"
                                     "SerializableClass3=TransducerSetup1,Range=4");

QString igmp()
{
    QFile file(QStringLiteral("/proc/net/igmp"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

} // namespace

// The built program started before its network has an address, as a unit
// whose address comes by DHCP or over a slow link.
class tst_kvdcunetworkaddress : public QObject
{
    Q_OBJECT

private slots:
    void joinsAndPairsOnceTheAddressComes();
};

void tst_kvdcunetworkaddress::joinsAndPairsOnceTheAddressComes()
{
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("lo's address cannot be taken without a network of the test's own: ")
                         + PrivateNetwork::unavailableReason()));
    TestWorkDir dir;
    QString why;
    QVERIFY2(PrivateNetwork::setLoopbackAddress(false, &why), qPrintable(why));
    UnitProgram unit;
    const bool started = unit.startCopy(QStringLiteral(KVD_CU_PROGRAM), &why);
    QVERIFY2(PrivateNetwork::setLoopbackAddress(true, &why), qPrintable(why));
    QVERIFY2(started, qPrintable(why));
    QCOMPARE(unit.output().count(QStringLiteral(" ---- Error! the interface has no IPv4 address yet; the group is "
                                                "joined once it has one")),
             3);

    // The junction box starts once the network is there.
    JunctionBoxPeer peer;
    QVERIFY(peer.listen());
    peer.setCompleteSetup(Setup);
    peer.announceStart();
    const auto members = [] {
        return PrivateNetwork::loopbackMembers(NmeaGroup) == 2 && PrivateNetwork::loopbackMembers(BinaryGroup) == 1
            && PrivateNetwork::loopbackMembers(LoggingBinaryGroup) == 1;
    };
    QVERIFY2(UnitProgram::waitFor(members, 30000), qPrintable(igmp()));
    const qint64 joinedAtMs = peer.elapsedMs();
    QVERIFY2(peer.waitUntilSetupTakenUpSince(0, 30000), qPrintable(PingingUnit::pairingLines(unit.output())));
    // The unit may pair before it listens, and then again.
    peer.forgetSetupsNotTakenUp();

    // What it sends from then on leaves from lo's address.
    peer.sendSettingsText(Setup);
    QVERIFY(peer.waitUntilAllAcknowledged(30000));
    // Each join said once; the lines may reach this process after the kernel's count.
    const auto joinLines = [&unit] { return unit.output().count(QStringLiteral("JOIN MULTICAST OK!")); };
    QVERIFY2(UnitProgram::waitFor([&] { return joinLines() >= 3; }, 15000), qPrintable(unit.output().right(3000)));
    QCOMPARE(joinLines(), 3);
    int sent = 0;
    for (int i = 0; i < peer.fromUnit.size(); ++i) {
        if (peer.fromUnitAtMs.at(i) <= joinedAtMs)
            continue;
        ++sent;
        QCOMPARE(peer.fromUnitSenders.at(i), QHostAddress(QHostAddress::LocalHost));
    }
    QVERIFY(sent > 0);
}

QTEST_GUILESS_MAIN(tst_kvdcunetworkaddress)
#include "tst_kvdcunetworkaddress.moc"
