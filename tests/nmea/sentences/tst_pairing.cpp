/*
 * Checks how a control unit pairs with a junction box and follows SFI changes, using the process's
 * own handlers from the registry. A test changes the paired SFI, feeds in sentences through a
 * SentenceExchange or asks for a pair request, then fires the handlers' timers by hand and
 * compares the sentences that went out. Handlers, display settings and the list of SFIs are shared
 * by the tests. That is why most pairing tests first set SD0105 and let the series come to rest,
 * and why cleanup() stops the timers before it drops the exchange.
 */
#include "instrument/cu_r550_setup.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/sentences/handlerpvrldevstart.h"
#include "nmea/sentences/handlerpvrlpair.h"
#include "nmea/sentences/handlerpvrlsfiack.h"
#include "nmea/sentences/handlerpvrlsfichange.h"
#include "nmea/sentences/unitsettings.h"
#include "settings/listofsfisonnetwork.h"
#include "settings/serializationcontroller.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/sentenceexchange.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QtTest>

#include <memory>

namespace {

// The fields are this unit, the unit addressed, and P to pair or U to unpair. The texts are
// compared whole, checksum and line end included.
const QString PairTo0105 = QStringLiteral("$PVRLPAIR,SD1235,SD0105,P*6F\r\n");
const QString UnpairFrom0105 = QStringLiteral("$PVRLPAIR,SD1235,SD0105,U*6A\r\n");
const QString PairTo0106 = QStringLiteral("$PVRLPAIR,SD1235,SD0106,P*6C\r\n");

// Looked up anew at each call; the cast gives null if the registry holds no handler of this type
// under the name.
HandlerPvrlPair *pairHandler()
{
    return qobject_cast<HandlerPvrlPair *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("PAIR")));
}

// The settings dispatcher asks the registry's pair handler for its requests, as the program wires it.
void connectToPairHandler(SerializationController &dispatcher)
{
    // The dispatcher sees the handler as a plain QObject. The static_cast is sound because the
    // first function supplies nothing but a HandlerPvrlPair.
    dispatcher.setPairHandler([] { return pairHandler(); },
                              [](QObject *handler) { static_cast<HandlerPvrlPair *>(handler)->sendPairRequest(); });
    dispatcher.connectToPairHandler();
}

// The handler type is chosen by the caller and must fit the formatter; a mismatch gives null.
template <typename Handler>
Handler *proprietaryHandler(const char *formatter)
{
    return qobject_cast<Handler *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QString::fromLatin1(formatter)));
}

HandlerPvrlSfiChange *sfiChangeHandler()
{
    return qobject_cast<HandlerPvrlSfiChange *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("SFICHANGE")));
}

QStringList repeated(const QString &sentence, int times)
{
    QStringList list;
    for (int i = 0; i < times; ++i)
        list.append(sentence);
    return list;
}

} // namespace

// The control unit's side of pairing and the SFI handshake; this unit is
// SD1235 and starts paired with SD0105.
class tst_pairing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // First: the paired SFI still holds the value written at start-up.
    void noUnpairWithoutPreviousJunctionBox();
    void newJunctionBoxUnpairsTheOld();
    void acknowledgementEndsItsSeriesOnly();
    void seriesEndsAfterTenSends();
    void acknowledgements_data();
    void acknowledgements();
    void startAnnouncementRepeatsTheUnpair();
    void startAnnouncementsInARowUnpairOnceAnInterval();
    void pairRequestOfTheSettingsDispatcher();
    void pairRequestsWaitForTheRepeatInterval();
    void failuresInARowPairOnceAnInterval();
    void startsAndNewConnectionsAreAnnounced();
    void acknowledgementOfNoPairChangesNothing();
    void receivedPairOnControlUnitIgnored();
    void sfiChangeAnnouncement();
    void sfiChangeReceived_data();
    void sfiChangeReceived();
    void sfiCheckAndTakenChangeNothing_data();
    void sfiCheckAndTakenChangeNothing();

private:
    void setPaired(const QString &sfi);
    // The pair and unpair series acknowledged, come to rest, their intervals over.
    void settlePairing();

    TestWorkDir m_workDir;
    std::unique_ptr<SentenceExchange> m_exchange;
};

