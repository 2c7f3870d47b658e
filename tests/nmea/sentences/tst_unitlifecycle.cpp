/*
 * Plays the standby, wake-up, start and reboot sentences of a control unit and its junction box
 * through SentenceExchange. Results are read from the junction box setup, from the texts emitted
 * for the peer, from the sentences sent and from two hooks that record restarts and exits instead
 * of carrying them out. The reboot cases fire the handler's timer through TimerDriver and check
 * its interval separately. Handlers and setups are singletons, so init sets the SFIs, mode and
 * hooks for each case, and cleanup stops the timer before it removes them.
 */
#include "app/systemtyperestart.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/esth35setup.h"
#include "nmea/externalnmeacontroller.h"
#include "nmea/nmeagroupinfo.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/sentences/handlerpvrlreboot.h"
#include "nmea/sentences/unitsettings.h"
#include "settings/listofsfisonnetwork.h"
#include "settings/serializableclass.h"
#include "settings/signalemitter.h"
#include "support/messagecapture.h"
#include "support/sentenceexchange.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QtTest>

#include <memory>

namespace {

// Both sentences name the own SFI, SD1235, as sender. They differ in the last field, C for the
// command and R for the reply, and so in the checksum.
const QString Command = QStringLiteral("$PVRLREBOOT,SD1235,C*48\r\n");
const QString Reply = QStringLiteral("$PVRLREBOOT,SD1235,R*59\r\n");

QStringList repeated(const QString &sentence, int times)
{
    QStringList list;
    for (int i = 0; i < times; ++i)
        list.append(sentence);
    return list;
}

// Returns the same object for each case, since the container owns it. Its timer and its exchange
// state therefore carry on from one case to the next unless they are stopped or reset.
HandlerPvrlReboot *rebootHandler()
{
    return qobject_cast<HandlerPvrlReboot *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("REBOOT")));
}

} // namespace

// Standby, wake-up, start announcement and reboot on a control unit paired
// with the junction box SD0105.
class tst_unitlifecycle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sleepCommand_data();
    void sleepCommand();
    void wakeUpCommand_data();
    void wakeUpCommand();
    void startAnnouncementSent();
    void startAnnouncementReceived_data();
    void startAnnouncementReceived();
    void rebootWithoutAnswer();
    void rebootAnsweredAfterThirdCommand();
    void rebootCommandIsAnsweredOnce();
    void rebootSenders_data();
    void rebootSenders();
    void failedRestartStopsTheExchange();

private:
    TestWorkDir m_workDir;
    std::unique_ptr<SentenceExchange> m_exchange;
    // Records the texts emitted for the peer, which travel separately from the NMEA sentences seen
    // by m_exchange.
    std::unique_ptr<QSignalSpy> m_peerTexts;
    // One argument list for each restart attempted through the hook set in init;
    // failedRestartStopsTheExchange installs a hook that leaves it untouched.
    QList<QStringList> m_restarts;
    QList<int> m_exits;
};

void tst_unitlifecycle::initTestCase()
{
    qRegisterMetaType<Port>();
    MessageCapture quiet;
    NmeaHandlerContainer::getInstance();
    ListOfSfisOnNetwork::getInstance();
}

void tst_unitlifecycle::init()
{
    CU_R550_Setup *display = UnitSettings::display();
    display->setLocalSFI(QStringLiteral("SD1235"));
    display->setPairedSFI(QStringLiteral("SD0105"));
    // The junction box carries the SFI that the display is paired with; the sleep and reboot rows
    // depend on the two matching.
    UnitSettings::junctionBox()->setLocalSFI(QStringLiteral("SD0105"));
    UnitSettings::junctionBox()->setSystemInNormalOrStandbyMode(0);
    // rebootWithoutAnswer expects this interface name among the restart arguments.
    currentNetworkInterfaceName() = QStringLiteral("my eth");
    m_restarts.clear();
    m_exits.clear();
    // The first hook stands for starting the new process and reports success, the second for
    // leaving the current one. A success is followed by an exit, while
    // failedRestartStopsTheExchange swaps in a hook that fails.
    setRestartHooks({[this](const QString &, const QStringList &arguments) {
                         m_restarts.append(arguments);
                         return true;
                     },
                     [this](int code) { m_exits.append(code); }});
    // The exchange and the spy are created after the setters, so changes made by the setup above
    // are not recorded as results.
    m_exchange.reset(new SentenceExchange());
    m_peerTexts.reset(new QSignalSpy(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString));
}

