/*
 * Drives NmeaPeriodicalSender run by run with handlers whose sentences are known, and reads what
 * goes out from the shared SignalEmitter through signal spies. A run asks the handlers that are
 * due, groups their sentences into lists and emits the lists port by port. The tests cover the
 * period counter, the sentences that travel in a list of their own, the extra alert list for the
 * heartbeat, and the timer. A sender gets its ports adapter before its runs, and that call also
 * starts its timer.
 */
#include "instrument/esalertsetup.h"
#include "instrument/tmpportssetupadapter.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeamessageregistration.h"
#include "nmea/nmeaperiodicalsender.h"
#include "nmea/port.h"
#include "settings/signalemitter.h"
#include "support/timerdriver.h"

#include <QtTest>

#include <memory>

namespace {

class MsgZps : public NmeaMessage
{
    Q_OBJECT
public:
    // Its only field is a string that nobody fills, so the finished sentence is $SDZPS,*62. The
    // checksum is the XOR of the characters from S to the comma: the two S cancel out, and 44, 5A,
    // 50 and 2C hex give 62.
    explicit MsgZps(const QString &talker) : NmeaMessage(talker, QStringLiteral("ZPS"))
    {
        static const NmeaFieldTable table{{"Text", "type=string"}};
        initializeFields(table);
    }
};

// Set up during static initialization, before the tests run. The plain NmeaHandler in
// askedOnThePeriodthRun gets nothing but the formatter ZPS, and this entry links that name to
// MsgZps.
const NmeaMessageRegistration zpsRegistration(NmeaMessageRegistration::Standard, "ZPS",
                                              &NmeaMessageRegistration::create<MsgZps>);

// Answers with fixed texts, so that a run's sorting by content shows.
class FixedHandler : public NmeaHandler
{
    Q_OBJECT
public:
    FixedHandler(const QString &formatter, const QStringList &sentences, bool proprietary = false)
        : NmeaHandler(nullptr, formatter, true, nullptr, proprietary), m_sentences(sentences)
    {
        // Without an extra port a handler takes no part in periodic output. Tests that need other
        // ports replace this one with setExtraOutputPorts().
        addExtraOutputPort(UDP);
    }
    // Leaves m_sentences as it is, so a test can tell whether the sender took the group or the
    // single sentences.
    void makeMultiSentence(const QStringList &group)
    {
        setMultiSentence(true);
        m_group = group;
    }
    QStringList getSentencesToSend() override { return m_sentences; }
    QStringList getGroupSentences() override { return m_group; }

private:
    QStringList m_sentences;
    QStringList m_group;
};

// Unpacks one recorded signal by argument position: type, sentences, port, then talker and
// destination. A failed QVERIFY in the constructor marks the test as failed but returns only from
// the constructor, so the calling test goes on with the members already set.
struct ListRequest
{
    QString type;
    QList<QString> sentences;
    int port;

    explicit ListRequest(const QList<QVariant> &arguments)
        : type(arguments.at(0).toString()),
          sentences(arguments.at(1).value<QList<QString>>()),
          port(arguments.at(2).value<Port>())
    {
        // Periodic output never names a talker or a destination.
        QVERIFY(arguments.at(3).toString().isEmpty());
        QVERIFY(arguments.at(4).toString().isEmpty());
    }
};

// The two digits after the asterisk are the XOR of the characters between $ and *. SDZAA,1 gives
// 50 hex and SDZAA,2 gives 53, so whoever edits a text has to work out its checksum again.
const QString sentenceA1 = QStringLiteral("$SDZAA,1*50\r\n");
const QString sentenceA2 = QStringLiteral("$SDZAA,2*53\r\n");
const QString sentenceB = QStringLiteral("$SDZBB,3*52\r\n");
const QString heartbeat = QStringLiteral("$SDHBT,30,A,1*16\r\n");
const QString depth = QStringLiteral("$PVRLDPT,4.5*5B\r\n");

} // namespace

