/*
 * Drives an ExternalNmeaController with groups of sentences and checks what reaches the handlers,
 * the logs, the error counters, the monitor and the forwarding signal. The sentence classes and
 * handlers are the tests' own: RecordingHandler copies what it is given into g_received, and
 * writes fixed fields when asked for a sentence to send. The handler container, the SFI list and
 * the logs live for the whole run, while init() makes a new controller and forwarder per case,
 * clears g_received and the counters, and notes how long each log already is. Cases then compare
 * only what was added since.
 */
#include "app/systeminformation.h"
#include "devices/communicationforwardingcontroller.h"
#include "devices/esstoragedevicecontroller.h"
#include "devices/serialsensorcommunication.h"
#include "instrument/commsloggingsetup.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/escommunicationinformation.h"
#include "instrument/esth35setup.h"
#include "logging/bufferedrecorder.h"
#include "logging/communicationslogging.h"
#include "logging/inputerrorlogger.h"
#include "logging/messagelogger.h"
#include "net450/errorlogger.h"
#include "nmea/externalnmeacontroller.h"
#include "nmea/nmeaframing.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeahandlerset.h"
#include "nmea/nmeamessageregistration.h"
#include "settings/listofsfisonnetwork.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

namespace {

// Sentence classes and handlers of the tests' own, under formatters the catalogue does not use.
class TwoFieldMessage : public NmeaMessage
{
    Q_OBJECT
public:
    // One class serves ZXA, ZXT and ZXN, which differ only in formatter, so its instances can
    // share one field table.
    TwoFieldMessage(const QString &talker, const char *formatter) : NmeaMessage(talker, QString::fromLatin1(formatter))
    {
        // Mode takes one character and has to be an integer, which faultySentences_data() uses:
        // "12" breaks the length, "x" the type.
        static const NmeaFieldTable table{
            {"Value", "type=float sendDecimals=1"},
            {"Mode", "type=int fixedLength=1"},
        };
        initializeFields(table);
    }
};

// A class of its own, because NmeaMessageRegistration::create<> is given only the type and the
// talker, so the formatter has to be fixed in the constructor. Its single string field puts no
// numeric demand on the text a case sends.
class MsgZxp : public NmeaMessage
{
    Q_OBJECT
public:
    explicit MsgZxp(const QString &talker) : NmeaMessage(talker, QStringLiteral("ZXP"))
    {
        static const NmeaFieldTable table{{"Text", "type=string"}};
        initializeFields(table);
    }
};

// ZXN gets a sentence class but no handler, and ZXP is known only as a proprietary sentence; the
// cases about absent handlers and the wrong table rest on that.
const NmeaMessageRegistration messageRegistrations[] = {
    {NmeaMessageRegistration::Standard, "ZXA",
     [](const QString &talker) -> NmeaMessage * { return new TwoFieldMessage(talker, "ZXA"); }},
    {NmeaMessageRegistration::Standard, "ZXT",
     [](const QString &talker) -> NmeaMessage * { return new TwoFieldMessage(talker, "ZXT"); }},
    {NmeaMessageRegistration::Standard, "ZXN",
     [](const QString &talker) -> NmeaMessage * { return new TwoFieldMessage(talker, "ZXN"); }},
    {NmeaMessageRegistration::Proprietary, "ZXP", &NmeaMessageRegistration::create<MsgZxp>},
};

// A copy of what a handler was given, as plain texts, so that it can be compared without the
// message itself.
struct Received
{
    QString talker;
    QString formatter;
    QString fields;
    QString port;
    QString sourceSfi;
    QString destinationCluster;
    QString sourceCluster;
};

// Shared by the recording handlers, whichever formatter they serve, so its order is the order in
// which sentences were handed over. init() clears it.
QList<Received> g_received;

// Serves both directions: it records received messages in g_received and fills outgoing ones with
// fixed fields, so that sentenceToSend() has known sentences to compare.
class RecordingHandler : public NmeaHandler
{
    Q_OBJECT
public:
    RecordingHandler(QObject *parent, const char *formatter, bool proprietary)
        : NmeaHandler(nullptr, QString::fromLatin1(formatter), false, parent, proprietary)
    {
    }

