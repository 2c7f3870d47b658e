/*
 * Drives NmeaHandler from both ends: received sentences go in through handleReceivedMessage, and
 * output is read from getSentencesToSend or from the requests emitted on a shared SignalEmitter,
 * watched with QSignalSpy. In between, field values are copied to and from a data object, which is
 * either a holder of field objects or a settings object with validity flags. The port setup is a
 * static pointer of NmeaHandler, so init() installs a fresh one before a test or data row and
 * cleanup() takes it away. The ZGM sentence class defined here gives the tests three known fields
 * and checksums that can be written as literals.
 */
#include "instrument/escommunicationssetup.h"
#include "instrument/tmpportssetupadapter.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeamessageregistration.h"
#include "nmea/port.h"
#include "settings/signalemitter.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"
#include "support/demosettings.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

namespace {

// A sentence class of the tests' own, under a formatter the catalogue does not use.
class MsgZgm : public NmeaMessage
{
    Q_OBJECT
public:
    explicit MsgZgm(const QString &talker) : NmeaMessage(talker, QStringLiteral("ZGM"))
    {
        // The order of the table is the order in the sentence, so "12.5,3,AB" sets Gain, Mode and
        // Extra. The static table is built once and serves every instance.
        static const NmeaFieldTable table{
            {"Gain", "type=float sendDecimals=1"},
            {"Mode", "type=int fixedLength=1"},
            {"Extra", "type=string"},
        };
        initializeFields(table);
    }
};

// Constructed before main() runs, so createMessage already knows ZGM when the first test starts.
// Without it receivedZgm would have no sentence object to fill.
const NmeaMessageRegistration zgmRegistration(NmeaMessageRegistration::Standard, "ZGM",
                                              &NmeaMessageRegistration::create<MsgZgm>);

// A data holder like the navigation data: one field object per property, one
// of them under the formatter-prefixed name.
class ZgmHolder : public QObject
{
    Q_OBJECT
public:
    ZgmHolder()
    {
        // Gain is stored as ZGM_Gain and Mode under its plain name, so one holder covers both
        // forms of lookup. Extra is left out on purpose to have a field with no target.
        static const NmeaFieldTable table{
            {"ZGM_Gain", "type=float sendDecimals=1"},
            {"Mode", "type=int fixedLength=1"},
        };
        NmeaMessage::initializeProperties(this, table);
    }
    // Reads the property afresh on each call, so after a test replaces the property this no longer
    // returns the first object.
    ValidatedFloatProperty *gain() const { return property("ZGM_Gain").value<ValidatedFloatProperty *>(); }
    ValidatedIntProperty *mode() const { return property("Mode").value<ValidatedIntProperty *>(); }
};

// Handler for alert tests. ZAL output goes to UDP through the extra port list, so a request for
// its own output becomes visible on the hub.
class AlertTestHandler : public NmeaHandler
{
    Q_OBJECT
public:
    AlertTestHandler() : NmeaHandler(nullptr, QStringLiteral("ZAL"), false)
    {
        setAlertForwarding(true);
        addExtraOutputPort(UDP);
    }
};

// A list request of the hub as plain values: its QList<QString> argument is a
// meta-type of its own that QVariant does not compare by value.
struct ListRequest
{
    QString type;
    QList<QString> sentences;
    int port;
    QString id;
    QString destination;

    // Takes the arguments in the order of the signal: type, sentences, port, id, destination. The
    // port becomes an int, so it is compared with int(UDP).
    explicit ListRequest(const QList<QVariant> &arguments)
        : type(arguments.at(0).toString()),
          sentences(arguments.at(1).value<QList<QString>>()),
          port(arguments.at(2).value<Port>()),
          id(arguments.at(3).toString()),
          destination(arguments.at(4).toString())
    {
    }
};

// Builds a sentence as if received from talker GP, from its field text alone. Callers pass the
// temporary's get() straight on; the object dies at the end of that statement, so the handler must
// take what it needs during the call.
std::unique_ptr<NmeaMessage> receivedZgm(const QString &fields)
{
    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(QStringLiteral("GP"), QStringLiteral("ZGM")));
    message->deserializeParamaters(fields);
    return message;
}

} // namespace