void tst_unitlifecycle::cleanup()
{
    // Stopped first: a tick after the hooks are gone would no longer be recorded by this test.
    rebootHandler()->getRepeatTimer()->stop();
    m_peerTexts.reset();
    m_exchange.reset();
    setRestartHooks({});
}

// Mode 0 is normal and 1 is standby. The target must be the SFI of the junction box, compared with
// case; the display's own SFI is ignored.
void tst_unitlifecycle::sleepCommand_data()
{
    QTest::addColumn<int>("modeBefore");
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("modeAfter");
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("peerTexts");

    QTest::newRow("to standby") << 0 << "PVRLSLP,SD0105,1" << 1 << 1 << 1;
    // The mode stays 1 and no change signal comes, yet the text still goes to the peer. Repeating
    // the command thus reaches a peer that missed it the first time.
    QTest::newRow("already in standby: sent again") << 1 << "PVRLSLP,SD0105,1" << 1 << 0 << 1;
    QTest::newRow("back to normal") << 1 << "PVRLSLP,SD0105,0" << 0 << 1 << 1;
    // An empty flag reads as 0 and wakes the unit, whereas a flag of 2 drops the sentence.
    QTest::newRow("empty flag is normal") << 1 << "PVRLSLP,SD0105," << 0 << 1 << 1;
    QTest::newRow("own SFI is not the target") << 0 << "PVRLSLP,SD1235,1" << 0 << 0 << 0;
    QTest::newRow("case-sensitive target") << 0 << "PVRLSLP,sd0105,1" << 0 << 0 << 0;
    QTest::newRow("flag outside 0 and 1 dropped") << 0 << "PVRLSLP,SD0105,2" << 0 << 0 << 0;
}

void tst_unitlifecycle::sleepCommand()
{
    QFETCH(int, modeBefore);
    QFETCH(QString, body);
    QFETCH(int, modeAfter);
    QFETCH(int, changes);
    QFETCH(int, peerTexts);

    ESTH35Setup *junctionBox = UnitSettings::junctionBox();
    junctionBox->setSystemInNormalOrStandbyMode(modeBefore);
    // Setting the mode may itself have emitted a text; only those caused by the sentence should
    // count. The spy below is created after the setter for the same reason.
    m_peerTexts->clear();
    QSignalSpy changed(junctionBox, &ESTH35Setup::SystemInNormalOrStandbyModeChanged);
    MessageCapture quiet;

    m_exchange->receive(body);

    QCOMPARE(junctionBox->getSystemInNormalOrStandbyMode(), modeAfter);
    QCOMPARE(changed.count(), changes);
    QCOMPARE(m_peerTexts->count(), peerTexts);
    if (peerTexts)
        QVERIFY(m_peerTexts->at(0).at(0).toString().contains(
            QStringLiteral("SystemInNormalOrStandbyMode=%1").arg(modeAfter)));
    // The new mode reaches the peer as a settings text; no NMEA sentence is sent for it.
    QVERIFY(m_exchange->sent().isEmpty());
}

// Only version 0 together with command 98 wakes the unit, and an empty version counts as 0. The
// third field plays no part: it holds x in one accepted row and is empty in the other.
void tst_unitlifecycle::wakeUpCommand_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("modeAfter");
    QTest::addColumn<int>("peerTexts");

    QTest::newRow("version 0, command 98") << "PVRLICM,0,98,x" << 0 << 1;
    QTest::newRow("empty version reads 0") << "PVRLICM,,98," << 0 << 1;
    QTest::newRow("version 1") << "PVRLICM,1,98," << 1 << 0;
    QTest::newRow("command 97") << "PVRLICM,0,97," << 1 << 0;
}

void tst_unitlifecycle::wakeUpCommand()
{
    QFETCH(QString, body);
    QFETCH(int, modeAfter);
    QFETCH(int, peerTexts);

    // Starts in standby, so a mode that is still 1 afterwards means the sentence was ignored.
    UnitSettings::junctionBox()->setSystemInNormalOrStandbyMode(1);
    m_peerTexts->clear();
    m_exchange->receive(body);
    QCOMPARE(UnitSettings::junctionBox()->getSystemInNormalOrStandbyMode(), modeAfter);
    QCOMPARE(m_peerTexts->count(), peerTexts);
}

