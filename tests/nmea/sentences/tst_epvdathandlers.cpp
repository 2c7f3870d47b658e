/*
 * Checks the EPV command with its reply and NAK, and the DAT sentence that fills the runtime
 * values. A received EPV is matched against this unit's SFI, then forwarded as a signal and
 * answered on the port it came from. Nothing is really sent: two spies on the signal emitter
 * shared by the handlers record the forwarded commands and the sentences requested for output. The
 * local SFI is set once, while the port setup and the spies are renewed for each test.
 */
#include "app/ratelimitedlog.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esruntime.h"
#include "instrument/tmpportssetupadapter.h"
#include "nmea/nmeaerrortype.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeamessage.h"
#include "nmea/port.h"
#include "nmea/sentences/handlerdat.h"
#include "nmea/sentences/handlerepv.h"
#include "settings/signalemitter.h"
#include "support/messagecapture.h"
#include "support/sentencedatagrams.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

using SentenceDatagrams::sentence;

namespace {

// Builds a message as if it had come from II0105 on the given port. Port and SFI are not part of
// the sentence text, so they are set separately. The parse result is handed out on request; the
// message is returned even when parsing failed.
std::unique_ptr<NmeaMessage> received(const QString &formatter, const QString &fields, const QString &port,
                                      int *result = nullptr)
{
    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(QStringLiteral("II"), formatter));
    const int parsed = message->deserializeParamaters(fields);
    if (result)
        *result = parsed;
    message->setPort(port);
    message->setSourceSfi(QStringLiteral("II0105"));
    return message;
}

// "<port>: <sentence>" of every prepared sentence requested on the hub.
QStringList sentPerPort(const QSignalSpy &spy)
{
    QStringList sent;
    // Argument 0 of the signal is the sentence type, 1 the complete sentence and 2 the port. The
    // ports appear as numbers: Serial_1 is 0, Serial_2 is 1 and UDP is 3.
    for (const QList<QVariant> &request : spy)
        sent.append(QString::number(int(request.at(2).value<Port>())) + QStringLiteral(": ")
                    + request.at(1).toString());
    return sent;
}

} // namespace

class tst_epvdathandlers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandForThisUnitIsForwardedAndAnswered();
    void otherCommandsAreLoggedAndIgnored_data();
    void otherCommandsAreLoggedAndIgnored();
    void replyGoesOnlyWhereTheCommandCameFrom();
    void schemaRefusesBadCommands_data();
    void schemaRefusesBadCommands();
    void nakGoesToTheArrivalPort();
    void datFillsTheRuntimeValues();

private:
    TestWorkDir m_workDir;
    // Lent to the handlers by init and taken back by cleanup; it has to outlive that span.
    TmpPortsSetupAdapter m_ports{nullptr};
    // Made anew in init, so counts and indexes start at zero in each test.
    std::unique_ptr<QSignalSpy> m_sent;
    std::unique_ptr<QSignalSpy> m_forwarded;
};

void tst_epvdathandlers::initTestCase()
{
    // Each row reads its own lines.
    RateLimitedLog::instance()->setSummaryPeriodMs(0);
    // The spies keep signal arguments as QVariant, which needs the type to be registered.
    qRegisterMetaType<Port>();
    // The talker SD and the number 1235 of a command are matched against this SFI.
    ESDataClass::getInstance()->getESLocalSetup()->getDisplaySetup()->setLocalSFI(QStringLiteral("SD1235"));
}

void tst_epvdathandlers::init()
{
    // The port setup is static and holds for all handlers, those of the global container included.
    NmeaHandler::setPortSentenceSetup(&m_ports);
    SignalEmitter *hub = NmeaHandler::getSignalEmitter();
    m_sent.reset(new QSignalSpy(hub, &SignalEmitter::signalTypeAndCompleteNmeaMessageAndPort));
    m_forwarded.reset(new QSignalSpy(hub, &SignalEmitter::signalForwardEpvCommand));
}

void tst_epvdathandlers::cleanup()
{
    // Withdrawn so that no handler keeps a pointer to a member of this test object.
    NmeaHandler::setPortSentenceSetup(nullptr);
    m_sent.reset();
    m_forwarded.reset();
}