class tst_nmeahandler : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void talker_data();
    void talker();
    void enabledPorts_data();
    void enabledPorts();
    void preparedSentenceRequests();
    void noPortSetupSendsNothing();
    void extraOutputPorts();
    void passThrough();
    void copyIntoHolder();
    void copyFollowsHolderChanges();
    void copyIntoSettingsObject();
    void copyFromHolder();
    void copyFromSettingsObject();
    void nullDataObjects();
    void alertForwarding_data();
    void alertForwarding();
    void alertSentencesFollowAlarmSwitch();
    void handlerWithoutSentenceClass();

private:
    // Declared first, so it exists before the two setup objects and outlives them.
    TestWorkDir m_workDir;
    std::unique_ptr<ESCommunicationsSetup> m_communications;
    std::unique_ptr<TmpPortsSetupAdapter> m_adapter;
};

void tst_nmeahandler::initTestCase()
{
    // QSignalSpy can record a Port argument only when the type is known to the meta-type system.
    qRegisterMetaType<Port>();
}

void tst_nmeahandler::init()
{
    // The adapter works on a raw pointer to the communications setup, so that object has to come
    // first. Defaults are loaded again here, which keeps switches set by one row from reaching the
    // next.
    m_communications.reset(new ESCommunicationsSetup(nullptr, QStringLiteral("CommunicationsSetup")));
    m_communications->setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
    m_adapter.reset(new TmpPortsSetupAdapter(m_communications.get()));
    NmeaHandler::setPortSentenceSetup(m_adapter.get());
}

void tst_nmeahandler::cleanup()
{
    // Reverse order of init(): the static pointer is cleared before the adapter goes, and the
    // adapter goes before the setup it points to.
    NmeaHandler::setPortSentenceSetup(nullptr);
    m_adapter.reset();
    m_communications.reset();
}

void tst_nmeahandler::talker_data()
{
    QTest::addColumn<bool>("proprietary");
    QTest::addColumn<bool>("noTalker");
    QTest::addColumn<QString>("talker");

    QTest::newRow("own talker") << false << false << "SD";
    QTest::newRow("no talker") << false << true << "";
    QTest::newRow("proprietary") << true << false << "PVRL";
    // Both flags set still give PVRL, so the proprietary flag is decisive and the no-talker flag
    // matters for standard sentences.
    QTest::newRow("proprietary wins over no talker") << true << true << "PVRL";
}

void tst_nmeahandler::talker()
{
    QFETCH(bool, proprietary);
    QFETCH(bool, noTalker);
    QFETCH(QString, talker);

    NmeaHandler handler(nullptr, QStringLiteral("ZGM"), false, nullptr, proprietary, noTalker);
    QCOMPARE(handler.getTalker(), talker);
    QCOMPARE(handler.isProprietary(), proprietary);
}

void tst_nmeahandler::enabledPorts_data()
{
    QTest::addColumn<QString>("formatter");
    // A switch value of 0 turns the sentence on and 1 turns it off.
    QTest::addColumn<int>("udpSwitch");
    QTest::addColumn<QList<int>>("extraPorts");
    QTest::addColumn<QList<int>>("requestedPorts");

    const QList<int> none;
    QTest::newRow("DPT on") << "DPT" << 0 << none << QList<int>{UDP};
    QTest::newRow("DPT off") << "DPT" << 1 << none << none;
    // UDP is both switched on and listed as extra, yet one request is expected, not two.
    QTest::newRow("DPT on, extra UDP") << "DPT" << 0 << QList<int>{UDP} << QList<int>{UDP};
    QTest::newRow("DPT off, extra UDP") << "DPT" << 1 << QList<int>{UDP} << QList<int>{UDP};
    // GGA has no switch in the setup, so it is sent on extra ports alone; the DPT switch must not
    // affect it.
    QTest::newRow("GGA has no switch") << "GGA" << 0 << none << none;
    QTest::newRow("GGA on extra serial 2") << "GGA" << 0 << QList<int>{Serial_2} << QList<int>{Serial_2};
    // Extra ports come first and the switched UDP port follows, so the expected order is Serial_3,
    // then UDP.
    QTest::newRow("serial never from the setup") << "DPT" << 0 << QList<int>{Serial_3} << QList<int>{Serial_3, UDP};
}

