#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "support/junctionboxpeer.h"
#include "support/privatenetwork.h"
#include "support/testworkdir.h"
#include "support/unitprogram.h"
#include "support/unitreadings.h"

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <memory>

// The unit and its junction box on an lo of their own.
static const bool privateNetwork = PrivateNetwork::enter();

namespace {

const QString PairRequest = QStringLiteral("$PVRLPAIR,SD1235,SD0105,P*6F");
const QString TransducerPath =
    QStringLiteral("Type_Setup,SingleProperty,ESSetup,SetupSetup,TransducerSelectSetup,TransducerSetup1,");
const QString RuntimeText = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=23.4");
const QString DepthReport = QStringLiteral("depthValidityChanged");

// The junction box's complete setup: this process's settings tree with both
// transducers at this range index, transducer 1 forward at this draft.
QString completeSetup(int range, double draft)
{
    ESTransducerSelectSetup *select =
        ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getTransducerSelectSetup();
    select->getTransducerSetup1()->setPosition(0);
    select->getTransducerSetup2()->setPosition(1);
    select->getTransducerSetup1()->setDraft(draft);
    select->getTransducerSetup1()->setRange(range);
    select->getTransducerSetup2()->setRange(range);
    return ESDataClass::getInstance()->getESSetup()->serialize();
}

} // namespace

// The built program against a junction box on lo written from the wire
// description: its texts take effect in the order it sent them, damage costs
// no link, and what it never confirmed is said and not kept as in force.
class tst_kvdcusettingstexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void textsTakeEffectInTheOrderSent_data();
    void textsTakeEffectInTheOrderSent();
    void repeatedPairAcknowledgementDropsNothing();
    void damagedTextsCostNoLink();
    void textNeverConfirmedIsSaidAndUndone();
    void restartedBoxIsBelievedWithoutItsStart();
    void ownChangeStaysAgainstAnOlderResend();
    void lateDatagramOfAnOlderSetupLeavesTheNewest();
    void olderSetupsCompletingTogetherLeaveTheNewest();

private:
    // Transducer 1's draft as the unit holds it: a draft measurement replaces
    // it, and the unit reports the one it replaces.
    QString heldDraft();
    QString unitOutput() const { return m_unit->output(); }

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<JunctionBoxPeer> m_peer;
    std::unique_ptr<UnitProgram> m_unit;
    QTimer m_runtimeTicker;
    int m_readings = 0;
};

void tst_kvdcusettingstexts::initTestCase()
{
    if (!privateNetwork)
        qInfo().noquote() << "No private network:" << PrivateNetwork::unavailableReason() << "; the shared lo is used";
    if (!QNetworkInterface::interfaceFromName(QStringLiteral("lo")).isValid())
        QSKIP("No loopback interface named lo on this machine");
    m_dir = std::make_unique<TestWorkDir>();
    m_peer = std::make_unique<JunctionBoxPeer>();
    if (!m_peer->listen())
        QSKIP("Cannot join 239.192.0.4 on lo here");
    m_peer->setCompleteSetup(completeSetup(2, 1.25));

    m_unit = std::make_unique<UnitProgram>();
    QString why;
    QVERIFY2(m_unit->startCopy(QStringLiteral(KVD_CU_PROGRAM), &why), qPrintable(why));
    if (!UnitProgram::waitFor([this] { return m_peer->pairsAnswered > 0; }, 20000))
        QSKIP("Multicast datagrams on lo do not arrive on this machine");
    // The unit may pair before it listens, and then again.
    QVERIFY(m_peer->waitUntilSetupTakenUpSince(0));
    m_peer->forgetSetupsNotTakenUp();
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    // A junction box talks all the time: its texts keep the link and the depth.
    connect(&m_runtimeTicker, &QTimer::timeout, this, [this] { m_peer->sendSettingsText(RuntimeText); });
    m_runtimeTicker.start(1000);
}

void tst_kvdcusettingstexts::cleanupTestCase()
{
    m_unit.reset();
}