class tst_nmeaperiodicalsender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void askedOnThePeriodthRun();
    void handlerNeverAsked_data();
    void handlerNeverAsked();
    void heartbeatAndDepthGoAlone();
    void heartbeatAlsoAsAlert_data();
    void heartbeatAlsoAsAlert();
    void sentencesOnEveryPortOfTheHandler();
    void multiSentenceHandlerGivesItsGroup();
    void timerRestarts();

private:
    // Shared by the senders of all tests. It belongs to the test object and therefore outlives
    // every sender, each of which is local to a test function.
    TmpPortsSetupAdapter m_ports{nullptr};
};

void tst_nmeaperiodicalsender::initTestCase()
{
    // QSignalSpy can record an argument of type Port only if the type is registered, and
    // ListRequest reads it back with value<Port>().
    qRegisterMetaType<Port>();
}

// With a period of 30 the first 29 runs only count up and the 30th sends and sets the counter back
// to 0. The runs are called directly and no event loop turns, so the timer started by
// setPortsAdapter() adds none of its own.
void tst_nmeaperiodicalsender::askedOnThePeriodthRun()
{
    NmeaHandler handler(nullptr, QStringLiteral("ZPS"), true);
    handler.addExtraOutputPort(UDP);
    handler.setPeriod(30);
    NmeaPeriodicalSender sender(nullptr, {&handler});
    sender.setPortsAdapter(&m_ports);
    QSignalSpy lists(NmeaHandler::getSignalEmitter(),
                     &SignalEmitter::signalTypeAndCompleteNmeaMessageListWithCustomDestinationSFI);

    for (int run = 1; run < 30; ++run)
        sender.sendPeriodicalMessages(0);
    QCOMPARE(lists.size(), 0);
    QCOMPARE(handler.getPeriodCounter(), 29);

    sender.sendPeriodicalMessages(0);
    QCOMPARE(lists.size(), 1);
    const ListRequest request(lists.at(0));
    QCOMPARE(request.type, QStringLiteral("ZPS"));
    QCOMPARE(request.sentences, QList<QString>{"$SDZPS,*62\r\n"});
    QCOMPARE(request.port, int(UDP));
    QCOMPARE(handler.getPeriodCounter(), 0);

    // Another 29 runs stay silent, which shows that the count starts from zero after sending and
    // not from where it would be due at once.
    for (int run = 1; run < 30; ++run)
        sender.sendPeriodicalMessages(0);
    QCOMPARE(lists.size(), 1);
}

void tst_nmeaperiodicalsender::handlerNeverAsked_data()
{
    QTest::addColumn<bool>("periodic");
    QTest::addColumn<QList<int>>("extraPorts");

    QTest::newRow("periodic output off") << false << QList<int>{UDP};
    QTest::newRow("no extra ports") << true << QList<int>();
    // The handler does have a port here, but the outcome has to be the same as with an empty port
    // list.
    QTest::newRow("only a port beyond the setup's") << true << QList<int>{Add_Serial_1};
}

void tst_nmeaperiodicalsender::handlerNeverAsked()
{
    QFETCH(bool, periodic);
    QFETCH(QList<int>, extraPorts);

    FixedHandler handler(QStringLiteral("ZAA"), {sentenceA1});
    handler.setPeriodicOutput(periodic);
    handler.setExtraOutputPorts(extraPorts);
    NmeaPeriodicalSender sender(nullptr, {&handler});
    sender.setPortsAdapter(&m_ports);
    QSignalSpy lists(NmeaHandler::getSignalEmitter(),
                     &SignalEmitter::signalTypeAndCompleteNmeaMessageListWithCustomDestinationSFI);

    for (int run = 0; run < 3; ++run)
        sender.sendPeriodicalMessages(0);
    // Three runs are more than enough, since a FixedHandler without a set period already sends on
    // the first one in the other tests.
    QCOMPARE(lists.size(), 0);
    QCOMPARE(handler.getPeriodCounter(), 0);
}