    void handleReceivedMessage(NmeaMessage *received) override
    {
        g_received.append({received->getTalker(), received->getFormatter(), received->getFieldsText(),
                           received->getPort(), received->getSourceSfi(), received->getDestinationCluster(),
                           received->getSourceCluster()});
        // Recorded before the throw, so the sentence still shows in g_received. A plain text is
        // thrown, not a std::exception, so a catch for std::exception alone would miss it.
        if (getFormatter() == QLatin1String("ZXT"))
            throw "broken handler";
    }

    void prepareOutgoingMessage(NmeaMessage *message) override { message->setFieldsText(QStringLiteral("12.5,3")); }
};

NmeaHandler *createZxa(QObject *parent) { return new RecordingHandler(parent, "ZXA", false); }
NmeaHandler *createZxt(QObject *parent) { return new RecordingHandler(parent, "ZXT", false); }
NmeaHandler *createZxp(QObject *parent) { return new RecordingHandler(parent, "ZXP", true); }

const NmeaHandlerRegistration handlerRegistrations[] = {
    {NmeaHandlerRegistration::Standard, "ZXA", &createZxa},
    {NmeaHandlerRegistration::Standard, "ZXT", &createZxt},
    {NmeaHandlerRegistration::Proprietary, "ZXP", &createZxp},
};

// Static, so the address given to the container in initTestCase() stays valid for the whole run.
const NmeaHandlerSet &testSet()
{
    static const NmeaHandlerSet set("test set", {{NmeaHandlerRegistration::Standard, "ZXA"},
                                                 {NmeaHandlerRegistration::Standard, "ZXT"},
                                                 {NmeaHandlerRegistration::Proprietary, "ZXP"}});
    return set;
}

QString framed(const QString &body)
{
    // The checksum covers the body only, without "$" and "*": GPZXA,4.5,1 becomes $GPZXA,4.5,1*4A
    // and CR LF.
    return QLatin1Char('$') + body + QLatin1Char('*') + calculateNmeaChecksum(body) + QStringLiteral("\r\n");
}

QStringList receivedFields()
{
    QStringList fields;
    for (const Received &received : qAsConst(g_received))
        fields.append(received.talker + received.formatter + QLatin1Char(',') + received.fields);
    return fields;
}

// The messages of a log ring from a position on, in order, without their stamps.
QStringList logged(BufferedRecorder *recorder, int from)
{
    QStringList messages;
    // An entry is a stamp, " >> " and the message, and entries are split at "<<". The position has
    // to be one taken earlier from the same recorder, as init() does.
    const QStringList entries = recorder->getBuffer().mid(from).split(QStringLiteral("<<"), Qt::SkipEmptyParts);
    for (const QString &entry : entries)
        messages.append(entry.section(QStringLiteral(" >> "), 1));
    return messages;
}

// A sensor bound to one port that keeps the sentences passed to it. Its message status 5 is what
// sensorWithoutSystemId() expects to see at the monitor.
class RecordingSensor : public SerialSensorCommunication
{
    Q_OBJECT
public:
    explicit RecordingSensor(int port) : SerialSensorCommunication(port) { setMessageStatus(5); }
    void handleSensorSentence(QString sentence) override { sentences.append(sentence); }
    QStringList sentences;
};

} // namespace

class tst_externalnmeacontroller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void faultyChecksumKeepsWholeGroupFromHandlers();
    void textAroundSentenceIsCleaned_data();
    void textAroundSentenceIsCleaned();
    void addresses_data();
    void addresses();
    void faultySentences_data();
    void faultySentences();
    void sentencesWithControlCharactersRefused();
    void unknownFormatterLeavesRestOfGroup();
    void originOfSentences();
    void monitorStatuses();
    void forwardingUsesRawSentences();
    void throwingHandlerDoesNotStopGroup();
    void withoutHandlerLoggedOnControlUnit();
    void sensorWithoutSystemId();
    void sentenceToSend();
    void sentenceToSendWithoutClassOrHandler_data();
    void sentenceToSendWithoutClassOrHandler();