void tst_pairing::initTestCase()
{
    qRegisterMetaType<Port>();
    MessageCapture quiet;
    // Set before the registry and the SFI list are first asked for, so that this unit is already
    // SD1235 when they come into being.
    UnitSettings::display()->setLocalSFI(QStringLiteral("SD1235"));
    NmeaHandlerContainer::getInstance();
    ListOfSfisOnNetwork::getInstance();
}

void tst_pairing::init()
{
    // Each test starts with an empty record of sent sentences.
    m_exchange.reset(new SentenceExchange());
}

void tst_pairing::cleanup()
{
    // A request still waiting goes now, into this test's exchange.
    TimerDriver::fire(pairHandler()->getPairTimer());
    // Sending a waiting request starts another interval, so the timer is stopped after it was
    // fired, not before.
    pairHandler()->getPairTimer()->stop();
    pairHandler()->getUnpairTimer()->stop();
    sfiChangeHandler()->getRepeatTimer()->stop();
    // Dropped last, since the request sent above still needs a place to go.
    m_exchange.reset();
}

void tst_pairing::setPaired(const QString &sfi)
{
    MessageCapture quiet;
    UnitSettings::display()->setPairedSFI(sfi);
}

// An acknowledgement marks a series as answered, but the series ends at its timer's next step; so
// both timers are fired once after both acknowledgements. SD0999 will do as the sender because the
// handler accepts an answer from any unit.
void tst_pairing::settlePairing()
{
    m_exchange->receive(QStringLiteral("PVRLSFIACK,SD0999,SD1235,PAIR,P"), QStringLiteral("SD0999"));
    m_exchange->receive(QStringLiteral("PVRLSFIACK,SD0999,SD1235,PAIR,U"), QStringLiteral("SD0999"));
    TimerDriver::fire(pairHandler()->getPairTimer());
    TimerDriver::fire(pairHandler()->getUnpairTimer());
    QVERIFY(!pairHandler()->getPairTimer()->isActive());
    QVERIFY(!pairHandler()->getUnpairTimer()->isActive());
}

void tst_pairing::noUnpairWithoutPreviousJunctionBox()
{
    CU_R550_Setup *display = UnitSettings::display();
    QCOMPARE(display->getPairedSFI(), QStringLiteral("SD0105"));
    QVERIFY(display->getPreviousPairedSFI().isEmpty());

    // Emits the signal without changing the setting, so there is still no previous junction box
    // and just the pair sentence may go out.
    emit display->PairedSFIChanged(display->getPairedSFI());

    QCOMPARE(m_exchange->sentences(), QStringList{PairTo0105});
    QVERIFY(!pairHandler()->getUnpairTimer()->isActive());
}

void tst_pairing::newJunctionBoxUnpairsTheOld()
{
    // Makes SD0105 the current junction box, so that it is the previous one, and the one to
    // unpair, when SD0106 is set below.
    setPaired(QStringLiteral("SD0105"));
    settlePairing();
    m_exchange->clear();
    QSignalSpy aboutToPair(pairHandler(), &HandlerPvrlPair::aboutToSendPairMsg);

    setPaired(QStringLiteral("SD0106"));

    // The old junction box is released before the new one is asked.
    QCOMPARE(m_exchange->sentences(), (QStringList{UnpairFrom0105, PairTo0106}));
    for (const SentenceExchange::Sent &sent : m_exchange->sent())
        QCOMPARE(sent.port, UDP);
    QCOMPARE(aboutToPair.count(), 1);
    QCOMPARE(pairHandler()->getPairTimer()->interval(), 1000);
    QVERIFY(pairHandler()->getPairTimer()->isSingleShot() && pairHandler()->getPairTimer()->isActive());
    QVERIFY(pairHandler()->getUnpairTimer()->isActive());
    // The same signal records the new junction box as connected at once.
    QCOMPARE(ListOfSfisOnNetwork::getInstance()->connectedSfis(), QStringList{"SD0106"});
}

