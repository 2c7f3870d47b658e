/*
 * Checks how a junction box answers the sentences PAIR, SLP, SCF, MACA and GCF. The settings
 * objects and the SFI list are singletons shared by the cases, so init() sets the main values
 * afresh before it creates the two recorders: m_exchange for sentences sent, m_peerTexts for the
 * setting texts passed on to the control units. Each case feeds in one sentence body and then
 * compares the settings, the recorders and, where saving matters, the setup file.
 */
#include "app/ratelimitedlog.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esth35setup.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/sentences/unitsettings.h"
#include "settings/listofsfisonnetwork.h"
#include "settings/serializableclass.h"
#include "settings/signalemitter.h"
#include "settings/settingsfilewriter.h"
#include "support/messagecapture.h"
#include "support/sentenceexchange.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

namespace {

QString savedJunctionBoxSetup()
{
    // A file that is not there gives the same empty text as an empty one. init() removes the file,
    // so text found here was written during the case.
    QFile file(QStringLiteral("Setup_Files/KVD 410/JB_TH35Setup.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The property names of the single-property texts sent to the control units.
QStringList peerSettings(const QSignalSpy &texts)
{
    QStringList names;
    for (const QList<QVariant> &text : texts) {
        // "Type_Setup,SingleProperty,<path>,<name>=<value>"
        const QString setting = text.at(0).toString().section(QLatin1Char('='), 0, 0);
        // The value was cut off first, so commas inside it do no harm:
        // "Type_Setup,SingleProperty,<path>,Group=4" loses "=4" and then gives "Group".
        names.append(setting.section(QLatin1Char(','), -1));
    }
    return names;
}

} // namespace

// The junction box's side: it answers pairing, and applies standby, set
// configuration and MAC address for its control units. Its own SFI is SD0105.
class tst_unitprotocols_jb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pairRequest_data();
    void pairRequest();
    void sleepCommand_data();
    void sleepCommand();
    void setConfiguration();
    void setConfigurationWithEmptyFields();
    void macAddress();
    void configurationReport();

private:
    TestWorkDir m_workDir;
    std::unique_ptr<SentenceExchange> m_exchange;
    std::unique_ptr<QSignalSpy> m_peerTexts;
};

void tst_unitprotocols_jb::initTestCase()
{
    // Each case reads the files it has just saved.
    SettingsFileWriter::instance()->setIntervalMs(0);
    // Each row reads its own lines.
    RateLimitedLog::instance()->setSummaryPeriodMs(0);
    qRegisterMetaType<Port>();
    MessageCapture quiet;
    NmeaHandlerContainer::getInstance();
    QCOMPARE(ListOfSfisOnNetwork::getInstance()->pairedSourceSfi(), QStringLiteral("SD0105"));
}

void tst_unitprotocols_jb::init()
{
    MessageCapture quiet;
    ESTH35Setup *junctionBox = UnitSettings::junctionBox();
    junctionBox->setLocalSFI(QStringLiteral("SD0105"));
    junctionBox->setSystemName(QStringLiteral("TarnJB"));
    junctionBox->setIP(QStringLiteral("192.168.1.30"));
    junctionBox->setMacAddress(QStringLiteral("00:11:22:AA:BB:CC"));
    junctionBox->setGroup(3);
    junctionBox->setSystemInNormalOrStandbyMode(0);
    // Without this, a file saved by an earlier case could pass for one saved by this case.
    QFile::remove(QStringLiteral("Setup_Files/KVD 410/JB_TH35Setup.txt"));
    // The recorders come last, so they hold nothing of the resets above.
    m_exchange.reset(new SentenceExchange());
    m_peerTexts.reset(new QSignalSpy(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString));
}

void tst_unitprotocols_jb::cleanup()
{
    m_peerTexts.reset();
    m_exchange.reset();
}

void tst_unitprotocols_jb::pairRequest_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("setupSent");

    // The three checksums differ only through the last character: 0x56 with P (0x50) taken out is
    // 0x06, which gives 0x53 with U (0x55) and 0x5E with X (0x58).
    QTest::newRow("pair") << "PVRLPAIR,SD1235,SD0105,P" << QStringList{"$PVRLSFIACK,SD0105,SD1235,PAIR,P*56\r\n"}
                          << true << true;
    QTest::newRow("unpair") << "PVRLPAIR,SD1235,SD0105,U" << QStringList{"$PVRLSFIACK,SD0105,SD1235,PAIR,U*53\r\n"}
                            << false << false;
    QTest::newRow("other text disconnects") << "PVRLPAIR,SD1235,SD0105,X"
                                            << QStringList{"$PVRLSFIACK,SD0105,SD1235,PAIR,X*5E\r\n"} << false << false;
    // Connected stays true because pairRequest() has connected SD1235 beforehand; a request that
    // is ignored changes nothing and gets no answer.
    QTest::newRow("for another junction box") << "PVRLPAIR,SD1235,SD0106,P" << QStringList() << true << false;
    QTest::newRow("without a source SFI") << "PVRLPAIR,,SD0105,P" << QStringList() << true << false;
}

void tst_unitprotocols_jb::pairRequest()
{
    QFETCH(QString, body);
    QFETCH(QStringList, sent);
    QFETCH(bool, connected);
    QFETCH(bool, setupSent);

    ListOfSfisOnNetwork *sfis = ListOfSfisOnNetwork::getInstance();
    // A second control unit, since this junction box never stays without one.
    sfis->connectSfi(QStringLiteral("SD1236"));
    // Connected before each row, so the rows that disconnect have something to remove.
    sfis->connectSfi(QStringLiteral("SD1235"));
    // Created after both connections, so only a setup sent in answer to the request is counted.
    QSignalSpy setups(SerializableClass::signalEmitter(), &SignalEmitter::signalSerializedSetupAndDestinationSfis);
    MessageCapture capture;

    m_exchange->receive(body, QStringLiteral("SD1235"));

    QCOMPARE(m_exchange->sentences(), sent);
    if (!sent.isEmpty()) {
        QCOMPARE(m_exchange->sent().at(0).port, UDP);
        QCOMPARE(m_exchange->sent().at(0).type, QStringLiteral("SFIACK"));
        QVERIFY(capture.contains(QStringLiteral("PAIR: ") + body.right(1) + QStringLiteral(" ; SFI: SD1235")));
    }
    QCOMPARE(sfis->connectedSfis().contains(QStringLiteral("SD1235")), connected);
    // Guards the row without a source SFI: the empty text must not end up as an entry.
    QVERIFY(!sfis->connectedSfis().contains(QString()));
    QCOMPARE(setups.count(), setupSent ? 1 : 0);
    if (setupSent) {
        QVERIFY(setups.at(0).at(0).toString().startsWith(QStringLiteral("Type_Setup")));
        // The setup goes to the unit that asked and not to SD1236, which was connected too.
        QCOMPARE(setups.at(0).at(1).toStringList(), QStringList{"SD1235"});
    }
}

void tst_unitprotocols_jb::sleepCommand_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("mode");

