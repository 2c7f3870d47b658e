/*
 * Checks what the heartbeat, proprietary depth and SRP handlers send and how they react to
 * received sentences. Outgoing traffic is observed with signal spies on the emitter that
 * NmeaHandler shares; incoming traffic goes either straight into a handler or through an
 * ExternalNmeaController with a handler container. The port setup and the spy on sentence requests
 * are installed before each test and taken away after it. Handlers are made anew in the tests, but
 * the SRP announcement count belongs to the process, so the test of the announcement has to be the
 * first to trigger one.
 */
#include "alerts/heartbeatreceiver.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/tmpportssetupadapter.h"
#include "nmea/externalnmeacontroller.h"
#include "nmea/nmeaerrortype.h"
#include "nmea/nmeagroupinfo.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeahandlerset.h"
#include "nmea/nmeamessage.h"
#include "nmea/nmeaperiodicalsender.h"
#include "nmea/port.h"
#include "nmea/sentences/handlerhbt.h"
#include "nmea/sentences/handlerpvrldpt.h"
#include "nmea/sentences/handlersrp.h"
#include "settings/signalemitter.h"
#include "support/messagecapture.h"
#include "support/sentencedatagrams.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QtTest>

#include <memory>

using SentenceDatagrams::sentence;

namespace {

// Takes the text that follows "SRP,", so ",," means three empty fields. Returns null when the
// fields do not parse; otherwise the caller owns the message, which is marked as having come in on
// UDP.
std::unique_ptr<NmeaMessage> receivedSrp(const QString &fields)
{
    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(QStringLiteral("II"), QStringLiteral("SRP")));
    if (message->deserializeParamaters(fields) != SentenceOk)
        return nullptr;
    message->setPort(QStringLiteral("UDP"));
    return message;
}

// The proprietary depth handler, noting every sentence it is handed.
QStringList g_pvrlDptReceived;

// The container creates this handler through a registered function and the test gets no pointer to
// it, which is why the sentences go to a global list. The base class still handles what was noted,
// so recording leaves the ordinary path unchanged.
class RecordingPvrlDpt : public HandlerPvrlDpt
{
public:
    explicit RecordingPvrlDpt(QObject *parent) : HandlerPvrlDpt(parent) {}
    void handleReceivedMessage(NmeaMessage *received) override
    {
        g_pvrlDptReceived.append(received->getTalker() + received->getFormatter() + QLatin1Char(',')
                                 + received->getFieldsText());
        HandlerPvrlDpt::handleReceivedMessage(received);
    }
};

} // namespace

class tst_heartbeataddresshandlers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void heartbeatSequenceStartsAtNine();
    void heartbeatGoesOutEveryThirtyPeriodsOnUdp();
    void receivedHeartbeatReachesTheMonitorDespiteAFaultyNeighbour();
    void proprietaryDepthReachesItsOwnHandler();

    void srpRequestIsAnswered_data();
    void srpRequestIsAnswered();
    void srpAnswerCarriesTheDisplaysAddresses_data();
    void srpAnswerCarriesTheDisplaysAddresses();
    void srpWithoutAddressesSendsNothing();
    void announcementRepeatsTwiceThenStops();
    void startupFlag();

private:
    // Counts the SRP requests since init(), or gives -1 as soon as one names a port other than
    // UDP, so that the comparison with an expected count fails.
    int srpRequests() const;

    // Declared first, so it is constructed before the port setup and the display, and destroyed
    // after them.
    TestWorkDir m_workDir;
    TmpPortsSetupAdapter m_ports{nullptr};
    std::unique_ptr<QSignalSpy> m_requests;
    CU_R550_Setup m_display{nullptr, QStringLiteral("DisplaySetup")};
};

void tst_heartbeataddresshandlers::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariant and needs their types registered for that.
    qRegisterMetaType<Port>();
    qRegisterMetaType<NmeaGroupInfo>();
}

void tst_heartbeataddresshandlers::init()
{
    NmeaHandler::setPortSentenceSetup(&m_ports);
    m_requests.reset(new QSignalSpy(NmeaHandler::getSignalEmitter(), &SignalEmitter::signalNmeaMessageTypeAndPortAndId));
    // The display lives as long as the test object and one test wipes its addresses, so both are
    // written again before each test.
    m_display.setIP(QStringLiteral("10.1.2.3"));
    m_display.setMacAddress(QStringLiteral("00:1a:2b:3c:4d:5e"));
}

