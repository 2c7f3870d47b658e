/*
 * Runs alert sentences through the assembled system in both directions and checks the exact text
 * that leaves it. A raised alert becomes ALF sentences, which travel from the handlers' signal
 * emitter through the NMEA controller to the UDP transport and a multicast group. Received ACN and
 * ACK sentences enter at the NMEA controller and change the alert, and the answers are read from
 * the same emitter. The objects are built once and shared by all tests, so init() returns the one
 * alert in use to Normal and selects ALF reporting before each test.
 */
#include "alerts/alertscontroller.h"
#include "alerts/alertsentencelink.h"
#include "alerts/alfcontroller.h"
#include "alerts/alrcontroller.h"
#include "alerts/basicalert.h"
#include "alerts/signalextender.h"
#include "alerts/singlealerttypecontroller.h"
#include "alerts/systemalerts.h"
#include "devices/ethernetinterfaces.h"
#include "instrument/esalertsetup.h"
#include "instrument/escommunicationssetup.h"
#include "instrument/tmpportssetupadapter.h"
#include "net450/nmeaoverudpcontroller.h"
#include "net450/socketinterface.h"
#include "net450/udp61162450controller.h"
#include "nmea/nmeacontroller.h"
#include "nmea/nmeagroupinfo.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeahandlercontainer.h"
#include "settings/serializableclass.h"
#include "settings/signalemitter.h"
#include "support/alerttable.h"
#include "support/messagecapture.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {

// One emission can carry several sentences in its second argument, as a two-part ALF does. They
// are joined into one flat list in the order sent.
QStringList sentAlertSentences(const QSignalSpy &spy)
{
    QStringList sentences;
    for (const QList<QVariant> &arguments : spy)
        sentences << arguments.at(1).value<QList<QString>>();
    return sentences;
}

// An ALF with its sequential identifier and checksum blanked; other
// sentences as they are.
QString withoutAlfSequence(const QString &sentence)
{
    if (!sentence.startsWith(QLatin1String("$SDALF")))
        return sentence;
    // The checksum covers the sequential identifier, so it has to go as well. In $SDALF,2,1,3,,B
    // the split gives $SDALF, 2, 1, 3 and so on, which puts the identifier at index 3.
    QStringList fields = sentence.section(QLatin1Char('*'), 0, 0).split(QLatin1Char(','));
    fields[3] = QStringLiteral("#");
    return fields.join(QLatin1Char(','));
}

} // namespace

// A junction box running the alert core: the alert system, its sentence link
// and the real handlers, NMEA controller and network transport on lo.
class tst_alertsentencelink : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    // Runs first: the sentences carry instance number 4.
    void raisedAlertLeavesAsAlertDatagrams();
    void acnFromTheAlertSourceAcknowledges_data();
    void acnFromTheAlertSourceAcknowledges();
    void ackAnsweredWithAlr();
    void settingsAreFollowed();
    void ackIdentifierIsTheFirstField_data();
    void ackIdentifierIsTheFirstField();

private:
    // Looked up on each call and used unchecked, so the alert table must contain this name.
    SingleAlertTypeController *failure() const
    {
        return m_system->alertsController()->alertTypeByName(QStringLiteral("AlertSystemFailure"));
    }
    void receive(const QString &sentence, const QString &sourceSfi);

    TestWorkDir m_workDir;
    // Later members hold plain pointers to earlier ones: the ports adapter to the communications
    // setup, and the link to the system and the alert setup. Members are destroyed in reverse
    // order, so this sequence keeps those pointers valid.
    std::unique_ptr<ESCommunicationsSetup> m_communications;
    std::unique_ptr<TmpPortsSetupAdapter> m_ports;
    std::unique_ptr<ESAlertSetup> m_alertSetup;
    std::unique_ptr<SystemAlerts> m_system;
    std::unique_ptr<AlertSentenceLink> m_link;
    std::unique_ptr<NmeaController> m_nmea;
};