void tst_nmeahandler::enabledPorts()
{
    QFETCH(QString, formatter);
    QFETCH(int, udpSwitch);
    QFETCH(QList<int>, extraPorts);
    QFETCH(QList<int>, requestedPorts);

    m_communications->getUdpPortSetup()->setDPT(udpSwitch);
    // The serial DPT switches are turned on for each row, so a request for a serial port that is
    // not listed as extra would make the comparison fail.
    for (ESPortSetup *port : {m_communications->getNmeaPort1Setup(), m_communications->getNmeaPort2Setup(),
                              m_communications->getNmeaPort3Setup()})
        port->setDPT(0);
    NmeaHandler handler(nullptr, formatter, false);
    handler.setExtraOutputPorts(extraPorts);
    QSignalSpy spy(NmeaHandler::getSignalEmitter(), &SignalEmitter::signalNmeaMessageTypeAndPortAndId);

    handler.sendMessageOfTypeOverEnabledPorts();

    QList<int> ports;
    // qAsConst keeps the range-for from detaching the spy's list.
    for (const QList<QVariant> &request : qAsConst(spy)) {
        QCOMPARE(request.at(0).toString(), formatter);
        QCOMPARE(request.at(2).toString(), QStringLiteral("SD"));
        ports.append(request.at(1).value<Port>());
    }
    QCOMPARE(ports, requestedPorts);
}

void tst_nmeahandler::preparedSentenceRequests()
{
    // The handler is proprietary, but the setup switch and the request type still go by the bare
    // formatter DPT, not PVRLDPT.
    NmeaHandler handler(nullptr, QStringLiteral("DPT"), false, nullptr, true);
    m_communications->getUdpPortSetup()->setDPT(0);
    handler.addExtraOutputPort(Serial_1);
    SignalEmitter *hub = NmeaHandler::getSignalEmitter();
    QSignalSpy single(hub, &SignalEmitter::signalTypeAndCompleteNmeaMessageAndPort);
    QSignalSpy list(hub, &SignalEmitter::signalTypeAndCompleteNmeaMessageListWithCustomDestinationSFI);
    // The checksum of PVRLDPT,1 is 45. The 00 here must come out unchanged, since a prepared
    // sentence is passed on as given.
    const QString sentence = QStringLiteral("$PVRLDPT,1*00\r\n");

    handler.sendPreparedMessageOverEnabledPorts(sentence);
    QCOMPARE(single.size(), 2);
    QCOMPARE(single.at(0), (QList<QVariant>{"DPT", sentence, QVariant::fromValue(Serial_1), false}));
    QCOMPARE(single.at(1), (QList<QVariant>{"DPT", sentence, QVariant::fromValue(UDP), false}));

    single.clear();
    // Connected devices are reached over UDP: the extra port Serial_1 gets no request here, and
    // the last argument changes from false to true.
    handler.sendPreparedMessageToConnectedDevices(sentence);
    QCOMPARE(single.size(), 1);
    QCOMPARE(single.at(0), (QList<QVariant>{"DPT", sentence, QVariant::fromValue(UDP), true}));

    // Two requests, extra port first and UDP second, so at(1) is the UDP one. The whole list
    // travels in a single request per port.
    handler.sendPreparedMessageListWithCustomDestinationSfi({sentence, sentence});
    QCOMPARE(list.size(), 2);
    const ListRequest request(list.at(1));
    QCOMPARE(request.type, QStringLiteral("DPT"));
    QCOMPARE(request.sentences, (QList<QString>{sentence, sentence}));
    QCOMPARE(request.port, int(UDP));
    QVERIFY(request.id.isEmpty() && request.destination.isEmpty());
}