void tst_pairing::acknowledgementEndsItsSeriesOnly()
{
    setPaired(QStringLiteral("SD0105"));
    settlePairing();
    setPaired(QStringLiteral("SD0106"));
    HandlerPvrlPair *handler = pairHandler();
    // One sentence went out with the change itself and two follow from the timer, which makes
    // three.
    QVERIFY(TimerDriver::fire(handler->getPairTimer(), 2));
    QCOMPARE(m_exchange->sentencesOfType("PAIR").count(PairTo0106), 3);
    m_exchange->clear();

    m_exchange->receive(QStringLiteral("PVRLSFIACK,SD0106,SD1235,PAIR,P"), QStringLiteral("SD0106"));
    // The step after the acknowledgement sends nothing and stops the timer.
    QVERIFY(TimerDriver::fire(handler->getPairTimer()));
    QVERIFY(!handler->getPairTimer()->isActive());
    QVERIFY(m_exchange->sentences().isEmpty());

    // A later acknowledgement restarts nothing; the unpair series goes on.
    m_exchange->receive(QStringLiteral("PVRLSFIACK,SD0106,SD1235,PAIR,P"), QStringLiteral("SD0106"));
    QVERIFY(!handler->getPairTimer()->isActive());
    QVERIFY(TimerDriver::fire(handler->getUnpairTimer()));
    // The two series have separate timers and acknowledgements, so the old junction box is still
    // being unpaired.
    QCOMPARE(m_exchange->sentences(), QStringList{UnpairFrom0105});
}

void tst_pairing::seriesEndsAfterTenSends()
{
    setPaired(QStringLiteral("SD0105"));
    settlePairing();
    setPaired(QStringLiteral("SD0106"));
    HandlerPvrlPair *handler = pairHandler();
    QSignalSpy aboutToPair(handler, &HandlerPvrlPair::aboutToSendPairMsg);

    // With the sentence sent at the change, nine steps make ten. The tenth step, fired below,
    // sends nothing: it ends the series and sets its count back to 0.
    QVERIFY(TimerDriver::fire(handler->getPairTimer(), 9));
    QVERIFY(TimerDriver::fire(handler->getUnpairTimer(), 9));
    QVERIFY(TimerDriver::fire(handler->getPairTimer()));
    QVERIFY(TimerDriver::fire(handler->getUnpairTimer()));

    QCOMPARE(m_exchange->sentences().count(PairTo0106), 10);
    QCOMPARE(m_exchange->sentences().count(UnpairFrom0105), 10);
    // The spy was created after the first pair sentence, so it sees nine of the ten.
    QCOMPARE(aboutToPair.count(), 9);
    QVERIFY(!handler->getPairTimer()->isActive() && !handler->getUnpairTimer()->isActive());
    QCOMPARE(handler->getPairSendCount(), 0);
    QCOMPARE(handler->getUnpairSendCount(), 0);
}

void tst_pairing::acknowledgements_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("pairStopped");
    QTest::addColumn<bool>("unpairStopped");

    // To end a series an acknowledgement must be addressed to SD1235, name PAIR in exactly this
    // spelling and carry P or U, which selects the series. The unit that sends it does not matter.
    QTest::newRow("pair") << "PVRLSFIACK,SD0106,SD1235,PAIR,P" << true << false;
    QTest::newRow("unpair") << "PVRLSFIACK,SD0105,SD1235,PAIR,U" << false << true;
    QTest::newRow("from any unit") << "PVRLSFIACK,SD0999,SD1235,PAIR,P" << true << false;
    QTest::newRow("for another unit") << "PVRLSFIACK,SD0106,SD1236,PAIR,P" << false << false;
    QTest::newRow("of another request") << "PVRLSFIACK,SD0106,SD1235,SCF,P" << false << false;
    QTest::newRow("request in lower case") << "PVRLSFIACK,SD0106,SD1235,pair,P" << false << false;
    QTest::newRow("other description") << "PVRLSFIACK,SD0106,SD1235,PAIR,X" << false << false;
}

void tst_pairing::acknowledgements()
{
    QFETCH(QString, body);
    QFETCH(bool, pairStopped);
    QFETCH(bool, unpairStopped);

    setPaired(QStringLiteral("SD0105"));
    settlePairing();
    setPaired(QStringLiteral("SD0106"));
    m_exchange->clear();
    m_exchange->receive(body);
    QVERIFY(m_exchange->sentences().isEmpty());

    HandlerPvrlPair *handler = pairHandler();
    // One step for each timer tells the outcome: a series that was answered stays silent, a
    // running one sends one more sentence.
    QVERIFY(TimerDriver::fire(handler->getPairTimer()));
    QVERIFY(TimerDriver::fire(handler->getUnpairTimer()));
    QCOMPARE(m_exchange->sentences().count(PairTo0106), pairStopped ? 0 : 1);
    QCOMPARE(m_exchange->sentences().count(UnpairFrom0105), unpairStopped ? 0 : 1);
}

