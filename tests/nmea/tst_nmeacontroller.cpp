/*
 * Tests how an NmeaController sorts received sentence groups, builds and tags outgoing ones,
 * filters both directions in standby, and copies traffic to the monitor and the output log. No
 * socket or serial port is opened: groups are handed straight to the controller, and spies on its
 * two "ready to be sent" signals catch what would leave. A sentence class and handler registered
 * under ZXA give the tests a formatter with known content. The handler container, the list of SFIs
 * and the logging are set up once and shared, while the controller, the forwarder and the spies
 * are rebuilt for each test row. Because the logging outlives a test, init() notes how far each
 * port's log has grown and outputLogged() reads only from there.
 */
#include "app/systeminformation.h"
#include "devices/communicationforwardingcontroller.h"
#include "devices/esstoragedevicecontroller.h"
#include "instrument/commsloggingsetup.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/escommunicationinformation.h"
#include "instrument/esth35setup.h"
#include "logging/bufferedrecorder.h"
#include "logging/communicationslogging.h"
#include "logging/messagelogger.h"
#include "nmea/externalnmeacontroller.h"
#include "nmea/nmeacontroller.h"
#include "nmea/nmeaframing.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeahandlerset.h"
#include "nmea/nmeamessageregistration.h"
#include "nmea/nmeaparserclass.h"
#include "settings/listofsfisonnetwork.h"
#include "settings/serializationcontroller.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

namespace {

// A sentence class and handler of the tests' own, under a formatter the catalogue does not use.
class MsgZxa : public NmeaMessage
{
    Q_OBJECT
public:
    // The formatter given here must match the one in both registrations and in RecordingHandler,
    // since "ZXA" is the only link between the sentence class and its handler.
    explicit MsgZxa(const QString &talker) : NmeaMessage(talker, QStringLiteral("ZXA"))
    {
        // Static, so the table is built once and outlives the single messages. Its one field is a
        // float sent with one decimal, which fits the "7.5" that the handler supplies.
        static const NmeaFieldTable table{{"Value", "type=float sendDecimals=1"}};
        initializeFields(table);
    }
};

// Registers during static initialization, before main() runs, so the class is already known when
// initTestCase() builds the handler container.
const NmeaMessageRegistration zxaRegistration(NmeaMessageRegistration::Standard, "ZXA",
                                              &NmeaMessageRegistration::create<MsgZxa>);

// Shared between handler and tests because the handler is made through its registered factory and
// the tests hold no pointer to it. init() empties it, otherwise sentences from an earlier row
// would be counted again.
QStringList g_received;

// Stands at both ends of the controller: it records each ZXA sentence that is delivered, and it
// fills in the fields when the controller is asked to send a sentence of type ZXA.
class RecordingHandler : public NmeaHandler
{
    Q_OBJECT
public:
    explicit RecordingHandler(QObject *parent) : NmeaHandler(nullptr, QStringLiteral("ZXA"), false, parent) {}

    void handleReceivedMessage(NmeaMessage *received) override
    {
        // Gives port, space, then talker and formatter, so "$GPZXA,1.5" received on UDP becomes
        // "UDP GPZXA". The port is part of the entry because cuPortTraffic() checks under which
        // port name a sentence arrives.
        g_received.append(received->getPort() + QLatin1Char(' ') + received->getTalker() + received->getFormatter());
    }

    // The fixed text makes the sent sentence predictable down to its checksum: with talker SD it
    // is "$SDZXA,7.5*54".
    void prepareOutgoingMessage(NmeaMessage *message) override { message->setFieldsText(QStringLiteral("7.5")); }
};

// Ties the formatter to the handler's factory. The handler set below names the same pair of
// Standard and "ZXA", and both have to agree for the handler to be found.
const NmeaHandlerRegistration zxaHandlerRegistration(NmeaHandlerRegistration::Standard, "ZXA",
                                                     &NmeaHandlerRegistration::create<RecordingHandler>);

const NmeaHandlerSet &testSet()
{
    // Local static, so the set is built on the first call from initTestCase() and does not depend
    // on the order in which namespace-scope objects are initialized. It also stays alive for the
    // container, which is given its address.
    static const NmeaHandlerSet set("test set", {{NmeaHandlerRegistration::Standard, "ZXA"}});
    return set;
}

QString framed(const QString &body)
{
    // The checksum covers only what lies between "$" and "*". For "GPZXA,1.5" the XOR of the
    // characters is 52 in hex, which gives "$GPZXA,1.5*52" and the line end.
    return QLatin1Char('$') + body + QLatin1Char('*') + calculateNmeaChecksum(body) + QStringLiteral("\r\n");
}

// One emitted group with the arguments of the UDP signal, or of the serial one.
struct Sent
{
    NmeaGroupInfo group;
    // Stays false, with an empty destination list, for serial groups, because sentOverSerial()
    // reads nothing but the group from that signal.
    bool toConnectedDevices = false;
    QStringList destinations;
};

// Names the four ways of sending a sentence, so that one data table can run the same expectation
// through different controller methods. send() and sendInStandby() translate a value into the
// call.
enum class Path { Prepared, OfType, List, Alert };

} // namespace

