#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "net450/nmeaoverudpcontroller.h"
#include "net450/udpparserclass.h"
#include "nmea/messagetype.h"
#include "nmea/nmeagroupinfo.h"
#include "nmea/nmeaparserclass.h"
#include "nmea/sentences/msgpvrlsfiack.h"
#include "nmea/sentences/unitsettings.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QProcess>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {

const QString Unit = QStringLiteral("SD1235");
const QString JunctionBox = QStringLiteral("SD0105");
const QString Group = QStringLiteral("239.192.0.4");
const quint16 Port = 60004;

QNetworkInterface loopback()
{
    return QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
}

// The junction box SD0105 on lo: it hears the unit's group and writes its
// datagrams with the system's own sentence and datagram classes.
class JunctionBoxPeer : public QObject
{
public:
    JunctionBoxPeer()
        : m_writer(1, 4, 4)
    {
        connect(&m_writer, &NmeaOverUdpController::sendDatagrams, this,
                [this](QByteArrayList datagrams) { write(datagrams); });
        connect(&m_socket, &QUdpSocket::readyRead, this, [this] { read(); });
        m_out.bind(QHostAddress(QHostAddress::LocalHost), 0);
        m_out.setMulticastInterface(loopback());
        m_out.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
    }

    bool listen()
    {
        return m_socket.bind(QHostAddress::AnyIPv4, Port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)
               && m_socket.joinMulticastGroup(QHostAddress(Group), loopback());
    }

    // Datagrams from the unit, in arrival order.
    QByteArrayList fromUnit;

    // Sentences of the unit's datagrams that begin with start, without CR LF.
    QStringList sentencesFromUnit(const QString &start) const
    {
        QStringList found;
        for (const QByteArray &datagram : fromUnit)
            found << sentencesIn(datagram, start);
        return found;
    }

    static QStringList sentencesIn(const QByteArray &datagram, const QString &start)
    {
        QStringList found;
        const QString text = QString::fromLatin1(datagram.constData(), datagram.size());
        int at = text.indexOf(start);
        while (at >= 0) {
            const int end = text.indexOf(QLatin1Char('*'), at);
            found << text.mid(at, end < 0 ? -1 : end + 3 - at);
            at = text.indexOf(start, at + 1);
        }
        return found;
    }

    // The settings texts the unit sent to the junction box, one per datagram,
    // put together from their PVRLAVG sentences.
    QStringList settingsTextsToJunctionBox() const
    {
        QStringList texts;
        for (const QByteArray &datagram : fromUnit) {
            if (!UdpParserClass::isAddressedTo(datagram, JunctionBox) || UdpParserClass::isAcknowledgement(datagram))
                continue;
            QString text;
            for (const QString &sentence : sentencesIn(datagram, QStringLiteral("$PVRLAVG,")))
                text += sentence.mid(9, sentence.indexOf(QLatin1Char('*')) - 9);
            texts << text;
        }
        return texts;
    }

    void sendSentences(const QStringList &sentences, MessageType type)
    {
        m_writer.packUdp(sentences, type, false, QString(), {Unit}, JunctionBox);
    }

    // A settings text as the junction box sends it: PVRLAVG sentences to the unit.
    void sendSettingsText(const QString &text)
    {
        NmeaParserClass parser;
        NmeaGroupInfo group = parser.dataToNmeaList(text, QStringLiteral("PVRLAVG"));
        group.setMessageType(InternalMessage);
        group.setSourceSfi(JunctionBox);
        m_writer.packSerializedString(group, false, {Unit});
    }

    QByteArrayList sent;

private:
    void write(const QByteArrayList &datagrams)
    {
        for (const QByteArray &datagram : datagrams) {
            sent << datagram;
            m_out.writeDatagram(datagram, QHostAddress(Group), Port);
        }
    }

    void read()
    {
        while (m_socket.hasPendingDatagrams()) {
            QByteArray datagram(int(m_socket.pendingDatagramSize()), Qt::Uninitialized);
            m_socket.readDatagram(datagram.data(), datagram.size());
            if (UdpParserClass::getSourceSfi(datagram) != Unit)
                continue;
            fromUnit << datagram;
            // A junction box acknowledges every settings datagram addressed to it at once.
            if (datagram.contains("t:pvrlsetup") && UdpParserClass::isAddressedTo(datagram, JunctionBox))
                m_writer.packUdp({QStringLiteral("$PVRLAVG,ackmessage\r\n")}, InternalMessage, false,
                                 QStringLiteral("pvrlack") + UdpParserClass::getMessageTag(datagram), {Unit},
                                 JunctionBox);
        }
    }

    NmeaOverUdpController m_writer;
    QUdpSocket m_socket;
    QUdpSocket m_out;
};

// Waits for a condition while the event loop runs; the unit is another process,
// which a busy machine can hold up for seconds, so the limits are generous.
bool waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

QString sfiAcknowledgement()
{
    MsgPvrlSfiAck acknowledgement;
    UnitSettings::setText(&acknowledgement, "SourceSfi", JunctionBox);
    UnitSettings::setText(&acknowledgement, "DestinationSfi", Unit);
    UnitSettings::setText(&acknowledgement, "MessageTypeToAck", QStringLiteral("PAIR"));
    UnitSettings::setText(&acknowledgement, "OptionalDescription", QStringLiteral("P"));
    return acknowledgement.getCompleteSentence();
}

} // namespace

class tst_kvdcu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void announcesItselfAndPairsUntilAcknowledged();
    void acknowledgesTheCompleteSetup();
    void runtimeDepthReachesTheEchogram();
    void answersEpvStandbyCommand();

