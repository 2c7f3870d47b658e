/*
 * Runs CommunicationForwardingController as control unit and as junction box and checks the texts
 * the two exchange about serial and UDP traffic. Outgoing texts are caught by a spy on the emitter
 * that SerializableClass shares; incoming ones are read into an ESCommunicationInformation, and
 * the controller answers with signals. The identities are built once for the run, while the
 * information object is new for each test function and data row. A typical test sets up that
 * object, makes a controller over it with forwarder(), then feeds one side and compares the other.
 */
#include "devices/communicationforwardingcontroller.h"
#include "instrument/escommunicationinformation.h"
#include "instrument/escommunicationssetup.h"
#include "settings/explicitwrite.h"
#include "settings/signalemitter.h"
#include "support/messagecapture.h"
#include "support/systeminformationtestseam.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

class tst_communicationforwardingcontroller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void monitoredChannels_data();
    void monitoredChannels();
    void controlUnitDecodesCommsData_data();
    void controlUnitDecodesCommsData();
    void junctionBoxPublishesMonitor_data();
    void junctionBoxPublishesMonitor();
    void cuPortMessagesSent_data();
    void cuPortMessagesSent();
    void cuPortTextsReceived_data();
    void cuPortTextsReceived();
    void forwardingTable_data();
    void forwardingTable();
    void portSetups_data();
    void portSetups();

private:
    // "CU" the display build's control unit, "JB" the junction box, "CU off
    // display" a control unit of another build.
    const SystemInformation *identity(const QString &role) const;
    std::unique_ptr<CommunicationForwardingController> forwarder(const QString &role);
    // The settings texts sent to the peer since the spy was made.
    static QStringList sent(const QSignalSpy &spy);
    // Applies a single-property text as one from the peer is applied.
    static void receive(ESCommunicationInformation &info, const QString &text);

    std::unique_ptr<SystemInformation> m_controlUnit;
    std::unique_ptr<SystemInformation> m_junctionBox;
    std::unique_ptr<SystemInformation> m_otherControlUnit;
    std::unique_ptr<ESCommunicationInformation> m_info;
};

// In the exchanged texts a sentence loses its first character, its * and its line end, and each
// comma becomes <. Dpt thus travels as GPDPT<12.3<0.562, where the last two characters are the
// checksum.
const QString Dpt = QStringLiteral("$GPDPT,12.3,0.5*62\r\n");
const QString Dbt = QStringLiteral("$SDDBT,1.0,f,0.3,M,0.2,F*06\r\n");
const QString Vdm = QStringLiteral("!AIVDM,1,1,,A,15M67FC000G?ufbE`FepT@3n00Sa,0*5F\r\n");
const QString SentCommsData =
    QStringLiteral("Type_SetupCommsInfoNoAck,SingleProperty,ComminicationInformation,CommsData=");
const QString SentCuPortsIn =
    QStringLiteral("Type_SetupCommsInfoNoAck,SingleProperty,ComminicationInformation,CuPortsIn=");

void tst_communicationforwardingcontroller::initTestCase()
{
    using Seam = SystemInformationTestSeam;
    m_controlUnit = Seam::construct(Seam::identity("CU", "WINDOWS", "KVD410"));
    m_junctionBox = Seam::construct(Seam::identity("JB", "WINDOWS", "KVD410"));
    m_otherControlUnit = Seam::construct(Seam::identity("CU", "LINUX", "KVD410"));
    m_otherControlUnit->isTarnScreen = false;
}

void tst_communicationforwardingcontroller::init()
{
    m_info.reset(new ESCommunicationInformation(nullptr, QStringLiteral("ComminicationInformation")));
}

void tst_communicationforwardingcontroller::cleanup()
{
    m_info.reset();
}

const SystemInformation *tst_communicationforwardingcontroller::identity(const QString &role) const
{
    if (role == QLatin1String("JB"))
        return m_junctionBox.get();
    if (role == QLatin1String("CU off display"))
        return m_otherControlUnit.get();
    return m_controlUnit.get();
}

// The controller gets plain pointers to the identity and to m_info. Callers keep it in a local
// variable, so it is gone before cleanup() frees m_info.
std::unique_ptr<CommunicationForwardingController> tst_communicationforwardingcontroller::forwarder(
    const QString &role)
{
    std::unique_ptr<CommunicationForwardingController> result(
        new CommunicationForwardingController(nullptr, identity(role)));
    result->setSource(m_info.get());
    return result;
}