// Needed for QTest::addColumn<Path>() and QFETCH, which store the value in a QVariant. The macro
// specializes a Qt template and so has to stand at global scope, after the unnamed namespace is
// closed.
Q_DECLARE_METATYPE(Path)

class tst_nmeacontroller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void internalGroupsOnlyToParser_data();
    void internalGroupsOnlyToParser();
    void standbyInputFilter_data();
    void standbyInputFilter();
    void networkAdministrationType_data();
    void networkAdministrationType();
    void sentenceOfType();
    void alertSentencesOneGroupEach();
    void customDestination_data();
    void customDestination();
    void emptyListsSendNothing();
    void settingsText();
    void standbyOutputFilter_data();
    void standbyOutputFilter();
    void standbySettingsText_data();
    void standbySettingsText();
    void monitorCopiesSentSentences();
    void cuPortTraffic();
    void outputLog();
    void loggedBeforeLeaving();
    void damagedSettingsTextMakesDispatcherPair();

private:
    void send(Path path, const QString &type, Port port, const QList<QString> &sentences);
    void sendInStandby(Path path, const QString &type, Port port, const QList<QString> &sentences);
    QList<Sent> sentOverUdp() const;
    QList<Sent> sentOverSerial() const;
    void monitorSerial1(int direction);

    // What the test added to the output log of a port.
    QStringList outputLogged(Port port) const;

    TestWorkDir m_workDir;
    CU_R550_Setup m_display{nullptr, QStringLiteral("DisplaySetup")};
    ESTH35Setup m_jbSetup{nullptr, QStringLiteral("TH35Setup")};
    // Built from the addresses of the two setups above, so it is declared after them and destroyed
    // before them.
    std::unique_ptr<ListOfSfisOnNetwork> m_sfis;
    CommsLoggingSetup m_loggingSetup{nullptr, QStringLiteral("CommunicationsLoggingSetup")};
    ESStorageDeviceController m_storage;
    // Size of each port's output log when the current test row began; outputLogged() skips that
    // many characters.
    QHash<Port, int> m_logStart;
    // Shared by all rows and handed to each new controller as a plain pointer, so it must outlive
    // them. Being declared before m_controller ensures this at destruction too.
    std::unique_ptr<NmeaHandlerContainer> m_container;
    std::unique_ptr<NmeaController> m_controller;
    std::unique_ptr<ESCommunicationInformation> m_commsInfo;
    std::unique_ptr<CommunicationForwardingController> m_forwarder;
    std::unique_ptr<QSignalSpy> m_udp;
    std::unique_ptr<QSignalSpy> m_serial;
};

// Runs once, before the first init(), and creates what the controllers of all rows share.
void tst_nmeacontroller::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariants, which works only for types known to the
    // meta-object system. They are registered here, before init() creates the first spy.
    qRegisterMetaType<NmeaGroupInfo>();
    qRegisterMetaType<Port>();
    m_container.reset(new NmeaHandlerContainer({&testSet()}, nullptr));
    m_display.setLocalSFI(QStringLiteral("SD1235"));
    m_sfis.reset(new ListOfSfisOnNetwork(&m_display, &m_jbSetup, SystemInformation::getInstance()));
    // The path is set before the logging is created on this storage, so that it works in the
    // test's own directory from the start.
    m_storage.setDefaultDevicePath(m_workDir.path());
    CommunicationsLogging::createInstance(&m_loggingSetup, &m_storage, true);
}

// Runs before each data row, so settings of the monitor, signal connections and spy counts from
// one row cannot reach the next.
void tst_nmeacontroller::init()
{
    g_received.clear();
    m_controller.reset(new NmeaController);
    m_controller->setHandlerContainer(m_container.get());
    m_controller->getExternalNmeaController()->setListOfSfis(m_sfis.get());
    MessageLogger *log = CommunicationsLogging::getInstance()->getOutputMessagesLogger();
    // These are the ports the tests read back. For a port missing here m_logStart.value() would
    // give 0, and outputLogged() would return entries of earlier tests as well.
    for (Port port : {Serial_1, Serial_2, Serial_3, UDP})
        m_logStart.insert(port, log->getRecorder(port)->getBuffer().size());
    // A fresh object means that no monitoring is selected until a test calls monitorSerial1().
    m_commsInfo.reset(new ESCommunicationInformation(nullptr, QStringLiteral("ComminicationInformation")));
    m_forwarder.reset(new CommunicationForwardingController);
    m_forwarder->setSource(m_commsInfo.get());
    m_controller->setCommunicationForwardingController(m_forwarder.get());
    m_udp.reset(new QSignalSpy(m_controller.get(), &NmeaController::nmeaGroupReadyToBeSentOverUdp));
    m_serial.reset(new QSignalSpy(m_controller.get(), &NmeaController::nmeaGroupReadyToBeSentOverSerialPort));
}