private:
    MessageLogger *inputLog() const { return CommunicationsLogging::getInstance()->getInputMessagesLogger(); }
    InputErrorLogger *errorLog() const { return CommunicationsLogging::getInstance()->getInputErrorLogger(); }
    // What the test added to the log of a port.
    QStringList inputLogged(Port port) const { return newEntries(inputLog()->getRecorder(port)); }
    QStringList errorsLogged(Port port) const { return newEntries(errorLog()->getRecorder(port)); }
    QStringList newEntries(BufferedRecorder *recorder) const { return logged(recorder, m_logStart.value(recorder)); }

    // Length of each recorder's text when the case began, filled by init(). The logs are not
    // emptied between cases, so this mark is what separates one case from the next.
    QHash<BufferedRecorder *, int> m_logStart;

    // Members are destroyed from the last to the first, so the work directory outlasts the objects
    // declared after it, and the container outlasts the controller that uses it.
    TestWorkDir m_workDir;
    CU_R550_Setup m_display{nullptr, QStringLiteral("DisplaySetup")};
    ESTH35Setup m_jbSetup{nullptr, QStringLiteral("TH35Setup")};
    std::unique_ptr<ListOfSfisOnNetwork> m_sfis;
    CommsLoggingSetup m_loggingSetup{nullptr, QStringLiteral("CommunicationsLoggingSetup")};
    ESStorageDeviceController m_storage;
    std::unique_ptr<NmeaHandlerContainer> m_container;
    std::unique_ptr<ExternalNmeaController> m_controller;
    std::unique_ptr<ESCommunicationInformation> m_commsInfo;
    std::unique_ptr<CommunicationForwardingController> m_forwarder;
};

void tst_externalnmeacontroller::initTestCase()
{
    // Needed so that a QSignalSpy can keep the groups carried by the forwarding signal.
    qRegisterMetaType<NmeaGroupInfo>();
    m_container.reset(new NmeaHandlerContainer({&testSet()}, nullptr));
    // Set before the SFI list is created from this setup. sentenceToSend() expects its first two
    // letters, GN, as talker.
    m_display.setLocalSFI(QStringLiteral("GN0007"));
    m_sfis.reset(new ListOfSfisOnNetwork(&m_display, &m_jbSetup, SystemInformation::getInstance()));
    m_storage.setDefaultDevicePath(m_workDir.path());
    CommunicationsLogging::createInstance(&m_loggingSetup, &m_storage, true);
}

void tst_externalnmeacontroller::init()
{
    g_received.clear();
    // The counters belong to a singleton and would otherwise carry over from the case before.
    ErrorLogger::getInstance()->resetCounters();
    m_controller.reset(new ExternalNmeaController);
    m_controller->setHandlerContainer(m_container.get());
    m_controller->setListOfSfis(m_sfis.get());
    m_logStart.clear();
    for (MessageLogger *logger : {inputLog(), static_cast<MessageLogger *>(errorLog())}) {
        for (Port port : {Serial_1, Serial_2, Serial_3, UDP})
            m_logStart.insert(logger->getRecorder(port), logger->getRecorder(port)->getBuffer().size());
    }
    m_commsInfo.reset(new ESCommunicationInformation(nullptr, QStringLiteral("ComminicationInformation")));
    m_forwarder.reset(new CommunicationForwardingController);
    // The forwarder is not given to the controller here; a case that needs it does so itself.
    m_forwarder->setSource(m_commsInfo.get());
}

void tst_externalnmeacontroller::cleanup()
{
    // The controller goes first, since a case may have given it a pointer to the forwarder, and
    // the forwarder goes before its source.
    m_controller.reset();
    m_forwarder.reset();
    m_commsInfo.reset();
}