// Sending takes two steps. The handler only emits a request with message type, port and id on the
// shared emitter; the sentence is built when the controller is called with these values. The test
// makes that second call itself.
void tst_unitlifecycle::startAnnouncementSent()
{
    NmeaHandler *handler = NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"),
                                                                          QStringLiteral("DEVSTART"));
    QSignalSpy requests(NmeaHandler::getSignalEmitter(), &SignalEmitter::signalNmeaMessageTypeAndPortAndId);
    handler->sendMessageOfTypeOverEnabledPorts();
    QCOMPARE(requests.count(), 1);
    // Reading the argument back as a Port relies on the type registered in initTestCase.
    QCOMPARE(requests.at(0).at(1).value<Port>(), UDP);

    const NmeaGroupInfo group = m_exchange->controller()->sendNmeaMessageOfTypeOverPort(
        requests.at(0).at(0).toString(), UDP, requests.at(0).at(2).toString());
    QCOMPARE(group.getMessages(), QStringList{"$PVRLDEVSTART,SD1235*31\r\n"});
}

void tst_unitlifecycle::startAnnouncementReceived_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("sent");

    // A paired unit that starts again is answered with a new pairing request, so the pairing is
    // renewed without anyone entering it again.
    QTest::newRow("from the paired unit")
        << "PVRLDEVSTART,SD0105" << QStringList{"$PVRLPAIR,SD1235,SD0105,P*6F\r\n"};
    QTest::newRow("from another unit") << "PVRLDEVSTART,SD0106" << QStringList();
}

void tst_unitlifecycle::startAnnouncementReceived()
{
    QFETCH(QString, body);
    QFETCH(QStringList, sent);

    QSignalSpy paired(UnitSettings::display(), &CU_R550_Setup::PairedSFIChanged);
    MessageCapture quiet;
    m_exchange->receive(body);
    QCOMPARE(m_exchange->sentences(), sent);
    // One signal for the paired unit and none for the other. The signal comes although the paired
    // SFI was SD0105 before, so its receivers must cope with an unchanged value.
    QCOMPARE(paired.count(), sent.size());
    if (!sent.isEmpty())
        QVERIFY(ListOfSfisOnNetwork::getInstance()->connectedSfis().contains(QStringLiteral("SD0105")));
}

// Without an answer the commands run out and the unit restarts by itself. At 1000 ms per tick they
// go out from 0 to 10 s, eleven in total, and the restart follows on the eleventh tick at 11 s.
void tst_unitlifecycle::rebootWithoutAnswer()
{
    HandlerPvrlReboot *handler = rebootHandler();
    handler->sendReboot(QStringLiteral("C"));
    QCOMPARE(handler->getRepeatTimer()->interval(), 1000);

    // One command at 0 ms and one on each of the next ten ticks.
    QVERIFY(TimerDriver::fire(handler->getRepeatTimer(), 10));
    QCOMPARE(m_exchange->sentences(), repeated(Command, 11));
    QVERIFY(m_restarts.isEmpty());
    QVERIFY(m_exchange->sent().at(0).port == UDP);

    // This tick sends nothing more: the count stays at 11 and the restart, the exit with code 0
    // and the end of the timer come in its place.
    QVERIFY(TimerDriver::fire(handler->getRepeatTimer()));
    QCOMPARE(m_exchange->sentences().size(), 11);
    QCOMPARE(m_restarts, QList<QStringList>{restartArguments(QStringLiteral("my eth"))});
    QCOMPARE(m_exits, QList<int>{0});
    QVERIFY(!handler->getRepeatTimer()->isActive());
}

// The same timer serves two purposes. It repeats the command every 1000 ms until a reply arrives,
// then runs once more with 2000 ms as the delay before the restart.
void tst_unitlifecycle::rebootAnsweredAfterThirdCommand()
{
    HandlerPvrlReboot *handler = rebootHandler();
    handler->sendReboot(QStringLiteral("C"));
    // One command at once and one for each of two ticks make the three counted below.
    QVERIFY(TimerDriver::fire(handler->getRepeatTimer(), 2));

    m_exchange->receive(QStringLiteral("PVRLREBOOT,SD0105,R"));

    QCOMPARE(m_exchange->sentences(), repeated(Command, 3));
    QVERIFY(handler->isAnswered());
    QVERIFY(handler->getRepeatTimer()->isActive());
    QCOMPARE(handler->getRepeatTimer()->interval(), 2000);
    QVERIFY(m_restarts.isEmpty());

    // After the reply the next tick restarts instead of repeating the command, so the count of
    // sentences stays at 3.
    QVERIFY(TimerDriver::fire(handler->getRepeatTimer()));
    QCOMPARE(m_restarts.size(), 1);
    QCOMPARE(m_exchange->sentences().size(), 3);
}