// The order follows the pointers: the spies go before the controller they watch, and the
// controller goes before the forwarder and the communication information that it reaches through
// plain pointers.
void tst_nmeacontroller::cleanup()
{
    m_udp.reset();
    m_serial.reset();
    m_controller.reset();
    m_forwarder.reset();
    m_commsInfo.reset();
}

QList<Sent> tst_nmeacontroller::sentOverUdp() const
{
    QList<Sent> sent;
    // Each recorded emission is a list of arguments in signal order: the group, the flag for
    // connected devices, then the destination SFIs. A change in the signal's parameters must be
    // followed here.
    for (const QList<QVariant> &arguments : qAsConst(*m_udp))
        sent.append({arguments.at(0).value<NmeaGroupInfo>(), arguments.at(1).toBool(), arguments.at(2).toStringList()});
    return sent;
}

QList<Sent> tst_nmeacontroller::sentOverSerial() const
{
    QList<Sent> sent;
    for (const QList<QVariant> &arguments : qAsConst(*m_serial))
        sent.append({arguments.at(0).value<NmeaGroupInfo>(), false, QStringList()});
    return sent;
}

QStringList tst_nmeacontroller::outputLogged(Port port) const
{
    BufferedRecorder *recorder = CommunicationsLogging::getInstance()->getOutputMessagesLogger()->getRecorder(port);
    QStringList messages;
    // The buffer is one running text in which "<<" opens an entry. Cutting it at the noted start
    // leaves this test's entries, and skipping empty parts drops the piece before the first "<<".
    const QStringList entries =
        recorder->getBuffer().mid(m_logStart.value(port)).split(QStringLiteral("<<"), Qt::SkipEmptyParts);
    // Within an entry the message follows " >> ". Taking everything from the first such separator
    // onward keeps the sentence whole, line end included, so tests compare with "\r\n" at the end.
    for (const QString &entry : entries)
        messages.append(entry.section(QStringLiteral(" >> "), 1));
    return messages;
}

// The control unit's Serial_1 is channel 4 of the monitor.
void tst_nmeacontroller::monitorSerial1(int direction)
{
    // All four settings are made before any traffic. As the tests use it, direction 1 shows
    // received sentences and 0 shows sent ones.
    m_commsInfo->setCommsInfoOn(1);
    m_commsInfo->setChannelNumber(4);
    m_commsInfo->setDataDirection(direction);
    m_commsInfo->setDataFormat(1);
}

void tst_nmeacontroller::internalGroupsOnlyToParser_data()
{
    QTest::addColumn<bool>("standby");
    QTest::newRow("normal") << false;
    QTest::newRow("standby") << true;
}

void tst_nmeacontroller::internalGroupsOnlyToParser()
{
    QFETCH(bool, standby);
    // Picks the normal or the standby entry point, so both rows run the same body and show that
    // the rule for internal groups holds in either mode.
    const auto receive = [this, standby](const NmeaGroupInfo &group) {
        if (standby)
            m_controller->handleReceivedNmeaListInStandby(group);
        else
            m_controller->handleReceivedNmeaList(group);
    };
    QSignalSpy parsed(m_controller->getNmeaParser(), &NmeaParserClass::dataReceived);
    const QString settings = QStringLiteral("Type_Setup,TH35Setup,Gain=5");
    NmeaGroupInfo settingsGroup = NmeaParserClass().dataToNmeaList(settings, QStringLiteral("PVRLAVG"));

    receive(settingsGroup);
    // One signal for the whole group, carrying the original text: the parser has put the content
    // of the sentences together again.
    QCOMPARE(parsed.count(), 1);
    QCOMPARE(parsed.at(0).at(0).toString(), settings);

    // The same sentences as another kind of traffic never reach the parser.
    settingsGroup.setMessageType(StandardMessage);
    MessageCapture quiet;
    receive(settingsGroup);
    // The count is still 1 from the first call, so the second call added nothing. Only the message
    // type was changed in between, which shows that the type and not the sentence address decides.
    QCOMPARE(parsed.count(), 1);

    // A sentence in a unit-to-unit group never reaches its handler.
    receive(NmeaGroupInfo(QString(), QStringList(), {framed(QStringLiteral("GPZXA,1.5"))}, UDP, InternalMessage));
    QVERIFY(g_received.isEmpty());
    // The counter-check that the same sentence does reach the handler as a StandardMessage. It is
    // left out in standby, where ZXA is not among the formatters that continue.
    if (!standby) {
        receive(NmeaGroupInfo(QString(), QStringList(), {framed(QStringLiteral("GPZXA,1.5"))}, UDP, StandardMessage));
        QCOMPARE(g_received, QStringList{"UDP GPZXA"});
    }
}