void tst_externalnmeacontroller::faultyChecksumKeepsWholeGroupFromHandlers()
{
    QString faulty = framed(QStringLiteral("GPZXA,2.0,2"));
    // The text ends in two checksum characters, CR and LF, so the checksum starts at size - 4. The
    // right value is 4A, so 00 is wrong.
    faulty.replace(faulty.size() - 4, 2, QStringLiteral("00"));
    const NmeaGroupInfo group(QStringLiteral("GP0001"), QStringList(),
                              {framed(QStringLiteral("GPZXA,1.0,1")), faulty, framed(QStringLiteral("GPZXA,3.0,3"))},
                              UDP, StandardMessage);

    MessageCapture quiet;
    m_controller->handleReceivedNmeaList(group);

    // The first sentence is faultless and still held back, so the group has to be checked to its
    // end before a handler is called.
    QVERIFY(g_received.isEmpty());
    ErrorLogger *errors = ErrorLogger::getInstance();
    QCOMPARE(errors->getNmeaErrorCount(ChecksumError, UDP), 1);
    QCOMPARE(errors->getNmeaOverUdpErrorCount(76), 1);
    // The sentence is counted in two places, per port and in the table for UDP, but only once in
    // the total.
    QCOMPARE(errors->getAllPortsErrorTotal(), 1);
    QCOMPARE(errorsLogged(UDP), QStringList{"1: " + faulty});
    QCOMPARE(inputLogged(UDP), QStringList());

    // The same group without the faulty sentence reaches the handler and the log in order.
    m_controller->handleReceivedNmeaList(NmeaGroupInfo(
        {framed(QStringLiteral("GPZXA,1.0,1")), framed(QStringLiteral("GPZXA,3.0,3"))}, UDP));
    QCOMPARE(receivedFields(), (QStringList{"GPZXA,1.0,1", "GPZXA,3.0,3"}));
    QCOMPARE(inputLogged(UDP), (QStringList{framed(QStringLiteral("GPZXA,1.0,1")), framed(QStringLiteral("GPZXA,3.0,3"))}));
    QCOMPARE(errorsLogged(UDP).size(), 1);
}

void tst_externalnmeacontroller::textAroundSentenceIsCleaned_data()
{
    QTest::addColumn<QString>("text");

    const QString sentence = QStringLiteral("$GPZXA,4.5,1*4A\r\n");
    // The hex escape ends at the first x, so this is one control character and "xx". Ahead of the
    // "$" it is dropped with the rest, while ESC or LF inside a sentence is a framing error, as
    // faultySentences_data() shows.
    QTest::newRow("text before $") << QStringLiteral("\x01xx") + sentence;
    QTest::newRow("junk after checksum") << QStringLiteral("$GPZXA,4.5,1*4A junk\r\n");
    QTest::newRow("both") << QStringLiteral("zz$GPZXA,4.5,1*4A;;\r\n");
}

void tst_externalnmeacontroller::textAroundSentenceIsCleaned()
{
    QFETCH(QString, text);
    m_controller->handleReceivedNmeaList(NmeaGroupInfo({text}, Serial_2));

    QCOMPARE(receivedFields(), QStringList{"GPZXA,4.5,1"});
    QCOMPARE(ErrorLogger::getInstance()->getAllPortsErrorTotal(), 0);
    QCOMPARE(inputLogged(Serial_2), QStringList{"$GPZXA,4.5,1*4A\r\n"});
}

void tst_externalnmeacontroller::addresses_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("received");

    QTest::newRow("standard") << "IIZXA,1.0,1" << QStringList{"IIZXA,1.0,1"};
    QTest::newRow("proprietary") << "PVRLZXP,hello" << QStringList{"PVRLZXP,hello"};
    QTest::newRow("P but not PVRL, 5 characters") << "PQZXA,1.0,1" << QStringList{"PQZXA,1.0,1"};
    // Six characters starting with P but not PVRL: no handler gets it and it is not counted,
    // whereas GPZXAB in faultySentences_data() is an address error.
    QTest::newRow("P and 6 characters") << "PQRZXA,1.0,1" << QStringList();
    // ZXA exists as a standard sentence only, and PVRL is looked up among the proprietary ones.
    QTest::newRow("proprietary formatter is no standard one") << "PVRLZXA,1.0,1" << QStringList();
}

