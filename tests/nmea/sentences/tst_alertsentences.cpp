/*
 * Checks the alert sentence handlers from the parsing of fields to the signals they emit. Received
 * fields become an NmeaMessage that a handler may forward as text together with its origin;
 * outgoing alert contents become complete sentences on the shared SignalEmitter. One test takes
 * the whole path through a UDP socket, the input buffer and ExternalNmeaController. NmeaHandler
 * reads its port settings through a static pointer, so init() sets up fresh defaults before a test
 * and cleanup() takes them away after it.
 */
#include "instrument/escommunicationssetup.h"
#include "instrument/esportsetup.h"
#include "instrument/tmpportssetupadapter.h"
#include "net450/nmeainputbuffer.h"
#include "net450/nmeaoverudpcontroller.h"
#include "net450/udpparserclass.h"
#include "nmea/externalnmeacontroller.h"
#include "nmea/nmeaerrortype.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeahandlerset.h"
#include "nmea/nmeamessage.h"
#include "nmea/port.h"
#include "nmea/sentences/handleracn.h"
#include "nmea/sentences/handlerack.h"
#include "nmea/sentences/handleralc.h"
#include "nmea/sentences/handleralf.h"
#include "nmea/sentences/handleralr.h"
#include "nmea/sentences/handlerarc.h"
#include "nmea/sentences/handlernak.h"
#include "settings/signalemitter.h"
#include "support/messagecapture.h"
#include "support/sentencedatagrams.h"
#include "support/testworkdir.h"

#include <QUdpSocket>
#include <QtTest>

#include <memory>

using namespace SentenceDatagrams;

namespace {

// Builds a message the way a received sentence would fill it: the schema is chosen by talker and
// formatter, then the field text is parsed. The caller owns the message. A test that passes
// parsed(...).get() to a handler keeps it alive just until the end of that statement, so the
// pointer must not be used later.
std::unique_ptr<NmeaMessage> parsed(const QString &talker, const QString &formatter, const QString &fields,
                                    int *result = nullptr)
{
    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(talker, formatter));
    const int parsedResult = message->deserializeParamaters(fields);
    if (result)
        *result = parsedResult;
    return message;
}

} // namespace

class tst_alertsentences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void handlersAsConstructed();
    void schemaRefusesBadAlertFields_data();
    void schemaRefusesBadAlertFields();
    void forwardedAckIsTheReceivedSentence();
    void ackOverUdpKeepsItsSourceSfi_data();
    void ackOverUdpKeepsItsSourceSfi();
    void receivedAlertReportsSendNothing();
    void alertContentsBecomeSentencesOfTheFormatter();

private:
    TestWorkDir m_workDir;
    // Declared before the adapter that is built on it, so that on destruction the adapter goes
    // first.
    std::unique_ptr<ESCommunicationsSetup> m_communications;
    std::unique_ptr<TmpPortsSetupAdapter> m_adapter;
};

void tst_alertsentences::initTestCase()
{
    // QSignalSpy stores signal arguments by meta type, so custom types have to be registered
    // before a test creates its spies.
    qRegisterMetaType<Port>();
    qRegisterMetaType<NmeaGroupInfo>();
}

// Runs before each test function and each data row. Tests change the alarm setting of ports, and
// the new setup keeps such a change from reaching the next one.
void tst_alertsentences::init()
{
    m_communications.reset(new ESCommunicationsSetup(nullptr, QStringLiteral("CommunicationsSetup")));
    m_communications->setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
    m_adapter.reset(new TmpPortsSetupAdapter(m_communications.get()));
    NmeaHandler::setPortSentenceSetup(m_adapter.get());
}

void tst_alertsentences::cleanup()
{
    // The static pointer is cleared before the adapter it points to is deleted, and the adapter
    // goes before the setup it was built on. Another order would leave a dangling pointer for a
    // moment.
    NmeaHandler::setPortSentenceSetup(nullptr);
    m_adapter.reset();
    m_communications.reset();
}