void tst_heartbeataddresshandlers::cleanup()
{
    // The handlers share this pointer, and it refers to a member of the test object; clearing it
    // keeps it from outliving m_ports.
    NmeaHandler::setPortSentenceSetup(nullptr);
    m_requests.reset();
}

int tst_heartbeataddresshandlers::srpRequests() const
{
    int count = 0;
    for (const QList<QVariant> &request : qAsConst(*m_requests)) {
        if (request.at(0).toString() == QLatin1String("SRP")) {
            if (request.at(1).value<Port>() != UDP)
                return -1;
            ++count;
        }
    }
    return count;
}

void tst_heartbeataddresshandlers::heartbeatSequenceStartsAtNine()
{
    HandlerHbt handler;
    QCOMPARE(handler.getPeriod(), 30);
    QVERIFY(handler.isPeriodicOutput());
    QCOMPARE(handler.getExtraOutputPorts(), QList<int>{UDP});

    QStringList taken;
    // The sequence number runs 9, 0, 1 and on to 9 again, a cycle of ten. Twelve sentences
    // therefore show the wrap twice: index 0 and 10 carry 9, index 1 and 11 carry 0. The message
    // prepared below is the thirteenth and gets 1.
    for (int i = 0; i < 12; ++i)
        taken += handler.getSentencesToSend();
    QCOMPARE(taken.at(0), QStringLiteral("$SDHBT,30,A,9*1E\r\n"));
    QCOMPARE(taken.at(1), QStringLiteral("$SDHBT,30,A,0*17\r\n"));
    QCOMPARE(taken.at(10), QStringLiteral("$SDHBT,30,A,9*1E\r\n"));
    QCOMPARE(taken.at(11), QStringLiteral("$SDHBT,30,A,0*17\r\n"));

    // A sentence object of the controller's, filled the same way, continues the cycle.
    std::unique_ptr<NmeaMessage> fresh(NmeaMessage::createMessage(QStringLiteral("SD"), QStringLiteral("HBT")));
    handler.prepareOutgoingMessage(fresh.get());
    QCOMPARE(fresh->getCompleteSentence(), QStringLiteral("$SDHBT,30,A,1*16\r\n"));
}

void tst_heartbeataddresshandlers::heartbeatGoesOutEveryThirtyPeriodsOnUdp()
{
    HandlerHbt handler;
    NmeaPeriodicalSender sender(nullptr, {&handler});
    sender.setPortsAdapter(&m_ports);
    QSignalSpy lists(NmeaHandler::getSignalEmitter(),
                     &SignalEmitter::signalTypeAndCompleteNmeaMessageListWithCustomDestinationSFI);

    // The period is counted in runs of the sender: 29 runs stay silent and the 30th sends.
    for (int run = 0; run < 29; ++run)
        sender.sendPeriodicalMessages(0);
    QCOMPARE(lists.size(), 0);
    sender.sendPeriodicalMessages(0);
    QCOMPARE(lists.size(), 1);
    QCOMPARE(lists.at(0).at(0).toString(), QStringLiteral("HBT"));
    // The number is 9 again although the test before used up thirteen, so the sequence belongs to
    // the handler object and not to the process.
    QCOMPARE(lists.at(0).at(1).value<QList<QString>>(), QList<QString>{"$SDHBT,30,A,9*1E\r\n"});
    QCOMPARE(lists.at(0).at(2).value<Port>(), UDP);
}

void tst_heartbeataddresshandlers::receivedHeartbeatReachesTheMonitorDespiteAFaultyNeighbour()
{
    MessageCapture quiet;
    const NmeaHandlerSet set("heartbeat set", {{NmeaHandlerRegistration::Standard, "HBT"}});
    NmeaHandlerContainer container({&set}, nullptr);
    ExternalNmeaController external;
    external.setHandlerContainer(&container);
    QSignalSpy heartbeats(HeartbeatReceiver::getInstance(), &HeartbeatReceiver::signalHeartbeatReceived);
    QSignalSpy requests(NmeaHandler::getSignalEmitter(), &SignalEmitter::signalNmeaMessageTypeAndPortAndId);

    // The DBT line carries checksum 00 where its characters give 11 (hexadecimal), and the set has
    // no handler for it either. The valid heartbeat in the same list must still get through, with
    // the group's SFI as its sender.
    NmeaGroupInfo group(QStringLiteral("SD0042"), {}, {sentence("IIHBT,30,A,4"), "$IIDBT,1.0,f,0.3,M,0.2,F*00\r\n"},
                        UDP, StandardMessage);
    external.handleReceivedNmeaList(group);
    QCOMPARE(heartbeats.size(), 1);
    QCOMPARE(heartbeats.at(0).at(0).toString(), QStringLiteral("II"));
    QCOMPARE(heartbeats.at(0).at(1).toString(), QStringLiteral("SD0042"));

    // On the first two serial ports the sender is known by the port.
    external.handleReceivedNmeaList(NmeaGroupInfo({sentence("GPHBT,30,A,5")}, Serial_2));
    QCOMPARE(heartbeats.size(), 2);
    QCOMPARE(heartbeats.at(1).at(1).toString(), QStringLiteral("Serial_2"));
    // A received heartbeat must not cause a request to send anything.
    QCOMPARE(requests.size(), 0);
}