void tst_nmeacontroller::standbyInputFilter_data()
{
    QTest::addColumn<QStringList>("group");
    QTest::addColumn<QStringList>("continuing");

    const QString gga = QStringLiteral("GPGGA,1,2");
    // Two sentences are dropped and the middle one stays, so the filter works per sentence and not
    // on the group as a whole.
    QTest::newRow("navigation, SLP, alert") << QStringList{gga, "PVRLSLP,1", "IIALC,01,01,00,1"}
                                            << QStringList{"PVRLSLP,1"};
    QTest::newRow("navigation only") << QStringList{gga, "GPRMC,1"} << QStringList();
    // HBT is the sixth sentence and the only one dropped. It differs from the output side, where
    // standbyOutputFilter() expects HBT to pass.
    QTest::newRow("the five formatters")
        << QStringList{"PVRLSLP,1", "PVRLICM,1", "PVRLPAIR,1", "PVRLSFIACK,1", "PVRLEPV,1", "PVRLHBT,1"}
        << QStringList{"PVRLSLP,1", "PVRLICM,1", "PVRLPAIR,1", "PVRLSFIACK,1", "PVRLEPV,1"};
    // For a two-letter talker the formatter is what follows it: GP and EPV passes, GP and HBT does
    // not. The filter therefore looks at the formatter and not at the talker.
    QTest::newRow("standard talker, standby formatter") << QStringList{"GPEPV,1", "GPHBT,1"} << QStringList{"GPEPV,1"};
    // Split after four characters the address gives ALCX and PAIR, and PAIR may pass. Split after
    // two it would give CXPAIR, which is none of the formatters.
    QTest::newRow("ALC prefix splits after four") << QStringList{"ALCXPAIR,1"} << QStringList{"ALCXPAIR,1"};
    // "GPABCD" has six characters and neither of the four-character prefixes, so no formatter can
    // be taken from it. Such a sentence is let through, while GGA beside it is recognized and
    // dropped.
    QTest::newRow("address fitting no rule stays") << QStringList{gga, "GPABCD,1"} << QStringList{"GPABCD,1"};
    QTest::newRow("case-sensitive") << QStringList{"PVRLslp,1"} << QStringList();
}

// The continuing group is seen in the monitor: the sentences carry a wrong
// checksum, so each one that continues shows there as faulty, whether or not
// the catalogue has a class for it.
void tst_nmeacontroller::standbyInputFilter()
{
    QFETCH(QStringList, group);
    QFETCH(QStringList, continuing);
    const auto badlyFramed = [](const QString &body) {
        // "00" serves as the wrong checksum unless it happens to be the right one, in which case
        // "FF" is used. Without this choice a body whose XOR is 0 would be framed correctly and
        // might not show up as faulty.
        const QString wrong = calculateNmeaChecksum(body) == QLatin1String("00") ? QStringLiteral("FF")
                                                                                 : QStringLiteral("00");
        return QLatin1Char('$') + body + QLatin1Char('*') + wrong + QStringLiteral("\r\n");
    };
    QStringList sentences;
    for (const QString &body : qAsConst(group))
        sentences.append(badlyFramed(body));
    QList<QString> monitored;
    // The monitor shows sentences without their line end, so the last two characters, "\r\n", are
    // cut from the expected text.
    for (const QString &body : qAsConst(continuing))
        monitored.append(badlyFramed(body).chopped(2));
    // Monitoring has to be on, for the received direction and for Serial_1, before the group is
    // handed over. The port of the group below must be the same one.
    monitorSerial1(1);
    QSignalSpy monitor(m_forwarder.get(), &CommunicationForwardingController::comsInformationReceived);

    MessageCapture quiet;
    m_controller->handleReceivedNmeaListInStandby(NmeaGroupInfo(sentences, Serial_1));

    // With nothing left over the monitor must stay silent. The return is needed because
    // monitor.at(0) would be out of range on an empty spy.
    if (monitored.isEmpty()) {
        QCOMPARE(monitor.count(), 0);
        return;
    }
    // One signal for the remaining group, with its sentences in their original order, rather than
    // one signal for each sentence.
    QCOMPARE(monitor.count(), 1);
    QCOMPARE(monitor.at(0).at(0).value<QList<QString>>(), monitored);
}

// Sends through the controller method that the path stands for. Prepared makes one call per
// sentence and so one group each; OfType ignores the sentences, since the handler supplies the
// content.
void tst_nmeacontroller::send(Path path, const QString &type, Port port, const QList<QString> &sentences)
{
    switch (path) {
    case Path::Prepared:
        for (const QString &sentence : sentences)
            m_controller->sendPreparedStandardNmeaMessageOverPort(type, sentence, port, false);
        break;
    case Path::OfType:
        m_controller->sendStandardNmeaMessageOfTypeOverPort(type, port);
        break;
    case Path::List:
        m_controller->sendPreparedStandardNmeaListWithCustomDestinationSFI(type, sentences, port, QString(), QString());
        break;
    case Path::Alert:
        m_controller->sendPreparedAlertMessageOverPort(type, sentences, port, QString(), QString());
        break;
    }
}