QStringList tst_communicationforwardingcontroller::sent(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts.append(arguments.at(0).toString());
    return texts;
}

void tst_communicationforwardingcontroller::receive(ESCommunicationInformation &info, const QString &text)
{
    // Named so that it lives until the end of the function; a temporary would be gone before the
    // text is read in. A failed check below leaves only this helper, and the calling test goes on.
    const ExplicitWrite fromPeer(text);
    QVERIFY(info.deserializeSingleProperty(text));
}

void tst_communicationforwardingcontroller::monitoredChannels_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("input");
    QTest::addColumn<bool>("output");

    // The channel numbers count both sides: the junction box rows for port 3 use channel 3, while
    // the control unit rows add 4, so channel 5 is its port 1 and channel 7 its port 3. Direction
    // 0 stands for output, 1 for input and 2 for both.
    QTest::newRow("CU Serial_2 input") << "CU" << 1 << 5 << 1 << 1 << true << false;
    QTest::newRow("CU UDP not on the display") << "CU" << 1 << 7 << 2 << 3 << false << false;
    QTest::newRow("CU UDP off the display") << "CU off display" << 1 << 7 << 2 << 3 << true << true;
    QTest::newRow("CU monitor off") << "CU" << 0 << 5 << 2 << 1 << false << false;
    // Channel 1 lies on the junction box's side of the count, so the control unit must not take it
    // for its own port 1.
    QTest::newRow("CU other channel") << "CU" << 1 << 1 << 2 << 1 << false << false;
    QTest::newRow("JB UDP both directions") << "JB" << 1 << 3 << 2 << 3 << true << true;
    QTest::newRow("JB UDP output") << "JB" << 1 << 3 << 0 << 3 << false << true;
    QTest::newRow("JB additional port") << "JB" << 1 << 4 << 2 << 4 << false << false;
}

void tst_communicationforwardingcontroller::monitoredChannels()
{
    QFETCH(QString, role);
    QFETCH(int, on);
    QFETCH(int, channel);
    QFETCH(int, direction);
    QFETCH(int, port);
    QFETCH(bool, input);
    QFETCH(bool, output);

    m_info->setCommsInfoOn(on);
    m_info->setChannelNumber(channel);
    m_info->setDataDirection(direction);
    const auto monitor = forwarder(role);

    QCOMPARE(monitor->isChannelInputMonitored(port), input);
    QCOMPARE(monitor->isChannelOutputMonitored(port), output);
}

void tst_communicationforwardingcontroller::controlUnitDecodesCommsData_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QString>>("sentences");
    QTest::addColumn<QList<int>>("statuses");

    // Read from the end, GPDPT<12.3<0.5621 gives status 1, checksum 62 and the body
    // GPDPT<12.3<0.5, which becomes $GPDPT,12.3,0.5*62. The empty part between the two bars adds
    // nothing to either list.
    QTest::newRow("full sentences, empty part between")
        << 1 << "GPDPT<12.3<0.5621||SDDBT<1.0<f<0.3<M<0.2<F060"
        << QList<QString>{"$GPDPT,12.3,0.5*62", "$SDDBT,1.0,f,0.3,M,0.2,F*06"} << QList<int>{1, 0};
    // With format 0 a part is only the header and one status digit, so GPDPT2 gives $GPDPT with
    // status 2.
    QTest::newRow("headers") << 0 << "GPDPT2|SDDBT0" << QList<QString>{"$GPDPT", "$SDDBT"} << QList<int>{2, 0};
    // The x is no status digit. The sentence is dropped with it, so the two lists stay the same
    // length.
    QTest::newRow("entry without status dropped")
        << 0 << "GPDPTx|SDDBT1" << QList<QString>{"$SDDBT"} << QList<int>{1};
    QTest::newRow("status alone dropped")
        << 1 << "1|GPDPT<12.3<0.5620" << QList<QString>{"$GPDPT,12.3,0.5*62"} << QList<int>{0};
}

