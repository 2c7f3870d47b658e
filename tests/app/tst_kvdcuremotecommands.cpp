#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "settings/settingsfilewriter.h"
#include "support/junctionboxpeer.h"
#include "support/testworkdir.h"
#include "support/unitprogram.h"
#include "support/unitreadings.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString SettingsDir = QStringLiteral("Setup_Files/KVD 410/");
const QString PicSpeedUp = QStringLiteral("Type_Setup,SingleProperty,ESSetup,TestScreenSetup,ChangePicSpeedOnScreen=1");
const QString PageLeft = QStringLiteral("Type_Setup,SingleProperty,ESSetup,TestScreenSetup,ChangePageOnScreen=2");

// "TestScreenSetup" whole, as a junction box holds it: its remote buttons
// last pressed Left and Down.
const QString TestScreenSetup = QStringLiteral(
    "SerializableClass1=TestScreenSetup,RestartTransceiver=0,TransceiverRebootCounter=3,ResetCounter=0,"
    "CounterResetDateTime=14-03-2024-08-15,TransceiverRebootDateTime=02-05-2024-17-40,"
    "HoursSinceCounterReset=1250.50,HoursSinceTransceiverReboot=310.25,UpdateTransceiverRebootInfo=0,"
    "SensorChannelNumber=0,ActivePageOnScreen=0,ChangePageOnScreen=0,ChangePicSpeedOnScreen=0,"
    "TestDepthLimitH=205.00,TestDepthLimitL=195.00,LedDepthIndication=0,LoadTestSettings=0,ScopeScreenOpen=0,"
    "Nmea1MirrorToOutput=0,Nmea2MirrorToOutput=0,Nmea3MirrorToOutput=0,LoggingToDisk=1,BitShift=7,"
    "PingingSequence=0,PingingMultiplexed=1,PingingUsingWaitState=1,UseSensorMutedAlert=0,SensorMute=1,"
    "Ch1PingingOn=0,Ch1PingingOnBeforeStandby=0,Ch2PingingOn=1,Ch2PingingOnBeforeStandby=1,Ch1SinglePing=0,"
    "Ch2SinglePing=0,PingingFrequency=0,PingDelay=1000");

// The junction box's complete setup: this process's settings tree with the
// section above in place of its own.
QString completeSetup()
{
    QString text = ESDataClass::getInstance()->getESSetup()->serialize();
    const int from = text.indexOf(QStringLiteral("SerializableClass1=TestScreenSetup,"));
    const int to = text.indexOf(QStringLiteral(",SerializableClass1="), from);
    if (from < 0 || to < 0)
        return QString();
    return text.replace(from, to - from, TestScreenSetup);
}

// Picture speed of each page as the operator set it: every step of it is
// told apart, and the start-up default 2 ("15 min") belongs to no page.
// Pages A and B hold the unit's echograms.
const QList<QPair<QString, int>> PageSpeeds{
    {QStringLiteral("A"), 3}, {QStringLiteral("B"), 4}, {QStringLiteral("C"), 5}, {QStringLiteral("D"), 6}};

} // namespace

// The built program against a junction box whose complete setup carries
// "TestScreenSetup" whole: the remote picture-speed and page buttons it
// holds act only when it sends them singly, once per text.
class tst_kvdcuremotecommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startsAndPairingsLeaveEveryPagesSpeed();
    void eachSentPressStepsOnce();
    void pressResentAfterPairingStepsOnce();
    void pageButtonTurnsLeft();

private:
    // Starts the program on the test's settings folder; false and why when it
    // does not come up.
    bool startUnit(QString *why);
    // The junction box starts anew and answers the unit's PAIR with its
    // complete setup; true once the unit has applied it.
    bool startAndPair(QString *why);
    // The picture speed in a page's settings file, -1 without one.
    int storedSpeed(const QString &page) const;
    // Whether the page's settings file comes to hold the speed: the unit
    // writes a change within its interval for settings files.
    bool storedSpeedBecomes(const QString &page, int speed) const;
    // Long enough for any change the unit holds to have reached its files,
    // with the margin a busy machine needs that the waits for a change have.
    void settleStorage() { QTest::qWait(SettingsFileWriter::defaultIntervalMs + 5000); }
    // The picture speeds the unit's echograms were set to since that much output.
    QStringList shownSpeeds(qint64 since) const;
    // Every text sent so far has been applied once this returns.
    void barrier();

    std::unique_ptr<TestWorkDir> m_dir;
    QTemporaryDir m_settings;
    std::unique_ptr<JunctionBoxPeer> m_peer;
    std::unique_ptr<UnitProgram> m_unit;
};