QString tst_kvdcusettingstexts::heldDraft()
{
    ++m_readings;
    const QString value = QStringLiteral("%1.25").arg(10 + m_readings % 30);
    const QString name = QStringLiteral("DRAFT_FWD_%1").arg(m_readings);
    const QRegularExpression sent(QStringLiteral("Draft=%1(?![0-9])").arg(QRegularExpression::escape(value)));
    const int sentBefore = m_peer->settingsTextsFromUnit().filter(sent).size();
    m_peer->sendSentences({JunctionBoxPeer::sentence(QStringLiteral("IIXDR,D,%1,M,%2").arg(value, name))});
    // Each measurement is a source of its own, so its line is never summed up.
    const QRegularExpression report(QStringLiteral("HandlerXdr: TransducerSetup1 Draft (\\S+) -> %1 m from .*\\(%2\\)")
                                        .arg(QRegularExpression::escape(value), name));
    QString draft;
    UnitProgram::waitFor([&] {
        draft = report.match(unitOutput()).captured(1);
        return !draft.isEmpty();
    }, 15000);
    // The measured draft is the unit's change, sent to the box, which takes
    // it up before it sends anything more: on a busy machine the box's next
    // texts could otherwise cross the change, and the unit rightly refuses
    // their older drafts.
    if (!UnitProgram::waitFor([&] { return m_peer->settingsTextsFromUnit().filter(sent).size() > sentBefore; }, 15000))
        qWarning() << "The unit never sent the measured draft" << value;
    return draft;
}

void tst_kvdcusettingstexts::textsTakeEffectInTheOrderSent_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QList<int>>("heldBack");
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("draft");
    // What the box holds in the end, as its complete setup says when asked.
    QTest::addColumn<QString>("held");

    // Its last datagram is lost and resent after the later single range.
    QTest::newRow("a setup completing after a later range")
        << completeSetup(2, 3.0) << QList<int>{-1} << 300 << TransducerPath + QStringLiteral("Range=5") << 5 << "3"
        << completeSetup(5, 3.0);
    QList<int> all;
    for (int datagram = 1; datagram <= 40; ++datagram)
        all << datagram;
    QTest::newRow("two setups, the later first")
        << completeSetup(3, 2.5) << all << 0 << completeSetup(6, 4.0) << 6 << "4" << completeSetup(6, 4.0);
    QTest::newRow("a range resent after a later one")
        << TransducerPath + QStringLiteral("Range=6") << QList<int>{1} << 0 << TransducerPath + QStringLiteral("Range=7")
        << 7 << "" << completeSetup(7, 4.0);
}

// Whichever order they complete in, the junction box's texts end with its
// latest values in force, and what the earlier text alone set applies too.
void tst_kvdcusettingstexts::textsTakeEffectInTheOrderSent()
{
    QFETCH(QString, first);
    QFETCH(QList<int>, heldBack);
    QFETCH(int, pauseMs);
    QFETCH(QString, second);
    QFETCH(int, range);
    QFETCH(QString, draft);
    QFETCH(QString, held);

    m_peer->setCompleteSetup(held);
    m_peer->holdBack(heldBack, 1000);
    m_peer->sendSettingsText(first);
    if (pauseMs > 0)
        QTest::qWait(pauseMs);
    m_peer->sendSettingsText(second);
    QVERIFY(m_peer->waitUntilAllAcknowledged());

    QCOMPARE(UnitReadings::shownRange(*m_peer, *m_unit), range);
    if (!draft.isEmpty())
        QCOMPARE(heldDraft(), draft);
}

// The box's SFIACK to the unit's PAIR comes twice, the second time between
// the datagrams of its setup: the setup is applied as it completes.
void tst_kvdcusettingstexts::repeatedPairAcknowledgementDropsNothing()
{
    m_peer->setCompleteSetup(completeSetup(4, 1.5));
    m_peer->restart();
    m_peer->holdBack({-1}, 1500);
    m_peer->setRepeatsPairAcknowledgement(true);
    const int answered = m_peer->pairsAnswered;
    m_peer->announceStart();
    const bool paired = UnitProgram::waitFor([&] { return m_peer->pairsAnswered > answered; }, 15000);
    m_peer->setRepeatsPairAcknowledgement(false);
    QVERIFY(paired);
    QVERIFY(m_peer->waitUntilAllAcknowledged());

    // Applied now, not after a pairing again a time-out later.
    QCOMPARE(UnitReadings::shownRange(*m_peer, *m_unit), 4);
    QCOMPARE(heldDraft(), QStringLiteral("1.5"));
}