void tst_communicationforwardingcontroller::controlUnitDecodesCommsData()
{
    QFETCH(int, format);
    QFETCH(QString, text);
    QFETCH(QList<QString>, sentences);
    QFETCH(QList<int>, statuses);

    m_info->setDataFormat(format);
    const auto monitor = forwarder(QStringLiteral("CU"));
    QSignalSpy received(monitor.get(), &CommunicationForwardingController::comsInformationReceived);

    MessageCapture quiet;
    receive(*m_info, QStringLiteral("Type_SetupCommsInfoNoAck,SingleProperty,ComminicationInformation,CommsData=")
                         + text);

    // One text gives one signal, however many parts it holds. Entry n of the first list belongs to
    // status n of the second.
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).value<QList<QString>>(), sentences);
    QCOMPARE(received.at(0).at(1).value<QList<int>>(), statuses);
}

void tst_communicationforwardingcontroller::junctionBoxPublishesMonitor_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("commsData");
    QTest::addColumn<QList<QString>>("decoded");

    // The digit that ends each part is the status passed in with the sentence: 1, 2 and 0. In the
    // last part <05F0 is the field 0, the checksum 5F and the status 0.
    QTest::newRow("full sentences")
        << 1 << "GPDPT<12.3<0.5621|SDDBT<1.0<f<0.3<M<0.2<F062|AIVDM<1<1<<A<15M67FC000G?ufbE`FepT@3n00Sa<05F0"
                                    << QList<QString>{"$GPDPT,12.3,0.5*62", "$SDDBT,1.0,f,0.3,M,0.2,F*06",
                                                      "$AIVDM,1,1,,A,15M67FC000G?ufbE`FepT@3n00Sa,0*5F"};
    QTest::newRow("headers") << 0 << "GPDPT1|SDDBT2|AIVDM0" << QList<QString>{"$GPDPT", "$SDDBT", "$AIVDM"};
}

void tst_communicationforwardingcontroller::junctionBoxPublishesMonitor()
{
    QFETCH(int, format);
    QFETCH(QString, commsData);
    QFETCH(QList<QString>, decoded);

    m_info->setDataFormat(format);
    const auto junctionBox = forwarder(QStringLiteral("JB"));
    QSignalSpy peer(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    junctionBox->addCommunicationInformation(Dpt, 1);
    junctionBox->addCommunicationInformation(QList<QString>{Dbt}, 2);
    QVERIFY(sent(peer).isEmpty());
    // The first two calls only collect. The true here makes the junction box send all three
    // entries as one text, in the order they were added.
    junctionBox->addCommunicationInformation(Vdm, 0, true);

    QCOMPARE(sent(peer), QStringList{SentCommsData + commsData});
    QCOMPARE(m_info->getCommsData(), commsData);
    // Published once: the entries are gone.
    junctionBox->flushInformationBuffer();
    QCOMPARE(peer.count(), 1);

    // What the control unit makes of it.
    ESCommunicationInformation controlUnitInfo(nullptr, QStringLiteral("ComminicationInformation"));
    // The sent text carries CommsData alone, so the receiving side has to be given the same format
    // separately.
    controlUnitInfo.setDataFormat(format);
    CommunicationForwardingController controlUnit(nullptr, m_controlUnit.get());
    controlUnit.setSource(&controlUnitInfo);
    QSignalSpy shown(&controlUnit, &CommunicationForwardingController::comsInformationReceived);
    receive(controlUnitInfo, sent(peer).first());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).value<QList<QString>>(), decoded);
    // The statuses survive the round trip in order. The extra parentheses keep the macro from
    // splitting the braced list at its commas.
    QCOMPARE(shown.at(0).at(1).value<QList<int>>(), (QList<int>{1, 2, 0}));
}

void tst_communicationforwardingcontroller::cuPortMessagesSent_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("port");
    QTest::addColumn<QStringList>("sentTexts");

    QTest::newRow("one sentence") << QStringList{Dpt} << 0 << QStringList{SentCuPortsIn + "GPDPT<12.3<0.562"};
    // The port number does not show in the text: the third port uses the same CuPortsIn property
    // as the first.
    QTest::newRow("two sentences of the third port")
        << QStringList{Dpt, Dbt} << 2 << QStringList{SentCuPortsIn + "GPDPT<12.3<0.562|SDDBT<1.0<f<0.3<M<0.2<F06"};
    QTest::newRow("! sentence") << QStringList{Vdm} << 1
                                << QStringList{SentCuPortsIn + "AIVDM<1<1<<A<15M67FC000G?ufbE`FepT@3n00Sa<05F"};
    QTest::newRow("UDP ignored") << QStringList{Dpt} << 3 << QStringList();
    QTest::newRow("sentence without checksum dropped")
        << QStringList{"$GPDPT,12.3,0.5\r\n", Dbt} << 0 << QStringList{SentCuPortsIn + "SDDBT<1.0<f<0.3<M<0.2<F06"};
    QTest::newRow("sentence without line end dropped") << QStringList{"$GPDPT,12.3,0.5*62"} << 0 << QStringList();
}

