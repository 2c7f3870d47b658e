/*
 * Tests how SerializationController handles settings texts from a paired junction box: which
 * object a text changes, when the link is lost or back, when a new PAIR is asked for, and whose
 * value wins when texts arrive out of order. A test builds a controller, feeds it texts directly
 * or through NmeaParserClass, fires its link timer by hand, then compares values, signals, PAIR
 * counts and log lines. DemoDataRoot and PairHandler are made anew for each row. ESDataClass,
 * NmeaData, the application clock and the log limiter are shared, so what one test leaves there
 * meets the next.
 */
#include "alerts/timeoutconditionevaluator.h"
#include "app/applicationclock.h"
#include "app/ratelimitedlog.h"
#include "instrument/esdataclass.h"
#include "instrument/esothersettings.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/zdadata.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"
#include "nmea/nmeaparserclass.h"
#include "settings/explicitwrite.h"
#include "settings/serializationcontroller.h"
#include "settings/unconfirmedchanges.h"
#include "support/demodataroot.h"
#include "support/demosettings.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

#include <optional>

namespace {

// Stands for the sentence handlers' PAIR handler: announces, then counts the
// request. While holding (a PAIR went out less than a second ago) requests
// wait, and release sends one for all of them.
class PairHandler : public QObject
{
    Q_OBJECT

public:
    // While holding is set, a request only raises waiting, so any number of them become one.
    // Otherwise the signal goes out first and the count rises after it, so a listener to
    // aboutToSendPairMsg still finds the old number in requests.
    void sendPairRequest()
    {
        if (holding) {
            waiting = true;
            return;
        }
        emit aboutToSendPairMsg();
        ++requests;
    }
    void release()
    {
        // holding has to be cleared before sendPairRequest() runs again, or that call would only
        // set waiting once more and nothing would go out. Three requests made while holding raise
        // requests by 1 here, not by 3.
        holding = false;
        if (waiting) {
            waiting = false;
            sendPairRequest();
        }
    }
    // Counts the PAIRs that went out. Requests still waiting are not in it, so a test that holds
    // the handler expects no rise until release().
    int requests = 0;
    bool holding = false;
    bool waiting = false;

signals:
    void aboutToSendPairMsg();
};

// Gain and Mode belong to the setup itself; Low and High follow SerializableClass1=Limits and
// belong to that child. Several tests compare against its Gain of 7.5 and Mode of 2, so changing a
// number here changes results expected further down.
const QString CompleteSetup = QStringLiteral("Type_Setup,Gain=7.50,Mode=2,SerializableClass1=Limits,Low=1.00,High=9.75");
// It ends in a name with no value after a well-formed Gain, which the tests expect to count as a
// complete setup that failed.
const QString BrokenSetup = QStringLiteral("Type_Setup,Gain=7.50,Mode");

} // namespace

// Qt Test runs init() before and cleanup() after each test function, and around each row where a
// _data partner supplies rows. No row therefore sees what another left in m_root, m_pair or
// m_messages.
class tst_serializationcontroller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dispatchByHeader_data();
    void dispatchByHeader();
    void onlyThePeersSingleWritesAreCommands_data();
    void onlyThePeersSingleWritesAreCommands();
    void markOrderOfAnotherUnitToTheBoxIsHeardOnly_data();
    void markOrderOfAnotherUnitToTheBoxIsHeardOnly();
    void silentLinkIsDeclaredLostOnce();
    void textsKeepTheLinkOnlyAfterACompleteSetup();
    void completeSetupRestoresTheLink();
    void failedCompleteSetupPairsAtOnce();
    void droppedTextAsksForTheSetup();
    void lostAcknowledgedTextAsksForTheSetup();
    void aPairingKeepsTheLinkWhileTextsCome();
    void textNotAcknowledgedIsSaidAndAsksForTheSetup_data();
    void textNotAcknowledgedIsSaidAndAsksForTheSetup();
    void laterOwnTextOfASettingWithdrawsTheEarlier_data();
    void laterOwnTextOfASettingWithdrawsTheEarlier();
    void textsTakeEffectInTheOrderSent_data();
    void textsTakeEffectInTheOrderSent();
    void commandsOfEarlierTextsStillAct();
    void refusedSetupOfTheBoxAsksForOneAppliedWhole();
    void refusedSetupAsksAgainWhileTheBoxDoesNotAnswer();
    void setupSentBeforeThePairAnswersNothing();
    void olderSetupCompletingLateIsNoAnswer();
    void setupOlderThanAnAcknowledgedChangeIsNoAnswer();
    void ownChangeTakesItsPlaceWhereTheBoxAcknowledgedIt_data();
    void ownChangeTakesItsPlaceWhereTheBoxAcknowledgedIt();
    void failuresJoiningAWaitingPairAreCountedNotLogged();
    void linkLossAndReturnLoggedOnce_data();
    void linkLossAndReturnLoggedOnce();
    void singleSetupPropertyWhileLost();
    void withoutPairHandlerNothingIsSent();
    void timeReportReachesTheEvaluator();
    void echoSounderTreeByDefault();
    void zdaSetsClockZoneAndCounters();
    void zdaWithoutZoneSetsUtcOnly();
    void zdaDayThatDoesNotExistLeavesTheClock();
    void positionTimeWhenNoZda();
    void localOffsetBeyondTimeZonesIsRefused_data();
    void localOffsetBeyondTimeZonesIsRefused();
    void refusalRepeatedEverySecondIsLimited();

private:
    // The echo sounder's controller over the data root, with the test's PAIR handler.
    SerializationController *buildOverDataRoot();
    void setZda(const QString &utc, int day, int month, int year, int hours, int minutes);
    QStringList sentTexts(const QSignalSpy &spy) const;

    // A member by value, so it exists before initTestCase() first calls ESDataClass::getInstance()
    // and stays for the whole run, unlike m_workDir, which is made anew for each row.
    TestWorkDir m_rootDir;
    // Shared and not deleted here. Its counters keep what earlier tests made of them, so a test
    // either sets the starting value or reads it first and expects a difference.
    ESDataClass *m_esRoot = nullptr;
    SerializationController *build();
    // Built with junction box SD0105, whose setup the unit has refused in
    // part (its gain, set at 120, over the setup at 110) and asked for again.
    SerializationController *buildWithARefusedSetup();
    QString snapshot() const;

    TestWorkDir *m_workDir = nullptr;
    DemoDataRoot *m_root = nullptr;
    PairHandler *m_pair = nullptr;
    // Set by build() and buildOverDataRoot(), not by init(). It has to be null whenever no builder
    // has run, because cleanup() deletes whatever it holds.
    SerializationController *m_controller = nullptr;
    MessageCapture *m_messages = nullptr;
};

void tst_serializationcontroller::initTestCase()
{
    m_esRoot = ESDataClass::getInstance();
}

void tst_serializationcontroller::init()
{
    m_workDir = new TestWorkDir();
    m_messages = new MessageCapture();
    m_root = new DemoDataRoot();
    m_pair = new PairHandler();
}

void tst_serializationcontroller::cleanup()
{
    // The controller goes first because it was given pointers into the data root and reaches the
    // PAIR handler through its lambdas. The rest follows in the reverse order of init().
    delete m_controller;
    // withoutPairHandlerNothingIsSent() uses a controller of its own and calls no builder. Without
    // this reset, the cleanup() after it would delete the previous test's controller a second
    // time.
    m_controller = nullptr;
    delete m_pair;
    delete m_root;
    delete m_messages;
    delete m_workDir;
}

SerializationController *tst_serializationcontroller::build()
{
    m_controller = new SerializationController();
    // Points the controller at the demo objects before a text or a tick can reach it. Without this
    // call it works on the ESDataClass tree, which is what buildOverDataRoot() makes use of.
    m_controller->setTargets(m_root, &m_root->alerts, &m_root->mark, &m_root->comms);
    // The local copy lets the lambda capture the handler's pointer by value; naming m_pair in the
    // lambda would capture this instead.
    PairHandler *pair = m_pair;
    m_controller->setPairHandler([pair] { return pair; },
                                 [](QObject *handler) { static_cast<PairHandler *>(handler)->sendPairRequest(); });
    // Comes after setPairHandler(), since the handler is found through the lambda given there.
    // From here on the controller also notices PAIRs it did not ask for itself:
    // aPairingKeepsTheLinkWhileTextsCome() calls the handler directly and expects the controller
    // to wait for a setup from then on.
    m_controller->connectToPairHandler();
    m_controller->startLinkTimer();
    return m_controller;
}

SerializationController *tst_serializationcontroller::buildWithARefusedSetup()
{
    SerializationController *controller = build();
    controller->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
    const QString box = QStringLiteral("SD0105");
    // After these three texts Gain stands at 3.5 from place 120, while Mode 1 and Low 2.5 come
    // from place 110, which is later than 100. Only Gain=5.00 is refused, as 110 is before 120.
    // That refusal asks for the setup, so a caller starts with m_pair->requests at 1.
    controller->deserializeData(CompleteSetup, box, 100);
    controller->deserializeData(QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Gain=3.5"), box, 120);
    controller->deserializeData(QStringLiteral("Type_Setup,Gain=5.00,Mode=1,SerializableClass1=Limits,Low=2.50,High=9.75"),
                                box, 110);
    return controller;
}

// Gives one line for each object, in the order of the target column of dispatchByHeader_data().
// Two snapshots compared line by line show that something changed and in which object, without
// naming a property. A new object has to be added here and to that column in the same place.
QString tst_serializationcontroller::snapshot() const
{
    return QStringList{m_root->setup.serialize(), m_root->runtime.serialize(), m_root->alerts.serialize(),
                       m_root->mark.serialize(), m_root->comms.serialize()}
        .join(QLatin1Char('\n'));
}

void tst_serializationcontroller::dispatchByHeader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("target"); // 0 setup, 1 runtime, 2 alerts, 3 mark, 4 communication, -1 none
    QTest::addColumn<bool>("unknown");

    QTest::newRow("runtime") << "Type_Runtime,DepthKeel=12.30=T" << 1 << false;
    QTest::newRow("runtime property") << "Type_Runtime,SingleProperty,ESRuntime,Cu24V=24.5" << 1 << false;
    // The word is that of the runtime header, but with no comma behind it the text is not taken as
    // one and is logged as unknown.
    QTest::newRow("runtime without comma") << "Type_Runtime" << -1 << true;
    QTest::newRow("setup property") << "Type_Setup,SingleProperty,DemoSetup,Limits,High=4.25" << 0 << false;
    QTest::newRow("setup property NoAck") << "Type_SetupNoAck,SingleProperty,DemoSetup,Gain=3.5" << 0 << false;
    // The header is known, so no line is written, yet a whole setup that carries Set_Mark changes
    // no object and is not announced as a complete setup either.
    QTest::newRow("setup with mark") << "Type_Setup,Gain=1.00,Mode=1,Set_Mark" << -1 << false;
    QTest::newRow("alert list") << "Type_Alert,AckFromDisplay=Deep" << 2 << false;
    QTest::newRow("alert property") << "Type_Alert,SingleProperty,ESAlerts,AlertDeep,AlertState=0" << 2 << false;
    QTest::newRow("mark") << "Type_Mark,Label=Manual" << 3 << false;
    // Marks are not applied from the single property form. The header is still a known one, so the
    // text is passed over without the line about unknown headers.
    QTest::newRow("mark property") << "Type_Mark,SingleProperty,MarkObject,Label=Manual" << -1 << false;
    // Type_SetupCommsInfo starts with the letters of Type_Setup, so a dispatcher that compared
    // only the beginning would send this text to the setup. The row demands that the communication
    // object alone changes.
    QTest::newRow("communication") << "Type_SetupCommsInfo,ChannelNumber=2" << 4 << false;
    QTest::newRow("communication NoAck property")
        << "Type_SetupCommsInfoNoAck,SingleProperty,ComminicationInformation,CommsData=$SDDPT" << 4 << false;
    QTest::newRow("unknown header") << "Type_LocalSetup,SingleProperty,DemoSetup,Gain=3.5" << -1 << true;
    QTest::newRow("header in other case") << "type_runtime,DepthKeel=12.30=T" << -1 << true;
}

