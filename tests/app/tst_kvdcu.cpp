#include "instrument/esdataclass.h"
#include "instrument/esothersettings.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/esth35setup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "support/junctionboxpeer.h"
#include "support/testworkdir.h"
#include "support/unitprogram.h"
#include "support/unitreadings.h"

#include <QNetworkInterface>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QString PairRequest = QStringLiteral("$PVRLPAIR,SD1235,SD0105,P*6F");
// A setup answered at once, not by the link supervision's pairing after 11 s.
const int PromptMs = 8000;

bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return UnitProgram::waitFor(condition, timeoutMs);
}

// The junction box's complete setup: this process's own settings tree with
// both transducers at a range index and the junction box's system name.
QString completeSetup(int range, const QString &systemName = QStringLiteral("KVD410"))
{
    ESSetup *setup = ESDataClass::getInstance()->getESSetup();
    ESTransducerSelectSetup *transducers = setup->getSetupSetup()->getTransducerSelectSetup();
    transducers->getTransducerSetup1()->setRange(range);
    transducers->getTransducerSetup2()->setRange(range);
    setup->getTH35Setup()->setSystemName(systemName);
    return setup->serialize();
}

} // namespace

// The built program against a junction box on lo.
class tst_kvdcu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void announcesItselfAndPairsUntilAcknowledged();
    void acknowledgesTheCompleteSetup();
    void runtimeDepthReachesTheEchogram();
    void restartedJunctionBoxIsPairedAgain();
    void replacementJunctionBoxWithTheSameSfi();
    void settingValuesHoldingTheAddressOrSeparators_data();
    void settingValuesHoldingTheAddressOrSeparators();
    void answersEpvStandbyCommand();

private:
    QString unitOutput() const { return m_unit->output(); }
    // The junction box starts (DEVSTART) and answers the unit's pairing with its
    // complete setup; returns the message tags of that setup.
    QStringList startAndPair(int range);

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<JunctionBoxPeer> m_peer;
    std::unique_ptr<UnitProgram> m_unit;
};

void tst_kvdcu::initTestCase()
{
    if (!QNetworkInterface::interfaceFromName(QStringLiteral("lo")).isValid())
        QSKIP("No loopback interface named lo on this machine");
    m_dir = std::make_unique<TestWorkDir>();
    m_peer = std::make_unique<JunctionBoxPeer>();
    if (!m_peer->listen())
        QSKIP("Cannot join 239.192.0.4 on lo here");
    m_peer->setAnswersPair(false);

    m_unit = std::make_unique<UnitProgram>();
    QString why;
    QVERIFY2(m_unit->startCopy(QStringLiteral(KVD_CU_PROGRAM), &why), qPrintable(why));
}

void tst_kvdcu::cleanupTestCase()
{
    m_unit.reset();
}

QStringList tst_kvdcu::startAndPair(int range)
{
    m_peer->setCompleteSetup(completeSetup(range));
    m_peer->setAnswersPair(true);
    const int answered = m_peer->pairsAnswered;
    // A text restarts the link supervision's count: it asks for no pairing
    // in the next 11 s.
    m_peer->sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=23.4"));
    m_peer->announceStart();
    if (!waitFor([&] { return m_peer->pairsAnswered > answered; }, 15000))
        return {};
    return m_peer->setupsAnswered.at(answered);
}

void tst_kvdcu::announcesItselfAndPairsUntilAcknowledged()
{
    if (!waitFor([this] { return !m_peer->sentencesFromUnit(QStringLiteral("$PVRL")).isEmpty(); }, 20000))
        QSKIP("Multicast datagrams on lo do not arrive on this machine");
    QVERIFY(waitFor([&] { return m_peer->sentencesFromUnit(PairRequest).size() >= 2; }, 15000));
    QCOMPARE(m_peer->sentencesFromUnit(QStringLiteral("$PVRLDEVSTART")),
             QStringList{QStringLiteral("$PVRLDEVSTART,SD1235*31")});

    // From now on every request is answered with SFIACK alone: the repeats end.
    m_peer->setAnswersPair(true);
    QVERIFY(waitFor([&] { return m_peer->pairsAnswered > 0; }, 15000));
    const int requests = m_peer->sentencesFromUnit(PairRequest).size();
    QTest::qWait(3500);
    // One already on its way and one of the link supervision at most, not the
    // series' one a second.
    QVERIFY(m_peer->sentencesFromUnit(PairRequest).size() - requests <= 2);
}

void tst_kvdcu::acknowledgesTheCompleteSetup()
{
    const int before = m_peer->settingsTagsSent.size();
    m_peer->sendSettingsText(completeSetup(4));
    const QStringList tags = m_peer->settingsTagsSent.mid(before);
    QVERIFY(tags.size() > 1);

    // Every datagram of the setup is acknowledged to the junction box by its tag.
    const auto unacknowledged = [&] {
        QStringList open = tags;
        for (const QString &tag : m_peer->acknowledgedByUnit())
            open.removeAll(tag);
        return open;
    };
    QVERIFY2(waitFor([&] { return unacknowledged().isEmpty(); }, 15000),
             qPrintable(unacknowledged().join(QLatin1Char(' '))));
    QTest::qWait(500);
    QVERIFY(!unitOutput().contains(QStringLiteral("Deserialization of setups failed, sending new PAIR message...")));
}