void tst_alertsentencelink::initTestCase()
{
    // QSignalSpy can store an argument only if its type is known to the meta-object system; the
    // ACN test reads the Port back from a recorded signal.
    qRegisterMetaType<Port>();
    MessageCapture quiet;
    // Confirms that the identity chosen in main() took effect before anything is built on it.
    QVERIFY(SystemInformation::getInstance()->softwareIsJb);
    m_communications = std::make_unique<ESCommunicationsSetup>(nullptr, QStringLiteral("CommunicationsSetup"));
    m_communications->setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
    m_ports = std::make_unique<TmpPortsSetupAdapter>(m_communications.get());
    NmeaHandler::setPortSentenceSetup(m_ports.get());

    m_alertSetup = std::make_unique<ESAlertSetup>(nullptr, QStringLiteral("AlertSetup"));
    m_alertSetup->setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
    // The tests use this default both as the accepted source of commands and as the expected
    // destination, so a changed default should show up here first.
    QCOMPARE(m_alertSetup->getAlarmSFI(), QStringLiteral("CA1235"));
    m_system = std::make_unique<SystemAlerts>(alertTableLines());
    m_link = std::make_unique<AlertSentenceLink>(m_system.get(), NmeaHandlerContainer::getInstance(),
                                                 m_alertSetup.get());
    // Has to follow the construction of the system and the link, whose connection requests it
    // carries out.
    SignalExtender::getInstance()->makeConnections();
    m_nmea = std::make_unique<NmeaController>();
    // Closes the outgoing path: sentences announced by the handlers' static emitter reach the
    // controller that passes them on for transmission.
    connect(NmeaHandler::getSignalEmitter(),
            &SignalEmitter::signalTypeAndCompleteAlertMessageListWithCustomDestinationSFI, m_nmea.get(),
            &NmeaController::sendPreparedAlertMessageOverPort);
}

void tst_alertsentencelink::init()
{
    // Type 0 selects ALF reporting. A previous test may have left type 1, which reports by ALR.
    m_alertSetup->setAlertType(0);
    // Back to Normal, whatever the previous test left.
    BasicAlert *alert = failure()->basicAlert();
    alert->acknowledgeAlert();
    alert->clearAlert();
    alert->acknowledgeAlert();
    // If this fails, Qt Test skips the test function, so no test runs on an alert in an unexpected
    // state.
    QVERIFY(alert->isNormal());
}

void tst_alertsentencelink::cleanupTestCase()
{
    // Taken down in reverse order of construction, because the link holds a pointer to the system.
    // The handlers' static pointer to the ports adapter is cleared last, before the adapter itself
    // is destroyed with the test object.
    m_nmea.reset();
    m_link.reset();
    m_system.reset();
    NmeaHandler::setPortSentenceSetup(nullptr);
}

void tst_alertsentencelink::receive(const QString &sentence, const QString &sourceSfi)
{
    // Enters above the sockets, as a group with one sentence that arrived by UDP. The source SFI
    // is the value by which the alert source is told from other stations.
    m_nmea->handleReceivedNmeaList(NmeaGroupInfo(sourceSfi, QStringList(), QStringList{sentence}, UDP, StandardMessage));
}

