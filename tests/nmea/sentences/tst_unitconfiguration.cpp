/*
 * Feeds PVRLGCF, PVRLSCF and PVRLMACA sentences to a control unit through SentenceExchange and
 * compares the effects: the values and change signals of the display setup, its saved file, the
 * log lines and the sentences sent in return. The display setup and the handlers are singletons
 * shared by the cases. init therefore puts known values back, deletes the saved file and builds a
 * new exchange, and cleanup stops the pairing timers. The expected values in the tables are
 * relative to the values set in init.
 */
#include "app/ratelimitedlog.h"
#include "instrument/cu_r550_setup.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/sentences/handlerpvrlpair.h"
#include "nmea/sentences/unitsettings.h"
#include "settings/listofsfisonnetwork.h"
#include "settings/settingsfilewriter.h"
#include "support/messagecapture.h"
#include "support/sentenceexchange.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

namespace {

// An empty result stands for "nothing saved", because a file that cannot be opened also gives an
// empty string. init deletes the file before each case, so content found here was written during
// that case.
QString savedDisplaySetup()
{
    QFile file(QStringLiteral("Setup_Files/KVD 410/CU_DisplaySetup.txt"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

} // namespace

// Configuration report, set configuration and MAC address on a control unit.
class tst_unitconfiguration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void configurationReport_data();
    void configurationReport();
    void setConfiguration_data();
    void setConfiguration();
    void newOwnAndPairedSfi();
    void systemNameKeptAsReceivedOrRefused_data();
    void systemNameKeptAsReceivedOrRefused();
    void macAddress_data();
    void macAddress();

private:
    // Created with the test object and so before initTestCase runs; declared first, it is also
    // destroyed after the exchange.
    TestWorkDir m_workDir;
    std::unique_ptr<SentenceExchange> m_exchange;
};

void tst_unitconfiguration::initTestCase()
{
    // Each case reads the files it has just saved.
    SettingsFileWriter::instance()->setIntervalMs(0);
    // Each row reads its own lines.
    RateLimitedLog::instance()->setSummaryPeriodMs(0);
    // Signal arguments of type Port can only be recorded or queued once the type is registered.
    qRegisterMetaType<Port>();
    MessageCapture quiet;
    // Both singletons are created here while quiet is in place, so what they log on creation does
    // not end up in the capture of a test case.
    NmeaHandlerContainer::getInstance();
    ListOfSfisOnNetwork::getInstance();
}

void tst_unitconfiguration::init()
{
    MessageCapture quiet;
    CU_R550_Setup *display = UnitSettings::display();
    display->setSystemName(QStringLiteral("Display1"));
    display->setIP(QStringLiteral("10.0.0.5"));
    display->setMacAddress(QStringLiteral("00:11:22:AA:BB:CC"));
    display->setLocalSFI(QStringLiteral("SD1235"));
    display->setPairedSFI(QStringLiteral("SD0105"));
    display->setGroup(3);
    display->setDisplaySerialNumber(4711);
    display->setSoftwareVersion(QStringLiteral("SW-R557_1.1.0.9"));
    // Deleted after the setters, so a save caused by them cannot pass for one made by the sentence
    // under test.
    QFile::remove(QStringLiteral("Setup_Files/KVD 410/CU_DisplaySetup.txt"));
    // Built last for the same reason: sentences prompted by the setters above are not counted as
    // answers.
    m_exchange.reset(new SentenceExchange());
}

// The handler belongs to the container and outlives the case. A pairing started by
// newOwnAndPairedSfi would otherwise keep its timers running into the next case.
void tst_unitconfiguration::cleanup()
{
    auto *pair = static_cast<HandlerPvrlPair *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("PAIR")));
    pair->getPairTimer()->stop();
    pair->getUnpairTimer()->stop();
    m_exchange.reset();
}