void tst_alertsentences::handlersAsConstructed()
{
    HandlerAlf alf;
    HandlerAlr alr;
    HandlerAlc alc;
    HandlerArc arc;
    HandlerAcn acn;
    HandlerAck ack;
    HandlerNak nak;
    // The handlers have different types, so the list type is spelled out as pointers to the base
    // class; it could not be deduced from the braces.
    for (NmeaHandler *handler : std::initializer_list<NmeaHandler *>{&alf, &alr, &alc, &arc, &acn, &ack, &nak}) {
        QVERIFY(!handler->getDataObject());
        QCOMPARE(handler->getTalker(), QStringLiteral("SD"));
        QVERIFY(!handler->isPeriodicOutput() && !handler->isProprietary());
        QVERIFY(handler->getExtraOutputPorts().isEmpty());
        // NAK is the one handler of the seven that does not take part in alert forwarding.
        QCOMPARE(handler->isAlertForwarding(), handler != &nak);
        QCOMPARE(handler->getMessage()->getFormatter(), handler->getFormatter());
    }
    QCOMPARE(alf.metaObject()->className(), "HandlerAlf");
    // The class name comes from the nearest class with its own meta object. HandlerNak reports its
    // base class, so code that tells handlers apart by className() cannot recognise it.
    QCOMPARE(nak.metaObject()->className(), "NmeaHandler");
}

// Each bad row departs from a sound sentence in the field its name gives, and the result tells a
// wrong length from a wrong value. The enum values are cast to int to fit the column type.
void tst_alertsentences::schemaRefusesBadAlertFields_data()
{
    QTest::addColumn<QString>("formatter");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("result");

    QTest::newRow("ALF sound") << "ALF" << "1,1,0,123456.00,B,W,V,VRL,3001,1,1,0,Depth sensor lost" << int(SentenceOk);
    QTest::newRow("ALF identifier of 8 digits") << "ALF" << "1,1,0,123456.00,B,W,V,VRL,30010000,1,1,0,x"
                                               << int(FieldLengthError);
    QTest::newRow("ALF priority X") << "ALF" << "1,1,0,123456.00,B,X,V,,3001,1,1,0,x" << int(InvalidValueError);
    // The revision is the third field from the end. The zero after it is accepted in the sound row
    // as well, so zero is refused for the revision alone.
    QTest::newRow("ALF revision 0") << "ALF" << "1,1,0,123456.00,B,W,V,,3001,1,0,0,x" << int(InvalidValueError);
    // 1000000 is the first number above the limit and also the first with seven digits, which is
    // why it is reported as a length error and not as a wrong value.
    QTest::newRow("ALC instance above 999999") << "ALC" << "1,1,0,1,,3001,1000000,1" << int(FieldLengthError);
    QTest::newRow("ALR sound") << "ALR" << "123456.00,7,A,V,Shallow water" << int(SentenceOk);
    QTest::newRow("ALR condition X") << "ALR" << "123456.00,7,X,V,Shallow water" << int(InvalidValueError);
    QTest::newRow("ARC sound") << "ARC" << "123456.00,,3001,1,A" << int(SentenceOk);
    QTest::newRow("ACN sound") << "ACN" << "123456.00,,3001,1,A,C" << int(SentenceOk);
    QTest::newRow("ACN command X") << "ACN" << "123456.00,,3001,1,X,C" << int(InvalidValueError);
    // An empty field is not always an error: the sound ACN row leaves its second field empty.
    // Command and status, however, must be filled in.
    QTest::newRow("ACN without command") << "ACN" << "123456.00,,3001,1,,C" << int(InvalidValueError);
    QTest::newRow("ACN without status") << "ACN" << "123456.00,,3001,1,S," << int(InvalidValueError);
    QTest::newRow("ACK") << "ACK" << "7" << int(SentenceOk);
    QTest::newRow("NAK sound") << "NAK" << "SD,EPV,1235,7,Not in standby" << int(SentenceOk);
    QTest::newRow("NAK without formatter") << "NAK" << "SD,,1235,7," << int(InvalidValueError);
}

void tst_alertsentences::schemaRefusesBadAlertFields()
{
    QFETCH(QString, formatter);
    QFETCH(QString, fields);
    QFETCH(int, result);

    MessageCapture quiet;
    int parsedResult = -1;
    parsed(QStringLiteral("II"), formatter, fields, &parsedResult);
    QCOMPARE(parsedResult, result);
}