void tst_alertsentencelink::raisedAlertLeavesAsAlertDatagrams()
{
    const QNetworkInterface lo = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    if (!lo.isValid())
        QSKIP("no lo interface here");
    MessageCapture quiet;
    // Gives a multiple of 100 from 20000 to 58900, so the highest port used, base + 17, is at most
    // 58917 and stays within the 16-bit range. The random choice makes a clash with another run
    // unlikely.
    const int base = QRandomGenerator::global()->bounded(200, 590) * 100;
    EthernetInterfaces interfaces(nullptr, QStringLiteral("lo"));
    Udp61162450Controller transport(&interfaces);
    transport.setPortBase(base);
    // A time to live of 0 keeps multicast datagrams on this host.
    transport.setMulticastTtl(0);
    transport.setMulticastGroups(QStringLiteral("239.192.0.4"), base + 4);
    transport.setAlertGroup(QStringLiteral("239.192.0.17"), base + 17);
    socketInterface sockets(&transport);
    sockets.init();
    // Both connections must exist before the alert is raised, or its sentences would never reach a
    // socket. They end by themselves when the local transport and sockets are destroyed, so later
    // tests send nothing to the network.
    connect(m_nmea.get(), &NmeaController::nmeaGroupReadyToBeSentOverUdp, transport.getNmeaOverUdpController(),
            &NmeaOverUdpController::packSerializedString);
    connect(transport.getNmeaOverUdpController(), &NmeaOverUdpController::sendAlertDatagrams, &sockets,
            &socketInterface::slotSendAlertDatagrams);

    QUdpSocket listener;
    // Sharing the address lets the listener use a port that the transport may have bound too. It
    // joins before the raise because multicast is not repeated for late members. Where the join is
    // impossible the test is skipped, not failed.
    if (!listener.bind(QHostAddress::AnyIPv4, quint16(base + 17),
                       QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)
        || !listener.joinMulticastGroup(QHostAddress(QStringLiteral("239.192.0.17")), lo))
        QSKIP("cannot join the alert group on lo");

    failure()->raiseAlert(QStringLiteral("Test"));
    QCOMPARE(failure()->basicAlert()->getInstanceNumber(), 4);

    QByteArrayList datagrams;
    // The macro evaluates the lambda again and again while processing events, and each pass
    // collects what has arrived. It stops at two datagrams or after five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            while (listener.hasPendingDatagrams())
                datagrams << listener.receiveDatagram().data();
            return datagrams.size() >= 2;
        }(),
        5000);
    QCOMPARE(datagrams.size(), 2);
    // One report in two parts: both carry sequential identifier 0, identifier 3015 and instance 4.
    // The second part leaves category, priority and state empty and brings the additional text.
    const QList<QByteArray> expected{"$SDALF,2,1,0,,B,W,V,,3015,4,1,0,SYSTEM ERROR*4F\r\n",
                                     "$SDALF,2,2,0,,,,,,3015,4,1,0,SENSOR COMMUNICATIONS*57\r\n"};
    for (int i = 0; i < 2; ++i) {
        // A datagram is a header followed by the sentence, so start and end are compared
        // separately and the part between is checked only for the destination SFI.
        QVERIFY2(datagrams.at(i).startsWith("UdPbC"), datagrams.at(i).constData());
        QVERIFY2(datagrams.at(i).endsWith(expected.at(i)), datagrams.at(i).constData());
        QVERIFY2(datagrams.at(i).contains("d:CA1235"), datagrams.at(i).constData());
    }
}

void tst_alertsentencelink::acnFromTheAlertSourceAcknowledges_data()
{
    QTest::addColumn<QString>("sourceSfi");
    QTest::addColumn<AlertState>("state");
    QTest::addColumn<QStringList>("sent");

    // Accepting the command moves the state field from V to A and the revision after the instance
    // from 1 to 2. From another SFI the same command changes nothing and is answered with an ARC
    // that names the alert and the refused command A.
    QTest::newRow("alert source") << "CA1235" << ActiveAcknowledged
                                  << QStringList{"$SDALF,2,1,3,,B,W,A,,3015,4,2,0,SYSTEM ERROR*58\r\n",
                                                 "$SDALF,2,2,3,,,,,,3015,4,2,0,SENSOR COMMUNICATIONS*57\r\n"};
    QTest::newRow("another SFI") << "CA0001" << ActiveUnacknowledged
                                 << QStringList{"$SDARC,,,3015,4,A*19\r\n"};
}

void tst_alertsentencelink::acnFromTheAlertSourceAcknowledges()
{
    QFETCH(QString, sourceSfi);
    QFETCH(AlertState, state);
    QFETCH(QStringList, sent);

    // Raised before the spy exists, so the report of the raise itself is not recorded and only the
    // answer to the command is compared.
    failure()->raiseAlert(QStringLiteral("Test"));
    QSignalSpy alerts(NmeaHandler::getSignalEmitter(),
                      &SignalEmitter::signalTypeAndCompleteAlertMessageListWithCustomDestinationSFI);
    MessageCapture quiet;
    receive(QStringLiteral("$IIACN,,,3015,4,A,C*7D\r\n"), sourceSfi);
    QCOMPARE(failure()->basicAlert()->getState(), state);

    // The ALF sequential identifier depends on the reports of earlier tests.
    QStringList texts;
    for (const QString &text : sentAlertSentences(alerts))
        texts << withoutAlfSequence(text);
    // The expected sentences go through the same blanking, so their identifier 3 and its checksum
    // do not matter, while all other fields still do.
    for (QString &text : sent)
        text = withoutAlfSequence(text);
    QCOMPARE(texts, sent);
    // The comparison above has already ended the test if nothing was sent, so a first emission
    // exists here.
    QCOMPARE(alerts.first().at(2).value<Port>(), UDP);
    QCOMPARE(alerts.first().at(4).toString(), QStringLiteral("CA1235"));
}