// Ten settings texts with a DEL byte, two a second: refused unacknowledged,
// and the link, the depth and the pairing stay as they are.
void tst_kvdcusettingstexts::damagedTextsCostNoLink()
{
    // The depth shown and reported first.
    QVERIFY(UnitReadings::shownRange(*m_peer, *m_unit) >= 0);
    const qint64 mark = m_unit->outputSize();
    const int pairs = m_peer->arrivalsOf(PairRequest).size();
    const int depthReports = unitOutput().count(DepthReport);
    const int sentBefore = m_peer->settingsTagsSent.size();
    for (int text = 0; text < 10; ++text) {
        m_peer->sendSettingsText(TransducerPath + QStringLiteral("Range=4\x7f"));
        QTest::qWait(500);
    }
    // What they could set off has had time to show.
    QTest::qWait(3000);

    const QString since = m_unit->outputSince(mark);
    qInfo().noquote() << "Written:\n" << since;
    QVERIFY(!since.contains(QStringLiteral("Link to the junction box SD0105 lost")));
    QVERIFY(!since.contains(QStringLiteral("were lost")));
    QCOMPARE(m_peer->arrivalsOf(PairRequest).size(), pairs);
    // The depth was never made invalid, so never valid again either.
    QCOMPARE(unitOutput().count(DepthReport), depthReports);
    QVERIFY(since.contains(QStringLiteral("refused and not acknowledged: 1 of its 2 sentences damaged; control "
                                          "characters in $PVRLAVG,")));
    const QStringList acknowledged = m_peer->acknowledgedByUnit();
    for (const QString &tag : m_peer->settingsTagsSent.mid(sentBefore))
        QVERIFY2(!acknowledged.contains(tag), qPrintable(tag));
    // The box gives up on them.
    m_peer->settingsTagsSent = m_peer->settingsTagsSent.mid(0, sentBefore);
}

// A draft measured here goes to the box, which never acknowledges it: the
// unit says so in one line, pairs again, and takes the draft in force there.
void tst_kvdcusettingstexts::textNeverConfirmedIsSaidAndUndone()
{
    m_peer->setCompleteSetup(completeSetup(4, 2.75));
    const qint64 mark = m_unit->outputSize();
    const int answered = m_peer->pairsAnswered;
    m_peer->setAcknowledges(false);
    const QString measured = heldDraft();
    QVERIFY(!measured.isEmpty());
    const QString draft = QStringLiteral("%1.25").arg(10 + m_readings % 30);
    const QString line = QStringLiteral("Setting TransducerSetup1.Draft=%1 sent to SD0105 was not acknowledged; it may "
                                        "not be in force there, asking for its complete setup")
                             .arg(draft);
    const bool said = UnitProgram::waitFor(
        [&] { return m_unit->outputSince(mark).contains(line) && m_peer->pairsAnswered > answered; }, 30000);
    m_peer->setAcknowledges(true);
    QVERIFY2(said, qPrintable(m_unit->outputSince(mark).right(3000)));
    QVERIFY(m_peer->waitUntilAllAcknowledged());

    QCOMPARE(heldDraft(), QStringLiteral("2.75"));
    QCOMPARE(m_unit->outputSince(mark).count(QStringLiteral("Setting TransducerSetup1.Draft=")), 1);
}

// The box starts and is paired, sets range and draft, and a few seconds later
// starts anew, its start announcement lost: the complete setup it pushes,
// counted from 1 again like the one before, is in force within seconds.
void tst_kvdcusettingstexts::restartedBoxIsBelievedWithoutItsStart()
{
    m_peer->setCompleteSetup(completeSetup(4, 1.5));
    m_peer->restart();
    const int answered = m_peer->pairsAnswered;
    m_peer->announceStart();
    QVERIFY(UnitProgram::waitFor([&] { return m_peer->pairsAnswered > answered; }, 15000));
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    QTest::qWait(3000);
    m_peer->sendSettingsText(TransducerPath + QStringLiteral("Range=3"));
    m_peer->sendSettingsText(TransducerPath + QStringLiteral("Draft=2.00"));
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    QTest::qWait(3000);

    const QString setup = completeSetup(2, 3.0);
    m_peer->setCompleteSetup(setup);
    m_peer->restart();
    const qint64 mark = m_unit->outputSize();
    QElapsedTimer since;
    since.start();
    m_peer->sendSettingsText(setup);
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    const bool believed = UnitProgram::waitFor([&] { return UnitReadings::shownRange(*m_peer, *m_unit) == 2; }, 15000);
    qInfo() << "Range of the box's new life shown after" << since.elapsed() << "ms";
    QVERIFY2(believed, qPrintable(m_unit->outputSince(mark).right(3000)));
    QCOMPARE(heldDraft(), QStringLiteral("3"));
}