void tst_alertsentences::forwardedAckIsTheReceivedSentence()
{
    HandlerAck handler;
    // The leading zeros are the point of this input. They cancel out in the XOR checksum, so 7 and
    // 007 both give 52, and a lost zero shows up in the field text alone.
    std::unique_ptr<NmeaMessage> ack = parsed(QStringLiteral("II"), QStringLiteral("ACK"), QStringLiteral("007"));
    ack->setPort(QStringLiteral("Serial_2"));
    QSignalSpy forwarded(&handler, &NmeaHandler::forwardMessage);
    handler.handleReceivedMessage(ack.get());
    QCOMPARE(forwarded.size(), 1);
    // The field text as received, not as the number would be written.
    QCOMPARE(forwarded.at(0).at(0).toString(), QStringLiteral("$IIACK,007*52\r\n"));
    // The second argument names where the sentence came from: the port set on the message here,
    // the source SFI in the UDP test below.
    QCOMPARE(forwarded.at(0).at(1).toString(), QStringLiteral("Serial_2"));
}

// An empty source means that nothing may be forwarded. The two ACN rows have the same sentence and
// sender and differ in the source cluster z: Nav is let through, Eng is not. The ACK row has no
// cluster field and is forwarded.
void tst_alertsentences::ackOverUdpKeepsItsSourceSfi_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("source");

    QTest::newRow("ACK from SD0105") << "s:SD0105,n:1" << "IIACK,7" << "SD0105";
    QTest::newRow("ACN from the Nav cluster") << "s:SD0105,n:2,z:Nav" << "IIACN,123456.00,,3001,1,A,C" << "SD0105";
    QTest::newRow("ACN from another cluster") << "s:SD0105,n:3,z:Eng" << "IIACN,123456.00,,3001,1,A,C" << "";
}

// The whole road from a datagram on a real socket to the forwarded text.
void tst_alertsentences::ackOverUdpKeepsItsSourceSfi()
{
    QFETCH(QString, tag);
    QFETCH(QString, body);
    QFETCH(QString, source);

    // The container is given a pointer to this set, so the set is declared first and outlives it.
    const NmeaHandlerSet set("alert set", {{NmeaHandlerRegistration::Standard, "ACK"},
                                           {NmeaHandlerRegistration::Standard, "ACN"}});
    NmeaHandlerContainer container({&set}, nullptr);
    ExternalNmeaController external;
    external.setHandlerContainer(&container);
    NmeaOverUdpController transport(56, 5, 10);
    // Joins the two halves of the path: what the input buffer releases as parsed groups goes to
    // the controller, which hands it to the handlers in the container.
    connect(transport.getNmeaInputBuffer(), &NmeaInputBuffer::parse, &external,
            &ExternalNmeaController::handleReceivedNmeaList);

    QUdpSocket receiver;
    // Port 0 lets the system pick a free port, which the sender later reads from localPort(). A
    // fixed number could clash with another process.
    QVERIFY(receiver.bind(QHostAddress(QHostAddress::LocalHost), 0));
    connect(&receiver, &QUdpSocket::readyRead, &transport, [&receiver, &transport]() {
        // One readyRead may stand for several waiting datagrams, so the loop reads until none is
        // left. The buffer takes its size from the pending datagram, since a smaller one would cut
        // it off.
        while (receiver.hasPendingDatagrams()) {
            QByteArray bytes(int(receiver.pendingDatagramSize()), '\0');
            receiver.readDatagram(bytes.data(), bytes.size());
            transport.processReceivedDatagram(bytes, UdpParserClass::isUnitToUnit(bytes), false);
        }
    });
    // A spy records only what is emitted after it was created, so these must exist before the
    // datagram is sent.
    QSignalSpy forwardedAck(container.getHandler("II", "ACK"), &NmeaHandler::forwardMessage);
    QSignalSpy forwardedAcn(container.getHandler("II", "ACN"), &NmeaHandler::forwardMessage);
    // Qt calls slots in the order they were connected. This spy comes after the controller, so
    // with direct connections the handlers have finished once it counts a delivery, and the
    // forwarded signals can be checked without more waiting.
    QSignalSpy delivered(transport.getNmeaInputBuffer(), &NmeaInputBuffer::parse);

    QUdpSocket sender;
    const QString sent = sentence(body);
    QCOMPARE(sender.writeDatagram(datagram({line(tag, sent)}), QHostAddress::LocalHost, receiver.localPort()),
             qint64(datagram({line(tag, sent)}).size()));
    // Waiting runs the event loop, without which readyRead would not arrive. It also gives the
    // refused row its meaning: nothing was forwarded although the sentence did come through.
    QTRY_COMPARE(delivered.size(), 1);

    QSignalSpy &forwarded = body.contains(QLatin1String("ACK")) ? forwardedAck : forwardedAcn;
    if (source.isEmpty()) {
        QCOMPARE(forwarded.size(), 0);
        return;
    }
    QCOMPARE(forwarded.size(), 1);
    QCOMPARE(forwarded.at(0).at(0).toString(), sent);
    QCOMPARE(forwarded.at(0).at(1).toString(), source);
}