void tst_communicationforwardingcontroller::cuPortMessagesSent()
{
    QFETCH(QStringList, messages);
    QFETCH(int, port);
    QFETCH(QStringList, sentTexts);

    const auto exchange = forwarder(QStringLiteral("CU"));
    QSignalSpy peer(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    MessageCapture quiet;

    if (messages.size() == 1)
        exchange->addCuPortMessage(messages.first(), port, true);
    else
        exchange->addCuPortMessages(messages, port, true);

    QCOMPARE(sent(peer), sentTexts);
    // A second flush must add nothing, neither a repeat of what was sent nor a sentence that was
    // dropped.
    exchange->flushCuPortBuffer(port);
    QCOMPARE(sent(peer), sentTexts);
}

void tst_communicationforwardingcontroller::cuPortTextsReceived_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QStringList>("sentences");
    QTest::addColumn<int>("port");

    // The property name counts ports from 1 and the signal from 0, so CuPort1Out gives port 0. The
    // sentences come back complete, with $, commas, * and line end.
    QTest::newRow("first port") << "CU" << "CuPort1Out" << "GPDPT<12.3<0.562|SDDBT<1.0<f<0.3<M<0.2<F06" << false
                                << QStringList{Dpt, Dbt} << 0;
    QTest::newRow("third port") << "CU" << "CuPort3Out" << "GPDPT<12.3<0.562" << false << QStringList{Dpt} << 2;
    // The short form has no place for the first character, so ! is lost and $ is put in. The
    // checksum 5F still holds, since NMEA leaves the first character out of it.
    QTest::newRow("! sentence comes back with $")
        << "CU" << "CuPort1Out" << "AIVDM<1<1<<A<15M67FC000G?ufbE`FepT@3n00Sa<05F" << false
        << QStringList{"$AIVDM,1,1,,A,15M67FC000G?ufbE`FepT@3n00Sa,0*5F\r\n"} << 0;
    // CuPortsIn names no single port, so the signal carries -1.
    QTest::newRow("junction box") << "JB" << "CuPortsIn" << "GPDPT<12.3<0.562" << false << QStringList{Dpt} << -1;
    // Three parts, one good: the empty one and the one ending in 99 instead of 62 are dropped.
    QTest::newRow("empty part and bad checksum dropped")
        << "CU" << "CuPort1Out" << "GPDPT<12.3<0.562||GPDPT<12.3<0.599" << false << QStringList{Dpt} << 0;
    // The whole object carries the last messages again: they went out already.
    QTest::newRow("first port in the whole object")
        << "CU" << "CuPort1Out" << "GPDPT<12.3<0.562" << true << QStringList() << 0;
    QTest::newRow("junction box, the whole object")
        << "JB" << "CuPortsIn" << "GPDPT<12.3<0.562" << true << QStringList() << -1;
}