// Four handlers on one port give three lists in a single run: the heartbeat first, then the
// proprietary depth, then the sentences of the other two together. The heartbeat and the depth
// stand between and behind the others in the handler list, so their place in the output does not
// come from that order.
void tst_nmeaperiodicalsender::heartbeatAndDepthGoAlone()
{
    FixedHandler first(QStringLiteral("ZAA"), {sentenceA1, sentenceA2});
    FixedHandler beat(QStringLiteral("HBT"), {heartbeat});
    FixedHandler other(QStringLiteral("ZBB"), {sentenceB});
    // The last argument makes the handler proprietary. Its list then carries the type PVRLDPT,
    // although the formatter is only DPT.
    FixedHandler proprietaryDepth(QStringLiteral("DPT"), {depth}, true);
    NmeaPeriodicalSender sender(nullptr, {&first, &beat, &other, &proprietaryDepth});
    sender.setPortsAdapter(&m_ports);
    QSignalSpy lists(NmeaHandler::getSignalEmitter(),
                     &SignalEmitter::signalTypeAndCompleteNmeaMessageListWithCustomDestinationSFI);

    sender.sendPeriodicalMessages(0);

    QCOMPARE(lists.size(), 3);
    const ListRequest alone(lists.at(0));
    QCOMPARE(alone.type, QStringLiteral("HBT"));
    QCOMPARE(alone.sentences, QList<QString>{heartbeat});
    const ListRequest depthAlone(lists.at(1));
    QCOMPARE(depthAlone.type, QStringLiteral("PVRLDPT"));
    QCOMPARE(depthAlone.sentences, QList<QString>{depth});
    // Several handlers' sentences in one list carry no single type.
    const ListRequest rest(lists.at(2));
    QCOMPARE(rest.type, QString());
    QCOMPARE(rest.sentences, (QList<QString>{sentenceA1, sentenceA2, sentenceB}));
    for (const QList<QVariant> &request : qAsConst(lists))
        QCOMPARE(ListRequest(request).port, int(UDP));

    // One handler's sentences keep its type.
    lists.clear();
    // A second sender with only the first handler. The spy was cleared before, so index 0 below is
    // this sender's list.
    NmeaPeriodicalSender single(nullptr, {&first});
    single.setPortsAdapter(&m_ports);
    single.sendPeriodicalMessages(0);
    QCOMPARE(lists.size(), 1);
    QCOMPARE(ListRequest(lists.at(0)).type, QStringLiteral("ZAA"));
}

// Group and port decide together: group 4 gives an alert on UDP but none on serial 1, and group 0
// gives none even on UDP.
void tst_nmeaperiodicalsender::heartbeatAlsoAsAlert_data()
{
    QTest::addColumn<int>("alertGroup");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("asAlert");

    QTest::newRow("default group on UDP") << 0 << int(UDP) << false;
    QTest::newRow("BAM1 on UDP") << 1 << int(UDP) << true;
    QTest::newRow("CAM2 on UDP") << 4 << int(UDP) << true;
    QTest::newRow("CAM2 on serial 1") << 4 << int(Serial_1) << false;
}

void tst_nmeaperiodicalsender::heartbeatAlsoAsAlert()
{
    QFETCH(int, alertGroup);
    QFETCH(int, port);
    QFETCH(bool, asAlert);

    ESAlertSetup alertSetup(nullptr, QStringLiteral("AlertSetup"));
    alertSetup.setAlertGroup(alertGroup);
    FixedHandler beat(QStringLiteral("HBT"), {heartbeat});
    // Replaces the UDP port from the constructor. If it were added instead, the serial row would
    // give two lists and not one.
    beat.setExtraOutputPorts({port});
    NmeaPeriodicalSender sender(nullptr, {&beat});
    sender.setPortsAdapter(&m_ports);
    sender.setAlertSetup(&alertSetup);
    SignalEmitter *hub = NmeaHandler::getSignalEmitter();
    QSignalSpy lists(hub, &SignalEmitter::signalTypeAndCompleteNmeaMessageListWithCustomDestinationSFI);
    QSignalSpy alerts(hub, &SignalEmitter::signalTypeAndCompleteAlertMessageListWithCustomDestinationSFI);

    sender.sendPeriodicalMessages(0);

    // The ordinary list goes out in every row; the alert list comes in addition and does not take
    // its place.
    QCOMPARE(lists.size(), 1);
    QCOMPARE(alerts.size(), asAlert ? 1 : 0);
    if (asAlert) {
        const ListRequest alert(alerts.at(0));
        QCOMPARE(alert.type, QStringLiteral("HBT"));
        QCOMPARE(alert.sentences, QList<QString>{heartbeat});
        QCOMPARE(alert.port, int(UDP));
    }
}