void tst_pairing::startAnnouncementRepeatsTheUnpair()
{
    setPaired(QStringLiteral("SD0105"));
    settlePairing();
    setPaired(QStringLiteral("SD0106"));
    // Both series must be over here; otherwise the sentences below could come from them and not
    // from the announcement.
    settlePairing();
    m_exchange->clear();
    m_exchange->receive(QStringLiteral("PVRLDEVSTART,SD0106"), QStringLiteral("SD0106"));
    // The start of the paired unit runs the whole change again, unpairing included, and both
    // counts show a new series at its first sentence.
    QCOMPARE(m_exchange->sentences(), (QStringList{UnpairFrom0105, PairTo0106}));
    QCOMPARE(pairHandler()->getPairSendCount(), 1);
    QCOMPARE(pairHandler()->getUnpairSendCount(), 1);
}

void tst_pairing::startAnnouncementsInARowUnpairOnceAnInterval()
{
    setPaired(QStringLiteral("SD0105"));
    settlePairing();
    setPaired(QStringLiteral("SD0106"));
    settlePairing();
    m_exchange->clear();

    // The first announcement finds no interval running and is answered at once. The other four
    // fall within it and together lead to one pair and one unpair sentence at its end.
    for (int start = 0; start < 5; ++start)
        m_exchange->receive(QStringLiteral("PVRLDEVSTART,SD0106"), QStringLiteral("SD0106"));
    QCOMPARE(m_exchange->sentences(), (QStringList{UnpairFrom0105, PairTo0106}));
    QVERIFY(TimerDriver::fire(pairHandler()->getUnpairTimer()));
    QVERIFY(TimerDriver::fire(pairHandler()->getPairTimer()));
    QCOMPARE(m_exchange->sentences(), (QStringList{UnpairFrom0105, PairTo0106, UnpairFrom0105, PairTo0106}));
    // The series began anew with the last announcement.
    QCOMPARE(pairHandler()->getUnpairSendCount(), 1);
}

void tst_pairing::pairRequestOfTheSettingsDispatcher()
{
    setPaired(QStringLiteral("SD0105"));
    settlePairing();
    m_exchange->clear();

    SerializationController dispatcher;
    connectToPairHandler(dispatcher);
    QSignalSpy aboutToPair(pairHandler(), &HandlerPvrlPair::aboutToSendPairMsg);
    dispatcher.startLinkTimer();

    MessageCapture quiet;
    // Ten steps of the link timer pass without a request; the eleventh asks for pairing.
    QVERIFY(TimerDriver::fire(dispatcher.getLinkTimer(), 10));
    QVERIFY(m_exchange->sentences().isEmpty());
    QVERIFY(TimerDriver::fire(dispatcher.getLinkTimer()));
    QCOMPARE(m_exchange->sentences(), QStringList{PairTo0105});
    QCOMPARE(aboutToPair.count(), 1);
    // A single request belongs to no series, so the series count stays at 0.
    QCOMPARE(pairHandler()->getPairSendCount(), 0);
    QVERIFY(dispatcher.isNewConnection());

    // The next eleven steps lead to a second request, but the interval after the first is still
    // running. It therefore goes out when the pair timer is fired.
    QVERIFY(TimerDriver::fire(dispatcher.getLinkTimer(), 11));
    QVERIFY(TimerDriver::fire(pairHandler()->getPairTimer()));
    QCOMPARE(m_exchange->sentences(), repeated(PairTo0105, 2));
}