void tst_kvdcuremotecommands::initTestCase()
{
    if (!QNetworkInterface::interfaceFromName(QStringLiteral("lo")).isValid())
        QSKIP("No loopback interface named lo on this machine");
    m_dir = std::make_unique<TestWorkDir>();
    m_peer = std::make_unique<JunctionBoxPeer>();
    if (!m_peer->listen())
        QSKIP("Cannot join 239.192.0.4 on lo here");
    const QString setup = completeSetup();
    QVERIFY(setup.contains(QStringLiteral(",ChangePageOnScreen=0,ChangePicSpeedOnScreen=0,")));
    m_peer->setCompleteSetup(setup);

    const QString folder = m_settings.filePath(SettingsDir);
    QVERIFY(QDir().mkpath(folder));
    for (const auto &page : PageSpeeds) {
        QFile file(folder + QStringLiteral("CU_RuntimeScreenSetup") + page.first + QStringLiteral(".txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(QByteArray("PicSpeed=") + QByteArray::number(page.second)) > 0);
    }
}

void tst_kvdcuremotecommands::cleanupTestCase()
{
    m_unit.reset();
}

bool tst_kvdcuremotecommands::startUnit(QString *why)
{
    m_unit = std::make_unique<UnitProgram>();
    m_unit->setWorkingDirectory(m_settings.path());
    return m_unit->startCopy(QStringLiteral(KVD_CU_PROGRAM), why);
}

bool tst_kvdcuremotecommands::startAndPair(QString *why)
{
    const int answered = m_peer->pairsAnswered;
    const int applied = UnitReadings::newConnectionAnswers(*m_peer);
    m_peer->restart();
    m_peer->announceStart();
    // After a new connection's complete setup the unit asks about automatic TVG.
    if (UnitProgram::waitFor([&] { return m_peer->pairsAnswered > answered; }, 20000)
        && UnitProgram::waitFor([&] { return UnitReadings::newConnectionAnswers(*m_peer) > applied; }, 20000))
        return true;
    *why = m_unit->output().right(3000);
    return false;
}

int tst_kvdcuremotecommands::storedSpeed(const QString &page) const
{
    QFile file(
        m_settings.filePath(SettingsDir + QStringLiteral("CU_RuntimeScreenSetup") + page + QStringLiteral(".txt")));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &token : file.readAll().split(',')) {
        if (token.startsWith("PicSpeed="))
            return token.mid(9).toInt();
    }
    return -1;
}

bool tst_kvdcuremotecommands::storedSpeedBecomes(const QString &page, int speed) const
{
    return UnitProgram::waitFor([&] { return storedSpeed(page) == speed; },
                                SettingsFileWriter::defaultIntervalMs + 5000);
}

QStringList tst_kvdcuremotecommands::shownSpeeds(qint64 since) const
{
    QStringList speeds;
    const QRegularExpression line(QStringLiteral("slotChangeTimeRange\\s+\"([^\"]+)\""));
    for (auto match = line.globalMatch(m_unit->outputSince(since)); match.hasNext();)
        speeds << match.next().captured(1);
    speeds.removeDuplicates();
    speeds.sort();
    return speeds;
}

void tst_kvdcuremotecommands::barrier()
{
    // The unit reports the depth made valid again, after all that came before.
    QVERIFY(UnitReadings::shownRange(*m_peer, *m_unit) >= 0);
}

void tst_kvdcuremotecommands::startsAndPairingsLeaveEveryPagesSpeed()
{
    // Page B's speed, then page A's.
    const QStringList held{QStringLiteral("1 hr"), QStringLiteral("30 min")};

    QString why;
    QVERIFY2(startUnit(&why), qPrintable(why));
    // Every page's echograms show its own speed from the start.
    QVERIFY2(UnitProgram::waitFor([&] { return shownSpeeds(0) == held; }, 20000),
             qPrintable(shownSpeeds(0).join(QStringLiteral(", "))));
    QVERIFY2(startAndPair(&why), qPrintable(why));
    QCOMPARE(storedSpeed(QStringLiteral("A")), 3);
    QCOMPARE(storedSpeed(QStringLiteral("B")), 4);

    // A restart, its pairing and a second one: the junction box sends its
    // complete setup each time.
    QVERIFY2(startUnit(&why), qPrintable(why));
    QVERIFY2(startAndPair(&why), qPrintable(why));
    QVERIFY2(startAndPair(&why), qPrintable(why));
    barrier();
    settleStorage();
    for (const auto &page : PageSpeeds)
        QCOMPARE(storedSpeed(page.first), page.second);
    QCOMPARE(shownSpeeds(0), held);
}

void tst_kvdcuremotecommands::eachSentPressStepsOnce()
{
    if (!m_unit)
        QSKIP("The unit did not start");
    qint64 since = m_unit->outputSize();
    m_peer->sendSettingsText(PicSpeedUp);
    barrier();
    QVERIFY(storedSpeedBecomes(QStringLiteral("A"), 4));
    // Page B held 4 already.
    QCOMPARE(storedSpeed(QStringLiteral("B")), 4);
    QCOMPARE(shownSpeeds(since), QStringList{QStringLiteral("1 hr")});

    // A second press is a second text with the same value.
    since = m_unit->outputSize();
    m_peer->sendSettingsText(PicSpeedUp);
    barrier();
    QVERIFY(storedSpeedBecomes(QStringLiteral("A"), 5));
    // Page B follows page A's picture speed.
    QVERIFY(storedSpeedBecomes(QStringLiteral("B"), 5));
    QCOMPARE(storedSpeed(QStringLiteral("C")), 5);
    QCOMPARE(shownSpeeds(since), QStringList{QStringLiteral("12 hr")});

    // Its complete setup still says Down: nothing steps.
    QString why;
    QVERIFY2(startAndPair(&why), qPrintable(why));
    barrier();
    settleStorage();
    QCOMPARE(storedSpeed(QStringLiteral("A")), 5);
    QCOMPARE(storedSpeed(QStringLiteral("B")), 5);
}

// A press whose acknowledgement was lost comes again after the unit has
// paired anew: it was delivered, and steps nothing more.
void tst_kvdcuremotecommands::pressResentAfterPairingStepsOnce()
{
    if (!m_unit)
        QSKIP("The unit did not start");
    const int before = storedSpeed(QStringLiteral("A"));
    const qint64 since = m_unit->outputSize();
    m_peer->sendSettingsText(PicSpeedUp);
    const QByteArrayList press = m_peer->lastSettingsDatagrams();
    barrier();
    QVERIFY(storedSpeedBecomes(QStringLiteral("A"), before + 1));

    // A setup of the box that fails to apply: the unit pairs again, and the
    // box answers with its complete setup.
    const int answered = m_peer->pairsAnswered;
    const int applied = UnitReadings::newConnectionAnswers(*m_peer);
    const QString setup = completeSetup();
    m_peer->sendSettingsText(QStringLiteral("Type_Setup,damaged,") + setup.mid(11));
    QVERIFY2(UnitProgram::waitFor(
                 [&] {
                     return m_peer->pairsAnswered > answered
                            && UnitReadings::newConnectionAnswers(*m_peer) > applied;
                 },
                 20000),
             qPrintable(m_unit->outputSince(since).right(3000)));

    m_peer->resend(press);
    barrier();
    settleStorage();
    QCOMPARE(storedSpeed(QStringLiteral("A")), before + 1);
    QCOMPARE(shownSpeeds(since).size(), 1);
}

// The box's page buttons: 1 turns the page right, 2 left.
void tst_kvdcuremotecommands::pageButtonTurnsLeft()
{
    if (!m_unit)
        QSKIP("The unit did not start");
    const qint64 since = m_unit->outputSize();
    m_peer->sendSettingsText(PageLeft);
    QVERIFY2(UnitProgram::waitFor([&] { return m_unit->outputSince(since).contains(QStringLiteral("NAVIGATE LEFT: ")); },
                                  15000),
             qPrintable(m_unit->outputSince(since).right(3000)));
}

QTEST_MAIN(tst_kvdcuremotecommands)
#include "tst_kvdcuremotecommands.moc"