void tst_alertsentences::receivedAlertReportsSendNothing()
{
    HandlerAlf alf;
    HandlerAlr alr;
    HandlerAlc alc;
    HandlerArc arc;
    // Value 0 is the alarm setting with which sendAlertMessageContents does emit in the next test.
    // With it on both ports, the silence expected below cannot come from alert output being
    // switched off.
    for (ESPortSetup *port : {m_communications->getNmeaPort1Setup(), m_communications->getUdpPortSetup()})
        port->setAlarm(0);
    SignalEmitter *hub = NmeaHandler::getSignalEmitter();
    QSignalSpy requests(hub, &SignalEmitter::signalNmeaMessageTypeAndPortAndId);
    QSignalSpy prepared(hub, &SignalEmitter::signalTypeAndCompleteNmeaMessageAndPort);
    QSignalSpy alerts(hub, &SignalEmitter::signalTypeAndCompleteAlertMessageListWithCustomDestinationSFI);

    alf.handleReceivedMessage(
        parsed("II", "ALF", "1,1,0,123456.00,B,W,V,VRL,3001,1,1,0,Depth sensor lost").get());
    alr.handleReceivedMessage(parsed("II", "ALR", "123456.00,7,A,V,Shallow water").get());
    alc.handleReceivedMessage(parsed("II", "ALC", "1,1,0,1,,3001,1,1").get());
    arc.handleReceivedMessage(parsed("II", "ARC", "123456.00,,3001,1,A").get());
    // Sizes cannot be negative, so a sum of 0 means that none of the three signals was emitted.
    QCOMPARE(requests.size() + prepared.size() + alerts.size(), 0);
}

void tst_alertsentences::alertContentsBecomeSentencesOfTheFormatter()
{
    HandlerAlf alf;
    HandlerAlr alr;
    SignalEmitter *hub = NmeaHandler::getSignalEmitter();
    QSignalSpy alerts(hub, &SignalEmitter::signalTypeAndCompleteAlertMessageListWithCustomDestinationSFI);

    m_communications->getUdpPortSetup()->setAlarm(0);
    // The contents start with a comma because the handler puts $SD and its formatter directly in
    // front, then adds checksum and line end: ",2,1,3" becomes "$SDALF,2,1,3". The two parts of
    // the alert travel in one signal as one list.
    alf.sendAlertMessageContents({",2,1,3,123456.00,B,W,V,,3001,1,1,0,Depth below limit",
                                  ",2,2,3,,,,,,3001,1,1,0,Shallow water"},
                                 QStringLiteral("SD0105"));
    alr.sendAlertMessageContents({",123456.00,007,A,V,Shallow water"}, QString());
    // One signal per call, not per sentence: the ALF call brought two sentences and the ALR call
    // one, which makes 2.
    QCOMPARE(alerts.size(), 2);
    QCOMPARE(alerts.at(0).at(0).toString(), QStringLiteral("ALF"));
    QCOMPARE(alerts.at(0).at(1).value<QList<QString>>(),
             (QList<QString>{sentence("SDALF,2,1,3,123456.00,B,W,V,,3001,1,1,0,Depth below limit"),
                             sentence("SDALF,2,2,3,,,,,,3001,1,1,0,Shallow water")}));
    QCOMPARE(alerts.at(0).at(2).value<Port>(), UDP);
    QCOMPARE(alerts.at(0).at(4).toString(), QStringLiteral("SD0105"));
    QCOMPARE(alerts.at(1).at(1).value<QList<QString>>(),
             QList<QString>{QStringLiteral("$SDALR,123456.00,007,A,V,Shallow water*7A\r\n")});

    // With the alarm setting at 1 on the UDP port the next call emits nothing, so the count stays
    // at 2.
    m_communications->getUdpPortSetup()->setAlarm(1);
    alf.sendAlertMessageContents({",1,1,4,,,,,,3001,1,1,0,x"}, QString());
    QCOMPARE(alerts.size(), 2);
}

QTEST_GUILESS_MAIN(tst_alertsentences)
#include "tst_alertsentences.moc"