void tst_communicationforwardingcontroller::cuPortTextsReceived()
{
    QFETCH(QString, role);
    QFETCH(QString, property);
    QFETCH(QString, text);
    QFETCH(bool, whole);
    QFETCH(QStringList, sentences);
    QFETCH(int, port);

    const auto exchange = forwarder(role);
    QSignalSpy toSend(exchange.get(), &CommunicationForwardingController::cuPortOutMessagesToSend);
    MessageCapture capture;

    if (whole) {
        // An empty property stands as its name and =, in the serialized text, and the row's text
        // is put into that gap. It has < for each comma, so it does not break the comma-separated
        // list.
        QVERIFY(m_info->deserialize(QString(m_info->serialize())
                                        .replace(property + QStringLiteral("=,"), property + QLatin1Char('=') + text
                                                                                    + QLatin1Char(','))));
        // Proves that the replacement took place and was read in; without it the missing signal
        // below would mean nothing.
        QCOMPARE(m_info->property(property.toLatin1().constData()).toString(), text);
        QCOMPARE(toSend.count(), 0);
        return;
    }
    receive(*m_info, QStringLiteral("Type_SetupCommsInfo,SingleProperty,ComminicationInformation,") + property
                         + QLatin1Char('=') + text);

    QCOMPARE(toSend.count(), 1);
    QCOMPARE(toSend.at(0).at(0).toStringList(), sentences);
    QCOMPARE(toSend.at(0).at(1).toInt(), port);
    // A text with n bars has n + 1 parts, and each dropped part logs one message. For the row with
    // the bad checksum that is 3 parts, 1 sentence and 2 messages.
    const int parts = text.count(QLatin1Char('|')) + 1;
    QCOMPARE(capture.count(QStringLiteral("received part dropped")), parts - sentences.size());
}

void tst_communicationforwardingcontroller::forwardingTable_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<int>("forwardedPort");
    QTest::addColumn<int>("askedPort");
    QTest::addColumn<bool>("forwarded");
    QTest::addColumn<int>("target");

    // On the display build the entry of port 0 answers for port 2 as well, and the target reported
    // is 0, not the 4 that was set. An entry for port 2 has no effect there, even when port 2
    // itself is asked.
    QTest::newRow("display, port 0 forwarded, any port asked") << "CU" << 0 << 2 << true << 0;
    QTest::newRow("display, another port forwarded") << "CU" << 2 << 2 << false << -1;
    QTest::newRow("other build, the port itself") << "CU off display" << 0 << 0 << true << 4;
    QTest::newRow("other build, another port") << "CU off display" << 0 << 2 << false << -1;
}

void tst_communicationforwardingcontroller::forwardingTable()
{
    QFETCH(QString, role);
    QFETCH(int, forwardedPort);
    QFETCH(int, askedPort);
    QFETCH(bool, forwarded);
    QFETCH(int, target);

    const auto table = forwarder(role);
    QVERIFY(!table->isPortForwarded(askedPort));
    table->setPortForwarding(forwardedPort, 4, true);
    QCOMPARE(table->isPortForwarded(askedPort), forwarded);
    QCOMPARE(table->getForwardingTarget(askedPort), target);

    // Taking the entry back leaves nothing forwarded, and -1 stands for no target.
    table->setPortForwarding(forwardedPort, 4, false);
    QVERIFY(!table->isPortForwarded(askedPort));
    QCOMPARE(table->getForwardingTarget(askedPort), -1);
}

void tst_communicationforwardingcontroller::portSetups_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("name");

    // The index runs over three groups: 0 to 2 are the serial ports, 3 is UDP and 4 to 6 are the
    // additional ones. Names count from 1, so index 6 becomes 6 - 4 + 1 = 3.
    QTest::newRow("Serial_1") << 0 << "NmeaPort1Setup";
    QTest::newRow("Serial_3") << 2 << "NmeaPort3Setup";
    QTest::newRow("UDP") << 3 << "UdpPortSetup";
    QTest::newRow("Add_Serial_1") << 4 << "AdditionalNmeaPort1Setup";
    QTest::newRow("Add_Serial_3") << 6 << "AdditionalNmeaPort3Setup";
    QTest::newRow("no port 7") << 7 << "";
    QTest::newRow("no port -1") << -1 << "";
}

void tst_communicationforwardingcontroller::portSetups()
{
    QFETCH(int, port);
    QFETCH(QString, name);

    ESCommunicationsSetup setup(nullptr, QStringLiteral("CommunicationsSetup"));
    const auto ports = forwarder(QStringLiteral("CU"));
    QVERIFY(!ports->getPortSetup(0));
    ports->setCommunicationsSetup(&setup);

    ESPortSetup *portSetup = ports->getPortSetup(port);
    // QString compares null and empty as equal, so a null pointer matches the "" of the rows
    // without a port.
    QCOMPARE(portSetup ? portSetup->objectName() : QString(), name);
}

QTEST_GUILESS_MAIN(tst_communicationforwardingcontroller)
#include "tst_communicationforwardingcontroller.moc"