// The standby counterpart of send(), with the same arguments for each path, so a difference in
// outcome comes from the standby filter alone.
void tst_nmeacontroller::sendInStandby(Path path, const QString &type, Port port, const QList<QString> &sentences)
{
    switch (path) {
    case Path::Prepared:
        for (const QString &sentence : sentences)
            m_controller->sendPreparedStandardNmeaMessageOverPortInStandby(type, sentence, port, false);
        break;
    case Path::OfType:
        m_controller->sendStandardNmeaMessageOfTypeOverPortInStandby(type, port);
        break;
    case Path::List:
        m_controller->sendPreparedStandardNmeaListWithCustomDestinationSFIInStandby(type, sentences, port, QString(),
                                                                                    QString());
        break;
    case Path::Alert:
        m_controller->sendPreparedAlertMessageOverPortInStandby(type, sentences, port, QString(), QString());
        break;
    }
}

void tst_nmeacontroller::networkAdministrationType_data()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("messageType");

    // The rows pair each path with an expected message type. SRP becomes network administration
    // traffic over UDP and over a serial port alike, and lower-case "srp" does not count as SRP.
    QTest::newRow("prepared SRP") << Path::Prepared << "SRP" << int(UDP) << int(NetworkAdministrationMessage);
    QTest::newRow("prepared ZXA") << Path::Prepared << "ZXA" << int(UDP) << int(StandardMessage);
    QTest::newRow("list SRP") << Path::List << "SRP" << int(UDP) << int(NetworkAdministrationMessage);
    QTest::newRow("list srp") << Path::List << "srp" << int(UDP) << int(StandardMessage);
    QTest::newRow("alert SRP") << Path::Alert << "SRP" << int(Serial_2) << int(NetworkAdministrationMessage);
    // On a serial port an alert sentence goes out as StandardMessage; alertSentencesOneGroupEach()
    // shows the AlertMessage type for UDP.
    QTest::newRow("alert ALF") << Path::Alert << "ALF" << int(Serial_2) << int(StandardMessage);
    QTest::newRow("of type ZXA") << Path::OfType << "ZXA" << int(Serial_1) << int(StandardMessage);
}

void tst_nmeacontroller::networkAdministrationType()
{
    QFETCH(Path, path);
    QFETCH(QString, type);
    QFETCH(int, port);
    QFETCH(int, messageType);

    // The sentence is the same SRP sentence in each row, yet the ZXA and ALF rows expect
    // StandardMessage. The type argument decides, not the address inside the sentence.
    send(path, type, Port(port), {QStringLiteral("$SDSRP,1*00\r\n")});

    const QList<Sent> sent = port == UDP ? sentOverUdp() : sentOverSerial();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(int(sent.at(0).group.getMessageType()), messageType);
}

void tst_nmeacontroller::sentenceOfType()
{
    m_controller->sendStandardNmeaMessageOfTypeOverPort(QStringLiteral("ZXA"), Serial_2);
    m_controller->sendStandardNmeaMessageOfTypeOverPort(QStringLiteral("ZXA"), UDP);

    QCOMPARE(sentOverSerial().size(), 1);
    const NmeaGroupInfo serial = sentOverSerial().at(0).group;
    // The handler's "7.5" framed with talker SD. The XOR over "SDZXA,7.5" is 54 in hex, so this
    // line also checks the checksum that the controller adds.
    QCOMPARE(serial.getMessages(), QStringList{"$SDZXA,7.5*54\r\n"});
    QCOMPARE(serial.getPort(), Serial_2);
    QCOMPARE(sentOverUdp().size(), 1);
    QCOMPARE(sentOverUdp().at(0).group.getMessages(), QStringList{"$SDZXA,7.5*54\r\n"});
    QCOMPARE(sentOverUdp().at(0).toConnectedDevices, false);
    QCOMPARE(sentOverUdp().at(0).destinations, QStringList());

    MessageCapture capture;
    m_controller->sendStandardNmeaMessageOfTypeOverPort(QStringLiteral("ZZZ"), UDP, QStringLiteral("GP"));
    // Still the two groups from the calls above. An unknown formatter sends nothing, neither over
    // UDP nor over a serial port, and leaves a message that names talker and formatter together.
    QCOMPARE(m_udp->count() + m_serial->count(), 2);
    QVERIFY(capture.contains(QStringLiteral("no sentence class for GPZZZ; nothing sent")));
}