// One interval after every pair sentence, of a series or asked for: series
// steps and requests that fall within it go at its end, together.
void tst_pairing::pairRequestsWaitForTheRepeatInterval()
{
    setPaired(QStringLiteral("SD0105"));
    settlePairing();
    // Emitted directly, to start a series for the SFI that is already set. Its first sentence is
    // dropped by the clear() below, so the counts that follow start from 0.
    emit UnitSettings::display()->PairedSFIChanged(QStringLiteral("SD0105"));
    HandlerPvrlPair *handler = pairHandler();
    QTimer *interval = handler->getPairTimer();
    QCOMPARE(interval->interval(), 1000);
    QCOMPARE(interval->timerType(), Qt::PreciseTimer);
    m_exchange->clear();

    // While the series runs, requests wait for its next step and go with it.
    handler->sendPairRequest();
    handler->sendPairRequest();
    QVERIFY(m_exchange->sentences().isEmpty());
    QVERIFY(handler->isPairRequestWaiting());
    // One sentence serves as the series' step and as the answer to both requests.
    QVERIFY(TimerDriver::fire(interval));
    QCOMPARE(m_exchange->sentences(), QStringList{PairTo0105});
    QVERIFY(!handler->isPairRequestWaiting());

    // Acknowledged, the series ends at its next step, which sends a waiting request.
    m_exchange->receive(QStringLiteral("PVRLSFIACK,SD0105,SD1235,PAIR,P"));
    handler->sendPairRequest();
    QVERIFY(TimerDriver::fire(interval));
    QCOMPARE(m_exchange->sentences(), repeated(PairTo0105, 2));
    QCOMPARE(handler->getPairSendCount(), 0);
    // The series is over, yet the timer runs on to keep the distance to the sentence just sent.
    QVERIFY(interval->isActive());

    // After a request, the next ones wait for the interval's end and go as one.
    handler->sendPairRequest();
    handler->sendPairRequest();
    QCOMPARE(m_exchange->sentences().size(), 2);
    QVERIFY(TimerDriver::fire(interval));
    QCOMPARE(m_exchange->sentences(), repeated(PairTo0105, 3));
    // An interval that ends with neither a series nor a request stops the timer. The next request
    // then goes out at once, as the fourth sentence.
    QVERIFY(TimerDriver::fire(interval));
    QCOMPARE(m_exchange->sentences().size(), 3);
    QVERIFY(!interval->isActive());
    handler->sendPairRequest();
    QCOMPARE(m_exchange->sentences(), repeated(PairTo0105, 4));

    // A new pairing within the interval begins at its end, and its first
    // sentence answers a waiting request.
    handler->sendPairRequest();
    // The total is still 4 because the new series may not start early either. The fifth sentence
    // is its first, and the count of 1 shows that the waiting request did not cost a sentence of
    // its own.
    emit UnitSettings::display()->PairedSFIChanged(QStringLiteral("SD0105"));
    QCOMPARE(m_exchange->sentences().count(PairTo0105), 4);
    QVERIFY(TimerDriver::fire(interval));
    QCOMPARE(m_exchange->sentences().count(PairTo0105), 5);
    QVERIFY(!handler->isPairRequestWaiting());
    QCOMPARE(handler->getPairSendCount(), 1);
}

// A junction box that answers every request at once with a setup that fails:
// each failure asks for pairing, and the requests go out once an interval.
void tst_pairing::failuresInARowPairOnceAnInterval()
{
    setPaired(QStringLiteral("SD0105"));
    settlePairing();
    m_exchange->clear();
    SerializationController dispatcher;
    connectToPairHandler(dispatcher);
    MessageCapture quiet;

    // The first failure sends at once and the other 99 share one request at the end of the
    // interval. Without this limit a hundred answers would mean a hundred sentences.
    for (int answer = 0; answer < 100; ++answer)
        dispatcher.deserializeData(QStringLiteral("Type_Setup,damaged"));
    QCOMPARE(m_exchange->sentences(), QStringList{PairTo0105});
    QVERIFY(TimerDriver::fire(pairHandler()->getPairTimer()));
    QCOMPARE(m_exchange->sentences(), repeated(PairTo0105, 2));
    QVERIFY(dispatcher.isNewConnection());
}