void tst_externalnmeacontroller::addresses()
{
    QFETCH(QString, body);
    QFETCH(QStringList, received);

    MessageCapture quiet;
    m_controller->handleReceivedNmeaList(NmeaGroupInfo({framed(body)}, Serial_1));

    QCOMPARE(receivedFields(), received);
    // None of these is an error to count; what was not handed over is not logged.
    QCOMPARE(ErrorLogger::getInstance()->getAllPortsErrorTotal(), 0);
    QCOMPARE(inputLogged(Serial_1), received.isEmpty() ? QStringList() : QStringList{framed(body)});
}

void tst_externalnmeacontroller::faultySentences_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<int>("kind");

    QTest::newRow("no CR LF") << QStringLiteral("$GPZXA,4.5,1*4A") << int(FramingError);
    QTest::newRow("wrong checksum") << QStringLiteral("$GPZXA,4.5,1*4B\r\n") << int(ChecksumError);
    QTest::newRow("address of 6") << framed(QStringLiteral("GPZXAB,4.5,1")) << int(AddressError);
    // 80 digits make a sentence of 92 characters with address, checksum and CR LF, above the 82
    // that NMEA 0183 allows.
    QTest::newRow("too long") << framed(QStringLiteral("GPZXA,") + QString(80, QLatin1Char('1')))
                              << int(SentenceTooLongError);
    QTest::newRow("field too long") << framed(QStringLiteral("GPZXA,4.5,12")) << int(FieldLengthError);
    QTest::newRow("field not a number") << framed(QStringLiteral("GPZXA,4.5,x")) << int(InvalidValueError);
    // framed() computes the checksum over the control character too, so the checksum is right and
    // only the character is at fault. The same holds for the next row.
    QTest::newRow("escape in a field") << framed(QStringLiteral("GPZXA,4.5\x1b[2J,1")) << int(FramingError);
    QTest::newRow("line feed in a field") << framed(QStringLiteral("GPZXA,4.5\n,1")) << int(FramingError);
}

void tst_externalnmeacontroller::faultySentences()
{
    QFETCH(QString, sentence);
    QFETCH(int, kind);

    MessageCapture quiet;
    m_controller->handleReceivedNmeaList(
        NmeaGroupInfo({framed(QStringLiteral("GPZXA,1.0,1")), sentence}, Serial_3));

    QVERIFY(g_received.isEmpty());
    QCOMPARE(ErrorLogger::getInstance()->getNmeaErrorCount(NmeaErrorType(kind), Serial_3), 1);
    QCOMPARE(ErrorLogger::getInstance()->getAllPortsErrorTotal(), 1);
    QCOMPARE(errorsLogged(Serial_3), QStringList{QString::number(kind) + QStringLiteral(": ") + sentence});
    QCOMPARE(inputLogged(Serial_3), QStringList());
}

// A sender of sentences holding control characters gets each counted and
// one short printable line, never its bytes raw.
void tst_externalnmeacontroller::sentencesWithControlCharactersRefused()
{
    const QString damaged = framed(QStringLiteral("GPZXA,4.5\nLink to the junction box SD0105 back\x1b[2J,1"));
    LimitedLogClock clock;
    MessageCapture log;
    for (int i = 0; i < 50; ++i)
        m_controller->handleReceivedNmeaList(
            NmeaGroupInfo(QStringLiteral("GP0003"), QStringList(), {damaged}, UDP, StandardMessage));

    QVERIFY(g_received.isEmpty());
    QCOMPARE(ErrorLogger::getInstance()->getNmeaErrorCount(FramingError, UDP), 50);
    // LF, ESC and CR appear as escapes, ESC as \x1B. The checksum characters are taken from the
    // sentence itself, four from its end, since framed() computed them.
    QCOMPARE(log.messages(),
             QStringList{QStringLiteral("Sentence with control characters refused (NMEA 0183 damage) from GP0003: "
                                        "$GPZXA,4.5\\nLink to the junction box SD0105 back\\x1B[2J,1*")
                         + damaged.mid(damaged.size() - 4, 2) + QStringLiteral("\\r\\n")});
}