void tst_unitconfiguration::configurationReport_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    QTest::newRow("navigation group") << "Display1" << "192.168.1.20" << 3 << "PVRLCFGR,1,150,Display1,4711,1.1.0.9,,,,"
                                      << "PVRLCFGR,2,192,168,1,20,00:11:22:AA:BB:CC,1235,0105,4";
    QTest::newRow("blanks in the name") << "Bridge wing 2" << "192.168.1.20" << 0
                                        << "PVRLCFGR,1,150,Bridge_wing_2,4711,1.1.0.9,,,,"
                                        << "PVRLCFGR,2,192,168,1,20,00:11:22:AA:BB:CC,1235,0105,1";
    // The address always takes four fields: with only 10.0.1 the fourth is empty, so the fields
    // behind it keep their places.
    QTest::newRow("address with three parts") << "Display1" << "10.0.1" << 7 << "PVRLCFGR,1,150,Display1,4711,1.1.0.9,,,,"
                                               << "PVRLCFGR,2,10,0,1,,00:11:22:AA:BB:CC,1235,0105,8";
}

void tst_unitconfiguration::configurationReport()
{
    QFETCH(QString, name);
    QFETCH(QString, ip);
    QFETCH(int, group);
    QFETCH(QString, first);
    QFETCH(QString, second);

    CU_R550_Setup *display = UnitSettings::display();
    display->setSystemName(name);
    display->setIP(ip);
    display->setGroup(group);

    m_exchange->receive(QStringLiteral("PVRLGCF,"), QStringLiteral("SD0999"));

    // Both sentences leave in one list, so they form a single transmission; sent() counts them one
    // by one and gives 2.
    QCOMPARE(m_exchange->lists(), (QList<QStringList>{{SentenceExchange::framed(first), SentenceExchange::framed(second)}}));
    QCOMPARE(m_exchange->sent().size(), 2);
    QCOMPARE(m_exchange->sent().at(0).port, UDP);
    QCOMPARE(m_exchange->sent().at(0).type, QStringLiteral("CFGR"));
}

// The fields after PVRLSCF are the name, four address parts, own SFI, paired SFI and group. An
// empty field leaves its value alone, and a refused address or SFI does not stop the others. The
// group is sent from 1 and stored from 0, so the 3 in the first row is stored as 2.
void tst_unitconfiguration::setConfiguration_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("localSfi");
    QTest::addColumn<int>("group");
    // Change signals in the order seen: N name, I address, L own SFI, P paired SFI, G group.
    QTest::addColumn<QString>("changes");
    QTest::addColumn<bool>("saved");

    QTest::newRow("group only") << "PVRLSCF,,,,,,,,3" << "Display1" << "10.0.0.5" << "SD1235" << 2 << "G" << true;
    // Group 4 is stored as 3, the value it already had, yet G is expected. The group signal
    // follows each group received, not only a different one, unlike the own SFI below.
    QTest::newRow("multicast address refused, rest applied")
        << "PVRLSCF,Bridge2,239,192,0,10,,,4" << "Bridge2" << "10.0.0.5" << "SD1235" << 3 << "NG" << true;
    QTest::newRow("private address") << "PVRLSCF,,192,168,1,20,,," << "Display1" << "192.168.1.20" << "SD1235" << 3
                                     << "I" << true;
    QTest::newRow("address with a blank refused, rest applied")
        << "PVRLSCF,,192, 168,1,20,,,4" << "Display1" << "10.0.0.5" << "SD1235" << 3 << "G" << true;
    // Nothing changes and no signal comes, but the file is still written: an accepted sentence is
    // saved whatever it alters.
    QTest::newRow("address with a sign refused") << "PVRLSCF,,+10,0,0,6,,," << "Display1" << "10.0.0.5" << "SD1235"
                                                 << 3 << "" << true;
    QTest::newRow("name stored as received") << "PVRLSCF,My Ship #1,,,,,,," << "My Ship #1" << "10.0.0.5"
                                             << "SD1235" << 3 << "N" << true;
    QTest::newRow("same own SFI") << "PVRLSCF,,,,,,1235,," << "Display1" << "10.0.0.5" << "SD1235" << 3 << "" << true;
    QTest::newRow("new own SFI") << "PVRLSCF,,,,,,1240,," << "Display1" << "10.0.0.5" << "SD1240" << 3 << "L" << true;
    // The bad SFI is skipped on its own; group 5 behind it is still applied and stored as 4.
    QTest::newRow("SFI with a letter skipped") << "PVRLSCF,,,,,,12A5,,5" << "Display1" << "10.0.0.5" << "SD1235" << 4
                                               << "G" << true;
    QTest::newRow("SFI too short skipped") << "PVRLSCF,,,,,,123,," << "Display1" << "10.0.0.5" << "SD1235" << 3 << ""
                                           << true;
    // A group out of range refuses the sentence as a whole. The name, the address and the SFIs are
    // valid here, yet none is applied and no file is written. Group 8 is the highest value used in
    // the report rows.
    QTest::newRow("group 9 drops the sentence") << "PVRLSCF,Bridge2,192,168,1,20,1240,0106,9" << "Display1"
                                                << "10.0.0.5" << "SD1235" << 3 << "" << false;
}