void tst_serializationcontroller::dispatchByHeader()
{
    QFETCH(QString, text);
    QFETCH(int, target);
    QFETCH(bool, unknown);
    LimitedLogClock clock;
    SerializationController *controller = build();
    QSignalSpy about(controller, &SerializationController::aboutToDeserializeCompleteSetup);

    const QStringList before = snapshot().split(QLatin1Char('\n'));
    controller->deserializeData(text);
    const QStringList after = snapshot().split(QLatin1Char('\n'));
    // The index is that of the target column. For target 2 the third line must differ and the
    // other four must not; for target -1 no index matches, so no line may differ.
    for (int i = 0; i < before.size(); ++i)
        QVERIFY2((before.at(i) != after.at(i)) == (i == target), qPrintable(QString::number(i)));
    QCOMPARE(about.count(), 0);
    // The expected line quotes only the start of the text. The row with Type_LocalSetup is looked
    // for as "Type_LocalSetup,SingleProperty,DemoSetup", its first 40 characters, without the
    // ",Gain=3.5" behind them.
    QCOMPARE(m_messages->count(QStringLiteral("Settings text from (no SFI) with no known header ignored: ")
                               + text.left(40)),
             unknown ? 1 : 0);
}

void tst_serializationcontroller::onlyThePeersSingleWritesAreCommands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<int>("times");
    QTest::addColumn<int>("modeCommands");
    QTest::addColumn<int>("highCommands");
    QTest::addColumn<int>("mode");

    const QString mode2 = QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Mode=2");
    QTest::newRow("from the peer") << mode2 << "SD0105" << 1 << 1 << 0 << 2;
    // Mode is already 2 when the second text comes, and a command is still expected for it. A
    // command must therefore follow the write and not a change of the value.
    QTest::newRow("twice, the same value") << mode2 << "SD0105" << 2 << 2 << 0 << 2;
    QTest::newRow("time stamped") << "Type_Setup,SingleProperty,DemoSetup,Mode(42)=2" << "SD0105" << 1 << 1 << 0
                                  << 2;
    QTest::newRow("without acknowledgement") << "Type_SetupNoAck,SingleProperty,DemoSetup,Mode=1" << "SD0105" << 1
                                             << 1 << 0 << 1;
    QTest::newRow("a child's setting") << "Type_Setup,SingleProperty,DemoSetup,Limits,High=4.25" << "SD0105" << 1
                                       << 0 << 1 << 0;
    QTest::newRow("another setting") << "Type_Setup,SingleProperty,DemoSetup,Gain=3.5" << "SD0105" << 1 << 0 << 0
                                     << 0;
    QTest::newRow("from another unit") << mode2 << "SD0999" << 1 << 0 << 0 << 2;
    QTest::newRow("sender unknown") << mode2 << "" << 1 << 0 << 0 << 2;
    // Mode=x gives no number, so there is neither a command nor a new value, and Mode stays at the
    // 0 it starts with.
    QTest::newRow("a value it cannot hold") << "Type_Setup,SingleProperty,DemoSetup,Mode=x" << "SD0105" << 1 << 0
                                            << 0 << 0;
    QTest::newRow("complete setup") << CompleteSetup << "SD0105" << 1 << 0 << 0 << 2;
}

// A command acts once per single write from the paired junction box, never
// on a whole text that carries a value; the value is applied either way.
void tst_serializationcontroller::onlyThePeersSingleWritesAreCommands()
{
    QFETCH(QString, text);
    QFETCH(QString, sender);
    QFETCH(int, times);
    QFETCH(int, modeCommands);
    QFETCH(int, highCommands);
    QFETCH(int, mode);
    SerializationController *controller = build();
    controller->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
    QList<int> modes;
    QList<double> highs;
    // The handlers only collect values, so the lists show how often each command acted and with
    // what. High is connected on the child object, which covers the row whose path leads through
    // Limits.
    ExplicitWrite::connectCommand(&m_root->setup, &DemoSetup::ModeChanged, this, [&modes](int v) { modes << v; });
    ExplicitWrite::connectCommand(m_root->setup.getLimits(), &DemoLimits::HighChanged, this,
                                  [&highs](double v) { highs << v; });

    for (int i = 0; i < times; ++i)
        controller->deserializeData(text, sender);

    // The expected list is Mode repeated once for each command: two commands with Mode 2 give {2,
    // 2}, and no commands give an empty list whatever Mode holds.
    QCOMPARE(modes, QVector<int>(modeCommands, mode).toList());
    QCOMPARE(highs.size(), highCommands);
    QCOMPARE(m_root->setup.getMode(), mode);
}

void tst_serializationcontroller::markOrderOfAnotherUnitToTheBoxIsHeardOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("heard");
    const QString mark = QStringLiteral("Type_Setup,SingleProperty,ESSetup,OtherSettings,Mark=0");
    QTest::newRow("another unit's mark order to the box") << mark << "SD1236" << "SD0105" << true;
    QTest::newRow("time stamped") << "Type_Setup,SingleProperty,ESSetup,OtherSettings,Mark(42)=0" << "SD1236"
                                  << "SD0105" << true;
    QTest::newRow("to another box") << mark << "SD1236" << "SD0999" << false;
    QTest::newRow("from the box") << mark << "SD0105" << "SD1236" << false;
    QTest::newRow("another setting") << "Type_Setup,SingleProperty,ESSetup,OtherSettings,AutoTvgDialog=0" << "SD1236"
                                     << "SD0105" << false;
    // The property has the right name but stands under TransducerSetup1. The object in the path
    // has to match as well, or any property called Mark would pass for an order.
    QTest::newRow("a setting named so of another object")
        << "Type_Setup,SingleProperty,ESSetup,TransducerSetup1,Mark=0" << "SD1236" << "SD0105" << false;
    QTest::newRow("no value") << "Type_Setup,SingleProperty,ESSetup,OtherSettings,Mark" << "SD1236" << "SD0105"
                              << false;
    // A Type_Mark text describes a mark with its date, time and depth. It is not the setting write
    // that orders one, so it is not told as an order.
    QTest::newRow("the box's mark") << "Type_Mark,Date=01-06-2024,Time=10-15-00,Depth=12.40,MarkData=ManualMark"
                                    << "SD1236" << "SD0105" << false;
}

// Another unit's text to the box goes by: a manual mark order is told, and
// nothing of it is applied here.
void tst_serializationcontroller::markOrderOfAnotherUnitToTheBoxIsHeardOnly()
{
    QFETCH(QString, text);
    QFETCH(QString, sender);
    QFETCH(QString, to);
    QFETCH(bool, heard);
    SerializationController *controller = build();
    controller->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
    QSignalSpy orders(controller, &SerializationController::markOrderOfAnotherUnitHeard);
    NmeaParserClass parser;
    // The controller gets the NMEA sentences of the text and not the text itself. It has to join
    // them and check them on its own, which is what the damaged copy further down relies on.
    const QStringList sentences = parser.dataToNmeaList(text, QStringLiteral("PVRLAVG")).getMessages();
    const QString before = snapshot();
    controller->textForAnotherUnitHeard(sender, {to}, QStringLiteral("1-1-7-3"), sentences);
    QCOMPARE(orders.count(), heard ? 1 : 0);
    if (heard)
        QCOMPARE(orders.first(), (QVariantList{sender, QStringLiteral("1-1-7-3")}));
    QCOMPARE(snapshot(), before);

    // A sentence damaged on the way tells nothing.
    QStringList damaged = sentences;
    // Overwrites the first checksum digit behind the last asterisk with 0. When that digit is 0
    // already, the copy equals the sentences and would be heard like them, hence the comparison
    // before the check. The count must stay at 1 for a row that was heard and at 0 for the others.
    damaged.last().replace(damaged.last().indexOf(QLatin1Char('*')) + 1, 1, QLatin1Char('0'));
    if (damaged != sentences) {
        controller->textForAnotherUnitHeard(sender, {to}, QStringLiteral("1-1-8-4"), damaged);
        QCOMPARE(orders.count(), heard ? 1 : 0);
    }
}

void tst_serializationcontroller::silentLinkIsDeclaredLostOnce()
{
    SerializationController *controller = build();
    QSignalSpy link(controller, &SerializationController::commsToTH35StateChanged);
    QSignalSpy keel(&m_root->runtime, &ESRuntime::DepthKeelChanged);
    // With one tick each 1000 ms, the 11th tick in a row without a text is the first one past 10 s
    // of silence. The tests fire the ticks through TimerDriver and do not wait for them.
    QCOMPARE(controller->getLinkTimer()->interval(), 1000);
    QVERIFY(controller->isCommsToTH35Ok());

    // Ten ticks are still allowed: no loss is told and no PAIR asked for. The single tick fired
    // next is the 11th and brings both.
    QVERIFY(TimerDriver::fire(controller->getLinkTimer(), 10));
    QCOMPARE(link.count(), 0);
    QCOMPARE(m_pair->requests, 0);

    TimerDriver::fire(controller->getLinkTimer());
    QCOMPARE(link.count(), 1);
    QCOMPARE(link.at(0).at(0).toBool(), false);
    QVERIFY(!controller->isCommsToTH35Ok());
    QCOMPARE(m_pair->requests, 1);
    QCOMPARE(keel.count(), 1);
    const QMetaObject *meta = m_root->runtime.metaObject();
    // Starts at 1 because index 0 is objectName, which comes from QObject and is no runtime value.
    // Every property after it must have been made invalid by the loss, so that no old reading
    // passes for a current one.
    for (int i = 1; i < meta->propertyCount(); ++i)
        QVERIFY2(!m_root->runtime.isPropertyValid(QString::fromLatin1(meta->property(i).name())),
                 meta->property(i).name());

    // The count starts again at the loss, so the requests come at ticks 11 and 22. Only the
    // request is repeated: the state signal and the change of DepthKeel stay at one each.
    TimerDriver::fire(controller->getLinkTimer(), 10);
    QCOMPARE(m_pair->requests, 1);
    TimerDriver::fire(controller->getLinkTimer());
    QCOMPARE(m_pair->requests, 2);
    QCOMPARE(link.count(), 1);
    QCOMPARE(keel.count(), 1);
}