void tst_epvdathandlers::commandForThisUnitIsForwardedAndAnswered()
{
    MessageCapture capture;
    HandlerEpv handler;
    // The fields are status, talker, number, property and value. C marks a command.
    handler.handleReceivedMessage(received(QStringLiteral("EPV"), QStringLiteral("C,SD,1235,2,1"), "UDP").get());

    QCOMPARE(m_forwarded->size(), 1);
    // The property is forwarded as a number, the value as text.
    QCOMPARE(m_forwarded->at(0).at(0).toInt(), 2);
    QCOMPARE(m_forwarded->at(0).at(1).toString(), QStringLiteral("1"));
    // The reply repeats the command with R in place of C, under the own talker SD.
    QCOMPARE(sentPerPort(*m_sent), QStringList{"3: $SDEPV,R,SD,1235,2,1*3B\r\n"});
    QCOMPARE(m_sent->at(0).at(0).toString(), QStringLiteral("EPV"));
    QCOMPARE(m_sent->at(0).at(3).toBool(), false);
    // The sentence as received, its CR LF shown escaped: a line stays one line.
    const QString shown = sentence("IIEPV,C,SD,1235,2,1").replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
    QVERIFY2(capture.contains(QStringLiteral("EPV ::: ") + shown), qPrintable(capture.messages().join('\n')));
}

void tst_epvdathandlers::otherCommandsAreLoggedAndIgnored_data()
{
    QTest::addColumn<QString>("fields");

    // Each row differs from the accepted command C,SD,1235,2,1 in one field. The last one matters
    // most: answering a reply could keep two units answering each other.
    QTest::newRow("another unit") << "C,SD,1234,2,1";
    QTest::newRow("SFI in lower case") << "C,sd,1235,2,1";
    QTest::newRow("another property") << "C,SD,1235,3,1";
    QTest::newRow("no property") << "C,SD,1235,,1";
    QTest::newRow("a reply") << "R,SD,1235,2,1";
}

void tst_epvdathandlers::otherCommandsAreLoggedAndIgnored()
{
    QFETCH(QString, fields);

    MessageCapture capture;
    HandlerEpv handler;
    handler.handleReceivedMessage(received(QStringLiteral("EPV"), fields, "Serial_1").get());
    QCOMPARE(m_forwarded->size(), 0);
    QCOMPARE(m_sent->size(), 0);
    // Ignored commands still leave exactly one log line with the sentence as received.
    QCOMPARE(capture.count(QStringLiteral("EPV ::: $IIEPV,") + fields), 1);
}

void tst_epvdathandlers::replyGoesOnlyWhereTheCommandCameFrom()
{
    HandlerEpv handler;
    handler.handleReceivedMessage(received(QStringLiteral("EPV"), QStringLiteral("C,SD,1235,2,1"), "Serial_1").get());
    handler.handleReceivedMessage(received(QStringLiteral("EPV"), QStringLiteral("C,SD,1235,2,0"), "UDP").get());
    handler.handleReceivedMessage(received(QStringLiteral("EPV"), QStringLiteral("C,SD,1235,2,1"), "UDP").get());
    // One reply per command, in order of arrival. The second UDP command is answered on UDP alone,
    // although Serial_1 was used before.
    QCOMPARE(sentPerPort(*m_sent), (QStringList{"0: $SDEPV,R,SD,1235,2,1*3B\r\n", "3: $SDEPV,R,SD,1235,2,0*3A\r\n",
                                                "3: $SDEPV,R,SD,1235,2,1*3B\r\n"}));
    // The extra output ports are replaced by each command, not added to: after Serial_1, UDP and
    // UDP only UDP is left.
    QCOMPARE(handler.getExtraOutputPorts(), QList<int>{UDP});
    QCOMPARE(m_forwarded->size(), 3);
    QCOMPARE(m_forwarded->at(1).at(1).toString(), QStringLiteral("0"));
}