void tst_nmeahandler::noPortSetupSendsNothing()
{
    NmeaHandler::setPortSentenceSetup(nullptr);
    NmeaHandler handler(nullptr, QStringLiteral("DPT"), false);
    // Even an extra port, which needs no switch, is not served while no setup is installed. init()
    // restores the setup for the next test.
    handler.addExtraOutputPort(UDP);
    QSignalSpy spy(NmeaHandler::getSignalEmitter(), &SignalEmitter::signalNmeaMessageTypeAndPortAndId);
    MessageCapture capture;

    handler.sendMessageOfTypeOverEnabledPorts();
    handler.sendAlertMessageContents({",1"}, QString());

    QCOMPARE(spy.size(), 0);
    QVERIFY(capture.contains("no port sentence setup"));
}

void tst_nmeahandler::extraOutputPorts()
{
    NmeaHandler handler(nullptr, QStringLiteral("ZGM"), false);
    handler.addExtraOutputPort(Serial_3);
    handler.addExtraOutputPort(Serial_3);
    QCOMPARE(handler.getExtraOutputPorts(), QList<int>{Serial_3});
    // Removing a port that is not in the list changes nothing.
    handler.removeExtraOutputPort(UDP);
    QCOMPARE(handler.getExtraOutputPorts(), QList<int>{Serial_3});
    // Replaces the old list, so Serial_3 is gone. The second UDP is dropped and the order of first
    // appearance kept.
    handler.setExtraOutputPorts({UDP, Serial_1, UDP});
    QCOMPARE(handler.getExtraOutputPorts(), (QList<int>{UDP, Serial_1}));
    handler.removeExtraOutputPort(UDP);
    QCOMPARE(handler.getExtraOutputPorts(), QList<int>{Serial_1});
}

void tst_nmeahandler::passThrough()
{
    NmeaHandler handler(nullptr, QStringLiteral("ZGM"), true);
    handler.setPassThrough();
    // Nothing has been received yet, so the sentence is composed from three empty fields: three
    // commas and no values.
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$SDZGM,,,*6B\r\n"});

    handler.handleReceivedMessage(receivedZgm(QStringLiteral("12.5,3,AB")).get());

    // The received fields go out under the handler's own talker, SD, not the sender's GP. The
    // sentence is read twice because reading must not use it up.
    const QStringList expected{"$SDZGM,12.5,3,AB*43\r\n"};
    QCOMPARE(handler.getSentencesToSend(), expected);
    QCOMPARE(handler.getSentencesToSend(), expected);
    {
        MessageCapture capture;
        QCOMPARE(handler.getGroupSentences(), expected);
        QVERIFY(capture.contains("Should not be called on non multi-sentence handler!!!"));
    }

    // Nothing drives the slot in this build; when something does, ten ticks forget the sentence.
    for (int tick = 0; tick < 9; ++tick)
        QMetaObject::invokeMethod(&handler, "validityTimerTimeout");
    // Nine ticks keep the stored sentence and the tenth drops it, after which the output is the
    // empty sentence again. The handler lives in this thread, so invokeMethod calls the slot
    // directly and needs no event loop.
    QCOMPARE(handler.getSentencesToSend(), expected);
    QMetaObject::invokeMethod(&handler, "validityTimerTimeout");
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$SDZGM,,,*6B\r\n"});
}

void tst_nmeahandler::copyIntoHolder()
{
    ZgmHolder holder;
    NmeaHandler handler(&holder, QStringLiteral("ZGM"), false);

    // Gain finds its target as ZGM_Gain and Mode under the plain name, which proves both lookups
    // in one sentence.
    handler.handleReceivedMessage(receivedZgm(QStringLiteral("12.5,3,AB")).get());

    QVERIFY(holder.gain()->isValid());
    QCOMPARE(holder.gain()->value(), 12.5);
    QVERIFY(holder.mode()->isValid());
    QCOMPARE(holder.mode()->value(), 3);
    // A field the holder has in neither form is skipped, not added.
    QVERIFY(!holder.property("Extra").isValid());
    QVERIFY(!holder.property("ZGM_Extra").isValid());

    // Empty fields are invalid in the sentence and leave the holder as it was.
    handler.handleReceivedMessage(receivedZgm(QStringLiteral(",,CD")).get());
    QVERIFY(holder.gain()->isValid());
    QCOMPARE(holder.gain()->value(), 12.5);
    QCOMPARE(holder.mode()->value(), 3);
}