void tst_serializationcontroller::textsKeepTheLinkOnlyAfterACompleteSetup()
{
    SerializationController *controller = build();
    QSignalSpy link(controller, &SerializationController::commsToTH35StateChanged);

    // Before a complete setup no text counts.
    for (int i = 0; i < 11; ++i) {
        // A text comes before every tick, and the 11th tick loses the link all the same. Texts
        // hold off the loss only once a complete setup has been applied.
        controller->deserializeData(QStringLiteral("Type_Runtime,DepthKeel=12.30=T"));
        TimerDriver::fire(controller->getLinkTimer());
    }
    QCOMPARE(link.count(), 1);
    QCOMPARE(m_pair->requests, 1);

    controller->deserializeData(CompleteSetup);
    QCOMPARE(link.count(), 2);
    for (int i = 0; i < 50; ++i) {
        // Each round goes to the edge: ten ticks, one short of a loss, then a text that sets the
        // count back to 0. The bare Type_Runtime has no known header and changes no value, yet it
        // counts as a sign of life. Fifty rounds make 500 ticks without a loss.
        TimerDriver::fire(controller->getLinkTimer(), 10);
        controller->deserializeData(QStringLiteral("Type_Runtime"));
    }
    QCOMPARE(link.count(), 2);
    QCOMPARE(m_pair->requests, 1);
    // The last round ended with a text, so the count stands at 0 and the full 11 ticks are needed
    // for the loss.
    TimerDriver::fire(controller->getLinkTimer(), 11);
    QCOMPARE(link.count(), 3);
    QCOMPARE(m_pair->requests, 2);

    // Only the junction box's own texts keep the link to it.
    controller->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
    controller->deserializeData(CompleteSetup, QStringLiteral("SD0105"));
    QCOMPARE(link.count(), 4);
    for (int i = 0; i < 5; ++i) {
        TimerDriver::fire(controller->getLinkTimer(), 10);
        controller->deserializeData(QStringLiteral("Type_Runtime"), QStringLiteral("SD0105"));
    }
    QCOMPARE(link.count(), 4);
    for (int i = 0; i < 11; ++i) {
        // With the peer known to be SD0105, a text from SD0107 before every tick does not hold the
        // link. The loop above ended with a text of the box, so the count runs from 0 and the 11th
        // tick loses it.
        controller->deserializeData(QStringLiteral("Type_Runtime,DepthKeel=12.30=T"), QStringLiteral("SD0107"));
        TimerDriver::fire(controller->getLinkTimer());
    }
    QCOMPARE(link.count(), 5);
    QCOMPARE(link.last().first().toBool(), false);
}

void tst_serializationcontroller::completeSetupRestoresTheLink()
{
    SerializationController *controller = build();
    QSignalSpy link(controller, &SerializationController::commsToTH35StateChanged);
    QSignalSpy about(controller, &SerializationController::aboutToDeserializeCompleteSetup);
    QSignalSpy finished(controller, &SerializationController::finishedDeserializingCompleteSetup);

    // From start the link is not announced again.
    controller->deserializeData(CompleteSetup);
    QCOMPARE(link.count(), 0);
    QCOMPARE(finished.count(), 1);
    // The flag says whether the setup opened a new connection. It is true for the first setup
    // since the start and for the first after a loss, and false for the third one below, which
    // comes while the connection stands.
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QVERIFY(!controller->isNewConnection());
    QCOMPARE(m_root->setup.getMode(), 2);

    TimerDriver::fire(controller->getLinkTimer(), 11);
    QCOMPARE(link.count(), 1);
    QVERIFY(controller->isNewConnection());

    // Mode is moved away from 2 so that only the next setup can bring it back. Left at 2, the
    // check below would pass even if that text had not been applied.
    m_root->setup.setMode(0);
    controller->deserializeData(QString(CompleteSetup).replace(QLatin1String("Type_Setup,"),
                                                               QLatin1String("Type_SetupNoAck,")));
    QCOMPARE(link.count(), 2);
    QCOMPARE(link.at(1).at(0).toBool(), true);
    QVERIFY(controller->isCommsToTH35Ok());
    QCOMPARE(m_root->setup.getMode(), 2);
    QCOMPARE(finished.count(), 2);
    QCOMPARE(finished.at(1).at(0).toBool(), true);

    controller->deserializeData(CompleteSetup);
    QCOMPARE(finished.count(), 3);
    QCOMPARE(finished.at(2).at(0).toBool(), false);
    QCOMPARE(about.count(), 3);
    QCOMPARE(link.count(), 2);
}

void tst_serializationcontroller::failedCompleteSetupPairsAtOnce()
{
    SerializationController *controller = build();
    controller->deserializeData(CompleteSetup);
    QSignalSpy link(controller, &SerializationController::commsToTH35StateChanged);
    QSignalSpy finished(controller, &SerializationController::finishedDeserializingCompleteSetup);
    // Five ticks put the count partway. If the failing setup did not set it back, the next request
    // would come at the 6th of the ten ticks fired below and the check after them would fail.
    TimerDriver::fire(controller->getLinkTimer(), 5);

    // A setup that fails does not wait for the silence to run out: the loss is told and a PAIR
    // asked for in the same call. finishedDeserializingCompleteSetup stays out, so a listener
    // cannot take the failed setup for an applied one.
    controller->deserializeData(BrokenSetup);
    QVERIFY(m_messages->contains(QStringLiteral("Deserialization of setups failed, sending new PAIR message...")));
    QCOMPARE(finished.count(), 0);
    QCOMPARE(link.count(), 1);
    QCOMPARE(link.at(0).at(0).toBool(), false);
    QCOMPARE(m_pair->requests, 1);

    // The count starts again from 0.
    TimerDriver::fire(controller->getLinkTimer(), 10);
    QCOMPARE(m_pair->requests, 1);
    TimerDriver::fire(controller->getLinkTimer());
    QCOMPARE(m_pair->requests, 2);

    // While lost, another failure only pairs again.
    controller->deserializeData(BrokenSetup);
    QCOMPARE(m_pair->requests, 3);
    QCOMPARE(link.count(), 1);
}

// A text that cannot be rebuilt was acknowledged: its setup is asked for, and
// the link stays as it is.
void tst_serializationcontroller::droppedTextAsksForTheSetup()
{
    SerializationController *controller = build();
    controller->deserializeData(CompleteSetup);
    QSignalSpy link(controller, &SerializationController::commsToTH35StateChanged);

    NmeaParserClass parser;
    // A group the parser cannot rebuild comes out as dataDropped and not as dataReceived. Nothing
    // else is connected to the controller here, so the PAIR counted below can only come from that
    // signal.
    connect(&parser, &NmeaParserClass::dataDropped, controller, &SerializationController::receivedDataDropped);
    QStringList sentences = parser.dataToNmeaList(CompleteSetup, QStringLiteral("PVRLAVG")).getMessages();
    QVERIFY(!sentences.isEmpty());
    // A changed letter no longer matches the checksum.
    sentences.first().replace(QLatin1String("Gain"), QLatin1String("Gbin"));
    const NmeaGroupInfo group(QStringLiteral("SD0105"), {QStringLiteral("SD1235")}, sentences, UDP, InternalMessage);
    QSignalSpy received(&parser, &NmeaParserClass::dataReceived);
    parser.nmeaListToData(group);

    QCOMPARE(received.count(), 0);
    QCOMPARE(m_pair->requests, 1);
    QCOMPARE(link.count(), 0);
    QVERIFY(controller->isCommsToTH35Ok());
}

// The junction box resends nothing this unit acknowledged: what of it was
// lost comes back only with its complete setup.
void tst_serializationcontroller::lostAcknowledgedTextAsksForTheSetup()
{
    SerializationController *controller = build();
    controller->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
    controller->deserializeData(CompleteSetup);
    QSignalSpy link(controller, &SerializationController::commsToTH35StateChanged);
    const QString line = QStringLiteral("Settings acknowledged to SD0105 were lost, sending new PAIR message...");

    // Another unit's texts are not the junction box's to mend.
    controller->acknowledgedTextLost(QStringLiteral("SD0107"));
    QCOMPARE(m_pair->requests, 0);

    // Both losses arrive while no PAIR may go out. release() sends one for the two of them, and
    // the line, written when the PAIR goes, counts the second as "1 more requests".
    m_pair->holding = true;
    controller->acknowledgedTextLost(QStringLiteral("SD0105"));
    controller->acknowledgedTextLost(QStringLiteral("SD0105"));
    QCOMPARE(m_pair->requests, 0);
    m_pair->release();
    QCOMPARE(m_pair->requests, 1);
    QCOMPARE(m_messages->messages().filter(line), QStringList{line + QStringLiteral(" (1 more requests joined it)")});
    // Asking is not losing: the link stays up while the setup comes.
    QCOMPARE(link.count(), 0);
    QVERIFY(controller->isCommsToTH35Ok());
    // Asking marks the connection as new although the link is still up, so the setup that answers
    // is announced like the first of a connection. Applying it ends the wait, which is why the
    // loss reported after it asks again.
    QVERIFY(controller->isNewConnection());

    // Until the setup asked for comes, another loss asks nothing more.
    controller->acknowledgedTextLost(QStringLiteral("SD0105"));
    QCOMPARE(m_pair->requests, 1);
    controller->deserializeData(CompleteSetup);
    controller->acknowledgedTextLost(QStringLiteral("SD0105"));
    QCOMPARE(m_pair->requests, 2);
}