void tst_heartbeataddresshandlers::proprietaryDepthReachesItsOwnHandler()
{
    g_pvrlDptReceived.clear();
    using Registration = NmeaHandlerRegistration;
    // Declared outside the block because the container and its handlers are used after the set and
    // the registrations have gone out of scope.
    std::unique_ptr<NmeaHandlerContainer> container;
    {
        // Takes the place of the ordinary handler for this key, so it must exist before the
        // container is built: that is when the handlers are created.
        const Registration recording(Registration::Proprietary, "DPT",
                                     [](QObject *parent) -> NmeaHandler * { return new RecordingPvrlDpt(parent); });
        const NmeaHandlerSet set("depth set", {{Registration::Standard, "DPT"}, {Registration::Proprietary, "DPT"}});
        container.reset(new NmeaHandlerContainer({&set}, nullptr));
        // Registers the ordinary handler again once the container has its recording one, so that
        // containers built later do not record.
        const Registration restored(Registration::Proprietary, "DPT", &Registration::create<HandlerPvrlDpt>);
    }
    ExternalNmeaController external;
    external.setHandlerContainer(container.get());
    QSignalSpy requests(NmeaHandler::getSignalEmitter(), &SignalEmitter::signalNmeaMessageTypeAndPortAndId);

    external.handleReceivedNmeaList(NmeaGroupInfo(
        {sentence("PVRLDPT,12.5,0.5,100,87,200,Fwd"), sentence("PVRLDPT1,3.5,,,,,"), sentence("SDDPT,12.5,0.5,100")},
        UDP));
    // The standard SDDPT sentence is missing here because it went to the handler registered for
    // the standard DPT. The digit in PVRLDPT1 does not prevent delivery, and the handler sees the
    // plain formatter DPT.
    QCOMPARE(g_pvrlDptReceived, (QStringList{"PVRLDPT,12.5,0.5,100,87,200,Fwd", "PVRLDPT,3.5,,,,,"}));
    QCOMPARE(requests.size(), 0);
}

void tst_heartbeataddresshandlers::srpRequestIsAnswered_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("answers");

    // A request has an empty or zero instance and neither address. Another instance, or an address
    // in the sentence, gives no answer; an address marks the sentence as some unit's answer.
    QTest::newRow("all empty") << ",," << 1;
    QTest::newRow("instance 0") << "0,," << 1;
    QTest::newRow("instance 1") << "1,," << 0;
    QTest::newRow("with a MAC address") << ",00:1A:2B:3C:4D:5F," << 0;
    QTest::newRow("with an IP address") << ",,10.1.2.4" << 0;
}

void tst_heartbeataddresshandlers::srpRequestIsAnswered()
{
    QFETCH(QString, fields);
    QFETCH(int, answers);

    HandlerSrp handler;
    handler.setDisplaySetup(&m_display);
    QCOMPARE(handler.getExtraOutputPorts(), QList<int>{UDP});
    std::unique_ptr<NmeaMessage> received = receivedSrp(fields);
    QVERIFY(received);
    handler.handleReceivedMessage(received.get());
    QCOMPARE(srpRequests(), answers);
}

void tst_heartbeataddresshandlers::srpAnswerCarriesTheDisplaysAddresses_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("answer");

    // The MAC address is sent in upper case with colons, whichever of the first three forms was
    // stored. One that fits none of them leaves its field empty, and the IP address still goes
    // out.
    QTest::newRow("lower-case MAC") << "00:1a:2b:3c:4d:5e" << "10.1.2.3" << "$SDSRP,,00:1A:2B:3C:4D:5E,10.1.2.3*3F\r\n";
    QTest::newRow("MAC with dashes") << "00-1A-2B-3C-4D-5E" << "10.1.2.3" << "$SDSRP,,00:1A:2B:3C:4D:5E,10.1.2.3*3F\r\n";
    QTest::newRow("MAC without separators") << "001a2b3c4d5e" << "" << "$SDSRP,,00:1A:2B:3C:4D:5E,*20\r\n";
    QTest::newRow("MAC of another form") << "00:1a:2b" << "10.1.2.3" << "$SDSRP,,,10.1.2.3*75\r\n";
}

