#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "support/junctionboxpeer.h"
#include "support/privatenetwork.h"
#include "support/testworkdir.h"
#include "support/unitprogram.h"

#include <QNetworkInterface>
#include <QtTest>

#include <memory>

// The unit and its junction box on an lo of their own: another unit on a
// shared lo would add its pair sentences to the count.
static const bool privateNetwork = PrivateNetwork::enter();

namespace {

const QString PairRequest = QStringLiteral("$PVRLPAIR,SD1235,SD0105,P*6F");
const qint64 WatchedMs = 60000;

} // namespace

// The built program against a junction box whose complete setup never
// applies: it answers every PAIR at once with SFIACK and that setup.
class tst_kvdcufailingsetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pairsAtMostOnceASecond();

private:
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<JunctionBoxPeer> m_peer;
    std::unique_ptr<UnitProgram> m_unit;
};

void tst_kvdcufailingsetup::initTestCase()
{
    if (!privateNetwork)
        qInfo().noquote() << "No private network:" << PrivateNetwork::unavailableReason() << "; the shared lo is used";
    if (!QNetworkInterface::interfaceFromName(QStringLiteral("lo")).isValid())
        QSKIP("No loopback interface named lo on this machine");
    m_dir = std::make_unique<TestWorkDir>();
    m_peer = std::make_unique<JunctionBoxPeer>();
    if (!m_peer->listen())
        QSKIP("Cannot join 239.192.0.4 on lo here");
    // A damaged class text: a token without "=" right after the header.
    const QString setup = ESDataClass::getInstance()->getESSetup()->serialize();
    QVERIFY(setup.startsWith(QStringLiteral("Type_Setup,")));
    m_peer->setCompleteSetup(QStringLiteral("Type_Setup,damaged,") + setup.mid(11));

    m_unit = std::make_unique<UnitProgram>();
    QString why;
    QVERIFY2(m_unit->startCopy(QStringLiteral(KVD_CU_PROGRAM), &why), qPrintable(why));
}

void tst_kvdcufailingsetup::cleanupTestCase()
{
    m_unit.reset();
}

void tst_kvdcufailingsetup::pairsAtMostOnceASecond()
{
    if (!UnitProgram::waitFor([this] { return m_peer->pairsAnswered > 0; }, 20000))
        QSKIP("Multicast datagrams on lo do not arrive on this machine");
    const qint64 from = m_peer->arrivalsOf(PairRequest).first();
    const int datagramsBefore = int(m_peer->fromUnit.size());
    QTest::qWait(int(WatchedMs));

    QVERIFY(m_unit->output().contains(QStringLiteral("Deserialization of setups failed, sending new PAIR message...")));
    int requests = 0;
    int datagrams = 0;
    for (const qint64 at : m_peer->arrivalsOf(PairRequest))
        requests += at >= from && at < from + WatchedMs ? 1 : 0;
    for (int i = datagramsBefore; i < m_peer->fromUnit.size(); ++i)
        datagrams += m_peer->fromUnitAtMs.at(i) < from + WatchedMs ? 1 : 0;
    const int setupDatagrams = int(m_peer->setupsAnswered.first().size());

    qInfo() << requests << "PAIR requests and" << datagrams << "datagrams from the unit in" << WatchedMs << "ms,"
            << setupDatagrams << "datagrams a setup";

    // One request a second, and each answered: the loop keeps going, slowly.
    QVERIFY2(requests <= WatchedMs / 1000 + 2, qPrintable(QString::number(requests)));
    QVERIFY2(requests >= 20, qPrintable(QString::number(requests)));
    // Per request: the request and an acknowledgement of each datagram of the setup.
    QVERIFY2(datagrams <= (requests + 2) * (setupDatagrams + 3), qPrintable(QString::number(datagrams)));
}

QTEST_MAIN(tst_kvdcufailingsetup)
#include "tst_kvdcufailingsetup.moc"