void tst_epvdathandlers::schemaRefusesBadCommands_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("result");

    QTest::newRow("empty status") << ",SD,1235,2,1" << int(InvalidValueError);
    QTest::newRow("status X") << "X,SD,1235,2,1" << int(InvalidValueError);
    // One above the largest accepted property number. The last row uses that largest number
    // itself.
    QTest::newRow("property above 9999999") << "C,SD,1235,10000000,1" << int(InvalidValueError);
    // An empty value is accepted by the schema, unlike an empty status.
    QTest::newRow("sound") << "C,SD,1235,9999999," << int(SentenceOk);
}

void tst_epvdathandlers::schemaRefusesBadCommands()
{
    QFETCH(QString, fields);
    QFETCH(int, result);

    MessageCapture quiet;
    int parsed = -1;
    // Only the parse result is wanted here; the message itself is dropped at once.
    received(QStringLiteral("EPV"), fields, "UDP", &parsed);
    QCOMPARE(parsed, result);
}

void tst_epvdathandlers::nakGoesToTheArrivalPort()
{
    MessageCapture quiet;
    // The NAK goes out through the handler registered in the global container, not through the EPV
    // handler, so it has to exist.
    NmeaHandler *nakHandler = NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("SD"), QStringLiteral("NAK"));
    QVERIFY(nakHandler);
    HandlerEpv handler;
    handler.sendNak(7, QStringLiteral("Not accepted"),
                    received(QStringLiteral("EPV"), QStringLiteral("C,SD,1235,4,1"), "Serial_2").get());
    handler.sendNak(1, QString(), received(QStringLiteral("EPV"), QStringLiteral("C,SD,1235,4,1"), "UDP").get());
    // The NAK names the refused sentence by its talker II, its formatter and the digits 0105 of
    // the source SFI, then gives the reason and the text. An empty text leaves the last field
    // empty.
    QCOMPARE(sentPerPort(*m_sent), (QStringList{"1: $SDNAK,II,EPV,0105,7,Not accepted*7B\r\n",
                                                "3: $SDNAK,II,EPV,0105,1,*09\r\n"}));
    QCOMPARE(m_sent->at(0).at(0).toString(), QStringLiteral("NAK"));
    // As with replies, the last arrival port replaces the one before it.
    QCOMPARE(nakHandler->getExtraOutputPorts(), QList<int>{UDP});
}

void tst_epvdathandlers::datFillsTheRuntimeValues()
{
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    // A heading is set beforehand, because the sentence below leaves that field empty.
    runtime->setHeading(123.5);
    runtime->setPropertyValid(QStringLiteral("Heading"), true);
    HandlerDat handler;
    QCOMPARE(handler.getDataObject(), runtime);
    QCOMPARE(handler.getOutputDataObject(), runtime);

    handler.handleReceivedMessage(
        received(QStringLiteral("DAT"), QStringLiteral("12.5,10.0,11.5,8.2,8.1,7.9,,-3.5,25.0"), "UDP").get());
    QCOMPARE(runtime->getDepthSurface(), 12.5);
    QCOMPARE(runtime->getDepthKeel(), 10.0);
    QCOMPARE(runtime->getDepthTransducer(), 11.5);
    QCOMPARE(runtime->getSpeedGPS(), 8.2);
    QCOMPARE(runtime->getSpeedSOGLog(), 8.1);
    QCOMPARE(runtime->getSpeedSTWLog(), 7.9);
    // An empty field does not overwrite: the seventh one was empty and the heading is still 123.5.
    QCOMPARE(runtime->getHeading(), 123.5);
    QCOMPARE(runtime->getROT(), -3.5);
    QCOMPARE(runtime->getLOGDepth(), 25.0);
    QVERIFY(runtime->isPropertyValid(QStringLiteral("LOGDepth")));

    // Reading and writing use the same runtime object, so the values go out in the order received,
    // with the kept heading filling the gap.
    QCOMPARE(handler.getSentencesToSend(), QStringList{sentence("SDDAT,12.5,10.0,11.5,8.2,8.1,7.9,123.5,-3.5,25.0")});
}

QTEST_GUILESS_MAIN(tst_epvdathandlers)
#include "tst_epvdathandlers.moc"