void tst_externalnmeacontroller::unknownFormatterLeavesRestOfGroup()
{
    m_commsInfo->setCommsInfoOn(1);
    // Channel 4 picks Serial_1 for the monitor; sensorWithoutSystemId() uses 5 for Serial_2.
    m_commsInfo->setChannelNumber(4);
    m_commsInfo->setDataDirection(1);
    m_controller->setCommunicationForwardingController(m_forwarder.get());
    QSignalSpy monitor(m_forwarder.get(), &CommunicationForwardingController::comsInformationReceived);

    m_controller->handleReceivedNmeaList(NmeaGroupInfo(
        {framed(QStringLiteral("GPZXA,1.0,1")), framed(QStringLiteral("GPZZZ,1")), framed(QStringLiteral("GPZXA,2.0,2"))},
        Serial_1));

    // An unknown formatter is no error, so unlike a faulty sentence it does not hold back its
    // neighbours. It is only left out of the handlers and the input log.
    QCOMPARE(receivedFields(), (QStringList{"GPZXA,1.0,1", "GPZXA,2.0,2"}));
    QCOMPARE(ErrorLogger::getInstance()->getAllPortsErrorTotal(), 0);
    QCOMPARE(inputLogged(Serial_1),
             (QStringList{framed(QStringLiteral("GPZXA,1.0,1")), framed(QStringLiteral("GPZXA,2.0,2"))}));
    QCOMPARE(monitor.count(), 1);
    // Without setDataFormat(1) only the address is shown; monitorStatuses() gets the whole
    // sentence.
    QCOMPARE(monitor.at(0).at(0).value<QList<QString>>(), QList<QString>{"$GPZZZ"});
    QCOMPARE(monitor.at(0).at(1).value<QList<int>>(), QList<int>{1});
}

void tst_externalnmeacontroller::originOfSentences()
{
    NmeaGroupInfo group(QStringLiteral("SD0105"), {QStringLiteral("SD1235")}, {framed(QStringLiteral("PVRLZXP,a"))},
                        UDP, StandardMessage);
    group.setDestinationCluster(QStringLiteral("Nav"));
    group.setSourceCluster(QStringLiteral("Misc"));

    // The handler is given only the message, so the controller has to copy port, source SFI and
    // both clusters from the group onto it.
    m_controller->handleReceivedNmeaList(group);

    QCOMPARE(g_received.size(), 1);
    const Received &received = g_received.at(0);
    QCOMPARE(received.port, QStringLiteral("UDP"));
    QCOMPARE(received.sourceSfi, QStringLiteral("SD0105"));
    QCOMPARE(received.destinationCluster, QStringLiteral("Nav"));
    QCOMPARE(received.sourceCluster, QStringLiteral("Misc"));
}

void tst_externalnmeacontroller::monitorStatuses()
{
    m_commsInfo->setCommsInfoOn(1);
    m_commsInfo->setChannelNumber(4);
    m_commsInfo->setDataDirection(2);
    m_commsInfo->setDataFormat(1);
    m_controller->setCommunicationForwardingController(m_forwarder.get());
    QSignalSpy monitor(m_forwarder.get(), &CommunicationForwardingController::comsInformationReceived);

    MessageCapture quiet;
    m_controller->handleReceivedNmeaList(
        NmeaGroupInfo({QStringLiteral("$GPZXA,4.5,1*4B\r\n"), framed(QStringLiteral("GPZZZ,1"))}, Serial_1));
    // Serial_2 is not the monitored channel.
    m_controller->handleReceivedNmeaList(NmeaGroupInfo({QStringLiteral("$GPZXA,4.5,1*4B\r\n")}, Serial_2));

    QCOMPARE(monitor.count(), 1);
    // With data format 1 the sentence is shown with its checksum but without CR LF. One signal
    // carries both sentences of the group, with status 2 for the wrong checksum and 1 for the
    // unknown formatter.
    QCOMPARE(monitor.at(0).at(0).value<QList<QString>>(), (QList<QString>{"$GPZXA,4.5,1*4B", "$GPZZZ,1*50"}));
    QCOMPARE(monitor.at(0).at(1).value<QList<int>>(), (QList<int>{2, 1}));
}