void tst_nmeaperiodicalsender::sentencesOnEveryPortOfTheHandler()
{
    FixedHandler handler(QStringLiteral("ZAA"), {sentenceA1});
    handler.setExtraOutputPorts({Serial_2, UDP});
    NmeaPeriodicalSender sender(nullptr, {&handler});
    sender.setPortsAdapter(&m_ports);
    QSignalSpy lists(NmeaHandler::getSignalEmitter(),
                     &SignalEmitter::signalTypeAndCompleteNmeaMessageListWithCustomDestinationSFI);

    sender.sendPeriodicalMessages(0);

    // One run repeats the sentences once for each port, Serial_2 before UDP as in the handler's
    // own list.
    QCOMPARE(lists.size(), 2);
    QCOMPARE(ListRequest(lists.at(0)).port, int(Serial_2));
    QCOMPARE(ListRequest(lists.at(1)).port, int(UDP));
    QCOMPARE(ListRequest(lists.at(1)).sentences, QList<QString>{sentenceA1});
}

void tst_nmeaperiodicalsender::multiSentenceHandlerGivesItsGroup()
{
    FixedHandler handler(QStringLiteral("ZGR"), {sentenceA1});
    // The group differs from the single sentence given to the constructor, so the comparison below
    // fails if getSentencesToSend() is used for a multi-sentence handler.
    handler.makeMultiSentence({"$SDZGR,1*45\r\n", "$SDZGR,2*46\r\n"});
    NmeaPeriodicalSender sender(nullptr, {&handler});
    sender.setPortsAdapter(&m_ports);
    QSignalSpy lists(NmeaHandler::getSignalEmitter(),
                     &SignalEmitter::signalTypeAndCompleteNmeaMessageListWithCustomDestinationSFI);

    sender.sendPeriodicalMessages(0);

    QCOMPARE(lists.size(), 1);
    QCOMPARE(ListRequest(lists.at(0)).sentences, (QList<QString>{"$SDZGR,1*45\r\n", "$SDZGR,2*46\r\n"}));
}

// The timer is single-shot, so every run has to start it again or periodic output would end after
// the first one.
void tst_nmeaperiodicalsender::timerRestarts()
{
    FixedHandler handler(QStringLiteral("ZAA"), {sentenceA1});
    NmeaPeriodicalSender sender(nullptr, {&handler});
    QVERIFY(sender.timer()->isSingleShot());
    QVERIFY(!sender.timer()->isActive());
    QSignalSpy lists(NmeaHandler::getSignalEmitter(),
                     &SignalEmitter::signalTypeAndCompleteNmeaMessageListWithCustomDestinationSFI);

    // Before this call the timer stands still; handing over the adapter is what starts it.
    sender.setPortsAdapter(&m_ports);
    QVERIFY(sender.timer()->isActive());
    QCOMPARE(sender.timer()->interval(), 1000);

    // Triggers the timer without waiting a second, so the path from timeout to sent list is tested
    // and not just the direct call.
    QVERIFY(TimerDriver::fire(sender.timer()));
    QCOMPARE(lists.size(), 1);
    QVERIFY(sender.timer()->isActive());
    QCOMPARE(sender.timer()->interval(), 1000);

    // The argument of a run sets the next interval: 5 gives 2000 ms, 0 gives 1000 ms.
    // restartTimer() then gives 2000 ms although the run before it had left 1000.
    sender.sendPeriodicalMessages(5);
    QCOMPARE(sender.timer()->interval(), 2000);
    sender.sendPeriodicalMessages(0);
    QCOMPARE(sender.timer()->interval(), 1000);
    sender.restartTimer();
    QVERIFY(sender.timer()->isActive());
    QCOMPARE(sender.timer()->interval(), 2000);
}

QTEST_GUILESS_MAIN(tst_nmeaperiodicalsender)
#include "tst_nmeaperiodicalsender.moc"