void tst_nmeacontroller::alertSentencesOneGroupEach()
{
    const QList<QString> alerts{QStringLiteral("$SDALF,1*00\r\n"), QStringLiteral("$SDALF,2*00\r\n"),
                                QStringLiteral("$SDALF,3*00\r\n")};
    // Three sentences in one call must leave as three groups in the same order. The SFI passed
    // here is expected to have no effect, since a serial line has no addressees.
    m_controller->sendPreparedAlertMessageOverPort(QStringLiteral("ALF"), alerts, Serial_2, QString(),
                                                   QStringLiteral("SD0105"));

    const QList<Sent> sent = sentOverSerial();
    QCOMPARE(sent.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(sent.at(i).group.getMessages(), QStringList{alerts.at(i)});
        QCOMPARE(sent.at(i).group.getPort(), Serial_2);
        QCOMPARE(sent.at(i).group.getDestinationSfis(), QStringList());
    }

    // On the network each goes as an alert datagram group to the alert SFI.
    m_controller->sendPreparedAlertMessageOverPort(QStringLiteral("ALF"), alerts, UDP, QString(),
                                                   QStringLiteral("CA1235"));
    // The serial count has not moved from 3, so the call for UDP did not also emit on the serial
    // signal.
    QCOMPARE(m_serial->count(), 3);
    const QList<Sent> udp = sentOverUdp();
    QCOMPARE(udp.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(udp.at(i).group.getMessages(), QStringList{alerts.at(i)});
        QCOMPARE(udp.at(i).group.getPort(), UDP);
        QCOMPARE(udp.at(i).group.getMessageType(), AlertMessage);
        QCOMPARE(udp.at(i).group.getDestinationSfis(), QStringList{"CA1235"});
        QCOMPARE(udp.at(i).destinations, QStringList{"CA1235"});
        QCOMPARE(udp.at(i).toConnectedDevices, false);
    }

    // SRP takes precedence over the alert type even on the alert path. With an empty SFI the
    // destination list is empty rather than a list holding one empty string.
    m_controller->sendPreparedAlertMessageOverPort(QStringLiteral("SRP"), {alerts.first()}, UDP, QString(), QString());
    QCOMPARE(sentOverUdp().size(), 4);
    QCOMPARE(sentOverUdp().last().group.getMessageType(), NetworkAdministrationMessage);
    QCOMPARE(sentOverUdp().last().destinations, QStringList());
}

void tst_nmeacontroller::customDestination_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QStringList>("destinations");

    // An empty destination must give an empty list. A list with one empty entry would look like an
    // address to whoever reads the destinations.
    QTest::newRow("none") << "" << QStringList();
    QTest::newRow("one SFI") << "SD0105" << QStringList{"SD0105"};
}

void tst_nmeacontroller::customDestination()
{
    QFETCH(QString, destination);
    QFETCH(QStringList, destinations);
    const QList<QString> sentences{QStringLiteral("$SDZXA,1.0*00\r\n"), QStringLiteral("$SDZXA,2.0*00\r\n")};

    m_controller->sendPreparedStandardNmeaListWithCustomDestinationSFI(QStringLiteral("ZXA"), sentences, UDP,
                                                                       QStringLiteral("SD"), destination);

    // Unlike alerts, a list of two sentences leaves as a single group. The destination appears
    // twice, in the group and as the signal's own argument, and both must agree.
    QCOMPARE(sentOverUdp().size(), 1);
    const Sent sent = sentOverUdp().at(0);
    QCOMPARE(sent.destinations, destinations);
    QCOMPARE(sent.group.getDestinationSfis(), destinations);
    QCOMPARE(sent.group.getMessages(), QStringList(sentences));
    // The talker "SD" passed above does not end up as the group's source SFI, which stays empty.
    QCOMPARE(sent.group.getSourceSfi(), QString());
    QCOMPARE(sent.toConnectedDevices, false);
}

void tst_nmeacontroller::emptyListsSendNothing()
{
    MessageCapture capture;
    m_controller->sendPreparedStandardNmeaListWithCustomDestinationSFI(QStringLiteral("ZXA"), QList<QString>(), UDP,
                                                                       QString(), QString());
    m_controller->sendProprietaryNmeaList(QString());

    QCOMPARE(m_udp->count() + m_serial->count(), 0);
    // The message is checked for the ZXA list only. For the empty settings text the test asks no
    // more than that nothing is sent.
    QVERIFY(capture.contains(QStringLiteral("NmeaController: empty list of ZXA sentences; nothing sent")));
}

void tst_nmeacontroller::settingsText()
{
    const QString settings = QStringLiteral("Type_Setup,TH35Setup,Gain=5");
    m_controller->sendProprietaryNmeaList(settings, QStringLiteral("PVRLAVG"), {QStringLiteral("SD0105")});

    QCOMPARE(sentOverUdp().size(), 1);
    const Sent sent = sentOverUdp().at(0);
    QCOMPARE(sent.group.getMessageType(), InternalMessage);
    QCOMPARE(sent.group.getPort(), UDP);
    // Settings text is the one kind of traffic here that sets this flag; the standard and alert
    // sentences above leave it false.
    QCOMPARE(sent.toConnectedDevices, true);
    QCOMPARE(sent.destinations, QStringList{"SD0105"});
    // The expected sentences come from a separate parser given the same text and address, so the
    // test does not fix how a text is divided into sentences.
    QCOMPARE(sent.group.getMessages(),
             NmeaParserClass().dataToNmeaList(settings, QStringLiteral("PVRLAVG")).getMessages());
}