void tst_externalnmeacontroller::forwardingUsesRawSentences()
{
    // The display build forwards Serial_1 only; another build forwards by port.
    static const std::unique_ptr<SystemInformation> otherBuild = [] {
        // Built once and held by a static, so the pointer given to the forwarder stays valid for
        // longer than the forwarder.
        auto identity =
            SystemInformationTestSeam::construct(SystemInformationTestSeam::identity("CU", "LINUX", "KVD410"));
        identity->isTarnScreen = false;
        return identity;
    }();
    // Replaces the forwarder from init(), so the source has to be set again.
    m_forwarder.reset(new CommunicationForwardingController(nullptr, otherBuild.get()));
    m_forwarder->setSource(m_commsInfo.get());
    m_forwarder->setPortForwarding(Serial_2, Serial_3, true);
    m_controller->setCommunicationForwardingController(m_forwarder.get());
    QSignalSpy forwarded(m_controller.get(), &ExternalNmeaController::nmeaGroupReadyToBeSentOverSerialPort);
    // One sentence with text in front and one with a wrong checksum: both go on exactly as they
    // arrived, each in a group of its own.
    const QStringList raw{QStringLiteral("xx$GPZXA,4.5,1*4A\r\n"), QStringLiteral("$GPZXA,4.5,1*4B\r\n")};

    MessageCapture quiet;
    m_controller->handleReceivedNmeaList(NmeaGroupInfo(raw, Serial_2));

    QCOMPARE(forwarded.count(), 2);
    for (int i = 0; i < 2; ++i) {
        const NmeaGroupInfo group = forwarded.at(i).at(0).value<NmeaGroupInfo>();
        QCOMPARE(group.getMessages(), QStringList{raw.at(i)});
        QCOMPARE(group.getPort(), Serial_3);
        QCOMPARE(group.getMessageType(), StandardMessage);
    }
    // Forwarding does not depend on the checks: the wrong checksum keeps this group from the
    // handlers all the same.
    QVERIFY(g_received.isEmpty());

    // Another port is not forwarded.
    m_controller->handleReceivedNmeaList(NmeaGroupInfo(raw, Serial_1));
    QCOMPARE(forwarded.count(), 2);
}

void tst_externalnmeacontroller::throwingHandlerDoesNotStopGroup()
{
    MessageCapture capture;
    m_controller->handleReceivedNmeaList(
        NmeaGroupInfo({framed(QStringLiteral("GPZXT,1.0,1")), framed(QStringLiteral("GPZXA,2.0,2"))}, Serial_1));

    // ZXT is here because its handler records before it throws; ZXA shows that the group went on.
    QCOMPARE(receivedFields(), (QStringList{"GPZXT,1.0,1", "GPZXA,2.0,2"}));
    QVERIFY(capture.contains(QStringLiteral("ExternalNmeaController: handler of GPZXT failed: broken handler")));
}

void tst_externalnmeacontroller::withoutHandlerLoggedOnControlUnit()
{
    const QStringList sentences{framed(QStringLiteral("GPZXN,1.0,1")), framed(QStringLiteral("GPZXA,2.0,2"))};
    m_controller->handleReceivedNmeaList(NmeaGroupInfo(sentences, Serial_1));

    QCOMPARE(receivedFields(), QStringList{"GPZXA,2.0,2"});
    // ZXN has a class, so it is logged even without a handler; a formatter with no class is left
    // out, as unknownFormatterLeavesRestOfGroup() shows.
    QCOMPARE(inputLogged(Serial_1), sentences);
}