    QTest::newRow("to this junction box") << "PVRLSLP,SD0105,1" << 1;
    // The SFI is not SD0105, so the mode stays at the 0 that init() set and nothing is passed on.
    QTest::newRow("to a control unit") << "PVRLSLP,SD1235,1" << 0;
}

void tst_unitprotocols_jb::sleepCommand()
{
    QFETCH(QString, body);
    QFETCH(int, mode);

    m_exchange->receive(body);
    QCOMPARE(UnitSettings::junctionBox()->getSystemInNormalOrStandbyMode(), mode);
    QCOMPARE(peerSettings(*m_peerTexts), mode ? QStringList{"SystemInNormalOrStandbyMode"} : QStringList());
}

void tst_unitprotocols_jb::setConfiguration()
{
    ESTH35Setup *junctionBox = UnitSettings::junctionBox();
    QSignalSpy localSfi(junctionBox, &ESTH35Setup::LocalSFIChanged);
    MessageCapture capture;

    // The fields are name, four address parts, local SFI, paired SFI and group. The sentence
    // carries the SFI without its letters and the group counted from one, so 0110 is stored as
    // SD0110 and 5 as 4.
    m_exchange->receive(QStringLiteral("PVRLSCF,Tarn JB,192,168,1,40,0110,0106,5"), QStringLiteral("SD0999"));

    QCOMPARE(junctionBox->getSystemName(), QStringLiteral("Tarn JB"));
    QCOMPARE(junctionBox->getIP(), QStringLiteral("192.168.1.40"));
    QCOMPARE(junctionBox->getLocalSFI(), QStringLiteral("SD0110"));
    QCOMPARE(junctionBox->getPreviousLocalSFI(), QStringLiteral("SD0105"));
    QCOMPARE(localSfi.count(), 1);
    QCOMPARE(junctionBox->getGroup(), 4);
    QVERIFY(capture.contains(QStringLiteral("handler IP 192.168.1.40")));
    QVERIFY(capture.contains(QStringLiteral("SCF from SD0999: IP \"192.168.1.30\" -> \"192.168.1.40\"")));
    QCOMPARE(peerSettings(*m_peerTexts), (QStringList{"SystemName", "IP", "LocalSFI", "Group"}));
    QVERIFY(m_peerTexts->at(2).at(0).toString().contains(QStringLiteral("LocalSFI=SD0110")));
    QVERIFY(savedJunctionBoxSetup().contains(QStringLiteral("Group=4")));
    QVERIFY(m_exchange->sentences().isEmpty());
}