void tst_nmeacontroller::standbyOutputFilter_data()
{
    QTest::addColumn<Path>("path");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("passes");

    // The filter judges the type argument and is case-sensitive: the sentence sent is the same HBT
    // sentence in each row, yet "DPT" and "hbt" are held back.
    QTest::newRow("prepared HBT") << Path::Prepared << "HBT" << int(UDP) << true;
    QTest::newRow("prepared DPT") << Path::Prepared << "DPT" << int(UDP) << false;
    QTest::newRow("prepared hbt") << Path::Prepared << "hbt" << int(UDP) << false;
    QTest::newRow("list SFIACK") << Path::List << "SFIACK" << int(UDP) << true;
    QTest::newRow("list DPT") << Path::List << "DPT" << int(UDP) << false;
    QTest::newRow("alert ALC") << Path::Alert << "ALC" << int(Serial_2) << true;
    QTest::newRow("alert ALF") << Path::Alert << "ALF" << int(Serial_2) << false;
    QTest::newRow("of type ZXA") << Path::OfType << "ZXA" << int(UDP) << false;
}

void tst_nmeacontroller::standbyOutputFilter()
{
    QFETCH(Path, path);
    QFETCH(QString, type);
    QFETCH(int, port);
    QFETCH(bool, passes);

    sendInStandby(path, type, Port(port), {QStringLiteral("$SDHBT,1*00\r\n")});

    // Both signals are added up because the rows use different ports. A row that must not pass
    // thus fails if a group turns up on either of them.
    QCOMPARE(m_udp->count() + m_serial->count(), passes ? 1 : 0);
}

void tst_nmeacontroller::standbySettingsText_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<bool>("passes");

    // In standby a settings text passes because of the property it carries. The first and third
    // rows share the same type and object name and differ only in the property.
    QTest::newRow("mode") << "Type_Setup,TH35Setup,SystemInNormalOrStandbyMode=0" << true;
    QTest::newRow("polling test") << "Type_Runtime,ESRuntime,PollingTest=1" << true;
    QTest::newRow("other") << "Type_Setup,TH35Setup,Gain=5" << false;
    QTest::newRow("case-sensitive") << "Type_Runtime,ESRuntime,pollingtest=1" << false;
}

void tst_nmeacontroller::standbySettingsText()
{
    QFETCH(QString, settings);
    QFETCH(bool, passes);

    m_controller->sendProprietaryNmeaListInStandby(settings);

    QCOMPARE(m_udp->count(), passes ? 1 : 0);
}

void tst_nmeacontroller::monitorCopiesSentSentences()
{
    // The XOR over "SDZXA,1.0" is 57 in hex, so "00" is not the true checksum. The sentence still
    // shows up unchanged, because prepared sentences are passed on as given.
    const QString sentence = QStringLiteral("$SDZXA,1.0*00\r\n");
    monitorSerial1(0);
    QSignalSpy monitor(m_forwarder.get(), &CommunicationForwardingController::comsInformationReceived);

    // Four calls, of which two may be seen: the third goes to a port that is not monitored, and
    // the fourth comes after the direction was switched to received.
    m_controller->sendPreparedStandardNmeaMessageOverPort(QStringLiteral("ZXA"), sentence, Serial_1, false);
    m_controller->sendPreparedStandardNmeaListWithCustomDestinationSFI(QStringLiteral("ZXA"), {sentence, sentence},
                                                                       Serial_1, QString(), QString());
    m_controller->sendPreparedStandardNmeaMessageOverPort(QStringLiteral("ZXA"), sentence, Serial_2, false);
    m_commsInfo->setDataDirection(1);
    m_controller->sendPreparedStandardNmeaMessageOverPort(QStringLiteral("ZXA"), sentence, Serial_1, false);

    QCOMPARE(monitor.count(), 2);
    QCOMPARE(monitor.at(0).at(0).value<QList<QString>>(), QList<QString>{"$SDZXA,1.0*00"});
    QCOMPARE(monitor.at(0).at(1).value<QList<int>>(), QList<int>{0});
    // The second argument holds one number per sentence, so the single sentence gives {0} and the
    // list of two gives {0, 0}. Both lists must keep the same length.
    QCOMPARE(monitor.at(1).at(1).value<QList<int>>(), (QList<int>{0, 0}));
}