void tst_kvdcu::runtimeDepthReachesTheEchogram()
{
    m_peer->sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=23.4"));
    QVERIFY2(waitFor([this] { return unitOutput().contains(QStringLiteral("depthValidityChanged ")); }, 15000),
             qPrintable(unitOutput().right(3000)));
    QCOMPARE(UnitReadings::shownRange(*m_peer, *m_unit), 4);
}

void tst_kvdcu::restartedJunctionBoxIsPairedAgain()
{
    const int connections = UnitReadings::newConnectionAnswers(*m_peer);
    m_peer->restart();
    const QStringList first = startAndPair(4);
    QVERIFY(!first.isEmpty());
    QVERIFY(waitFor([&] { return UnitReadings::newConnectionAnswers(*m_peer) > connections; }, 15000));
    QCOMPARE(UnitReadings::shownRange(*m_peer, *m_unit), 4);
    const int answered = UnitReadings::newConnectionAnswers(*m_peer);

    // Restarted within 5 s, the junction box numbers from 1 again: its next
    // complete setup carries the tags of the one applied before.
    m_peer->restart();
    const QStringList second = startAndPair(5);
    QCOMPARE(second, first);
    QVERIFY2(waitFor([&] { return UnitReadings::newConnectionAnswers(*m_peer) > answered; }, PromptMs),
             qPrintable(unitOutput().right(3000)));
    QCOMPARE(UnitReadings::shownRange(*m_peer, *m_unit), 5);
    QVERIFY(!unitOutput().contains(QStringLiteral("already delivered")));
}

void tst_kvdcu::replacementJunctionBoxWithTheSameSfi()
{
    const QStringList before = m_peer->settingsTagsSent;
    // Another box, with the same SFI, on sockets of its own.
    m_peer = std::make_unique<JunctionBoxPeer>();
    QVERIFY(m_peer->listen());
    const QStringList tags = startAndPair(3);
    QVERIFY(!tags.isEmpty());
    QVERIFY(before.contains(tags.first()));
    QVERIFY2(waitFor([&] { return UnitReadings::newConnectionAnswers(*m_peer) > 0; }, PromptMs),
             qPrintable(unitOutput().right(3000)));
    QCOMPARE(UnitReadings::shownRange(*m_peer, *m_unit), 3);
}

void tst_kvdcu::settingValuesHoldingTheAddressOrSeparators_data()
{
    QTest::addColumn<QString>("systemName");
    QTest::newRow("address") << QStringLiteral("Bridge-PVRLAVG-1");
    QTest::newRow("comma and star") << QStringLiteral("Bridge,1*2");
}

void tst_kvdcu::settingValuesHoldingTheAddressOrSeparators()
{
    QFETCH(QString, systemName);

    // The values after the name ask the unit to answer: the TVG dialog is
    // reported open while both transducers already have the recommended TVG,
    // so the unit reports it closed.
    ESSetup *setup = ESDataClass::getInstance()->getESSetup();
    ESTransducerSelectSetup *transducers = setup->getSetupSetup()->getTransducerSelectSetup();
    transducers->getTransducerSetup1()->setTvgPercentage(65);
    transducers->getTransducerSetup2()->setTvgPercentage(65);
    setup->getOtherSettings()->setAutoTvgDialog(1);
    const QString text = completeSetup(3, systemName);
    setup->getOtherSettings()->setAutoTvgDialog(0);
    QVERIFY(text.contains(QStringLiteral("SystemName=") + systemName + QLatin1Char(',')));

    const auto closedAnswers = [this] {
        return m_peer->settingsTextsFromUnit().filter(QStringLiteral("AutoTvgDialog=0")).size();
    };
    const int closed = closedAnswers();
    const int requests = m_peer->sentencesFromUnit(PairRequest).size();
    const int before = m_peer->settingsTagsSent.size();
    m_peer->sendSettingsText(text);
    const QStringList tags = m_peer->settingsTagsSent.mid(before);
    QVERIFY(waitFor([&] {
        const QStringList acknowledged = m_peer->acknowledgedByUnit();
        return std::all_of(tags.cbegin(), tags.cend(), [&](const QString &tag) { return acknowledged.contains(tag); });
    }, 15000));
    QVERIFY2(waitFor([&] { return closedAnswers() > closed; }, 15000), qPrintable(unitOutput().right(3000)));

    // Nothing was dropped and the link stays: no new pairing.
    QTest::qWait(1500);
    QCOMPARE(m_peer->sentencesFromUnit(PairRequest).size(), requests);
    QVERIFY(!unitOutput().contains(QStringLiteral("the whole settings text is dropped")));
    QVERIFY(!unitOutput().contains(QStringLiteral("Deserialization of setups failed")));
}

void tst_kvdcu::answersEpvStandbyCommand()
{
    m_peer->sendSentences({JunctionBoxPeer::sentence(QStringLiteral("IIEPV,C,SD,1235,2,1"))});
    QVERIFY2(waitFor([this] {
                 return m_peer->sentencesFromUnit(QStringLiteral("$SDEPV,R,SD,1235,2,1*3B")).size() == 1;
             }, 15000),
             qPrintable(unitOutput().right(3000)));
    QVERIFY(waitFor(
        [this] {
            return !m_peer->settingsTextsFromUnit()
                        .filter(QStringLiteral("TH35Setup,SystemInNormalOrStandbyMode=1"))
                        .isEmpty();
        },
        15000));
}

QTEST_MAIN(tst_kvdcu)
#include "tst_kvdcu.moc"