private:
    QString unitOutput() const { return QString::fromLocal8Bit(m_output); }

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<QTemporaryDir> m_runDir;
    std::unique_ptr<JunctionBoxPeer> m_peer;
    QProcess m_unit;
    QByteArray m_output;
};

void tst_kvdcu::initTestCase()
{
    if (!loopback().isValid())
        QSKIP("No loopback interface named lo on this machine");
    m_dir = std::make_unique<TestWorkDir>();
    m_peer = std::make_unique<JunctionBoxPeer>();
    if (!m_peer->listen())
        QSKIP("Cannot join 239.192.0.4 on lo here");

    m_runDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runDir->isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_unit.setProcessEnvironment(environment);
    m_unit.setWorkingDirectory(m_runDir->path());
    m_unit.setProcessChannelMode(QProcess::SeparateChannels);
    connect(&m_unit, &QProcess::readyReadStandardError, this, [this] { m_output += m_unit.readAllStandardError(); });
    m_unit.start(QStringLiteral(KVD_CU_PROGRAM), {QStringLiteral("--spec-net-interface"), QStringLiteral("lo")});
    QVERIFY2(m_unit.waitForStarted(10000), qPrintable(m_unit.errorString()));
    QVERIFY2(waitFor([this] { return unitOutput().contains(QStringLiteral("Main total: ")); }, 60000),
             qPrintable(unitOutput().right(2000)));
}

void tst_kvdcu::cleanupTestCase()
{
    if (m_unit.state() != QProcess::NotRunning) {
        m_unit.kill();
        m_unit.waitForFinished(10000);
    }
}

void tst_kvdcu::announcesItselfAndPairsUntilAcknowledged()
{
    const QString pair = QStringLiteral("$PVRLPAIR,SD1235,SD0105,P*6F");
    if (!waitFor([this] { return !m_peer->sentencesFromUnit(QStringLiteral("$PVRL")).isEmpty(); }, 20000))
        QSKIP("Multicast datagrams on lo do not arrive on this machine");
    QVERIFY(waitFor([&] { return m_peer->sentencesFromUnit(pair).size() >= 2; }, 15000));
    QCOMPARE(m_peer->sentencesFromUnit(QStringLiteral("$PVRLDEVSTART")),
             QStringList{QStringLiteral("$PVRLDEVSTART,SD1235*31")});

    const QString acknowledgement = sfiAcknowledgement();
    QCOMPARE(acknowledgement, QStringLiteral("$PVRLSFIACK,SD0105,SD1235,PAIR,P*56\r\n"));
    // Answer every request, as a junction box does, until the requests stop.
    int answered = 0;
    QVERIFY(waitFor(
        [&] {
            const int requests = m_peer->sentencesFromUnit(pair).size();
            while (answered < requests) {
                m_peer->sendSentences({acknowledgement}, StandardMessage);
                ++answered;
            }
            return false;
        },
        2500) == false);
    const int requests = m_peer->sentencesFromUnit(pair).size();
    QTest::qWait(2500);
    QCOMPARE(m_peer->sentencesFromUnit(pair).size(), requests);
}

void tst_kvdcu::acknowledgesTheCompleteSetup()
{
    const QString setupText = ESDataClass::getInstance()->getESSetup()->serialize();
    QVERIFY(setupText.startsWith(QStringLiteral("Type_Setup")));
    const int before = m_peer->sent.size();
    m_peer->sendSettingsText(setupText);
    QStringList tags;
    for (int index = before; index < m_peer->sent.size(); ++index) {
        QVERIFY(m_peer->sent.at(index).contains("t:pvrlsetup"));
        tags << UdpParserClass::getMessageTag(m_peer->sent.at(index));
    }
    QVERIFY(!tags.isEmpty());

    // Every datagram of the setup is acknowledged to the junction box by its tag.
    const auto unacknowledged = [&] {
        QStringList open = tags;
        for (const QByteArray &datagram : qAsConst(m_peer->fromUnit)) {
            if (UdpParserClass::isAcknowledgement(datagram) && UdpParserClass::isAddressedTo(datagram, JunctionBox)
                && datagram.contains("$PVRLAVG,ackmessage"))
                open.removeAll(UdpParserClass::getAcknowledgedMessageTag(datagram));
        }
        return open;
    };
    QVERIFY2(waitFor([&] { return unacknowledged().isEmpty(); }, 15000),
             qPrintable(unacknowledged().join(QLatin1Char(' '))));
    QTest::qWait(500);
    QVERIFY(!unitOutput().contains(QStringLiteral("Deserialization of setups failed, sending new PAIR message...")));
}

void tst_kvdcu::runtimeDepthReachesTheEchogram()
{
    m_peer->sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=23.4"));
    QVERIFY2(waitFor([this] { return unitOutput().contains(QStringLiteral("depthValidityChanged ")); }, 15000),
             qPrintable(unitOutput().right(3000)));
}

void tst_kvdcu::answersEpvStandbyCommand()
{
    m_peer->sendSentences({QStringLiteral("$IIEPV,C,SD,1235,2,1*3D\r\n")}, StandardMessage);
    QVERIFY2(waitFor([this] {
                 return m_peer->sentencesFromUnit(QStringLiteral("$SDEPV,R,SD,1235,2,1*3B")).size() == 1;
             }, 15000),
             qPrintable(unitOutput().right(3000)));
    QVERIFY(waitFor(
        [this] {
            return !m_peer->settingsTextsToJunctionBox()
                        .filter(QStringLiteral("TH35Setup,SystemInNormalOrStandbyMode=1"))
                        .isEmpty();
        },
        15000));
}

QTEST_MAIN(tst_kvdcu)
#include "tst_kvdcu.moc"