// Pairing again, for whatever reason, costs no link while the junction box's
// texts keep coming: its setup is asked for again every 11 ticks until it is
// applied. Silence still loses the link, however often the unit pairs.
void tst_serializationcontroller::aPairingKeepsTheLinkWhileTextsCome()
{
    SerializationController *controller = build();
    controller->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
    controller->deserializeData(CompleteSetup);
    // Eight silent ticks bring the count close to a loss before the pairing. The first text of the
    // loop below has to set it back, or the link would go three ticks later.
    TimerDriver::fire(controller->getLinkTimer(), 8);
    QSignalSpy link(controller, &SerializationController::commsToTH35StateChanged);
    const QString again = QStringLiteral(
        "No complete setup from SD0105 since the unit paired again, sending new PAIR message...");

    // The junction box announced its start: the unit pairs again.
    m_pair->sendPairRequest();
    QCOMPARE(m_pair->requests, 1);
    for (int tick = 1; tick <= 30; ++tick) {
        controller->deserializeData(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,Cu24V=24.5"));
        TimerDriver::fire(controller->getLinkTimer());
        // The whole-number division gives the schedule: 1 up to tick 10, 2 from tick 11 to 21, and
        // 3 from tick 22 to the end at 30.
        QCOMPARE(m_pair->requests, 1 + tick / 11);
    }
    QCOMPARE(link.count(), 0);
    QVERIFY(m_root->runtime.isPropertyValid(QStringLiteral("Cu24V")));
    // The setup was asked for again twice, at ticks 11 and 22, and the line is expected once for
    // both.
    QCOMPARE(m_messages->count(again), 1);

    controller->deserializeData(CompleteSetup);
    for (int tick = 0; tick < 30; ++tick) {
        controller->deserializeData(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,Cu24V=24.5"));
        TimerDriver::fire(controller->getLinkTimer());
    }
    // Still the 3 of the first loop: the applied setup ended the asking, and 30 more ticks with
    // texts between them add nothing.
    QCOMPARE(m_pair->requests, 3);
    QCOMPARE(link.count(), 0);

    // Silent, while the unit pairs every few ticks for its own reasons.
    for (int tick = 2; tick <= 10; ++tick) {
        // The last tick of the loop above came after its text, so it was the first silent one and
        // the count goes on here at 2. The pairings at ticks 3, 6 and 9 must not set it back: at
        // tick 10 the link still stands, and the next tick loses it.
        if (tick % 3 == 0)
            m_pair->sendPairRequest();
        TimerDriver::fire(controller->getLinkTimer());
    }
    QCOMPARE(link.count(), 0);
    TimerDriver::fire(controller->getLinkTimer());
    QCOMPARE(link.count(), 1);
    QCOMPARE(link.at(0).at(0).toBool(), false);
}

void tst_serializationcontroller::textNotAcknowledgedIsSaidAndAsksForTheSetup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sfi");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("requests");

    // The line names only the last object of the path: ESSetup, SetupSetup and
    // TransducerSelectSetup are left out, and TransducerSetup1.Range=5 remains.
    QTest::newRow("a setting, to the junction box")
        << "Type_Setup,SingleProperty,ESSetup,SetupSetup,TransducerSelectSetup,TransducerSetup1,Range=5" << "SD0105"
        << "Setting TransducerSetup1.Range=5 sent to SD0105 was not acknowledged; it may not be in force there, "
           "asking for its complete setup"
        << 1;
    // The path ends at the equals sign, so the comma in "Bow,port" belongs to the value. Splitting
    // the whole text at commas would cut the name to "Bow".
    QTest::newRow("a text value holding commas")
        << "Type_Setup,SingleProperty,ESSetup,TH35Setup,SystemName=Bow,port" << "SD0105"
        << "Setting TH35Setup.SystemName=Bow,port sent to SD0105 was not acknowledged; it may not be in force there, "
           "asking for its complete setup"
        << 1;
    // No setup of the box brings a mark back: it is said as a mark, and it is
    // for the operator to mark again.
    QTest::newRow("a mark text, to the junction box")
        << "Type_Mark,Label=Manual" << "SD0105"
        << "Manual mark sent to SD0105 was not acknowledged; it may not have been made" << 0;
    QTest::newRow("the Mark button's text, to the junction box")
        << "Type_Setup,SingleProperty,ESSetup,OtherSettings,Mark=0" << "SD0105"
        << "Manual mark sent to SD0105 was not acknowledged; it may not have been made" << 0;
    // Same object as the Mark button's text but another property. It is told as a setting and its
    // setup asked for, so the test for a mark has to look at the property's name too.
    QTest::newRow("another setting of the same object")
        << "Type_Setup,SingleProperty,ESSetup,OtherSettings,NMEALoopTest=1" << "SD0105"
        << "Setting OtherSettings.NMEALoopTest=1 sent to SD0105 was not acknowledged; it may not be in force there, "
           "asking for its complete setup"
        << 1;
    // The setup of the paired box would not show what is in force at SD0107, so the line ends
    // without the part about asking and no PAIR goes out.
    QTest::newRow("to another unit") << "Type_Setup,SingleProperty,DemoSetup,Gain=3.5" << "SD0107"
                                     << "Setting DemoSetup.Gain=3.5 sent to SD0107 was not acknowledged; it may not "
                                        "be in force there"
                                     << 0;
}

// What this unit sent and its junction box never confirmed is said, and the
// box's complete setup asked for: it shows what is in force there. A manual
// mark is said as a mark, and no setup is asked for on its account.
void tst_serializationcontroller::textNotAcknowledgedIsSaidAndAsksForTheSetup()
{
    QFETCH(QString, text);
    QFETCH(QString, sfi);
    QFETCH(QString, line);
    QFETCH(int, requests);
    SerializationController *controller = build();
    controller->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
    controller->deserializeData(CompleteSetup);
    QSignalSpy link(controller, &SerializationController::commsToTH35StateChanged);
    QSignalSpy notTaken(controller, &SerializationController::textNotTakenByJunctionBox);
    LimitedLogClock clock;

    NmeaParserClass parser;
    controller->sentTextNotAcknowledged(sfi, parser.dataToNmeaList(text, QStringLiteral("PVRLAVG")).getMessages());
    QCOMPARE(m_messages->messages().filter(QStringLiteral("not acknowledged")), QStringList{line});
    QCOMPARE(m_pair->requests, requests);
    QCOMPARE(link.count(), 0);
    // isNewConnection() turns true when a setup is asked for, so it has to agree with the number
    // of requests: true for the box's settings, false for marks and for another unit.
    QCOMPARE(controller->isNewConnection(), requests > 0);
    // Those who said it in force or waited for it hear of it, whatever it is.
    QCOMPARE(notTaken.count(), sfi == QLatin1String("SD0105") ? 1 : 0);
    // The signal carries the text as put together from its sentences, and it has to equal the text
    // split above, commas in the value included.
    if (!notTaken.isEmpty())
        QCOMPARE(notTaken.at(0).at(0).toString(), text);
}

void tst_serializationcontroller::laterOwnTextOfASettingWithdrawsTheEarlier_data()
{
    // This unit's own texts, in the order they go out, counted from 1.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("order");
    QTest::addColumn<QList<quint64>>("withdrawn");
    const QString gain = QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Gain=%1");
    // The second text withdraws the first and the third withdraws the second, giving {1, 2}. That
    // the third repeats the value of the first makes no difference: the setting is compared, not
    // the value.
    QTest::newRow("later values of a setting")
        << QStringList{gain.arg(3.5), gain.arg(4.5), gain.arg(3.5)} << false << QList<quint64>{1, 2};
    QTest::newRow("a stamp names the same setting")
        << QStringList{QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Gain(12)=3.5"), gain.arg(4.5)} << false
        << QList<quint64>{1};
    QTest::newRow("other settings")
        << QStringList{gain.arg(3.5), QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Limits,High=4.25"),
                       QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Limits,Low=2")}
        << false << QList<quint64>();
    QTest::newRow("a command, each press its own")
        << QStringList{QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Mode=1"),
                       QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Mode=1")}
        << false << QList<quint64>();
    QTest::newRow("the operator's one-shot orders") << QStringList{gain.arg(3.5), gain.arg(3.5)} << true
                                                     << QList<quint64>();
    QTest::newRow("whole setups") << QStringList{CompleteSetup, CompleteSetup} << false << QList<quint64>();
}

// The box applies texts in the order they come: an earlier own text of a
// setting resent after a later one would undo it, so the later one withdraws
// it from its resends. A one-shot order stands alone.
void tst_serializationcontroller::laterOwnTextOfASettingWithdrawsTheEarlier()
{
    QFETCH(QStringList, texts);
    QFETCH(bool, order);
    QFETCH(QList<quint64>, withdrawn);
    SerializationController *controller = build();
    // The empty handler is enough, since being connected this way is what makes Mode a command.
    // The row that sends Mode=1 twice then expects no withdrawal, where two texts of Gain would
    // give one.
    ExplicitWrite::connectCommand(&m_root->setup, &DemoSetup::ModeChanged, this, [](int) {});
    QSignalSpy gone(controller, &SerializationController::ownTextWithdrawn);
    QSignalSpy out(controller, &SerializationController::ownTextSent);
    NmeaParserClass parser;
    quint64 sequence = 0;
    for (const QString &text : texts) {
        // An optional, so that the OperatorChange exists only in rows that ask for it. It is
        // declared inside the loop and lives until the end of the pass, hence through textSent(),
        // where the order has to be recognised.
        std::optional<UnconfirmedChanges::OperatorChange> mark;
        if (order)
            mark.emplace(QStringLiteral("Mark"), UnconfirmedChanges::Mark);
        // The sequence is raised before it is passed, so the first text is number 1. The withdrawn
        // column counts in the same way.
        controller->textSent(parser.dataToNmeaList(text, QStringLiteral("PVRLAVG")).getMessages(), ++sequence);
    }
    QList<quint64> said;
    for (const QList<QVariant> &arguments : gone)
        said << arguments.first().toULongLong();
    QCOMPARE(said, withdrawn);
    QCOMPARE(out.count(), texts.size());
    QCOMPARE(out.last().at(0).toString(), texts.last());
    QCOMPARE(out.last().at(1).toULongLong(), sequence);
}

void tst_serializationcontroller::textsTakeEffectInTheOrderSent_data()
{
    // Each arrival: sender, its place in what the sender sent (-1 unknown), text.
    QTest::addColumn<QStringList>("arrivals");
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("low");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("refused");

    const QString setup = QStringLiteral("Type_Setup,Gain=7.50,Mode=2,SerializableClass1=Limits,Low=1.25,High=9.75");
    const QString newerSetup = QStringLiteral("Type_Setup,Gain=5.00,Mode=1,SerializableClass1=Limits,Low=2.50,High=9.75");
    const QString gain35 = QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Gain=3.5");
    const QString gain45 = QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Gain=4.5");
    QTest::newRow("in the order sent") << QStringList{"SD0105|10|" + setup, "SD0105|20|" + gain35} << 3.5 << 1.25
                                       << 2 << "" << 0;
    // Order is kept for each setting and not for the text as a whole. Gain 3.5 from place 20
    // stands against the setup's 7.50 from place 10 and gives one line, while Mode 2 and Low 1.25
    // meet no later value and are applied.
    QTest::newRow("a setup completing after a later single property")
        << QStringList{"SD0105|20|" + gain35, "SD0105|10|" + setup} << 3.5 << 1.25 << 2 << "" << 1;
    // All four values of the older setup are refused, High=9.75 among them although both setups
    // hold the same number. The place decides, not whether the value would change anything.
    QTest::newRow("two setups, the later first") << QStringList{"SD0105|20|" + newerSetup, "SD0105|10|" + setup}
                                                 << 5.0 << 2.5 << 1 << "" << 4;
    QTest::newRow("a single property resent after a later one")
        << QStringList{"SD0105|20|" + gain45, "SD0105|10|" + gain35} << 4.5 << 0.0 << 0 << "" << 1;
    // A place of -1 cannot be compared with another, so the value is applied as it arrives: 3.5
    // replaces the 4.5 from place 20.
    QTest::newRow("place unknown") << QStringList{"SD0105|20|" + gain45, "SD0105|-1|" + gain35} << 3.5 << 0.0 << 0
                                   << "" << 0;
    // Places count within one sender. The 10 of SD0107 is not earlier than the 20 of SD0105, so
    // the value that arrived last stands.
    QTest::newRow("each sender in its own order")
        << QStringList{"SD0105|20|" + gain45, "SD0107|10|" + gain35} << 3.5 << 0.0 << 0 << "" << 0;
    // The order of settings does not hold for marks: the label from place 10 replaces the one from
    // place 20, and no line is written.
    QTest::newRow("marks are events")
        << QStringList{"SD0105|20|Type_Mark,Label=Manual", "SD0105|10|Type_Mark,Label=Auto"} << 0.0 << 0.0 << 0
        << "Auto" << 0;
}

void tst_serializationcontroller::textsTakeEffectInTheOrderSent()
{
    QFETCH(QStringList, arrivals);
    QFETCH(double, gain);
    QFETCH(double, low);
    QFETCH(int, mode);
    QFETCH(QString, label);
    QFETCH(int, refused);
    LimitedLogClock clock;
    SerializationController *controller = build();
    // Known starting values, because the rows expect 0 for whatever their texts do not touch. In
    // the rows that send Gain alone, Low and Mode have to end at the 0 set here.
    m_root->setup.setGain(0.0);
    m_root->setup.setMode(0);
    m_root->setup.getLimits()->setLow(0.0);
    m_root->mark.setLabel(QString());

    for (const QString &arrival : arrivals) {
        // The parts are split at the bar, since the settings texts themselves are full of commas.
        const QStringList parts = arrival.split(QLatin1Char('|'));
        controller->deserializeData(parts.at(2), parts.at(0), parts.at(1).toLongLong());
    }
    QCOMPARE(m_root->setup.getGain(), gain);
    QCOMPARE(m_root->setup.getLimits()->getLow(), low);
    QCOMPARE(m_root->setup.getMode(), mode);
    QCOMPARE(m_root->mark.getLabel(), label);
    // Refusals beyond the first few are summed up at the end of the period.
    clock.passPeriod();
    const QStringList lines = m_messages->messages().filter(QStringLiteral("was sent before the value in force"));
    QCOMPARE(lines.size(), refused);
    // Values are refused in the order they stand in the setup's text, and Gain comes first there,
    // so the first line has to be about Gain.
    if (refused > 0)
        QVERIFY2(lines.first().startsWith(QStringLiteral("Value not applied: DemoSetup.Gain=")), qPrintable(lines.first()));
}

// Each press of a remote button is one of its own, whatever order its texts
// complete in.
void tst_serializationcontroller::commandsOfEarlierTextsStillAct()
{
    SerializationController *controller = build();
    controller->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
    QList<int> levels;
    ExplicitWrite::connectCommand(&m_root->setup, &DemoSetup::ModeChanged, this, [&levels](int v) { levels << v; });
    controller->deserializeData(QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Mode=1"), QStringLiteral("SD0105"), 20);
    // Place 10 is before the 20 already heard, and an ordinary setting would be refused for that.
    // As Mode is connected as a command, both presses act, in the order they arrive.
    controller->deserializeData(QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Mode=2"), QStringLiteral("SD0105"), 10);
    QCOMPARE(levels, (QList<int>{1, 2}));
}

// A setup of the junction box refused in part as sent before the values in
// force (a life of the box the unit did not see end, say) is asked for again;
// the setup answering is applied whole, except where the box sent something
// after it was asked; then the order holds as before.
void tst_serializationcontroller::refusedSetupOfTheBoxAsksForOneAppliedWhole()
{
    LimitedLogClock clock;
    SerializationController *controller = build();
    controller->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
    const QString box = QStringLiteral("SD0105");
    const QString older = QStringLiteral("Type_Setup,Gain=5.00,Mode=1,SerializableClass1=Limits,Low=2.50,High=9.75");
    const auto gain = [](const char *value) { return QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Gain=") + value; };
    const QString line = QStringLiteral(
        "Complete setup from SD0105 not applied in 1 value(s) sent before those in force, sending new PAIR message...");
    // Another unit's setups are not the box's to ask for.
    controller->deserializeData(gain("6.5"), QStringLiteral("SD0107"), 50);
    // Gain from place 40 is behind the same unit's 50 and is refused. SD0107 is not the paired
    // box, so the refusal asks for nothing.
    controller->deserializeData(older, QStringLiteral("SD0107"), 40);
    QCOMPARE(m_pair->requests, 0);

    controller->deserializeData(CompleteSetup, box, 100);
    controller->deserializeData(gain("3.5"), box, 120);

    // Place 110 lies between the two texts before it. Gain was last set at 120 and keeps its 3.5;
    // Low was set at 100 and takes the 2.5. One refused value is enough to ask for the setup, and
    // the link stays up.
    controller->deserializeData(older, box, 110);
    QCOMPARE(m_root->setup.getGain(), 3.5);
    QCOMPARE(m_root->setup.getLimits()->getLow(), 2.5);
    QCOMPARE(m_pair->requests, 1);
    QCOMPARE(m_messages->count(line), 1);
    QVERIFY(controller->isCommsToTH35Ok());

    // Its answer, sent after it was asked, is applied.
    controller->deserializeData(older, box, 121);
    // 121 comes after 120, the last place heard from the box when the PAIR went out, so this setup
    // counts as the answer. Gain goes from 3.5 to 5.0 and no further request follows.
    QCOMPARE(m_root->setup.getGain(), 5.0);
    QCOMPARE(m_pair->requests, 1);

    // The next one is ordered again.
    controller->deserializeData(gain("4.5"), box, 130);
    // 125 is behind the 130 of the single text, so Gain=7.50 is refused and the setup asked for a
    // second time. Having had one answer does not let later setups skip the order.
    controller->deserializeData(CompleteSetup, box, 125);
    QCOMPARE(m_root->setup.getGain(), 4.5);
    QCOMPARE(m_pair->requests, 2);
    // What the box sent after it was asked stands against the answer.
    controller->deserializeData(gain("5.5"), box, 140);
    // When the box was asked, 130 was the last place heard, so a setup from 135 does answer. Gain
    // was sent again at 140, however, and that 5.5 stands; the refused value brings the third
    // request.
    controller->deserializeData(CompleteSetup, box, 135);
    QCOMPARE(m_root->setup.getGain(), 5.5);
    QCOMPARE(m_pair->requests, 3);
    // A request waiting for the PAIR interval asks for no answer yet: what
    // comes meanwhile is ordered.
    m_pair->holding = true;
    controller->deserializeData(gain("6.5"), box, 150);
    controller->deserializeData(CompleteSetup, box, 145);
    // Both setups are behind 150 in Gain, and both requests wait in the handler, so release()
    // sends one and the total becomes 4. Only from then on does a setup count as an answer, as the
    // one from 151 does.
    controller->deserializeData(CompleteSetup, box, 146);
    QCOMPARE(m_root->setup.getGain(), 6.5);
    m_pair->release();
    QCOMPARE(m_pair->requests, 4);
    controller->deserializeData(CompleteSetup, box, 151);
    QCOMPARE(m_root->setup.getGain(), 7.5);
}

// Two older setups of the box complete late, one right behind the other (the
// box resent what was lost of both in one go): the first is refused and the
// box asked for its setup; the second, sent before the values in force too,
// is no answer to that and leaves them; the box's answer, when it comes,
// applies, and until it comes the unit asks again.
void tst_serializationcontroller::olderSetupCompletingLateIsNoAnswer()
{
    LimitedLogClock clock;
    SerializationController *controller = buildWithARefusedSetup();
    const QString box = QStringLiteral("SD0105");
    QCOMPARE(m_pair->requests, 1);

    // 105 is before both places in force, 120 for Gain and 110 for the other values. Nothing of
    // this setup may be applied although the unit is waiting for one, so the 3.5, 2.5 and 1 left
    // by buildWithARefusedSetup() remain.
    controller->deserializeData(QStringLiteral("Type_Setup,Gain=1.50,Mode=0,SerializableClass1=Limits,Low=3.00,High=9.00"),
                                box, 105);
    QCOMPARE(m_root->setup.getGain(), 3.5);
    QCOMPARE(m_root->setup.getLimits()->getLow(), 2.5);
    QCOMPARE(m_root->setup.getMode(), 1);
    // Whether the second refusal asked again by itself is left open here. The test only demands
    // that the number has grown after 11 ticks without an answer.
    const int asked = m_pair->requests;
    for (int tick = 1; tick <= 11; ++tick) {
        controller->deserializeData(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,Cu24V=24.5"), box, 130 + tick);
        TimerDriver::fire(controller->getLinkTimer());
    }
    QVERIFY(m_pair->requests > asked);

    // 1200 lies after everything heard before, the last being 141, so this setup answers and is
    // applied whole.
    controller->deserializeData(QStringLiteral("Type_Setup,Gain=6.00,Mode=2,SerializableClass1=Limits,Low=1.00,High=9.75"),
                                box, 1200);
    QCOMPARE(m_root->setup.getGain(), 6.0);
    QCOMPARE(m_root->setup.getMode(), 2);
}

// The box acknowledged this unit's change, then a setup of the box is refused
// and the box asked: a setup sent before that acknowledgement, completing
// meanwhile, is no answer and leaves the change.
void tst_serializationcontroller::setupOlderThanAnAcknowledgedChangeIsNoAnswer()
{
    LimitedLogClock clock;
    SerializationController *controller = build();
    controller->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
    const QString box = QStringLiteral("SD0105");
    NmeaParserClass parser;
    controller->deserializeData(CompleteSetup, box, 100);
    controller->deserializeData(QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Gain=3.5"), box, 120);
    // The change is in force here before it is sent. textSent() gives it sequence 1, and the
    // acknowledgement ties that sequence to place 130 in the box's own count.
    m_root->setup.setGain(4.5);
    const QStringList change =
        parser.dataToNmeaList(QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Gain=4.5"), QStringLiteral("PVRLAVG"))
            .getMessages();
    controller->textSent(change, 1);
    controller->sentTextAcknowledged(box, change, 130, 1);
    controller->deserializeData(QStringLiteral("Type_Setup,Gain=5.00,Mode=1,SerializableClass1=Limits,Low=2.50,High=9.75"),
                                box, 110);
    QCOMPARE(m_pair->requests, 1);

    // 125 is later than 120, the last text of the box itself, and judged by that alone it would
    // pass for the answer. The acknowledgement at 130 shows that the box had gone further by the
    // time it was asked, so Gain stays at 4.5.
    controller->deserializeData(QStringLiteral("Type_Setup,Gain=1.50,Mode=0,SerializableClass1=Limits,Low=3.00,High=9.00"),
                                box, 125);
    QCOMPARE(m_root->setup.getGain(), 4.5);
}

// The pairing asked for by a refused setup goes unanswered while the box
// keeps talking (its pair sentence lost): the unit asks again, and not
// faster than every 11 ticks, until a setup of the box is applied.
void tst_serializationcontroller::refusedSetupAsksAgainWhileTheBoxDoesNotAnswer()
{
    LimitedLogClock clock;
    SerializationController *controller = buildWithARefusedSetup();
    const QString box = QStringLiteral("SD0105");
    const QString runtime = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,Cu24V=24.5");
    QCOMPARE(m_pair->requests, 1);
    for (int tick = 1; tick <= 22; ++tick) {
        // The box keeps talking at places 201 to 222, so no tick can lose the link by silence. The
        // requests at ticks 11 and 22 come from the unanswered setup alone.
        controller->deserializeData(runtime, box, 200 + tick);
        TimerDriver::fire(controller->getLinkTimer());
        QCOMPARE(m_pair->requests, 1 + tick / 11);
    }
    QVERIFY(controller->isCommsToTH35Ok());
    // The answer, at last, is applied whole and ends the asking.
    controller->deserializeData(CompleteSetup, box, 400);
    QCOMPARE(m_root->setup.getGain(), 7.5);
    for (int tick = 1; tick <= 22; ++tick) {
        // These places, 301 to 322, lie before the setup's 400, yet the texts still count as signs
        // of life. A link lost by silence would have asked for a PAIR and raised the number above
        // 3.
        controller->deserializeData(runtime, box, 300 + tick);
        TimerDriver::fire(controller->getLinkTimer());
    }
    QCOMPARE(m_pair->requests, 3);
}

// A PAIR goes out; the setup the box sent before it, asked for earlier and
// come only now, is applied but answers nothing: the unit asks again every 11
// ticks until a setup the box sent after the PAIR comes.
void tst_serializationcontroller::setupSentBeforeThePairAnswersNothing()
{
    SerializationController *controller = build();
    controller->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
    const QString box = QStringLiteral("SD0105");
    const QString runtime = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,Cu24V=24.5");
    controller->deserializeData(CompleteSetup, box, 100);
    controller->deserializeData(runtime, box, 120);
    controller->receivedDataDropped();
    QCOMPARE(m_pair->requests, 1);
    // 110 is behind 120, the last place heard before the PAIR, so the box sent this setup without
    // knowing of the request. The wait goes on and the 11th tick asks again.
    controller->deserializeData(CompleteSetup, box, 110);
    for (int tick = 1; tick <= 11; ++tick) {
        controller->deserializeData(runtime, box, 200 + tick);
        TimerDriver::fire(controller->getLinkTimer());
    }
    QCOMPARE(m_pair->requests, 2);
    // 300 is later than the 211 reached by the loop above, so this setup does answer. The 22 ticks
    // after it, twice the interval for asking, bring no request.
    controller->deserializeData(CompleteSetup, box, 300);
    for (int tick = 1; tick <= 22; ++tick) {
        controller->deserializeData(runtime, box, 300 + tick);
        TimerDriver::fire(controller->getLinkTimer());
    }
    QCOMPARE(m_pair->requests, 2);
}

void tst_serializationcontroller::ownChangeTakesItsPlaceWhereTheBoxAcknowledgedIt_data()
{
    // Steps: "set <gain>" this unit's own change, set and sent, the next in
    // sequence, "box <place> <gain>" a text of the junction box, "ack <place>
    // <sequence> <gain> [sfi]" the box (or another unit) acknowledged this
    // unit's text of that gain, the sequence-th sent.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<double>("gain");
    QTest::addColumn<int>("refused");

    // The box acknowledged 2.5 at place 12, so its own 5.0 from place 11 was sent before the
    // change reached it. The value is refused, with one line.
    QTest::newRow("the box's resend from before its acknowledgement")
        << QStringList{"box 10 1.5", "set 2.5", "ack 12 1 2.5", "box 11 5.0"} << 2.5 << 1;
    QTest::newRow("a box text from after the acknowledgement")
        << QStringList{"box 10 1.5", "set 2.5", "ack 12 1 2.5", "box 13 6.0"} << 6.0 << 0;
    // The 5.0 arrives while the change is still unacknowledged, so nothing is refused and no line
    // is due. The acknowledgement then puts the change at place 12, later than 11, and the value
    // ends at 2.5.
    QTest::newRow("the box's older text arrived before the acknowledgement")
        << QStringList{"box 10 1.5", "set 2.5", "box 11 5.0", "ack 12 1 2.5"} << 2.5 << 0;
    // The late acknowledgement belongs to place 12 and the box's 6.0 to place 13. The change must
    // not come back over the newer value only because its acknowledgement arrived last.
    QTest::newRow("a box text sent after the acknowledgement, arrived before it")
        << QStringList{"box 10 1.5", "set 2.5", "box 13 6.0", "ack 12 1 2.5"} << 6.0 << 0;
    // This unit's own texts are ordered by their sequence. The first one is acknowledged at place
    // 14, after the second at 12, and still does not replace the 2.5 that was set later.
    QTest::newRow("an earlier own text acknowledged late")
        << QStringList{"set 3.5", "set 2.5", "ack 12 2 2.5", "ack 14 1 3.5"} << 2.5 << 0;
    QTest::newRow("a later own text acknowledged at a count behind an earlier one")
        << QStringList{"set 3.5", "set 2.5", "ack 14 1 3.5", "ack 12 2 2.5"} << 2.5 << 0;
    QTest::newRow("tapped twice, the first acknowledged")
        << QStringList{"box 10 1.5", "set 2.5", "set 3.5", "ack 12 1 2.5"} << 3.5 << 0;
    // With its acknowledgement at 14 the second tap comes after the box's 5.0 from place 13, so
    // 3.5 is in force at the end. The next row leaves that acknowledgement out, and there 5.0
    // stays.
    QTest::newRow("tapped twice, the box's own change between the acknowledgements")
        << QStringList{"box 10 1.5", "set 2.5", "set 3.5", "ack 12 1 2.5", "box 13 5.0", "ack 14 2 3.5"} << 3.5 << 0;
    QTest::newRow("tapped twice, the second not acknowledged, the box's text after the first")
        << QStringList{"box 10 1.5", "set 2.5", "set 3.5", "ack 12 1 2.5", "box 13 5.0"} << 5.0 << 0;
    // An acknowledgement from SD0107 says nothing about the box, so the change gets no place in
    // the box's count and the text from place 11 is applied.
    QTest::newRow("acknowledged by another unit")
        << QStringList{"box 10 1.5", "set 2.5", "ack 12 1 2.5 SD0107", "box 11 5.0"} << 5.0 << 0;
}

// This unit's change is in force at the junction box from the box's
// acknowledgement on: a text the box sent before that leaves it, with a line;
// one it sent after replaces it.
void tst_serializationcontroller::ownChangeTakesItsPlaceWhereTheBoxAcknowledgedIt()
{
    QFETCH(QStringList, steps);
    QFETCH(double, gain);
    QFETCH(int, refused);
    LimitedLogClock clock;
    SerializationController *controller = build();
    controller->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
    NmeaParserClass parser;
    quint64 sent = 0;
    for (const QString &step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("set")) {
            // Does what an own change does in use: the value is set here first, then its text is
            // reported as sent. sent goes up by one for each set step, and the ack steps name that
            // number.
            m_root->setup.setGain(words.at(1).toDouble());
            const QString text = QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Gain=") + words.at(1);
            controller->textSent(parser.dataToNmeaList(text, QStringLiteral("PVRLAVG")).getMessages(), ++sent);
        } else if (words.first() == QLatin1String("box")) {
            // The value is used as spelled in the step and not turned into a number first, which
            // is why the expected line below reads Gain=5.0.
            controller->deserializeData(QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Gain=") + words.at(2),
                                        QStringLiteral("SD0105"), words.at(1).toLongLong());
        } else {
            const QString text = QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Gain=") + words.at(3);
            // The fifth word is optional. Without it the acknowledgement comes from the paired
            // box, SD0105.
            controller->sentTextAcknowledged(words.value(4, QStringLiteral("SD0105")),
                                             parser.dataToNmeaList(text, QStringLiteral("PVRLAVG")).getMessages(),
                                             words.at(1).toLongLong(), words.at(2).toULongLong());
        }
    }
    QCOMPARE(m_root->setup.getGain(), gain);
    const QStringList lines =
        m_messages->messages().filter(QRegularExpression(QStringLiteral("^Value not applied: DemoSetup")));
    QCOMPARE(lines.size(), refused);
    if (refused > 0)
        QCOMPARE(lines.first(), QStringLiteral("Value not applied: DemoSetup.Gain=5.0 from SD0105 was sent before it "
                                               "acknowledged this unit's change"));
}

void tst_serializationcontroller::failuresJoiningAWaitingPairAreCountedNotLogged()
{
    SerializationController *controller = build();
    controller->deserializeData(CompleteSetup);
    const QString dropped = QStringLiteral("Received settings text was dropped, sending new PAIR message...");
    const QString failed = QStringLiteral("Deserialization of setups failed, sending new PAIR message...");
    const auto pairLines = [this, &dropped, &failed] {
        // The sentences are escaped because they end in dots, which would match any character. The
        // pattern is bound to the start of the line but open at its end, so the count in brackets
        // is caught with it.
        return m_messages->messages().filter(QRegularExpression(QStringLiteral("^(%1|%2)")
                                                                    .arg(QRegularExpression::escape(dropped),
                                                                         QRegularExpression::escape(failed))));
    };

    m_pair->holding = true;
    for (int i = 0; i < 50; ++i)
        controller->receivedDataDropped();
    // This makes 51 requests on one waiting PAIR: 50 dropped texts and a failing setup. The first
    // gives the line its reason and the others are only counted, hence "50 more" and no line for
    // the failed setup.
    controller->deserializeData(BrokenSetup);
    QCOMPARE(pairLines(), QStringList());
    QCOMPARE(m_pair->requests, 0);

    // The PAIR that goes out answers all of them: one line.
    m_pair->release();
    QCOMPARE(m_pair->requests, 1);
    QCOMPARE(pairLines(), QStringList{dropped + QStringLiteral(" (50 more requests joined it)")});

    // The next failure has a PAIR of its own.
    controller->deserializeData(BrokenSetup);
    QCOMPARE(m_pair->requests, 2);
    QCOMPARE(pairLines(), (QStringList{dropped + QStringLiteral(" (50 more requests joined it)"), failed}));
}

void tst_serializationcontroller::linkLossAndReturnLoggedOnce_data()
{
    QTest::addColumn<bool>("linkedFirst");
    QTest::addColumn<int>("loss"); // 0 silence, 1 failing setup
    QTest::addColumn<QString>("cause");

    QTest::newRow("silent after a complete setup") << true << 0 << "nothing received from it for more than 10 s";
    QTest::newRow("silent since the start") << false << 0 << "no complete setup from it since the start";
    QTest::newRow("setup that fails") << true << 1 << "its complete setup could not be applied";
}

void tst_serializationcontroller::linkLossAndReturnLoggedOnce()
{
    QFETCH(bool, linkedFirst);
    QFETCH(int, loss);
    QFETCH(QString, cause);
    LimitedLogClock clock;
    SerializationController *controller = build();
    controller->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
    if (linkedFirst)
        controller->deserializeData(CompleteSetup);
    // The groups are 1 for lost or back, 2 for the UTC time to the second and 3 for the cause; the
    // checks below go by these numbers.
    const QRegularExpression lineForm(
        QStringLiteral("^Link to the junction box SD0105 (lost|back) at (\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ): (.*)$"));
    const auto linkLines = [this, &lineForm] { return m_messages->messages().filter(lineForm); };
    // The line's time, to the second, is the unit's UTC when it was written.
    const auto writtenBetween = [&lineForm](const QString &line, const QDateTime &from, const QDateTime &to) {
        const QDateTime at = QDateTime::fromString(lineForm.match(line).captured(2), Qt::ISODate);
        // from is cut to the whole second because the line carries no milliseconds. A line written
        // at 10:00:00.8 reads 10:00:00 and would otherwise seem earlier than a from of 10:00:00.7.
        return at >= from.addMSecs(-from.time().msec()) && at <= to;
    };

    const QDateTime lostFrom = ApplicationClock::currentUtc();
    if (loss == 0)
        TimerDriver::fire(controller->getLinkTimer(), 11);
    else
        controller->deserializeData(BrokenSetup);
    QCOMPARE(linkLines().size(), 1);
    QCOMPARE(lineForm.match(linkLines().first()).captured(1), QStringLiteral("lost"));
    QCOMPARE(lineForm.match(linkLines().first()).captured(3), cause);
    QVERIFY(writtenBetween(linkLines().first(), lostFrom, ApplicationClock::currentUtc()));

    // The PAIR requests of the outage add no line.
    TimerDriver::fire(controller->getLinkTimer(), 33);
    // The 33 ticks above bring three more rounds of asking, and a dropped text is a further reason
    // to ask. None of them changes the state of the link, so its one line stands alone.
    controller->receivedDataDropped();
    QCOMPARE(linkLines().size(), 1);

    const QDateTime backFrom = ApplicationClock::currentUtc();
    controller->deserializeData(CompleteSetup);
    // The second setup finds the link up already, so only the first of the two writes a line.
    controller->deserializeData(CompleteSetup);
    QCOMPARE(linkLines().size(), 2);
    QCOMPARE(lineForm.match(linkLines().last()).captured(1), QStringLiteral("back"));
    QCOMPARE(lineForm.match(linkLines().last()).captured(3), QStringLiteral("its complete setup was applied"));
    QVERIFY(writtenBetween(linkLines().last(), backFrom, ApplicationClock::currentUtc()));
}

void tst_serializationcontroller::singleSetupPropertyWhileLost()
{
    SerializationController *controller = build();
    TimerDriver::fire(controller->getLinkTimer(), 11);
    QVERIFY(!controller->isCommsToTH35Ok());
    QSignalSpy link(controller, &SerializationController::commsToTH35StateChanged);

    // The value is applied, but one property is not a complete setup, so the link stays lost. It
    // does not delay the asking either: 11 more ticks bring the second request.
    controller->deserializeData(QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Gain=3.5"));
    QCOMPARE(m_root->setup.getGain(), 3.5);
    QVERIFY(!controller->isCommsToTH35Ok());
    QCOMPARE(link.count(), 0);
    TimerDriver::fire(controller->getLinkTimer(), 11);
    QCOMPARE(m_pair->requests, 2);
}

void tst_serializationcontroller::withoutPairHandlerNothingIsSent()
{
    SerializationController controller;
    controller.setTargets(m_root, &m_root->alerts, &m_root->mark, &m_root->comms);
    // Called before any lookup is set, so the controller has no handler to connect to. Everything
    // after it has to work without one.
    controller.connectToPairHandler();
    QObject *handler = nullptr;
    int sent = 0;
    // The lookup refers to the local variable, so assigning handler later changes what it returns.
    // The sender only counts, and a count of 0 shows it is not called with a null handler.
    controller.setPairHandler([&handler] { return handler; }, [&sent](QObject *) { ++sent; });
    controller.startLinkTimer();
    QSignalSpy link(&controller, &SerializationController::commsToTH35StateChanged);

    TimerDriver::fire(controller.getLinkTimer(), 11);
    // The loss is told even though no PAIR can go out: losing the link does not depend on having a
    // handler.
    QCOMPARE(link.count(), 1);
    QCOMPARE(sent, 0);

    // The handler is looked up at every use.
    handler = m_pair;
    TimerDriver::fire(controller.getLinkTimer(), 11);
    QCOMPARE(sent, 1);
}

void tst_serializationcontroller::timeReportReachesTheEvaluator()
{
    SerializationController *controller = build();
    // The slot is called by its name through the meta-object. invokeMethod() returns false when
    // there is no such slot, so QVERIFY also guards the name. No evaluator is set yet, and the
    // call has to cope with that.
    QVERIFY(QMetaObject::invokeMethod(controller, "utcTimeReceivedFromNmea"));

    QPointer<TimeoutConditionEvaluator> evaluator =
        new TimeoutConditionEvaluator(QStringLiteral("AlertUnsynchronizedClock"), QStringLiteral("ZDA"));
    // The condition is made abnormal first, so that the report of a received time has something to
    // clear.
    evaluator->setConditionNormal(false);
    QSignalSpy cleared(evaluator.data(), &TimeoutConditionEvaluator::clearAlert);
    controller->setTimeoutEvaluator(evaluator);
    QVERIFY(QMetaObject::invokeMethod(controller, "utcTimeReceivedFromNmea"));
    QCOMPARE(cleared.count(), 1);
    QVERIFY(evaluator->isConditionNormal());

    // The QPointer turns null when the evaluator is destroyed, so this shows that it goes with the
    // controller. A test must not delete an evaluator it has handed over. m_controller is reset so
    // that cleanup() does not delete it again.
    delete m_controller;
    m_controller = nullptr;
    QVERIFY(evaluator.isNull());
}

// Differs from build() in leaving out setTargets(), so the controller keeps to the ESDataClass
// tree. What its texts change there is still changed when the next test starts.
SerializationController *tst_serializationcontroller::buildOverDataRoot()
{
    m_controller = new SerializationController();
    PairHandler *pair = m_pair;
    m_controller->setPairHandler([pair] { return pair; },
                                 [](QObject *handler) { static_cast<PairHandler *>(handler)->sendPairRequest(); });
    m_controller->connectToPairHandler();
    m_controller->startLinkTimer();
    return m_controller;
}

// Fills the shared ZDA record, with the offsets signed as the record has them: -2 hours stands for
// a local time two hours ahead of UTC. Day, month and year are given as real numbers by all
// callers; -99 is used for the offsets alone.
void tst_serializationcontroller::setZda(const QString &utc, int day, int month, int year, int hours, int minutes)
{
    ZdaData *zda = NmeaData::getInstance()->zdaData();
    zda->getUtc()->setValueFromString(utc);
    const QList<QPair<ValidatedIntProperty *, int>> fields{{zda->getDay(), day},
                                                           {zda->getMonth(), month},
                                                           {zda->getYear(), year},
                                                           {zda->getLocalHoursOffset(), hours},
                                                           {zda->getLocalMinutesOffset(), minutes}};
    // A value below -90 stands for a field that is not valid.
    for (const auto &field : fields) {
        if (field.second < -90) {
            field.first->setValid(false);
            continue;
        }
        // On failure QCOMPARE leaves only this helper. The test is marked as failed, but the
        // calling function goes on.
        QCOMPARE(field.first->setValueFromString(QString::number(field.second)), int(ValidatedProperty::Accepted));
    }
}

QStringList tst_serializationcontroller::sentTexts(const QSignalSpy &spy) const
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts << arguments.at(0).toString();
    return texts;
}

void tst_serializationcontroller::echoSounderTreeByDefault()
{
    SerializationController *controller = buildOverDataRoot();
    ESSetup *setup = m_esRoot->getESSetup();
    QSignalSpy link(controller, &SerializationController::commsToTH35StateChanged);

    controller->deserializeData(QStringLiteral("Type_Runtime,DepthKeel=12.30=T"));
    QCOMPARE(m_esRoot->getESRuntime()->getDepthKeel(), 12.3);
    controller->deserializeData(QStringLiteral("Type_Alert,SingleProperty,ESAlerts,AlertDeep,AlertState=0"));
    QCOMPARE(m_esRoot->esAlerts->getAlertDeep()->property("AlertState").toInt(), 0);
    controller->deserializeData(QStringLiteral("Type_SetupCommsInfo,ChannelNumber=2"));
    QCOMPARE(m_esRoot->communicationInformation->getChannelNumber(), 2);

    TimerDriver::fire(controller->getLinkTimer(), 11);
    QCOMPARE(link.count(), 1);
    QVERIFY(!m_esRoot->getESRuntime()->isPropertyValid(QStringLiteral("DepthKeel")));
    QCOMPARE(m_pair->requests, 1);

    // The junction box's whole setup, as it sends it without acknowledgement.
    const QString localSfi = setup->getTH35Setup()->getLocalSFI();
    QString text = setup->serialize();
    QVERIFY(text.startsWith(QLatin1String("Type_Setup,")));
    text.replace(0, int(qstrlen("Type_Setup")), QStringLiteral("Type_SetupNoAck"));
    // The tree would otherwise receive its own values, and the check could not tell an applied
    // text from an ignored one. SD0150 can only come from the text.
    text.replace(QStringLiteral("LocalSFI=") + localSfi, QStringLiteral("LocalSFI=SD0150"));
    controller->deserializeData(text);
    QCOMPARE(link.count(), 2);
    QCOMPARE(link.last().at(0).toBool(), true);
    QCOMPARE(setup->getTH35Setup()->getLocalSFI(), QStringLiteral("SD0150"));
    setup->getTH35Setup()->setLocalSFI(localSfi);
}

void tst_serializationcontroller::zdaSetsClockZoneAndCounters()
{
    SerializationController *controller = buildOverDataRoot();
    ESOtherSettings *other = m_esRoot->getESSetup()->getOtherSettings();
    // Set to 4 so that the record has to make it exactly 5, whatever earlier tests left in the
    // counter.
    other->setDateTimeReceivedCounter(4);
    QSignalSpy sent(m_esRoot, &AbstractDataClass::parseData);

    // Local time two hours ahead of UTC.
    setZda(QStringLiteral("123456.50"), 5, 3, 2021, -2, 0);
    // The offset is turned round on its way to the clock: -2 hours in the record become +7200 s
    // from UTC to local time. The slot's name has to be spelled just as the controller declares
    // it.
    QVERIFY(QMetaObject::invokeMethod(controller, "utcAndLocaDatelTimeUpdated"));
    QVERIFY(m_messages->contains(QStringLiteral("Local and UTC are valid")));
    QVERIFY(ApplicationClock::isUtcValid());
    QVERIFY(ApplicationClock::isLocalTimeValid());
    QCOMPARE(ApplicationClock::localOffsetSecs(), 7200);
    QCOMPARE(m_esRoot->getESRuntime()->getUtcToLocalDateTimeSecsOffset(), 7200);
    const QDateTime utc = QDateTime::fromString(m_esRoot->getESRuntime()->getUtcDateTime(), Qt::ISODate);
    // The clock runs on from the time it was set to, so up to 5 s of difference is accepted
    // instead of an exact match.
    QVERIFY(qAbs(utc.secsTo(QDateTime(QDate(2021, 3, 5), QTime(12, 34, 56), Qt::UTC))) < 5);
    QCOMPARE(other->getDateTimeReceivedCounter(), 5);
    QCOMPARE(other->getTimeReceived(), 1);
    const QStringList texts = sentTexts(sent);
    QCOMPARE(texts.size(), 2);
    // The counter's text goes out before that of TimeReceived. With a position's time the two come
    // the other way round, as positionTimeWhenNoZda() checks.
    QVERIFY(texts.at(0).contains(QLatin1String("OtherSettings,DateTimeReceivedCounter")));
    QVERIFY(texts.at(0).endsWith(QLatin1String("=5")));
    QVERIFY(texts.at(1).contains(QLatin1String("OtherSettings,TimeReceived")));

    // The same time again changes nothing.
    QVERIFY(QMetaObject::invokeMethod(controller, "utcAndLocaDatelTimeUpdated"));
    QCOMPARE(sent.count(), 2);

    // Another zone: the offset follows.
    setZda(QStringLiteral("123500.00"), 5, 3, 2021, 3, 30);
    QVERIFY(QMetaObject::invokeMethod(controller, "utcAndLocaDatelTimeUpdated"));
    // The hours and the minutes are both turned round: 3 h 30 min in the record give -10800 - 1800
    // = -12600 s.
    QCOMPARE(m_esRoot->getESRuntime()->getUtcToLocalDateTimeSecsOffset(), -3 * 3600 - 30 * 60);
    QCOMPARE(other->getDateTimeReceivedCounter(), 6);

    // Without a valid UTC the record is not used.
    NmeaData::getInstance()->zdaData()->getUtc()->setValid(false);
    QVERIFY(QMetaObject::invokeMethod(controller, "utcAndLocaDatelTimeUpdated"));
    QCOMPARE(other->getDateTimeReceivedCounter(), 6);
}

void tst_serializationcontroller::zdaWithoutZoneSetsUtcOnly()
{
    SerializationController *controller = buildOverDataRoot();
    ESOtherSettings *other = m_esRoot->getESSetup()->getOtherSettings();
    // Read first, as the counter is shared with the other tests and only the step of one is known.
    const int counter = other->getDateTimeReceivedCounter();

    setZda(QStringLiteral("080000.00"), 1, 6, 2022, -99, -99);
    QVERIFY(QMetaObject::invokeMethod(controller, "utcAndLocaDatelTimeUpdated"));
    QVERIFY(m_messages->contains(QStringLiteral("Only UTC is valid")));
    const QDateTime utc = QDateTime::fromString(m_esRoot->getESRuntime()->getUtcDateTime(), Qt::ISODate);
    QVERIFY(qAbs(utc.secsTo(QDateTime(QDate(2022, 6, 1), QTime(8, 0), Qt::UTC))) < 5);
    // The runtime object and the application's own clock are checked separately, since both have
    // to follow the record.
    QVERIFY(qAbs(ApplicationClock::currentUtc().secsTo(QDateTime(QDate(2022, 6, 1), QTime(8, 0), Qt::UTC))) < 5);
    QCOMPARE(other->getDateTimeReceivedCounter(), counter + 1);
}

void tst_serializationcontroller::zdaDayThatDoesNotExistLeavesTheClock()
{
    SerializationController *controller = buildOverDataRoot();
    ESOtherSettings *other = m_esRoot->getESSetup()->getOtherSettings();
    const int counter = other->getDateTimeReceivedCounter();
    // The distance of the application's clock from the system's is compared and not the time
    // itself. It stays the same however long the test takes, unless the clock is set.
    const qint64 before = ApplicationClock::utcOffsetSecs();
    QSignalSpy sent(m_esRoot, &AbstractDataClass::parseData);

    // With -2 the record has a zone, with -99 it has UTC only. 30 February has to be refused on
    // both ways, each with its own line, which makes the 2 below.
    for (int hours : {-2, -99}) {
        setZda(QStringLiteral("120000.00"), 30, 2, 2021, hours, 0);
        QVERIFY(QMetaObject::invokeMethod(controller, "utcAndLocaDatelTimeUpdated"));
        QCOMPARE(ApplicationClock::utcOffsetSecs(), before);
    }
    QCOMPARE(m_messages->count(QStringLiteral("clock not set")), 2);
    QCOMPARE(other->getDateTimeReceivedCounter(), counter);
    QCOMPARE(sent.count(), 0);
}

void tst_serializationcontroller::positionTimeWhenNoZda()
{
    SerializationController *controller = buildOverDataRoot();
    ESOtherSettings *other = m_esRoot->getESSetup()->getOtherSettings();
    ValidatedFloatProperty *position = NmeaData::getInstance()->getUtcOfPosition();
    QSignalSpy sent(m_esRoot, &AbstractDataClass::parseData);

    // ZDA takes precedence.
    setZda(QStringLiteral("120000.00"), 1, 6, 2022, -99, -99);
    QCOMPARE(position->setValueFromString(QStringLiteral("101112.50")), int(ValidatedProperty::Accepted));
    QVERIFY(QMetaObject::invokeMethod(controller, "utcTimeUpdated"));
    QCOMPARE(sent.count(), 0);

    // Once the record's UTC is not valid, the time of the position is used; until here it was set
    // aside without a text going out.
    NmeaData::getInstance()->zdaData()->getUtc()->setValid(false);
    const int counter = other->getDateTimeReceivedCounter();
    // A position carries a time of day and no date, so the date is taken from the application's
    // clock. Earlier tests may have moved that clock, so the computer's own date would not do
    // here.
    const QDate today = ApplicationClock::currentUtc().date();
    QVERIFY(QMetaObject::invokeMethod(controller, "utcTimeUpdated"));
    // The half second of 101112.50 is dropped: the date of today with 10:11:12 is expected.
    QCOMPARE(m_esRoot->getESRuntime()->getUtcDateTime(),
             QDateTime(today, QTime(10, 11, 12), Qt::UTC).toString(Qt::ISODate));
    QCOMPARE(other->getDateTimeReceivedCounter(), counter + 1);
    const QStringList texts = sentTexts(sent);
    QCOMPARE(texts.size(), 2);
    QVERIFY(texts.at(0).contains(QLatin1String("OtherSettings,TimeReceived")));
    QVERIFY(texts.at(1).contains(QLatin1String("OtherSettings,DateTimeReceivedCounter")));

    // The same time of day again: the clock does not move, nothing is sent.
    QVERIFY(QMetaObject::invokeMethod(controller, "utcTimeUpdated"));
    QCOMPARE(sent.count(), 2);

    // The property accepts 256199.00 as a number. Only when the clock is to be set does it show
    // that hour 25, minute 61 and second 99 make no time of day, so the controller has to check
    // that itself.
    QCOMPARE(position->setValueFromString(QStringLiteral("256199.00")), int(ValidatedProperty::Accepted));
    QVERIFY(QMetaObject::invokeMethod(controller, "utcTimeUpdated"));
    QCOMPARE(sent.count(), 2);
    QVERIFY(m_messages->contains(QStringLiteral("clock not set")));
}

void tst_serializationcontroller::localOffsetBeyondTimeZonesIsRefused_data()
{
    QTest::addColumn<QString>("offset");
    QTest::addColumn<int>("after");

    // The limits are 14 * 3600 = 50400 and -12 * 3600 = -43200, and both are accepted themselves.
    // One second beyond either leaves the 3600 that the test sets first.
    QTest::newRow("999999999 s") << "999999999" << 3600;
    QTest::newRow("-999999999 s") << "-999999999" << 3600;
    QTest::newRow("one past UTC+14") << "50401" << 3600;
    QTest::newRow("one before UTC-12") << "-43201" << 3600;
    QTest::newRow("UTC+14") << "50400" << 50400;
    QTest::newRow("UTC-12") << "-43200" << -43200;
}

// The peer's offset reaches the dispatcher with the sender, through the
// parser that rebuilt its text.
void tst_serializationcontroller::localOffsetBeyondTimeZonesIsRefused()
{
    QFETCH(QString, offset);
    QFETCH(int, after);
    // The limiter is shared by all rows and holds back lines of the same kind and source within a
    // period. The refusing rows follow each other quickly, so the period is set to 0 for each to
    // get its line.
    RateLimitedLog::instance()->setSummaryPeriodMs(0);
    SerializationController *controller = build();
    NmeaParserClass parser;
    connect(&parser, &NmeaParserClass::dataReceived, controller, &SerializationController::deserializeData);
    // Sends a text the way it arrives in use: split into sentences, put together by the parser,
    // then passed on by dataReceived with its sender. The refusal line can name SD0105 only if the
    // sender comes through that signal.
    const auto receive = [&](const QString &text) {
        const QStringList sentences = parser.dataToNmeaList(text, QStringLiteral("PVRLAVG")).getMessages();
        parser.nmeaListToData(
            NmeaGroupInfo(QStringLiteral("SD0105"), {QStringLiteral("SD1235")}, sentences, UDP, InternalMessage));
    };
    ESRuntime &runtime = m_root->runtime;
    // Gives the property a known good value, so that a refusal shows as 3600 staying in place and
    // is quoted in the line as "it stays 3600".
    receive(QStringLiteral("Type_Runtime,UtcToLocalDateTimeSecsOffset=3600=T"));
    QCOMPARE(runtime.getUtcToLocalDateTimeSecsOffset(), 3600);
    m_messages->clear();

    receive(QStringLiteral("Type_Runtime,UtcToLocalDateTimeSecsOffset=") + offset + QStringLiteral("=T"));
    // Put back before the checks below, because a failing QCOMPARE returns from the function at
    // once and would leave the period at 0 for later tests.
    RateLimitedLog::instance()->setSummaryPeriodMs(RateLimitedLog::defaultSummaryPeriodMs);
    QCOMPARE(runtime.getUtcToLocalDateTimeSecsOffset(), after);
    // A refused value must leave the property valid, since the 3600 from before is still in force.
    QVERIFY(runtime.isPropertyValid(QStringLiteral("UtcToLocalDateTimeSecsOffset")));
    const QStringList lines = m_messages->messages().filter(QStringLiteral("Value not accepted"));
    if (after == 3600)
        QCOMPARE(lines, QStringList{QStringLiteral("Value not accepted: ESRuntime.UtcToLocalDateTimeSecsOffset=")
                                    + offset
                                    + QStringLiteral(" from SD0105 (beyond the offsets of real time zones, -43200 "
                                                     "to 50400 s); it stays 3600")});
    else
        QVERIFY(lines.isEmpty());
}

// A peer that sends the same bad value with every runtime text, once a
// second, gets one line and then a count of them every 10 s.
void tst_serializationcontroller::refusalRepeatedEverySecondIsLimited()
{
    SerializationController *controller = build();
    RateLimitedLog *limiter = RateLimitedLog::instance();
    qint64 now = 0;
    // The limiter gets a clock that reads now, so the 30 seconds pass without waiting and each
    // text falls on an exact second.
    limiter->setClock([&now] { return now; });
    const QString kind = QStringLiteral("Value not accepted");
    const QString source = QStringLiteral("SD0105 ESRuntime.UtcToLocalDateTimeSecsOffset");
    const QString line = QStringLiteral("Value not accepted: ESRuntime.UtcToLocalDateTimeSecsOffset=abc from SD0105 "
                                        "(not an integer); it stays 0");
    // The summary quotes the latest line in full, so the search for "=abc" below finds summaries
    // as well as single lines.
    const QString summary = QStringLiteral("9 more of \"Value not accepted\" from ") + source
                            + QStringLiteral(" in the last 10 s, the latest: ") + line;

    // Far beyond what the limiter has seen of this sender in other cases.
    const qint64 start = qint64(1) << 40;
    for (int second = 0; second < 30; ++second) {
        // The time moves on 1000 ms for each text. At second 0 the line is written and seconds 1
        // to 9 are counted; second 10 brings the summary of 9 and a new line, and second 20 does
        // the same.
        now = start + second * 1000;
        controller->deserializeData(QStringLiteral("Type_Runtime,DepthKeel=12.30=T,UtcToLocalDateTimeSecsOffset=abc=T"),
                                    QStringLiteral("SD0105"));
        // The bad offset does not spoil the rest of its text: DepthKeel stands before it and is
        // applied each time.
        QCOMPARE(m_root->runtime.getDepthKeel(), 12.3);
    }
    // The clock reads a variable of this function, while the limiter lives on after it, so the
    // clock has to be taken back.
    limiter->setClock(nullptr);

    const QStringList written = m_messages->messages().filter(QStringLiteral("UtcToLocalDateTimeSecsOffset=abc"));
    QCOMPARE(written, (QStringList{line, summary, line, summary, line}));
    // Seconds 21 to 29 are counted but not yet summed up, as no text comes at second 30. The 30
    // refusals thus add up to 3 lines, two summaries of 9 and these 9.
    QCOMPARE(limiter->pendingCount(kind, source), 9);
}

// Runs the tests under QCoreApplication, so no display is needed. The .moc include has to come
// after it at the end, because PairHandler and the test class declare Q_OBJECT in this .cpp and
// not in a header.
QTEST_GUILESS_MAIN(tst_serializationcontroller)
#include "tst_serializationcontroller.moc"