void tst_unitlifecycle::rebootCommandIsAnsweredOnce()
{
    HandlerPvrlReboot *handler = rebootHandler();
    m_exchange->receive(QStringLiteral("PVRLREBOOT,SD0105,C"));
    QCOMPARE(m_exchange->sentences(), QStringList{Reply});
    // The side that receives the command also waits 2000 ms before it restarts, as the sender does
    // after a reply.
    QCOMPARE(handler->getRepeatTimer()->interval(), 2000);

    // The peer's reply to our reply is not answered again.
    m_exchange->receive(QStringLiteral("PVRLREBOOT,SD0105,R"));
    QCOMPARE(m_exchange->sentences(), QStringList{Reply});

    QVERIFY(TimerDriver::fire(handler->getRepeatTimer()));
    QCOMPARE(m_restarts.size(), 1);
}

// Over UDP both the SFI in the payload and the source of the datagram must be the paired unit. A
// serial line gives no source, so there the payload alone decides.
void tst_unitlifecycle::rebootSenders_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("groupSource");
    QTest::addColumn<Port>("port");
    QTest::addColumn<bool>("obeyed");

    QTest::newRow("paired unit") << "PVRLREBOOT,SD0105,C" << "SD0105" << UDP << true;
    // Payload and source agree with each other here, but neither is the paired SFI SD0105.
    QTest::newRow("payload of another unit") << "PVRLREBOOT,SD0106,C" << "SD0106" << UDP << false;
    QTest::newRow("paired SFI in a stranger's datagram") << "PVRLREBOOT,SD0105,C" << "SD0999" << UDP << false;
    QTest::newRow("serial line, payload only") << "PVRLREBOOT,SD0105,C" << "" << Serial_1 << true;
}

void tst_unitlifecycle::rebootSenders()
{
    QFETCH(QString, body);
    QFETCH(QString, groupSource);
    QFETCH(Port, port);
    QFETCH(bool, obeyed);

    MessageCapture capture;
    m_exchange->receive(body, groupSource, port);
    QCOMPARE(rebootHandler()->isAnswered(), obeyed);
    // Only REBOOT sentences are compared, so other traffic cannot disturb the result. An ignored
    // command gets no reply at all.
    QCOMPARE(m_exchange->sentencesOfType(QStringLiteral("REBOOT")), obeyed ? QStringList{Reply} : QStringList());
    if (groupSource == QLatin1String("SD0999"))
        QVERIFY(capture.contains(QStringLiteral("REBOOT from SD0999 ignored: not sent by the paired unit SD0105")));
    if (obeyed) {
        QVERIFY(TimerDriver::fire(rebootHandler()->getRepeatTimer()));
        QCOMPARE(m_restarts.size(), 1);
    }
}

void tst_unitlifecycle::failedRestartStopsTheExchange()
{
    // Replaces the hooks from init: starting the new process fails, and an exit would still be
    // recorded.
    setRestartHooks({[](const QString &, const QStringList &) { return false; }, [this](int code) { m_exits.append(code); }});
    HandlerPvrlReboot *handler = rebootHandler();
    MessageCapture capture;
    m_exchange->receive(QStringLiteral("PVRLREBOOT,SD0105,C"));
    QVERIFY(TimerDriver::fire(handler->getRepeatTimer()));

    QVERIFY(capture.contains(QStringLiteral("the application could not restart itself; it keeps running")));
    // With no new process running, leaving this one would end the application, so the exit hook
    // must not be called.
    QVERIFY(m_exits.isEmpty());
    QVERIFY(!handler->getRepeatTimer()->isActive());
    // The failed attempt resets the exchange: timer off, not answered, send count 0. Without the
    // reset the next command would start with leftover state.
    QVERIFY(!handler->isAnswered());
    QCOMPARE(handler->getSendCount(), 0);

    // A later command starts a fresh exchange.
    m_exchange->clear();
    handler->sendReboot(QStringLiteral("C"));
    // Back to the repeat interval: the 2000 ms delay of the failed exchange is not kept.
    QCOMPARE(handler->getRepeatTimer()->interval(), 1000);
    QCOMPARE(m_exchange->sentences(), QStringList{Command});
}

QTEST_GUILESS_MAIN(tst_unitlifecycle)
#include "tst_unitlifecycle.moc"