// The holder's field objects are looked up once; a field written over, taken
// away or added between sentences must be where the next copy goes.
void tst_nmeahandler::copyFollowsHolderChanges()
{
    ZgmHolder holder;
    NmeaHandler handler(&holder, QStringLiteral("ZGM"), false);
    handler.handleReceivedMessage(receivedZgm(QStringLiteral("12.5,3,AB")).get());
    // Kept to show later that the object taken out of the property is no longer written: it stays
    // at 12.5 while the replacement gets 7.5.
    ValidatedFloatProperty *first = holder.gain();

    // Field objects made elsewhere, to be put into the holder.
    QObject spare;
    static const NmeaFieldTable spareTable{
        {"ZGM_Gain", "type=float"},
        {"Gain", "type=float"},
    };
    NmeaMessage::initializeProperties(&spare, spareTable);
    auto *replacement = spare.property("ZGM_Gain").value<ValidatedFloatProperty *>();
    auto *plain = spare.property("Gain").value<ValidatedFloatProperty *>();
    QVERIFY(replacement && plain);

    holder.setProperty("ZGM_Gain", QVariant::fromValue<ValidatedProperty *>(replacement));
    handler.handleReceivedMessage(receivedZgm(QStringLiteral("7.5,4,AB")).get());
    QCOMPARE(replacement->value(), 7.5);
    QCOMPARE(first->value(), 12.5);
    QCOMPARE(holder.mode()->value(), 4);

    // Without the prefixed name the plain one serves, added after the first copies.
    holder.setProperty("ZGM_Gain", QVariant());
    holder.setProperty("Gain", QVariant::fromValue<ValidatedProperty *>(plain));
    handler.handleReceivedMessage(receivedZgm(QStringLiteral("2.5,5,AB")).get());
    QCOMPARE(plain->value(), 2.5);
    QCOMPARE(replacement->value(), 7.5);
    QCOMPARE(holder.mode()->value(), 5);

    // A second holder beside the first keeps its own fields.
    ZgmHolder other;
    // Same formatter, different data object: a lookup remembered per sentence type instead of per
    // holder would write 9.5 into the first holder's field.
    NmeaHandler otherHandler(&other, QStringLiteral("ZGM"), false);
    otherHandler.handleReceivedMessage(receivedZgm(QStringLiteral("9.5,6,AB")).get());
    QCOMPARE(other.gain()->value(), 9.5);
    QCOMPARE(plain->value(), 2.5);
}

void tst_nmeahandler::copyIntoSettingsObject()
{
    DemoSetup settings(nullptr, QStringLiteral("DemoSetup"));
    NmeaHandler handler(&settings, QStringLiteral("ZGM"), false);

    handler.handleReceivedMessage(receivedZgm(QStringLiteral("12.5,3,AB")).get());

    QCOMPARE(settings.getGain(), 12.5);
    QCOMPARE(settings.getMode(), 3);
    QVERIFY(settings.isPropertyValid("Gain"));
    // Without such a property the value still lands, as a dynamic property.
    QCOMPARE(settings.property("Extra").toString(), QStringLiteral("AB"));
    QVERIFY(settings.isPropertyValid("Extra"));

    // The prefixed name takes the value only while it is flagged valid.
    settings.setPropertyValid("ZGM_Gain", true);
    // Gain now goes to ZGM_Gain, so the plain Gain keeps 12.5 from the first sentence. The two
    // empty fields leave Mode and Extra alone.
    handler.handleReceivedMessage(receivedZgm(QStringLiteral("7.5,,")).get());
    QCOMPARE(settings.property("ZGM_Gain").toDouble(), 7.5);
    QCOMPARE(settings.getGain(), 12.5);
    QCOMPARE(settings.getMode(), 3);
    QCOMPARE(settings.property("Extra").toString(), QStringLiteral("AB"));
}