void tst_unitconfiguration::setConfiguration()
{
    QFETCH(QString, body);
    QFETCH(QString, name);
    QFETCH(QString, ip);
    QFETCH(QString, localSfi);
    QFETCH(int, group);
    QFETCH(QString, changes);
    QFETCH(bool, saved);

    CU_R550_Setup *display = UnitSettings::display();
    // Collects one letter per signal, so a single comparison checks which signals came, how often
    // and in what order. The connections are made after init has set its values, which keeps those
    // changes out.
    QString seen;
    connect(display, &CU_R550_Setup::SystemNameChanged, this, [&seen] { seen += 'N'; });
    connect(display, &CU_R550_Setup::IPChanged, this, [&seen] { seen += 'I'; });
    connect(display, &CU_R550_Setup::LocalSFIChanged, this, [&seen] { seen += 'L'; });
    connect(display, &CU_R550_Setup::PairedSFIChanged, this, [&seen] { seen += 'P'; });
    connect(display, &CU_R550_Setup::GroupChanged, this, [&seen] { seen += 'G'; });
    MessageCapture capture;

    m_exchange->receive(body, QStringLiteral("SD0999"));
    // The lambdas refer to the local string and the display lives on, so they are removed before a
    // failing comparison can leave the function.
    disconnect(display, nullptr, this, nullptr);

    QCOMPARE(seen, changes);
    QCOMPARE(display->getSystemName(), name);
    QCOMPARE(display->getIP(), ip);
    QCOMPARE(display->getLocalSFI(), localSfi);
    // Holds for each row, even the one carrying 0106, because that sentence is dropped as a whole.
    QCOMPARE(display->getPairedSFI(), QStringLiteral("SD0105"));
    QCOMPARE(display->getGroup(), group);
    const QString file = savedDisplaySetup();
    QCOMPARE(!file.isEmpty(), saved);
    if (saved) {
        QVERIFY(file.contains(QStringLiteral("Group=%1").arg(group)));
        QVERIFY(file.contains(QStringLiteral("IP=") + ip));
    }
    if (body.contains(QLatin1String("12A5")))
        QVERIFY(capture.contains(QStringLiteral("SCF: LocalSfi \"SD12A5\" is not an SFI; not applied")));
    if (body.contains(QLatin1String("+10")))
        QVERIFY(capture.contains(
            QStringLiteral("SCF from SD0999: address \"+10.0.0.6\" is not four decimal parts; not applied")));
    if (seen.contains(QLatin1Char('L')))
        QVERIFY(capture.contains(QStringLiteral("SCF from SD0999: LocalSFI \"SD1235\" -> \"SD1240\"")));
    // The command is not answered or passed on as another SCF.
    QVERIFY(m_exchange->sentencesOfType(QStringLiteral("SCF")).isEmpty());
}

void tst_unitconfiguration::systemNameKeptAsReceivedOrRefused_data()
{
    QTest::addColumn<QString>("name");
    // The name after the next start; the line that refuses it, if any.
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("line");

    // The saved file holds lines of the form key=value, so this name checks that a second equals
    // sign survives reading back.
    QTest::newRow("\"=\" in the name") << "Aft=Bridge" << "Aft=Bridge" << "";
    // The refused name leaves Display1 from init in place. The log shows the byte as the escape
    // \x81 instead of writing it raw.
    QTest::newRow("C1 control byte") << "Aft\u0081" << "Display1"
                                     << "SCF from SD0999: system name \"Aft\\x81\" holds control characters; not "
                                        "applied";
}