void tst_externalnmeacontroller::sensorWithoutSystemId()
{
    m_commsInfo->setCommsInfoOn(1);
    m_commsInfo->setChannelNumber(5);
    m_commsInfo->setDataFormat(1);
    m_commsInfo->setDataDirection(1);
    m_controller->setCommunicationForwardingController(m_forwarder.get());
    RecordingSensor sensor(Serial_2);
    m_controller->setSerialSensor(&sensor);
    QSignalSpy monitor(m_forwarder.get(), &CommunicationForwardingController::comsInformationReceived);

    m_controller->handleReceivedNmeaList(NmeaGroupInfo({QStringLiteral("$GPZXA,4.5,1*4A\r\n")}, Serial_2));
    m_controller->handleReceivedNmeaList(NmeaGroupInfo({QStringLiteral("$GPZXA,4.5,1*4A\r\n")}, Serial_1));

    // The sensor gets the sentence without checksum and CR LF, and only from its own port.
    QCOMPARE(sensor.sentences, QStringList{"$GPZXA,4.5,1"});
    // Only the sentence of another port reaches the handler; both are logged.
    QCOMPARE(g_received.size(), 1);
    QCOMPARE(inputLogged(Serial_2), QStringList{"$GPZXA,4.5,1*4A\r\n"});
    QCOMPARE(inputLogged(Serial_1), QStringList{"$GPZXA,4.5,1*4A\r\n"});
    QCOMPARE(monitor.count(), 1);
    // The status comes from the sensor's setMessageStatus(5), not from a check of the sentence.
    QCOMPARE(monitor.at(0).at(1).value<QList<int>>(), QList<int>{5});
}

void tst_externalnmeacontroller::sentenceToSend()
{
    // Without a talker, the unit's paired source SFI gives it.
    const NmeaGroupInfo group = m_controller->sendNmeaMessageOfTypeOverPort(QStringLiteral("ZXA"), Serial_2);
    QCOMPARE(group.getMessages(), QStringList{"$GNZXA,12.5,3*61\r\n"});
    QCOMPARE(group.getPort(), Serial_2);
    QCOMPARE(group.getMessageType(), StandardMessage);
    QVERIFY(group.getSourceSfi().isEmpty());
    QVERIFY(group.getDestinationSfis().isEmpty());

    const NmeaGroupInfo own =
        m_controller->sendNmeaMessageOfTypeOverPort(QStringLiteral("ZXA"), Serial_2, QStringLiteral("SD"));
    // Only the talker differs from the sentence above: G^N is 0x09 and S^D is 0x17, so the
    // checksum 0x61 becomes 0x7F.
    QCOMPARE(own.getMessages(), QStringList{"$SDZXA,12.5,3*7F\r\n"});
    const NmeaGroupInfo proprietary =
        m_controller->sendNmeaMessageOfTypeOverPort(QStringLiteral("ZXP"), UDP, QStringLiteral("PVRL"));
    QCOMPARE(proprietary.getMessages(), QStringList{"$PVRLZXP,12.5,3*61\r\n"});
}

void tst_externalnmeacontroller::sentenceToSendWithoutClassOrHandler_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("message");

    QTest::newRow("no class") << "ZZZ" << "" << "ExternalNmeaController: no sentence class for GNZZZ; nothing sent";
    // Without an id the talker GN is used and ZXP is looked up among the standard sentences. The
    // last column may be just a part of the logged text.
    QTest::newRow("class of the other table") << "ZXP" << "" << "no sentence class for GNZXP";
    QTest::newRow("standard class asked as proprietary") << "ZXA" << "PVRL" << "no sentence class for PVRLZXA";
    QTest::newRow("no handler") << "ZXN" << "" << "ExternalNmeaController: no handler for GNZXN; nothing sent";
}

void tst_externalnmeacontroller::sentenceToSendWithoutClassOrHandler()
{
    QFETCH(QString, type);
    QFETCH(QString, id);
    QFETCH(QString, message);

    MessageCapture capture;
    const NmeaGroupInfo group = m_controller->sendNmeaMessageOfTypeOverPort(type, UDP, id);
    // A sentence that cannot be made gives a group without messages, not an exception, and the log
    // line says why.
    QCOMPARE(group.getMessageCount(), 0);
    QVERIFY2(capture.contains(message), qPrintable(capture.messages().join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(tst_externalnmeacontroller)
#include "tst_externalnmeacontroller.moc"