// The answer is built as the sentence controller builds it, and another
// unit's handler does not take it for a request.
void tst_heartbeataddresshandlers::srpAnswerCarriesTheDisplaysAddresses()
{
    QFETCH(QString, mac);
    QFETCH(QString, ip);
    QFETCH(QString, answer);

    // The handler below is given no display setup of its own, so it reads the addresses from this
    // shared one.
    ESDataClass::getInstance()->getESLocalSetup()->getDisplaySetup()->setMacAddress(mac);
    ESDataClass::getInstance()->getESLocalSetup()->getDisplaySetup()->setIP(ip);
    HandlerSrp handler;
    std::unique_ptr<NmeaMessage> outgoing(NmeaMessage::createMessage(QStringLiteral("SD"), QStringLiteral("SRP")));
    handler.prepareOutgoingMessage(outgoing.get());
    const QString text = outgoing->getCompleteSentence();
    QCOMPARE(text, answer);

    HandlerSrp otherUnit;
    otherUnit.setDisplaySetup(&m_display);
    const QString fields = text.mid(7, text.indexOf(QLatin1Char('*')) - 7);
    std::unique_ptr<NmeaMessage> received = receivedSrp(fields);
    QVERIFY(received);
    otherUnit.handleReceivedMessage(received.get());
    // If an answer counted as a request, two units would keep answering each other.
    QCOMPARE(srpRequests(), 0);
}

void tst_heartbeataddresshandlers::srpWithoutAddressesSendsNothing()
{
    MessageCapture capture;
    m_display.setIP(QString());
    // A MAC address that cannot be read counts as none, so together with the empty IP there is
    // nothing to tell and the handler logs that instead of sending.
    m_display.setMacAddress(QStringLiteral("not a MAC"));
    HandlerSrp handler;
    handler.setDisplaySetup(&m_display);
    handler.handleReceivedMessage(receivedSrp(QStringLiteral(",,")).get());
    QCOMPARE(srpRequests(), 0);
    QVERIFY(capture.contains(QStringLiteral("neither an IP nor a MAC address; no SRP sent")));
}

// Sends at once, again after 60 s and a last time 240 s later, which is 0, 1 and 5 minutes after
// the first call. Timers are fired by hand, so no real time passes.
void tst_heartbeataddresshandlers::announcementRepeatsTwiceThenStops()
{
    HandlerSrp handler;
    handler.setDisplaySetup(&m_display);
    QTimer *timer = handler.announcementTimer();
    QVERIFY(!timer->isActive());

    // Called by name through the meta-object; invokeMethod returns false if there is no such slot,
    // hence the check.
    QVERIFY(QMetaObject::invokeMethod(&handler, "sendTimeout"));
    QCOMPARE(srpRequests(), 1);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 60000);

    QVERIFY(TimerDriver::fire(timer));
    QCOMPARE(srpRequests(), 2);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 240000);

    QVERIFY(TimerDriver::fire(timer));
    QCOMPARE(srpRequests(), 3);
    QVERIFY(!timer->isActive());

    // The count is the process's: a later call sends once and arms nothing,
    // whichever handler makes it.
    HandlerSrp another;
    another.setDisplaySetup(&m_display);
    QVERIFY(QMetaObject::invokeMethod(&another, "sendTimeout"));
    QCOMPARE(srpRequests(), 4);
    QVERIFY(!another.announcementTimer()->isActive());
}

void tst_heartbeataddresshandlers::startupFlag()
{
    HandlerSrp handler;
    QVERIFY(handler.isStartupFlagSet());
    handler.clearStartupFlag();
    QVERIFY(!handler.isStartupFlagSet());
    // Clearing a flag that is already clear must do no harm.
    handler.clearStartupFlag();
    QVERIFY(!handler.isStartupFlagSet());
}

// Runs on a QCoreApplication, so no display is needed. The .moc include must follow because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_heartbeataddresshandlers)
#include "tst_heartbeataddresshandlers.moc"