void tst_pairing::startsAndNewConnectionsAreAnnounced()
{
    setPaired(QStringLiteral("SD0105"));
    settlePairing();
    HandlerPvrlPair *pair = pairHandler();
    auto *start = proprietaryHandler<HandlerPvrlDevStart>("DEVSTART");
    QSignalSpy started(start, &HandlerPvrlDevStart::unitStarted);
    QSignalSpy connecting(pair, &HandlerPvrlPair::connectionStarting);

    // Another unit's start pairs nothing; the junction box's pairs again.
    m_exchange->receive(QStringLiteral("PVRLDEVSTART,SD0107"), QStringLiteral("SD0107"));
    QCOMPARE(started.count(), 1);
    // A start is reported whoever announces it, but a connection begins just with the paired unit,
    // SD0105.
    QCOMPARE(started.last().first().toString(), QStringLiteral("SD0107"));
    QCOMPARE(connecting.count(), 0);
    // A unit announces its own start: one naming another tells nothing of its sender.
    m_exchange->receive(QStringLiteral("PVRLDEVSTART,SD0107"), QStringLiteral("SD0105"));
    QCOMPARE(started.count(), 1);
    QCOMPARE(connecting.count(), 0);
    m_exchange->receive(QStringLiteral("PVRLDEVSTART,SD0105"), QStringLiteral("SD0105"));
    QCOMPARE(started.last().first().toString(), QStringLiteral("SD0105"));
    QCOMPARE(connecting.count(), 1);
    QCOMPARE(connecting.last().first().toString(), QStringLiteral("SD0105"));

    // Its acknowledgement, twice as a network may deliver it, begins nothing more.
    m_exchange->receive(QStringLiteral("PVRLSFIACK,SD0105,SD1235,PAIR,P"), QStringLiteral("SD0105"));
    m_exchange->receive(QStringLiteral("PVRLSFIACK,SD0105,SD1235,PAIR,P"), QStringLiteral("SD0105"));
    QCOMPARE(connecting.count(), 1);
    QCOMPARE(started.count(), 2);

    // This step ends the acknowledged series and leaves no interval running, so the request below
    // is sent immediately and counts as the start of a connection.
    QVERIFY(TimerDriver::fire(pair->getPairTimer()));
    pair->sendPairRequest();
    QCOMPARE(connecting.count(), 2);
    QCOMPARE(connecting.last().first().toString(), QStringLiteral("SD0105"));
}

// An SFIACK that answers no pair sentence of this unit (a junction box that
// repeats itself, or answers another unit) ends no series.
void tst_pairing::acknowledgementOfNoPairChangesNothing()
{
    setPaired(QStringLiteral("SD0105"));
    settlePairing();
    emit UnitSettings::display()->PairedSFIChanged(QStringLiteral("SD0105"));
    HandlerPvrlPair *pair = pairHandler();
    QCOMPARE(pair->answerWindowMs(), 5000);
    LimitedLogClock clock;
    MessageCapture log;
    m_exchange->clear();

    // Closes the 5 s answer window by hand while the series goes on; from here an acknowledgement
    // has no recent pair sentence to refer to.
    QVERIFY(TimerDriver::fire(pair->getAnswerWindow()));
    for (int i = 0; i < 5; ++i)
        m_exchange->receive(QStringLiteral("PVRLSFIACK,SD0105,SD1235,PAIR,P"), QStringLiteral("SD0105"));
    // Five ignored acknowledgements leave one message, so a unit that repeats itself does not
    // flood the log.
    QCOMPARE(log.messages().filter(QStringLiteral("SFIACK")),
             QStringList{"SFIACK for PAIR P from SD0105 answers no PAIR sent in the last 5 s; ignored"});
    QVERIFY(TimerDriver::fire(pair->getPairTimer()));
    QCOMPARE(m_exchange->sentences(), QStringList{PairTo0105});
    // The first sentence came with the signal and the second with this step, so the late
    // acknowledgements did not stop the series. The sentence also opens the window anew, which
    // lets the next acknowledgement count.
    QCOMPARE(pair->getPairSendCount(), 2);

    // Within the window whoever acknowledges ends the series.
    m_exchange->receive(QStringLiteral("PVRLSFIACK,SD0999,SD1235,PAIR,P"), QStringLiteral("SD0999"));
    QVERIFY(TimerDriver::fire(pair->getPairTimer()));
    QCOMPARE(m_exchange->sentences(), QStringList{PairTo0105});
    QVERIFY(!pair->getPairTimer()->isActive());
}

void tst_pairing::receivedPairOnControlUnitIgnored()
{
    const QStringList connected = ListOfSfisOnNetwork::getInstance()->connectedSfis();
    // The sentence is addressed to this unit, so it is ignored for the unit's role and not for a
    // wrong address: nothing is sent back and the connected SFIs stay as they were.
    m_exchange->receive(QStringLiteral("PVRLPAIR,SD1240,SD1235,P"), QStringLiteral("SD1240"));
    QVERIFY(m_exchange->sentences().isEmpty());
    QCOMPARE(ListOfSfisOnNetwork::getInstance()->connectedSfis(), connected);
}