// The name the display keeps in its file reads back as it came, or is not
// taken at all; the rest of the sentence applies either way.
void tst_unitconfiguration::systemNameKeptAsReceivedOrRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, kept);
    QFETCH(QString, line);
    CU_R550_Setup *display = UnitSettings::display();
    MessageCapture capture;
    m_exchange->receive(QStringLiteral("PVRLSCF,") + name + QStringLiteral(",,,,,,,5"), QStringLiteral("SD0999"));
    // The 5 in the sentence is stored as 4, which differs from the 3 set in init, so the rest of
    // the sentence was applied whether or not the name was taken.
    QCOMPARE(display->getGroup(), 4);
    QCOMPARE(capture.count(QStringLiteral("system name")), line.isEmpty() ? 0 : 1);
    if (!line.isEmpty())
        QVERIFY2(capture.contains(line), qPrintable(capture.messages().join(QLatin1Char('\n'))));

    // As at the next start.
    display->setSystemName(QStringLiteral("Other"));
    // The name in memory is Other at this point, so the expected one can only come from the file.
    display->readFromFile(display->getDirectory(), {});
    QCOMPARE(display->getSystemName(), kept);
}

// The own SFI is applied first, so the new pairing goes out from it.
void tst_unitconfiguration::newOwnAndPairedSfi()
{
    CU_R550_Setup *display = UnitSettings::display();
    QString seen;
    connect(display, &CU_R550_Setup::LocalSFIChanged, this, [&seen] { seen += 'L'; });
    connect(display, &CU_R550_Setup::PairedSFIChanged, this, [&seen] { seen += 'P'; });
    MessageCapture capture;

    m_exchange->receive(QStringLiteral("PVRLSCF,,,,,,1240,0106,"), QStringLiteral("SD0999"));
    disconnect(display, nullptr, this, nullptr);

    // The order matters as much as the signals themselves: with P first, the pairing sentences
    // would still carry the old own SFI.
    QCOMPARE(seen, QStringLiteral("LP"));
    QCOMPARE(display->getPreviousLocalSFI(), QStringLiteral("SD1235"));
    // The old partner is released first (U) and the new one asked second (P). Both name SD1240 as
    // sender, even the release of a pairing that was made as SD1235.
    QCOMPARE(m_exchange->sentences(), (QStringList{SentenceExchange::framed("PVRLPAIR,SD1240,SD0105,U"),
                                                   SentenceExchange::framed("PVRLPAIR,SD1240,SD0106,P")}));
    QVERIFY(capture.contains(QStringLiteral("SCF from SD0999: PairedSFI \"SD0105\" -> \"SD0106\"")));
}

// An empty stored column marks a dropped address. Accepted are six pairs of upper-case hex digits
// joined by colons or dashes, and the separators are stored as received, not unified.
void tst_unitconfiguration::macAddress_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("stored");

    QTest::newRow("colons") << "PVRLMACA,00:1A:2B:3C:4D:5E" << "00:1A:2B:3C:4D:5E";
    QTest::newRow("dashes") << "PVRLMACA,00-1A-2B-3C-4D-5E" << "00-1A-2B-3C-4D-5E";
    QTest::newRow("lower case dropped") << "PVRLMACA,00:1a:2b:3c:4d:5e" << "";
    QTest::newRow("five pairs dropped") << "PVRLMACA,00:1A:2B:3C:4D" << "";
    QTest::newRow("empty dropped") << "PVRLMACA," << "";
}

void tst_unitconfiguration::macAddress()
{
    QFETCH(QString, body);
    QFETCH(QString, stored);

    QSignalSpy changed(UnitSettings::display(), &CU_R550_Setup::MacAddressChanged);
    MessageCapture capture;
    m_exchange->receive(body, QStringLiteral("SD0999"));

    // For a dropped sentence the checks are that nothing happened: no signal, the address from
    // init still there and no file written.
    if (stored.isEmpty()) {
        QCOMPARE(changed.count(), 0);
        QCOMPARE(UnitSettings::display()->getMacAddress(), QStringLiteral("00:11:22:AA:BB:CC"));
        QVERIFY(savedDisplaySetup().isEmpty());
        return;
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(UnitSettings::display()->getMacAddress(), stored);
    QVERIFY(savedDisplaySetup().contains(QStringLiteral("MacAddress=") + stored));
    QVERIFY(capture.contains(QStringLiteral("MACA from SD0999: MacAddress \"00:11:22:AA:BB:CC\" -> \"") + stored
                             + QLatin1Char('"')));
    QVERIFY(m_exchange->sentences().isEmpty());
}

QTEST_GUILESS_MAIN(tst_unitconfiguration)
#include "tst_unitconfiguration.moc"