void tst_nmeahandler::copyFromHolder()
{
    ZgmHolder holder;
    holder.gain()->setValue(2.5);
    holder.mode()->setValue(3);
    NmeaHandler handler(&holder, QStringLiteral("ZGM"), false);
    // The holder has no Extra, so the third field stays empty. The talker is SD, as no other was
    // asked for.
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$SDZGM,2.5,3,*71\r\n"});

    // The holder's validity goes along: an expired value is sent empty.
    holder.mode()->setValid(false);
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$SDZGM,2.5,,*42\r\n"});
}

void tst_nmeahandler::copyFromSettingsObject()
{
    DemoSetup settings(nullptr, QStringLiteral("DemoSetup"));
    settings.setGain(4.5);
    settings.setMode(7);
    NmeaHandler handler(&settings, QStringLiteral("ZGM"), false);
    // Both values are set but not flagged valid, and the flag decides: the fields go out empty,
    // not as 4.5 and 7.
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$SDZGM,,,*6B\r\n"});

    settings.setPropertyValid("Gain", true);
    settings.setPropertyValid("Mode", true);
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$SDZGM,4.5,7,*73\r\n"});

    // The prefixed property wins over the plain one once it is valid, so 1.5 is sent although Gain
    // still holds a valid 4.5.
    settings.setProperty("ZGM_Gain", 1.5);
    settings.setPropertyValid("ZGM_Gain", true);
    settings.setPropertyValid("Mode", false);
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$SDZGM,1.5,,*41\r\n"});

    // A value the field refuses goes out empty, not as the field's old value.
    settings.setMode(12);
    settings.setPropertyValid("Mode", true);
    MessageCapture capture;
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$SDZGM,1.5,,*41\r\n"});
    QVERIFY(capture.contains("refuses the value"));
}

void tst_nmeahandler::nullDataObjects()
{
    NmeaHandler handler(nullptr, QStringLiteral("ZGM"), false);
    // Without a data object and without pass-through there is nowhere to keep the values, so the
    // output stays empty. A null message must be ignored as well.
    handler.handleReceivedMessage(receivedZgm(QStringLiteral("12.5,3,AB")).get());
    handler.handleReceivedMessage(nullptr);
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$SDZGM,,,*6B\r\n"});
}

void tst_nmeahandler::alertForwarding_data()
{
    QTest::addColumn<QString>("formatter");
    QTest::addColumn<QString>("cluster");
    QTest::addColumn<QString>("port");
    // The source expected with the forwarded sentence: the port name for Serial_1 and Serial_2,
    // the sender's SFI for UDP and Serial_3. An empty source means that no forwarding is expected.
    QTest::addColumn<QString>("source");

    QTest::newRow("ACN from Nav on serial 2") << "ACN" << "Nav" << "Serial_2" << "Serial_2";
    QTest::newRow("ACN without cluster over UDP") << "ACN" << "" << "UDP" << "SD0042";
    QTest::newRow("ACN on serial 3 uses the SFI") << "ACN" << "" << "Serial_3" << "SD0042";
    // ACN passes from the cluster Nav or with no cluster, and is dropped from another one. ACK in
    // the next row has no such limit.
    QTest::newRow("ACN of another cluster dropped") << "ACN" << "Other" << "Serial_1" << "";
    QTest::newRow("ACK of any cluster on serial 1") << "ACK" << "Other" << "Serial_1" << "Serial_1";
}