void tst_unitprotocols_jb::setConfigurationWithEmptyFields()
{
    ESTH35Setup *junctionBox = UnitSettings::junctionBox();
    QSignalSpy ip(junctionBox, &ESTH35Setup::IPChanged);
    MessageCapture quiet;

    // The same address again: the setting is not written, but still sent on.
    m_exchange->receive(QStringLiteral("PVRLSCF,,192,168,1,30,,,"));

    // No change signal, as the address equals the one from init(). The empty name, SFI and group
    // fields leave the stored values as they were; an empty group does not count as zero.
    QCOMPARE(ip.count(), 0);
    QCOMPARE(junctionBox->getSystemName(), QStringLiteral("TarnJB"));
    QCOMPARE(junctionBox->getLocalSFI(), QStringLiteral("SD0105"));
    QCOMPARE(junctionBox->getGroup(), 3);
    QCOMPARE(peerSettings(*m_peerTexts), (QStringList{"SystemName", "IP", "LocalSFI", "Group"}));
    // The file is saved even though no value changed; init() had removed it.
    QVERIFY(!savedJunctionBoxSetup().isEmpty());
}

void tst_unitprotocols_jb::macAddress()
{
    MessageCapture quiet;
    m_exchange->receive(QStringLiteral("PVRLMACA,00-1A-2B-3C-4D-5E"));
    // Kept exactly as received: the dashes are not turned into the colons used by init().
    QCOMPARE(UnitSettings::junctionBox()->getMacAddress(), QStringLiteral("00-1A-2B-3C-4D-5E"));
    QCOMPARE(peerSettings(*m_peerTexts), QStringList{"MacAddress"});
    QVERIFY(savedJunctionBoxSetup().contains(QStringLiteral("MacAddress=00-1A-2B-3C-4D-5E")));
}

void tst_unitprotocols_jb::configurationReport()
{
    ESTH35Setup *junctionBox = UnitSettings::junctionBox();
    junctionBox->setSystemName(QStringLiteral("Tarn JB"));
    junctionBox->setTH35SerialNumber(321);
    junctionBox->setSoftwareVersion(QStringLiteral("SW-R560_2.0.1.4"));
    junctionBox->setGroup(2);
    UnitSettings::options()->setTransceiverSerialNumber(QStringLiteral("TX-77"));
    UnitSettings::options()->setTranscieverFirmwareVersion(QStringLiteral("3.1"));

    m_exchange->receive(QStringLiteral("PVRLGCF,x"));

    // Both parts go out in one list, nine fields each. In the first, the space in the name becomes
    // an underscore and the version loses the "SW-R560_" in front. In the second, the SFI loses
    // its letters and the group is counted from one, so SD0105 gives 0105 and 2 gives 3.
    QCOMPARE(m_exchange->lists(),
             (QList<QStringList>{{SentenceExchange::framed("PVRLCFGR,1,150,Tarn_JB,321,2.0.1.4,TX-77,3.1,,"),
                                  SentenceExchange::framed("PVRLCFGR,2,192,168,1,30,00:11:22:AA:BB:CC,0105,,3")}}));
}

int main(int argc, char **argv)
{
    // Set before the application and the test object exist, so nothing created in main() can have
    // read another identity first.
    SystemInformationTestSeam::useIdentity(SystemInformationTestSeam::identity("JB", "WINDOWS", "KVD410"));
    QCoreApplication app(argc, argv);
    tst_unitprotocols_jb test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_unitprotocols_jb.moc"