// The unit's own change (a draft it measured) crosses the box's older text,
// whose first copy was lost: the box acknowledges the change at once, and
// its resend, sent before that, changes nothing.
void tst_kvdcusettingstexts::ownChangeStaysAgainstAnOlderResend()
{
    m_peer->holdBack({1}, 3000);
    m_peer->sendSettingsText(TransducerPath + QStringLiteral("Draft=2.00"));
    QVERIFY(!heldDraft().isEmpty());
    const QString measured = QStringLiteral("%1.25").arg(10 + m_readings % 30);
    QVERIFY(UnitProgram::waitFor([this] { return m_peer->datagramsHeldBack() == 0; }, 15000));
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    // The box's setup when asked holds the unit's change.
    m_peer->setCompleteSetup(completeSetup(2, measured.toDouble()));

    QCOMPARE(heldDraft(), measured);
}

// The last datagram of an older setup, resent 14 s late (past the resend
// window, within the group's time-out), completes it behind two newer texts:
// the newest values stay in force.
void tst_kvdcusettingstexts::lateDatagramOfAnOlderSetupLeavesTheNewest()
{
    m_peer->setCompleteSetup(completeSetup(6, 4.0));
    m_peer->holdBack({-1}, 14000);
    m_peer->sendSettingsText(completeSetup(3, 2.5));
    QTest::qWait(1000);
    m_peer->sendSettingsText(TransducerPath + QStringLiteral("Range=6"));
    m_peer->sendSettingsText(QString(TransducerPath).replace(QLatin1String("Setup1,"), QLatin1String("Setup2,"))
                             + QStringLiteral("Range=6"));
    m_peer->sendSettingsText(TransducerPath + QStringLiteral("Draft=4.00"));
    QVERIFY(UnitProgram::waitFor([this] { return m_peer->datagramsHeldBack() == 0; }, 30000));
    QElapsedTimer since;
    since.start();
    QVERIFY(m_peer->waitUntilAllAcknowledged());

    const bool newest = UnitProgram::waitFor([&] { return UnitReadings::shownRange(*m_peer, *m_unit) == 6; }, 15000);
    qInfo() << "Newest values shown" << since.elapsed() << "ms after the late datagram";
    QVERIFY(newest);
    QCOMPARE(heldDraft(), QStringLiteral("4"));
}

// Two older setups lose their last datagram, which the box resends in one go
// after its newest setup: the first to complete is refused and the box asked
// for its setup, which it never sends (the pair sentence lost); the second is
// no answer to that. The newest values stay in force.
void tst_kvdcusettingstexts::olderSetupsCompletingTogetherLeaveTheNewest()
{
    const int pairs = m_peer->sentencesFromUnit(PairRequest).size();
    m_peer->setAnswersPair(false);
    // Past the resend window, within the groups' time-out.
    m_peer->holdBack({-1}, 14000);
    m_peer->sendSettingsText(completeSetup(3, 2.5));
    m_peer->holdBack({-1}, 14000);
    m_peer->sendSettingsText(completeSetup(4, 3.0));
    m_peer->sendSettingsText(completeSetup(6, 4.0));
    QVERIFY(UnitProgram::waitFor([this] { return m_peer->datagramsHeldBack() == 0; }, 30000));
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    // Time for the unit to take both up and ask.
    QVERIFY(UnitProgram::waitFor([this, pairs] { return m_peer->sentencesFromUnit(PairRequest).size() > pairs; }, 15000));
    QTest::qWait(2000);

    const int shown = UnitReadings::shownRange(*m_peer, *m_unit);
    const QString draft = heldDraft();
    m_peer->setAnswersPair(true);
    QCOMPARE(shown, 6);
    QCOMPARE(draft, QStringLiteral("4"));
}

QTEST_MAIN(tst_kvdcusettingstexts)
#include "tst_kvdcusettingstexts.moc"