void tst_nmeacontroller::cuPortTraffic()
{
    const QStringList sentences{QStringLiteral("$GPZXA,1.0*00\r\n"), QStringLiteral("$GPZXA,2.0*00\r\n")};
    // Emitting the forwarder's signal directly checks the connection made by
    // setCommunicationForwardingController() in init(). Both sentences must leave as one group on
    // the port named in the signal.
    emit m_forwarder->cuPortOutMessagesToSend(sentences, Serial_3);

    QCOMPARE(sentOverSerial().size(), 1);
    QCOMPARE(sentOverSerial().at(0).group.getMessages(), sentences);
    QCOMPARE(sentOverSerial().at(0).group.getPort(), Serial_3);
    QCOMPARE(sentOverSerial().at(0).group.getMessageType(), StandardMessage);

    // What arrives on the control unit's own ports is received as Add_Serial_1.
    QVERIFY(QMetaObject::invokeMethod(m_controller.get(), "handleMessagesFromCuPorts",
                                      Q_ARG(QStringList, {framed(QStringLiteral("GPZXA,1.5"))})));
    QCOMPARE(g_received, QStringList{"Add_Serial_1 GPZXA"});
}

void tst_nmeacontroller::outputLog()
{
    const QString a = QStringLiteral("$SDZXA,1.0*00\r\n");
    const QString b = QStringLiteral("$SDZXA,2.0*00\r\n");
    // Each kind of sending is used once, with the ports chosen so that the entries can be told
    // apart by port.
    m_controller->sendProprietaryNmeaList(QStringLiteral("Type_Setup,TH35Setup,Gain=5"));
    m_controller->sendPreparedStandardNmeaMessageOverPort(QStringLiteral("ZXA"), a, UDP, false);
    m_controller->sendPreparedStandardNmeaListWithCustomDestinationSFI(QStringLiteral("ZXA"), {a, b}, Serial_2,
                                                                       QString(), QString());
    m_controller->sendPreparedAlertMessageOverPort(QStringLiteral("ALF"), {b}, Serial_3, QString(), QString());
    m_controller->sendStandardNmeaMessageOfTypeOverPort(QStringLiteral("ZXA"), Serial_1);

    // What goes out over UDP is logged by the transport once its socket took
    // it (unit-to-unit settings text never).
    QCOMPARE(m_udp->count(), 2);
    QCOMPARE(outputLogged(UDP), QStringList());
    QCOMPARE(outputLogged(Serial_2), (QStringList{a, b}));
    QCOMPARE(outputLogged(Serial_3), QStringList{b});
    // The logged text is the finished sentence with checksum and line end, although the caller
    // named only the type.
    QCOMPARE(outputLogged(Serial_1), QStringList{"$SDZXA,7.5*54\r\n"});
}

void tst_nmeacontroller::loggedBeforeLeaving()
{
    QStringList seenByTransport;
    // The lambda runs inside the emit, as sender and receiver live in the same thread, so it sees
    // the log exactly as it stands when the group is handed over. Reading the log after the call
    // could not show whether logging came first.
    connect(m_controller.get(), &NmeaController::nmeaGroupReadyToBeSentOverSerialPort, this,
            [this, &seenByTransport] { seenByTransport = outputLogged(Serial_2); });

    m_controller->sendPreparedStandardNmeaMessageOverPort(QStringLiteral("ZXA"), QStringLiteral("$SDZXA,1.0*00\r\n"),
                                                          Serial_2, false);

    QCOMPARE(seenByTransport, QStringList{"$SDZXA,1.0*00\r\n"});
}

void tst_nmeacontroller::damagedSettingsTextMakesDispatcherPair()
{
    SerializationController dispatcher;
    dispatcher.setTargets(nullptr, nullptr, nullptr, nullptr);
    QObject pairHandler;
    int pairRequests = 0;
    // The first function names the object to pair with and the second is called when pairing is
    // requested; here it only counts.
    dispatcher.setPairHandler([&pairHandler] { return &pairHandler; }, [&pairRequests](QObject *) { ++pairRequests; });
    m_controller->connectSettingsDispatcher(&dispatcher);
    // Connected twice on purpose: a second connection to the same dispatcher would deliver the
    // damage twice and make pairRequests 2 instead of 1.
    m_controller->connectSettingsDispatcher(&dispatcher);
    QSignalSpy link(&dispatcher, &SerializationController::commsToTH35StateChanged);

    NmeaGroupInfo group = NmeaParserClass().dataToNmeaList(QStringLiteral("Type_Setup,TH35Setup,Gain=5"),
                                                           QStringLiteral("PVRLAVG"));
    QStringList sentences = group.getMessages();
    // One letter is changed after the sentences were built, so their framing no longer matches the
    // content. The length stays the same, which leaves the changed text as the only damage.
    sentences.first().replace(QLatin1String("Gain"), QLatin1String("Gbin"));
    group.setMessages(sentences);
    MessageCapture quiet;
    m_controller->handleReceivedNmeaList(group);

    // Its setup is asked for again; damage costs no link.
    QCOMPARE(pairRequests, 1);
    QCOMPARE(link.count(), 0);
}

// Runs the tests without a GUI application. The moc output has to be included below because
// classes with Q_OBJECT are defined in this source file.
QTEST_GUILESS_MAIN(tst_nmeacontroller)
#include "tst_nmeacontroller.moc"