void tst_pairing::sfiChangeAnnouncement()
{
    HandlerPvrlSfiChange *handler = sfiChangeHandler();
    const QString change = QStringLiteral("$PVRLSFICHANGE,SD1240,SD1235*40\r\n");

    handler->sendSfiChange(QStringLiteral("SD1240"), QStringLiteral("SD1235"));
    QCOMPARE(handler->getRepeatTimer()->interval(), 1000);
    // One sentence goes out with the call and four from the timer. The fourth step sends the last
    // and stops the timer itself, whereas a pair series needs one more step to end.
    QVERIFY(TimerDriver::fire(handler->getRepeatTimer(), 4));
    QCOMPARE(m_exchange->sentences(), repeated(change, 5));
    QVERIFY(!handler->getRepeatTimer()->isActive());
    QCOMPARE(handler->getSendCount(), 0);

    m_exchange->clear();
    // A second change starts again from the first sentence, with its own SFIs and nothing left of
    // the earlier one.
    handler->sendSfiChange(QStringLiteral("SD1241"), QStringLiteral("SD1240"));
    QVERIFY(TimerDriver::fire(handler->getRepeatTimer(), 4));
    QCOMPARE(m_exchange->sentences(), repeated(SentenceExchange::framed("PVRLSFICHANGE,SD1241,SD1240"), 5));
    QVERIFY(!handler->getRepeatTimer()->isActive());
}

void tst_pairing::sfiChangeReceived_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<QStringList>("connected");

    // The new SFI comes first and the old one second. When the old one is the connected junction
    // box, the new one takes its place in both lists; for another unit the new SFI is merely seen.
    // An empty new SFI must not remove the junction box.
    QTest::newRow("the connected junction box") << "PVRLSFICHANGE,SD0107,SD0105" << QStringList{"SD0107"}
                                                << QStringList{"SD0107"};
    QTest::newRow("both fields equal") << "PVRLSFICHANGE,SD0105,SD0105" << QStringList{"SD0105"}
                                       << QStringList{"SD0105"};
    QTest::newRow("another unit") << "PVRLSFICHANGE,SD2001,SD2000" << QStringList{"SD0105", "SD2001"}
                                  << QStringList{"SD0105"};
    QTest::newRow("no new SFI keeps the junction box") << "PVRLSFICHANGE,,SD0105" << QStringList{"SD0105"}
                                                       << QStringList{"SD0105"};
}

void tst_pairing::sfiChangeReceived()
{
    QFETCH(QString, body);
    QFETCH(QStringList, seen);
    QFETCH(QStringList, connected);

    ListOfSfisOnNetwork *sfis = ListOfSfisOnNetwork::getInstance();
    // The list outlives the tests, so it is emptied first; afterwards SD0105 is the one SFI seen
    // and connected.
    for (const QString &sfi : sfis->sfisOnNetwork())
        sfis->removeSfi(sfi);
    sfis->connectSfi(QStringLiteral("SD0105"));
    MessageCapture quiet;

    // The sender SD2000 appears in none of the expected lists: the fields of the sentence decide,
    // not who sent it.
    m_exchange->receive(body, QStringLiteral("SD2000"));
    QCOMPARE(sfis->sfisOnNetwork(), seen);
    QCOMPARE(sfis->connectedSfis(), connected);
    QVERIFY(m_exchange->sentences().isEmpty());
}

void tst_pairing::sfiCheckAndTakenChangeNothing_data()
{
    QTest::addColumn<QString>("body");

    // Both sentences contain this unit's own SFI, SD1235, so a handler that acted on them would
    // have reason to do so here.
    QTest::newRow("SFICHK") << "PVRLSFICHK,SD1235,SD1234,Y";
    QTest::newRow("SFITKN") << "PVRLSFITKN,SD0105,SD1235";
}

void tst_pairing::sfiCheckAndTakenChangeNothing()
{
    QFETCH(QString, body);

    ListOfSfisOnNetwork *sfis = ListOfSfisOnNetwork::getInstance();
    const QStringList seen = sfis->sfisOnNetwork();
    const QString local = UnitSettings::display()->getLocalSFI();
    MessageCapture capture;
    m_exchange->receive(body);
    // Being ignored also means no log message, as there would be for an unexpected sentence.
    QVERIFY(capture.messages().isEmpty());
    QVERIFY(m_exchange->sentences().isEmpty());
    QCOMPARE(sfis->sfisOnNetwork(), seen);
    QCOMPARE(UnitSettings::display()->getLocalSFI(), local);
}

// A QCoreApplication is enough for the handlers' timers, and the tests run without a display.
QTEST_GUILESS_MAIN(tst_pairing)
#include "tst_pairing.moc"