void tst_alertsentencelink::ackAnsweredWithAlr()
{
    m_alertSetup->setAlertType(1);
    QVERIFY(m_system->alrController()->isEnabled());
    failure()->raiseAlert(QStringLiteral("Test"));
    QSignalSpy alerts(NmeaHandler::getSignalEmitter(),
                      &SignalEmitter::signalTypeAndCompleteAlertMessageListWithCustomDestinationSFI);

    // ACK names the alert by identifier alone, without an instance. The ALR answer holds both
    // texts in a single sentence, where ALF needs two.
    receive(QStringLiteral("$IIACK,3015*62\r\n"), QStringLiteral("CA1235"));
    QCOMPARE(failure()->basicAlert()->getState(), ActiveAcknowledged);
    QCOMPARE(sentAlertSentences(alerts),
             QStringList{"$SDALR,,3015,A,A,System Error-Sensor Communications*36\r\n"});
}

void tst_alertsentencelink::settingsAreFollowed()
{
    // The setting is a step, not the time itself: both values checked fit (step + 1) * 60, so 3
    // gives 240 and 1 gives 120.
    m_alertSetup->setEscalationTime(3);
    QCOMPARE(BasicAlert::getEscalationTime(), 240);
    m_alertSetup->setEscalationTime(1);
    QCOMPARE(BasicAlert::getEscalationTime(), 120);

    m_alertSetup->setAlertType(1);
    QVERIFY(!m_system->isAlfReporting());
    m_alertSetup->setAlertType(0);
    QVERIFY(m_system->isAlfReporting());

    m_alertSetup->setAlarmSFI(QStringLiteral("CA0042"));
    QCOMPARE(m_system->alertsController()->sfiSource(), QStringLiteral("CA0042"));
    // Raised before the spy is created, so that the ALC requested below is the only emission
    // counted.
    failure()->raiseAlert(QStringLiteral("Test"));
    QSignalSpy alerts(NmeaHandler::getSignalEmitter(),
                      &SignalEmitter::signalTypeAndCompleteAlertMessageListWithCustomDestinationSFI);
    m_system->alfController()->createAlcMessage();
    QCOMPARE(alerts.count(), 1);
    QVERIFY(sentAlertSentences(alerts).first().startsWith(QStringLiteral("$SDALC,01,01,")));
    QCOMPARE(alerts.first().at(4).toString(), QStringLiteral("CA0042"));
    // init() does not restore the SFI, and the other tests expect the default.
    m_alertSetup->setAlarmSFI(QStringLiteral("CA1235"));
}

void tst_alertsentencelink::ackIdentifierIsTheFirstField_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("field");

    QTest::newRow("framed") << "$IIACK,3015*62\r\n" << "3015";
    // The field ends at the asterisk or, without one, at the end of the text, so a sentence
    // lacking its checksum still yields 230.
    QTest::newRow("without checksum") << "$IIACK,230" << "230";
    QTest::newRow("empty") << "$IIACK,*00" << "";
}

void tst_alertsentencelink::ackIdentifierIsTheFirstField()
{
    QFETCH(QString, sentence);
    QFETCH(QString, field);
    QCOMPARE(AlertSentenceLink::ackIdentifierField(sentence), field);
}

int main(int argc, char *argv[])
{
    // The identity has to be in place before the application and the test objects exist, since
    // initTestCase() reads it from the shared SystemInformation. That is why main() is written out
    // instead of using a Qt Test macro.
    SystemInformationTestSeam::useIdentity(SystemInformationTestSeam::identity("JB", "WINDOWS", "KVD410"));
    QCoreApplication app(argc, argv);
    tst_alertsentencelink test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_alertsentencelink.moc"