void tst_nmeahandler::alertForwarding()
{
    QFETCH(QString, formatter);
    QFETCH(QString, cluster);
    QFETCH(QString, port);
    QFETCH(QString, source);

    AlertTestHandler handler;
    // A plain NmeaMessage is enough, because the fields are given as text.
    NmeaMessage received(QStringLiteral("II"), formatter);
    received.setFieldsText(QStringLiteral("1,2"));
    received.setSourceCluster(cluster);
    received.setPort(port);
    received.setSourceSfi(QStringLiteral("SD0042"));
    QSignalSpy forwarded(&handler, &NmeaHandler::forwardMessage);
    QSignalSpy requests(NmeaHandler::getSignalEmitter(), &SignalEmitter::signalNmeaMessageTypeAndPortAndId);

    handler.handleReceivedMessage(&received);

    // Forwarding must not also ask for ZAL output, which would show up here through the extra UDP
    // port.
    QCOMPARE(requests.size(), 0);
    if (source.isEmpty()) {
        QCOMPARE(forwarded.size(), 0);
        return;
    }
    QCOMPARE(forwarded.size(), 1);
    QCOMPARE(forwarded.at(0).at(0).toString(), received.getCompleteSentence());
    // The forwarded sentence keeps its original talker II, unlike pass-through, which sends under
    // the handler's own.
    QVERIFY(forwarded.at(0).at(0).toString().startsWith(QStringLiteral("$II") + formatter + ",1,2*"));
    QCOMPARE(forwarded.at(0).at(1).toString(), source);
}

void tst_nmeahandler::alertSentencesFollowAlarmSwitch()
{
    AlertTestHandler handler;
    SignalEmitter *hub = NmeaHandler::getSignalEmitter();
    QSignalSpy requests(hub, &SignalEmitter::signalNmeaMessageTypeAndPortAndId);
    QSignalSpy alerts(hub, &SignalEmitter::signalTypeAndCompleteAlertMessageListWithCustomDestinationSFI);
    QSignalSpy forwarded(&handler, &NmeaHandler::forwardMessage);

    // Any other alert sentence asks for output of the handler's own and writes nothing.
    NmeaMessage alf(QStringLiteral("II"), QStringLiteral("ALF"));
    handler.handleReceivedMessage(&alf);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0).at(0).toString(), QStringLiteral("ZAL"));
    QCOMPARE(forwarded.size(), 0);

    NmeaHandler alfHandler(nullptr, QStringLiteral("ZAL"), false);
    // Serial_1 is an extra port and its alarm switch is on as well, yet one request for UDP is
    // expected: alert contents follow the UDP alarm switch and ignore the extra ports.
    alfHandler.addExtraOutputPort(Serial_1);
    m_communications->getUdpPortSetup()->setAlarm(0);
    m_communications->getNmeaPort1Setup()->setAlarm(0);
    alfHandler.sendAlertMessageContents({",1,2", ",3,4"}, QStringLiteral("SD0105"));
    QCOMPARE(alerts.size(), 1);
    const ListRequest request(alerts.at(0));
    QCOMPARE(request.type, QStringLiteral("ZAL"));
    // The contents start with their own comma, so ",1,2" is put behind $SDZAL and closed with its
    // checksum, 43; ",3,4" gives 47.
    QCOMPARE(request.sentences, (QList<QString>{"$SDZAL,1,2*43\r\n", "$SDZAL,3,4*47\r\n"}));
    QCOMPARE(request.port, int(UDP));
    QVERIFY(request.id.isEmpty());
    QCOMPARE(request.destination, QStringLiteral("SD0105"));

    m_communications->getUdpPortSetup()->setAlarm(1);
    // With the UDP alarm switch off nothing is added, so the count stays at 1.
    alfHandler.sendAlertMessageContents({",1,2"}, QString());
    QCOMPARE(alerts.size(), 1);
}

void tst_nmeahandler::handlerWithoutSentenceClass()
{
    MessageCapture capture;
    // ZNO has no registered sentence class, so the handler has no message object. Composing output
    // must then give an empty list and a log entry instead of using a null pointer.
    NmeaHandler handler(nullptr, QStringLiteral("ZNO"), true);
    QVERIFY(!handler.getMessage());
    QCOMPARE(handler.getSentencesToSend(), QStringList());
    QVERIFY(capture.contains("has no sentence object"));
    handler.setPassThrough();
    handler.handleReceivedMessage(receivedZgm(QStringLiteral("12.5,3,AB")).get());
    // Pass-through needs no sentence class. It stores the field text alone, without address or
    // checksum.
    QCOMPARE(handler.getStoredSentence(), QStringLiteral("12.5,3,AB"));
}

QTEST_GUILESS_MAIN(tst_nmeahandler)
#include "tst_nmeahandler.moc"
