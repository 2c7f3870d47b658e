/*
 * Drives one live KvdSystem on the loopback interface and checks how it reacts to settings,
 * alerts, commands and texts from a junction box. The system is started once, shared by the tests
 * that follow, and taken down through its own main window at the end, so values that one test sets
 * are still there for the next. Some tests call setters or slots directly and read back limits,
 * signals and captured log lines. Others need the simulated junction box, which is made on first
 * use, and skip when it cannot be had. Texts sent by that box arrive asynchronously, so those
 * tests wait for a visible effect before they compare anything.
 */
#include "alerts/alertpriority.h"
#include "alerts/alertstate.h"
#include "app/applicationclock.h"
#include "app/kvdsystem.h"
#include "app/networkselectwidget.h"
#include "app/ratelimitedlog.h"
#include "app/systeminformation.h"
#include "diagnostics/echoscopewidget.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "echogram/depthmarks.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "echogram/singlees_transducerruntimewidget.h"
#include "echogram/timemarks.h"
#include "history/historyloggercontainer.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/es_alerts.h"
#include "instrument/esalertsetup.h"
#include "instrument/esdataclass.h"
#include "instrument/eshistorysetup.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/esothersettings.h"
#include "instrument/esruntime.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/esth35setup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "instrument/serializablealertinfo.h"
#include "logging/esfilelogging.h"
#include "logging/pdffilelogger.h"
#include "net450/binaryinputbuffer.h"
#include "net450/binarytransmissioncontroller.h"
#include "net450/udp61162450controller.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeahandlerset.h"
#include "nmea/sentences/handlerpvrlpair.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/propertyinfo.h"
#include "presentation/setuppropertyinfo.h"
#include "printing/printableechogramwidgetcontainer.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "settings/abstractdataclass.h"
#include "settings/serializationcontroller.h"
#include "settings/validator.h"
#include "support/junctionboxpeer.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/runtimescreenbutton.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// The product's system with the doors a test needs into what it built.
class OpenKvdSystem : public KvdSystem
{
public:
    // A derived class can read these members directly. Both functions hand out borrowed pointers
    // that die with the system.
    BaseScreen *mainWindow() const { return m_mainWindow; }
    Udp61162450Controller *networkController() const { return m_networkController; }
};

// Fetches the setup root through the singleton at each call, so the helpers and the running system
// work on the same objects.
ESSetup *setup()
{
    return ESDataClass::getInstance()->getESSetup();
}

// Channel 1 gives the first transducer's setup, and any other number gives the second one.
EsTransducerSetup *transducer(int channel)
{
    ESTransducerSelectSetup *select = setup()->getSetupSetup()->getTransducerSelectSetup();
    return channel == 1 ? select->getTransducerSetup1() : select->getTransducerSetup2();
}

// Looks the property up under the "es" root by property name and object name, for example
// "MaxRange" on "TransducerSetup2". The result carries the limits, validator and text that the
// user interface works with.
SetupPropertyInfo *info(const QString &property, const QString &object)
{
    return ESDataInfoClass::getInstance()->getSetupPropertyInfo(QStringLiteral("es"), property, object);
}

// The cast gives null when the property is not a choice list. Most callers use the result
// unchecked, so the names passed here must belong to an enum property.
EnumPropertyInfo *choices(const QString &property, const QString &object)
{
    return qobject_cast<EnumPropertyInfo *>(info(property, object));
}

// Texts the settings objects handed to the send road since the spy began.
QStringList sentTexts(const QSignalSpy &spy)
{
    QStringList texts;
    // The first argument of the spied signal is the serialized text. Tests narrow the list with
    // filter() to the property they care about.
    for (const QList<QVariant> &arguments : spy)
        texts << arguments.first().toString();
    return texts;
}

// Writes the five fields that the buzzer decision depends on. The "last seen" counters of the
// alert are left alone, so a test that needs them at a known value sets them itself.
void setAlert(SerializableAlertInfo *alert, int state, int priority, int previous, int revision, int escalation)
{
    alert->setAlertState(state);
    alert->setAlertPriority(priority);
    alert->setAlertPreviousState(previous);
    alert->setRevisionCounter(revision);
    alert->setEscalationCounter(escalation);
}

} // namespace

// Qt Test runs the private slots in the order they are declared here. As they share one system,
// moving a slot changes the state that it and its successors start from.
class tst_kvdsystem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void startedOnLoopbackWithSimulationControl();
    void partNumberTable_data();
    void partNumberTable();
    void samePartNumberAgainAnnouncesAllFive();
    void maxRangeLimitsRangeWithoutCorrecting();
    void waterRangesLimitEachOther();
    void alertDeepFollowsShallowAlarm();
    void onlyNavdRcomAndPropGroups();
    void epvStandbyCommand();
    void buzzerDecision();
    void warningCountsOncePerRevision();
    void pairingsOfManySendersCostAFewLines();
    void alertRevisionsAsFastAsTheyComeCostAFewLines_data();
    void alertRevisionsAsFastAsTheyComeCostAFewLines();
    void reassembledEchoReachesTheStore();
    void linkLostResetsCalibrationStatus();
    void slotsWithoutStartUpConnection();
    void unitChangeAnnouncesBothRanges();
    void scopeFollowsTheRangeSetting();
    void historyFollowsTheDispatcherAndItsSettings();
    void handlersOfTheRuntimeRootHaveIt();
    void receivedHeadingReachesTheRuntimeRoot();
    void completeSetupHoldsTheNameExactly_data();
    void completeSetupHoldsTheNameExactly();
    void valuesTheirTypeCannotHoldLeaveTheScreen_data();
    void valuesTheirTypeCannotHoldLeaveTheScreen();
    void localOffsetBeyondTimeZonesLeavesTheClock();
    void lastRangeLabelsTheDepthScale();
    void tapCrossingAnOlderResendOfTheBoxStays();
    void tapsFasterThanTheBoxAcknowledgesNeverStepBack();
    void hourLabelsNameTheBoxsZone();

private:
    // A junction box on lo, or a skip when this machine cannot play one.
    JunctionBoxPeer *junctionBox();
    // The runtime button of that object name when it is shown with that name, or null.
    RuntimeScreenButton *shownButton(const QString &object_name, const QString &name) const;
    // Transducer 1's range button, in metres, auto functions off so that a tap
    // steps the range, once the box's setup with range index 3 is in force.
    RuntimeScreenButton *rangeButtonAfterTheBoxSetup(JunctionBoxPeer *peer);

    // Stays null until the system has demonstrably taken up a text from the peer, and is then
    // reused by the later tests.
    std::unique_ptr<JunctionBoxPeer> m_junctionBox;
    // Declared before the system, so it is destroyed after it. Pictures taken by the tests are
    // saved in this directory.
    std::unique_ptr<TestWorkDir> m_dir;
    // Released explicitly in cleanupTestCase(), because the checks there are about what happens
    // during its destruction.
    std::unique_ptr<OpenKvdSystem> m_system;
};

// Starts the system the way its command line does. A skip in here skips all the tests, yet
// cleanupTestCase() still runs, which is why that function has to cope with a null system.
void tst_kvdsystem::initTestCase()
{
    if (!NetworkSelectWidget::interfacesUp().contains(QStringLiteral("lo")))
        QSKIP("The loopback interface is not up here");
    m_dir = std::make_unique<TestWorkDir>();
    // Lives until the end of this function, so it takes in the messages of construction and
    // start-up.
    MessageCapture quiet;
    m_system = std::make_unique<OpenKvdSystem>();
    // argv wants writable character buffers, and string literals are not writable. The byte arrays
    // own them until this function returns, which covers the whole parse.
    QByteArray program("kvd-cu"), option("--spec-net-interface"), name("lo"), simulation("--kvd-simulation-control");
    // Four real arguments followed by the null pointer that ends an argv by convention. The count
    // passed below leaves the null out.
    char *argv[] = {program.data(), option.data(), name.data(), simulation.data(), nullptr};
    m_system->parseCommandLine(4, argv);
    QVERIFY(m_system->mainWindow());
}

// Ends the program through its event loop and then destroys the system, watching the order in
// which its parts die and whether a thread is still running at that point.
void tst_kvdsystem::cleanupTestCase()
{
    // Null when initTestCase() skipped before it made the system.
    if (!m_system)
        return;
    // The printable echogram hands its last pair over while it dies: the PDF
    // filing must still be there then.
    QPointer<PdfFileLogger> pdfLogger = m_system->fileLogging()->getPdfFileLogger();
    // The QPointer above turns null by itself once the logger is gone, so the lambda can ask
    // whether the logger outlived the container without touching freed memory.
    bool loggerAliveWhenContainerDied = false;
    // destroyed() is emitted while the container is being torn down inside m_system.reset() below.
    // The locals captured by reference are still in scope then.
    connect(m_system->printableEchogramContainer(), &QObject::destroyed, this,
            [&] { loggerAliveWhenContainerDied = !pdfLogger.isNull(); });

    MessageCapture capture;
    // Closing the main window is how the operator ends the program.
    QTimer::singleShot(0, m_system->mainWindow(), &QWidget::close);
    // Without this guard a window that closes but does not end the loop would hang the run. After
    // 30 seconds the loop is left with code 99, which makes the comparison with 0 fail instead.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(30000);
    QCOMPARE(QCoreApplication::exec(), 0);
    // Must come before the two checks: the destruction triggers the lambda above, and Qt's warning
    // about a running thread would be written during it, while the capture is still listening.
    m_system.reset();
    QVERIFY(loggerAliveWhenContainerDied);
    QVERIFY(!capture.contains(QStringLiteral("QThread: Destroyed while thread is still running")));
}

// Checks that the command line alone brought up the window: the interface was named there, so the
// chooser stays hidden, and the simulation option puts the control strip on show.
void tst_kvdsystem::startedOnLoopbackWithSimulationControl()
{
    QVERIFY(m_system->simulationControlRequested());
    BaseScreen *window = m_system->mainWindow();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("Vorlund Tarn Series - KVD 410"));
    QVERIFY(!m_system->networkChooser()->isVisible());
    auto *strip = window->findChild<QWidget *>(QStringLiteral("simulation_control_widget"));
    QVERIFY(strip);
    QVERIFY(strip->isVisible());
    QVERIFY(m_system->historyLoggerContainer());
    // Being children of the system is what ties the lifetime of these three to it. Their
    // destruction in cleanupTestCase() relies on that.
    QCOMPARE(m_system->historyLoggerContainer()->parent(), m_system.get());
    QCOMPARE(m_system->printableEchogramContainer()->parent(), m_system.get());
    QCOMPARE(m_system->fileLogging()->parent(), m_system.get());
}

// Gives one row per part number with the values that follow from it. The limits are highest
// allowed list indexes, not metres.
void tst_kvdsystem::partNumberTable_data()
{
    QTest::addColumn<int>("partNumber");
    QTest::addColumn<QList<int>>("frequencies"); // SensorFrequency, Low, High
    QTest::addColumn<int>("blanking");
    QTest::addColumn<int>("maxRangeLimit");
    QTest::addColumn<int>("lowFrequencyLimit");
    QTest::addColumn<QList<int>>("frequencyExcluded");

    // A part with one frequency has the same index three times, and the other index is excluded
    // from the choice: {0, 0, 0} excludes 1, and {1, 1, 1} excludes 0.
    QTest::newRow("HXA220") << 0 << QList<int>{0, 0, 0} << 100 << 2 << 22 << QList<int>{1};
    QTest::newRow("Other_200") << 7 << QList<int>{0, 0, 0} << 100 << 2 << 22 << QList<int>{1};
    QTest::newRow("HXB060") << 4 << QList<int>{1, 1, 1} << 150 << 3 << 22 << QList<int>{0};
    QTest::newRow("Other_50") << 8 << QList<int>{1, 1, 1} << 150 << 3 << 22 << QList<int>{0};
    // Low is 1 and high is 0 here, so both indexes stay open and the excluded list is empty. The
    // limit for switching to the low frequency also drops from 22 to 8.
    QTest::newRow("HXB60220, both frequencies") << 5 << QList<int>{0, 1, 0} << 100 << 3 << 8 << QList<int>{};
    // An unlisted number still gives a complete set of values. It differs from the first row just
    // in the higher maximum range limit, 7 instead of 2.
    QTest::newRow("unknown part number") << 42 << QList<int>{0, 0, 0} << 100 << 7 << 22 << QList<int>{1};
}

// Sets the part number on transducer 2 and checks the values that follow from it, the limits
// derived from those values, and that transducer 1 stays untouched.
void tst_kvdsystem::partNumberTable()
{
    QFETCH(int, partNumber);
    QFETCH(QList<int>, frequencies);
    QFETCH(int, blanking);
    QFETCH(int, maxRangeLimit);
    QFETCH(int, lowFrequencyLimit);
    QFETCH(QList<int>, frequencyExcluded);

    EsTransducerSetup *first = transducer(1);
    EsTransducerSetup *second = transducer(2);
    // These two spies watch the other transducer. Their zero counts at the end show that the table
    // is applied to the one channel that was changed.
    QSignalSpy firstPower(first, &EsTransducerSetup::MaxPowerPercentageChanged);
    QSignalSpy firstFrequency(first, &EsTransducerSetup::SensorFrequencyChanged);
    // Moves the maximum power away from 100 first. Otherwise the 100 expected below could simply
    // be left over from the row before.
    second->setMaxPowerPercentage(40);

    second->setPartNumber(partNumber);

    // The extra parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    QCOMPARE((QList<int>{second->getSensorFrequency(), second->getSensorFrequencyLow(),
                         second->getSensorFrequencyHigh()}),
             frequencies);
    QCOMPARE(second->getMaxPowerPercentage(), 100);
    QCOMPARE(second->getBlankingDistanceInCm(), blanking);
    QCOMPARE(choices("MaxRange", "TransducerSetup2")->maximumIndex(), maxRangeLimit);
    QCOMPARE(choices("SwitchToLowFreqBelowRange", "TransducerSetup2")->maximumIndex(), lowFrequencyLimit);
    // The new low and high frequencies re-limit the frequency choice.
    QCOMPARE(choices("SensorFrequency", "TransducerSetup2")->disabledIndexes(), frequencyExcluded);
    // The new maximum power re-limits the power setting.
    QVERIFY(info("PowerPercentage", "TransducerSetup2")->validator()->validate(QStringLiteral("100")));
    QCOMPARE(firstPower.count(), 0);
    QCOMPARE(firstFrequency.count(), 0);
}

// Writing a part number that is already in force still announces the five dependent values, once
// each, although none of them changes. Listeners can therefore rely on the signals as a refresh.
void tst_kvdsystem::samePartNumberAgainAnnouncesAllFive()
{
    EsTransducerSetup *second = transducer(2);
    second->setPartNumber(5);
    // A QSignalSpy cannot be copied, but a list built from braces copies its elements, so shared
    // pointers are stored instead.
    QList<std::shared_ptr<QSignalSpy>> spies{
        std::make_shared<QSignalSpy>(second, &EsTransducerSetup::SensorFrequencyChanged),
        std::make_shared<QSignalSpy>(second, &EsTransducerSetup::SensorFrequencyLowChanged),
        std::make_shared<QSignalSpy>(second, &EsTransducerSetup::SensorFrequencyHighChanged),
        std::make_shared<QSignalSpy>(second, &EsTransducerSetup::MaxPowerPercentageChanged),
        std::make_shared<QSignalSpy>(second, &EsTransducerSetup::BlankingDistanceInCmChanged)};
    second->setPartNumber(5);
    for (const auto &spy : spies)
        QCOMPARE(spy->count(), 1);
}

// Lowering the maximum range narrows what may be chosen, but leaves a range already in force as it
// is, even when it is now beyond the limit.
void tst_kvdsystem::maxRangeLimitsRangeWithoutCorrecting()
{
    EsTransducerSetup *first = transducer(1);
    first->setRange(20);
    EnumPropertyInfo *range = choices("Range", "TransducerSetup1");
    // Maximum range index 0 caps the range list at index 6, so 7 is refused while the current 20
    // stays set. Raising the maximum to index 7 below makes 20 a permitted choice again.
    first->setMaxRange(0);
    QCOMPARE(range->maximumIndex(), 6);
    QVERIFY(!range->isAllowed(7));
    QCOMPARE(first->getRange(), 20);
    first->setMaxRange(7);
    QVERIFY(range->isAllowed(20));
}

// Checks that the two switch-over ranges stay strictly apart: the deep one must lie above the
// shallow one, and each setting narrows the other's choices.
void tst_kvdsystem::waterRangesLimitEachOther()
{
    ESOptionsSetup *options = setup()->getSetupSetup()->getOptionsSetup();
    EnumPropertyInfo *deep = choices("SwitchToDeepWaterTransAtRange", "OptionsSetup");
    EnumPropertyInfo *shallow = choices("SwitchToShallowWaterTransAtRange", "OptionsSetup");

    options->setSwitchToShallowWaterTransAtRange(4);
    // Shallow at index 4 closes 0 to 4 in the deep list, so 5 is the lowest deep choice left.
    QCOMPARE(deep->disabledIndexes(), (QList<int>{0, 1, 2, 3, 4}));
    options->setSwitchToDeepWaterTransAtRange(6);
    // Deep at index 6 leaves the shallow list open up to 5, one below it.
    QCOMPARE(shallow->maximumIndex(), 5);
    // Index 0 for deep sets no upper bound, so the shallow list is open again up to its last
    // entry.
    options->setSwitchToDeepWaterTransAtRange(0);
    QCOMPARE(shallow->maximumIndex(), shallow->count() - 1);
}

void tst_kvdsystem::alertDeepFollowsShallowAlarm()
{
    ESAlertSetup *alerts = setup()->getAlertSetup();
    SetupPropertyInfo *deep = info("AlertDeep", "AlertSetup");
    alerts->setAlarmShallow(12.0);
    // The lowest deep alert accepted is 5.0 above the shallow alarm: with 12.0 set, 17.0 passes
    // and 16.9 is refused.
    QVERIFY(!deep->validator()->validate(QStringLiteral("16.9")));
    QVERIFY(deep->validator()->validate(QStringLiteral("17.0")));

    // Zero means switched off and is shown as the word "off" instead of a number. The setter takes
    // it although it lies below the 17.0 that the validator has just demanded.
    alerts->setAlertDeep(0.0);
    QVERIFY(deep->isAlternativeTextShown());
    QCOMPARE(deep->text(), QStringLiteral("off"));
    alerts->setAlertDeep(150.0);
    QVERIFY(!deep->isAlternativeTextShown());
    alerts->setAlertDeep(0.0);
}

// Compares the system's list of barred indexes with what the choice in the TH35 setup really
// permits. The second loop is needed because a list that barred everything would pass the first
// one.
void tst_kvdsystem::onlyNavdRcomAndPropGroups()
{
    QCOMPARE(m_system->getInvalidGroupIndexes(), (QList<int>{0, 1, 2, 4, 6}));
    EnumPropertyInfo *group = choices("Group", "TH35Setup");
    QVERIFY(group);
    for (int index : {0, 1, 2, 4, 6})
        QVERIFY2(!group->isAllowed(index), qPrintable(QString::number(index)));
    for (int index : {3, 5, 7})
        QVERIFY2(group->isAllowed(index), qPrintable(QString::number(index)));
}

void tst_kvdsystem::epvStandbyCommand()
{
    ESTH35Setup *th35 = setup()->getTH35Setup();
    // The counts and values below rest on starting in mode 0.
    QCOMPARE(th35->getSystemInNormalOrStandbyMode(), 0);
    QSignalSpy changed(th35, &ESTH35Setup::SystemInNormalOrStandbyModeChanged);
    QSignalSpy sent(ESDataClass::getInstance(), &AbstractDataClass::parseData);
    // Counts the sent texts that carry the mode, so other properties that go out meanwhile do not
    // disturb the figures.
    const auto sentModes = [&sent] {
        return sentTexts(sent).filter(QStringLiteral("SystemInNormalOrStandbyMode")).size();
    };

    MessageCapture capture;
    m_system->epvCommandReceived(2, QStringLiteral("1"));
    QCOMPARE(th35->getSystemInNormalOrStandbyMode(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(sentModes(), 1);

    // Repeating the mode in force changes nothing and emits no change signal, but the mode is sent
    // once more: one change, two texts.
    m_system->epvCommandReceived(2, QStringLiteral("1"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(sentModes(), 2);

    // Outside "Normal;Standby": logged, the mode in force is sent again.
    m_system->epvCommandReceived(2, QStringLiteral("7"));
    QCOMPARE(th35->getSystemInNormalOrStandbyMode(), 1);
    QVERIFY(capture.contains(QStringLiteral("EPV operating mode out of range, not stored: 7")));
    QCOMPARE(sentModes(), 3);

    // Command number 5 is not the operating mode, so its value 0 neither changes the mode nor
    // sends anything.
    m_system->epvCommandReceived(5, QStringLiteral("0"));
    QCOMPARE(sentModes(), 3);

    // Text that is no number ends as mode 0. That differs from the 1 in force, so it is announced
    // and sent, and the test ends in the mode it began with.
    m_system->epvCommandReceived(2, QStringLiteral("no number"));
    QCOMPARE(th35->getSystemInNormalOrStandbyMode(), 0);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(sentModes(), 4);
}

// Walks two alerts through quiet, alarming and escalated states. The return value says whether
// something relevant is active, while the three output arguments say whether to sound now, whether
// an alarm is behind it, and how many warnings are new.
void tst_kvdsystem::buzzerDecision()
{
    ES_Alerts *alerts = ESDataClass::getInstance()->esAlerts;
    // The alerts at 0 and 1 are used below without a further check, so two must exist.
    QVERIFY(alerts->getNumberOfAlerts() >= 2);
    SerializableAlertInfo *first = alerts->getAlert(0);
    SerializableAlertInfo *second = alerts->getAlert(1);
    // Deliberately the opposite of what the first call should give, which proves that the call
    // writes its outputs even when there is nothing to report.
    bool sound = true, alarm = true;
    int warnings = -1;

    // An active caution with a new revision is not enough for the buzzer, and a warning in state
    // Normal does not count either.
    setAlert(first, ActiveUnacknowledged, Caution, Normal, 1, 0);
    setAlert(second, Normal, Warning, Normal, 0, 0);
    QVERIFY(!m_system->checkAlertsForBuzzer(sound, alarm, warnings));
    QVERIFY(!sound);
    QVERIFY(!alarm);
    QCOMPARE(warnings, 0);

    // An unacknowledged alarm sounds and sets the alarm flag, but is not added to the number of
    // warnings.
    setAlert(second, ActiveUnacknowledged, Alarm, Normal, 0, 0);
    QVERIFY(m_system->checkAlertsForBuzzer(sound, alarm, warnings));
    QVERIFY(sound);
    QVERIFY(alarm);
    QCOMPARE(warnings, 0);

    // An escalation counts once, with or without a new revision.
    setAlert(second, ActiveUnacknowledged, EmergencyAlarm, ActiveAcknowledged, 3, 2);
    // Revision 3 is now new against 0, and escalation 2 is new as well. Both together must still
    // give one warning, not two.
    second->lastSeenRevisionCounter = 0;
    QVERIFY(m_system->checkAlertsForBuzzer(sound, alarm, warnings));
    QVERIFY(sound);
    QVERIFY(!alarm);
    QCOMPARE(warnings, 1);
    // The same state asked about again: the alert is still active, so the result is true, but
    // nothing is new, so there is no count and no sound.
    QVERIFY(m_system->checkAlertsForBuzzer(sound, alarm, warnings));
    QCOMPARE(warnings, 0);
    QVERIFY(!sound);

    setAlert(first, Normal, Caution, Normal, 0, 0);
    setAlert(second, Normal, Warning, Normal, 0, 0);
    // setAlert() does not touch these counters. Left at 2, they would hide low escalation numbers
    // from the tests that follow.
    first->lastSeenEscalationCounter = second->lastSeenEscalationCounter = 0;
}

// Each unit that pairs with a junction box is counted; the line saying so
// is written for the first few senders, the rest summed up.
void tst_kvdsystem::pairingsOfManySendersCostAFewLines()
{
    LimitedLogClock clock;
    ESOtherSettings *other = ESDataClass::getInstance()->getESSetup()->getOtherSettings();
    // The counter carries on from earlier pairings, so the test compares the increase and not the
    // total.
    const int before = other->getKVD410WindowsConnectedCounter();
    MessageCapture capture;
    // A hundred different senders, SD4000 to SD4099, because the limit under test is about how
    // many sources are written in full.
    for (int n = 0; n < 100; ++n)
        m_system->newDisplayConnectedSlot(QStringLiteral("SD%1").arg(4000 + n));
    QCOMPARE(other->getKVD410WindowsConnectedCounter(), before + 100);
    QCOMPARE(capture.count(QStringLiteral("new connected")), RateLimitedLog::sourcesInFullPerKind);
    // The summary is written once the period has passed. The 97 expected below is 100 senders less
    // the three written in full, so it has to change together with sourcesInFullPerKind.
    clock.passPeriod();
    QVERIFY2(capture.contains(QStringLiteral("97 more of \"new connected\" from 97 other sources")),
             qPrintable(capture.messages().join('\n')));
}

// Names the log line each case leaves behind. In the escalating row the revision rises as well,
// but the line looked for is the escalation's.
void tst_kvdsystem::alertRevisionsAsFastAsTheyComeCostAFewLines_data()
{
    QTest::addColumn<bool>("escalating");
    QTest::addColumn<QString>("line");
    QTest::newRow("new revisions") << false << QStringLiteral(" revchanged: NUM WAR: 1");
    QTest::newRow("new escalations") << true << QStringLiteral("is ESCALATED");
}

// A warning's source may send a new revision, or escalate it, with every
// text: each counts and sounds, and the line is written once a period.
void tst_kvdsystem::alertRevisionsAsFastAsTheyComeCostAFewLines()
{
    QFETCH(bool, escalating);
    QFETCH(QString, line);

    LimitedLogClock clock;
    SerializableAlertInfo *warning = ESDataClass::getInstance()->esAlerts->getAlert(1);
    bool sound = false, alarm = false;
    int warnings = 0;
    MessageCapture capture;
    const int texts = 50;
    // Starts at 1 because 0 is the counter value seen before, and would not be new. Each pass
    // raises the revision, and in the second row the escalation with it, so one warning must come
    // back every time.
    for (int n = 1; n <= texts; ++n) {
        setAlert(warning, ActiveUnacknowledged, Warning, RectifiedUnacknowledged, n, escalating ? n : 0);
        QVERIFY(m_system->checkAlertsForBuzzer(sound, alarm, warnings));
        QVERIFY(sound);
        QCOMPARE(warnings, 1);
    }
    // Fifty rounds leave one full line. Once the period is over, the summary accounts for the
    // other 49.
    QCOMPARE(capture.count(line), 1);
    clock.passPeriod();
    QVERIFY2(capture.contains(QStringLiteral("%1 more of ").arg(texts - 1)), qPrintable(capture.messages().join('\n')));

    // The alert goes back to Normal and the system is asked once more, so it takes note of that
    // before the next row starts at revision 1 again. The escalation counter is put back by hand.
    setAlert(warning, Normal, Warning, Normal, 0, 0);
    QVERIFY(!m_system->checkAlertsForBuzzer(sound, alarm, warnings));
    warning->lastSeenEscalationCounter = 0;
}

// Follows one warning through the same revision twice, a return to Normal, and a newer revision,
// to show when it counts as new.
void tst_kvdsystem::warningCountsOncePerRevision()
{
    SerializableAlertInfo *warning = ESDataClass::getInstance()->esAlerts->getAlert(1);
    bool sound = false, alarm = false;
    int warnings = 0;
    MessageCapture capture;

    setAlert(warning, ActiveUnacknowledged, Warning, RectifiedUnacknowledged, 1, 0);
    QVERIFY(m_system->checkAlertsForBuzzer(sound, alarm, warnings));
    QCOMPARE(warnings, 1);
    QVERIFY(sound);
    QVERIFY(capture.contains(QStringLiteral(" revchanged: NUM WAR: 1")));

    // Revision 1 has been seen by now: the warning is still active, so the result stays true, but
    // it neither counts nor sounds.
    QVERIFY(m_system->checkAlertsForBuzzer(sound, alarm, warnings));
    QCOMPARE(warnings, 0);
    QVERIFY(!sound);

    // The call made while the alert is Normal matters. It lets the system forget the revision it
    // saw, and therefore the unchanged revision 1 counts again once the alert returns.
    warning->setAlertState(Normal);
    QVERIFY(!m_system->checkAlertsForBuzzer(sound, alarm, warnings));
    warning->setAlertState(ActiveUnacknowledged);
    QVERIFY(m_system->checkAlertsForBuzzer(sound, alarm, warnings));
    QCOMPARE(warnings, 1);

    // A responsibility transfer before counts too, without the line.
    warning->setAlertPreviousState(ActiveResponsibilityTransferred);
    warning->setRevisionCounter(2);
    // The line from the first revision would otherwise still be in the capture and spoil the check
    // that this case writes none.
    capture.clear();
    QVERIFY(m_system->checkAlertsForBuzzer(sound, alarm, warnings));
    QCOMPARE(warnings, 1);
    QVERIFY(!capture.contains(QStringLiteral("revchanged")));

    setAlert(warning, Normal, Warning, Normal, 0, 0);
    QVERIFY(!m_system->checkAlertsForBuzzer(sound, alarm, warnings));
}

// Feeds a finished message into the input buffer's own signal, bypassing the network, and checks
// that it arrives at the transducer store.
void tst_kvdsystem::reassembledEchoReachesTheStore()
{
    MultipleES_TransducersBuffer *store = ESDataClass::getInstance()->getTransducersBuffer();
    QSignalSpy filtered(store, &MultipleES_TransducersBuffer::sendFilteredDataToScope);
    BinaryInputBuffer *input = m_system->networkController()->getBinaryTransmissionController()->getInputBuffer();
    const QString info = QStringLiteral(
        "05-01-2020,14-03-59-250,3,11.8,13.1,50,5,4,21.5,0.3,1200,1.2,3.0,0.1,100,1234,40");
    emit input->useBinaryMessage(QByteArray(10, 'f'), QStringLiteral("KVDcolumnFil0") + info, 0,
                                 QStringLiteral("SD0105"));
    QCOMPARE(filtered.count(), 1);
    // The name in front of the values serves to route the message. What reaches the scope is the
    // bare value text, without "KVDcolumnFil0".
    QCOMPARE(filtered.first().at(1).toString(), info);
}

void tst_kvdsystem::linkLostResetsCalibrationStatus()
{
    SnrCalibrationSetup *calibration = setup()->getSnrCalibSetup();
    // Set before the spy exists, so this change is not among the two that are counted below.
    calibration->setStatus(2);
    QSignalSpy status(calibration, &SnrCalibrationSetup::StatusChanged);
    m_system->jbCommunicationStateChanged(true);
    QCOMPARE(status.count(), 0);
    // Losing the link puts the status from 2 to 0. Reporting the loss a second time announces 0
    // again although it is already 0, hence the count of two.
    m_system->jbCommunicationStateChanged(false);
    QCOMPARE(calibration->getStatus(), 0);
    m_system->jbCommunicationStateChanged(false);
    QCOMPARE(status.count(), 2);
    QCOMPARE(status.last().first().toInt(), 0);
}

// Calls four slots of the system directly and checks what each one changes, and where it matters,
// what it leaves alone.
void tst_kvdsystem::slotsWithoutStartUpConnection()
{
    ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
    local->getRuntimeScreenSetupB()->setProperty("DigitalFontSize", 3);
    // The new size is page D's own plus one, so it is certain to differ from D's. That makes it
    // visible that A, B and C follow while D keeps its size.
    const int pageD = local->getRuntimeScreenSetupD()->getDigitalFontSize();
    QSignalSpy pageB(local->getRuntimeScreenSetupB(), &ESRuntimeScreenSetup::DigitalFontSizeChanged);
    m_system->runtimeScreenFontSizeChanged(pageD + 1);
    for (ESRuntimeScreenSetup *page : {local->getRuntimeScreenSetupA(), local->getRuntimeScreenSetupB(),
                                       local->getRuntimeScreenSetupC()})
        QCOMPARE(page->getDigitalFontSize(), pageD + 1);
    QCOMPARE(local->getRuntimeScreenSetupD()->getDigitalFontSize(), pageD);
    QCOMPARE(pageB.count(), 1);

    ESOptionsSetup *options = setup()->getSetupSetup()->getOptionsSetup();
    EnumPropertyInfo *autoFunctions = choices("AutoFunctions", "OptionsSetup");
    // The choice is put on index 0 first, because the point is that simulation state 3 bars this
    // entry and also moves the setting off it to 1. State 0 then opens the entry again.
    autoFunctions->setCurrentIndex(0);
    m_system->simulationStateChanged(3);
    QVERIFY(!autoFunctions->isAllowed(0));
    QCOMPARE(options->getAutoFunctions(), 1);
    m_system->simulationStateChanged(0);
    QVERIFY(autoFunctions->isAllowed(0));

    ESOtherSettings *other = setup()->getOtherSettings();
    const int connected = other->getKVD410WindowsConnectedCounter();
    // The spy starts after the earlier steps, so the one text expected comes from the pairing
    // alone.
    QSignalSpy sent(ESDataClass::getInstance(), &AbstractDataClass::parseData);
    m_system->newDisplayConnectedSlot(QStringLiteral("SD1236"));
    QCOMPARE(other->getKVD410WindowsConnectedCounter(), connected + 1);
    QCOMPARE(sentTexts(sent).filter(QStringLiteral("KVD410WindowsConnectedCounter")).size(), 1);

    // The distance reported for channel 1 becomes the upper bound of the user's own blanking
    // distance: 300 is still accepted, 301 is not.
    m_system->transducerUserBlankingDistanceChanged(300, 1);
    SetupPropertyInfo *userBlanking = info("UserSetBlankingDistance", "TransducerSetup1");
    QVERIFY(userBlanking->validator()->validate(QStringLiteral("300")));
    QVERIFY(!userBlanking->validator()->validate(QStringLiteral("301")));
}

// The stored range is a list index that does not depend on the unit, but its text does. Both
// transducers must therefore announce their unchanged index, so that whatever shows it is written
// anew.
void tst_kvdsystem::unitChangeAnnouncesBothRanges()
{
    QSignalSpy first(transducer(1), &EsTransducerSetup::RangeChanged);
    QSignalSpy second(transducer(2), &EsTransducerSetup::RangeChanged);
    ESOptionsSetup *options = setup()->getSetupSetup()->getOptionsSetup();
    QSignalSpy unitText(info("ScalesDepth", "OptionsSetup"), &PropertyInfo::valueChanged);
    // Switches to the other unit whatever is in force, since setting the same one might not count
    // as a change.
    options->setScalesDepth(options->getScalesDepth() == 0 ? 1 : 0);
    QVERIFY(first.count() >= 1);
    QCOMPARE(first.last().first().toInt(), transducer(1)->getRange());
    QVERIFY(second.count() >= 1);
    QCOMPARE(second.last().first().toInt(), transducer(2)->getRange());
    QVERIFY(unitText.count() >= 1);
}

void tst_kvdsystem::scopeFollowsTheRangeSetting()
{
    EchoScopeWidget *scope = m_system->mainWindow()->getEchoScopeWidget();
    if (!scope)
        QSKIP("The setup screens place no echo scope in this build");
    ESOtherLocalSettings *local = ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings();
    // The two settings are compared with each other and not with fixed counts: a range of 80 must
    // cover more than a range of 20.
    local->setScopeRangeY(20.0);
    const int narrow = scope->yRangeCounts();
    local->setScopeRangeY(80.0);
    QVERIFY(scope->yRangeCounts() > narrow);
}

// Checks that the download timer is started by a successfully applied complete setup and by
// nothing short of it, and that a new file counter leads to a download.
void tst_kvdsystem::historyFollowsTheDispatcherAndItsSettings()
{
    HistoryLoggerContainer *history = m_system->historyLoggerContainer();
    QTimer *download = history->getDownloadTimer();
    // Start-up may have left the timer running, which would make the check after the failed setup
    // meaningless.
    download->stop();
    SerializationController *dispatcher = SerializationController::getInstance();
    // The dispatcher's signals are emitted by hand, so no setup text is really read. With false
    // the timer must stay stopped, and with true it must run.
    emit dispatcher->aboutToDeserializeCompleteSetup();
    emit dispatcher->finishedDeserializingCompleteSetup(false);
    QVERIFY(!download->isActive());
    emit dispatcher->finishedDeserializingCompleteSetup(true);
    QVERIFY(download->isActive());
    download->stop();

    // The line of a download asked for, in full, whatever the start-up said before.
    LimitedLogClock clock;
    MessageCapture capture;
    setup()->getHistorySetup()->setNewFileReadyCounterCh1(7);
    QVERIFY(capture.contains(QStringLiteral("DOWNLOAD FILE entered, file ID, current file ID:  7")));
}

// The box's UTC agrees with the machine's, and its local offset is +1 h, later
// +2 h (the ship's clocks put forward): at 12 hr the hour labels of the
// echogram name their ticks in that zone at once, and a new layout (PIC Speed
// down and up, as the box's remote buttons step it) moves none of them.
void tst_kvdsystem::hourLabelsNameTheBoxsZone()
{
    JunctionBoxPeer *peer = junctionBox();
    if (!peer)
        QSKIP("No junction box on 239.192.0.4 on lo here");
    BaseScreen *window = m_system->mainWindow();
    RuntimeScreens *screens = window->getRuntimeScreens();
    // Turns the number of the page on show into its letter: 0 gives A, 1 gives B.
    const QString page(QChar(QLatin1Char('A').unicode() + screens->getCurrentChannel()));
    ESRuntimeScreenSetup *pageSetup = ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetup(page);
    QVERIFY(pageSetup);
    // An index into the speed list, not hours. The wait for 43200 seconds across the width below
    // confirms that it stands for twelve hours.
    const int twelveHours = 5;
    pageSetup->setPicSpeed(twelveHours);
    SingleES_TransducerRuntimeWidget *echogram = nullptr;
    // Looks for the echogram that is really on show with hour labels, as other pages have widgets
    // of the same type. If several match, the last one is taken.
    for (SingleES_TransducerRuntimeWidget *shown : window->findChildren<SingleES_TransducerRuntimeWidget *>()) {
        if (shown->isVisible() && shown->timeMarks()->labelsVisible())
            echogram = shown;
    }
    QVERIFY(echogram);
    TimeMarks *axis = echogram->timeMarks();
    // The new scale arrives with a later layout, so it is waited for. With a width of 864 pixels
    // it would be 864 / 43200 = 0.02 pixels per second.
    QTRY_COMPARE_WITH_TIMEOUT(axis->pixelsPerSecond(), echogram->width() / 43200.0, 10000);

    const auto placed = [&] {
        // repaint() paints at once, whereas update() would wait for the event loop, so the labels
        // are read in their current places.
        echogram->repaint();
        QList<QPair<QString, int>> labels;
        for (const QLabel *label : axis->labels())
            labels.append({label->text(), label->x()});
        return labels;
    };
    // The hour nearest to each label's tick, in the zone of the panel's clock.
    const auto misnamed = [&] {
        QStringList faults;
        const QDateTime now = ApplicationClock::currentDisplayTime();
        QList<double> ticks;
        for (const QLineF &tick : axis->ticks()) {
            // The axis also has shorter ticks, which carry no label. The height is rounded because
            // the coordinates are floating point.
            if (int(std::lround(tick.y2() - tick.y1())) == axis->longTick())
                ticks << tick.x1();
        }
        // Labels and ticks are paired by index below, so unequal numbers are reported here instead
        // of reading past the end of a list.
        if (ticks.size() != axis->labels().size())
            return QStringList{
                QStringLiteral("%1 hours on %2 long ticks").arg(axis->labels().size()).arg(ticks.size())};
        for (int i = 0; i < ticks.size(); ++i) {
            // The right edge is now and time runs back to the left. At 0.02 pixels per second, a
            // tick 216 pixels from the right edge lies 10800 seconds, or three hours, back.
            const qint64 back = qint64((echogram->width() - ticks.at(i)) / axis->pixelsPerSecond());
            // Half an hour is added and the hour is then cut off, which rounds to the nearest
            // hour. A tick that comes out at 09:59:58 through pixel rounding becomes 10:29:58 and
            // is named 10:00.
            const QString hour = QString::number(now.addSecs(1800 - back).time().hour()) + QStringLiteral(":00");
            if (axis->labels().at(i)->text() != hour)
                faults << axis->labels().at(i)->text() + QStringLiteral(" on the tick of ") + hour;
        }
        return faults;
    };
    QSignalSpy speeds(pageSetup, &ESRuntimeScreenSetup::PicSpeedChanged);
    const QString runtimeText = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,");
    const QString speedButton =
        QStringLiteral("Type_Setup,SingleProperty,ESSetup,TestScreenSetup,ChangePicSpeedOnScreen=");
    // The second pass checks that the labels follow when the offset changes in mid-operation, not
    // just when it is first set.
    for (int offset : {3600, 7200}) {
        peer->sendSettingsText(runtimeText + QStringLiteral("UtcToLocalDateTimeSecsOffset=%1").arg(offset));
        peer->sendSettingsText(runtimeText + QStringLiteral("UtcDateTime=")
                               + QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        // Both texts are taken up asynchronously. Reading the labels earlier would still show the
        // previous zone.
        QTRY_VERIFY_WITH_TIMEOUT(ApplicationClock::isLocalTimeValid() && ApplicationClock::localOffsetSecs() == offset,
                                 10000);
        // The box is sent this machine's time, so the difference between them should be small. The
        // 30 seconds allow for the time the text takes.
        QVERIFY(qAbs(ApplicationClock::utcOffsetSecs()) <= 30);
        const QList<QPair<QString, int>> before = placed();
        QCOMPARE(axis->now().offsetFromUtc(), offset);
        QCOMPARE(before.size(), 3);
        QCOMPARE(misnamed(), QStringList());

        // Starts the counts at zero for this offset, so that the waits for one and two changes
        // below hold in both passes.
        speeds.clear();
        // Value 0 steps the speed index down to 4 and value 1 brings it back to 5. Waiting for the
        // first step keeps the two apart, so the layout is really redone in between.
        peer->sendSettingsText(speedButton + QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(speeds.count(), 1, 10000);
        QCOMPARE(pageSetup->getPicSpeed(), twelveHours - 1);
        peer->sendSettingsText(speedButton + QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(speeds.count(), 2, 10000);
        QCOMPARE(pageSetup->getPicSpeed(), twelveHours);
        const QList<QPair<QString, int>> after = placed();
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i) {
            QCOMPARE(after.at(i).first, before.at(i).first);
            // The clock runs on meanwhile: a pixel at most.
            QVERIFY2(qAbs(after.at(i).second - before.at(i).second) <= 1,
                     qPrintable(QStringLiteral("%1 from x %2 to %3")
                                    .arg(after.at(i).first)
                                    .arg(before.at(i).second)
                                    .arg(after.at(i).second)));
        }
    }
    echogram->grab().save(m_dir->path() + QStringLiteral("/hours-plus-2-h.png"));
}

// Makes the peer on first use and returns it only after the system has answered to it. On failure
// nothing is stored, so the next caller tries again. Callers skip their test on null.
JunctionBoxPeer *tst_kvdsystem::junctionBox()
{
    if (m_junctionBox)
        return m_junctionBox.get();
    auto peer = std::make_unique<JunctionBoxPeer>();
    if (!peer->listen())
        return nullptr;
    // The system drops what queued before its first read: a runtime text goes
    // until one is taken up.
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    QSignalSpy taken(runtime, &ESRuntime::DepthTransducerCh1Changed);
    // Sends the same text up to 100 times at intervals of 100 ms, so a machine that cannot carry
    // the traffic costs about ten seconds before the function gives up. The first text taken up
    // ends the loop.
    for (int attempt = 0; attempt < 100 && taken.isEmpty(); ++attempt) {
        peer->sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=12.5"));
        QTest::qWait(100);
    }
    if (taken.isEmpty())
        return nullptr;
    // The peer is kept only now, after a text has demonstrably gone through. The two earlier
    // returns destroy it.
    m_junctionBox = std::move(peer);
    return m_junctionBox.get();
}

// Goes through the handler sets that apply to this system and checks that each row marked for
// runtime data has its handler bound to the one runtime object, for reading and for output.
void tst_kvdsystem::handlersOfTheRuntimeRootHaveIt()
{
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    NmeaHandlerContainer *registry = NmeaHandlerContainer::getInstance();
    int rows = 0;
    for (const NmeaHandlerSet *set : NmeaHandlerSet::setsFor(*SystemInformation::getInstance())) {
        for (const NmeaHandlerSetRow &row : set->rows()) {
            if (row.dataObject != NmeaHandlerSetRow::UseRuntimeData)
                continue;
            ++rows;
            // Proprietary rows are registered under "PVRL" and the others under "SD", so the
            // lookup must use the matching key or it would find no handler.
            const bool proprietary = row.table == NmeaHandlerRegistration::Proprietary;
            NmeaHandler *handler = registry->getHandler(proprietary ? QStringLiteral("PVRL") : QStringLiteral("SD"),
                                                        QString::fromLatin1(row.formatter));
            QVERIFY2(handler, row.formatter);
            QVERIFY2(handler->getDataObject() == runtime, row.formatter);
            QVERIFY2(handler->getOutputDataObject() == runtime, row.formatter);
        }
    }
    // Without this, sets that hold no runtime row at all would pass the test without checking
    // anything.
    QVERIFY(rows > 0);
}

void tst_kvdsystem::receivedHeadingReachesTheRuntimeRoot()
{
    JunctionBoxPeer *peer = junctionBox();
    if (!peer)
        QSKIP("No junction box on 239.192.0.4 on lo here");
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    peer->sendSentences({JunctionBoxPeer::sentence(QStringLiteral("HETHS,211.7,A"))});
    // The value is converted from the sentence's own decimal text, so it can be compared with
    // 211.7 as it stands. Once it is there, the mode letter of the same sentence can be read
    // without another wait.
    QTRY_COMPARE_WITH_TIMEOUT(runtime->property("HeadingTrue").toDouble(), 211.7, 10000);
    QCOMPARE(runtime->property("ModeIndicator").toString(), QStringLiteral("A"));
}

void tst_kvdsystem::completeSetupHoldsTheNameExactly_data()
{
    QTest::addColumn<QString>("name");

    // The name's place in the text decides where the 68-character pieces end.
    const QString text = setup()->serialize();
    // ",SystemName=" is 12 characters long, so this is the position of the name's first character.
    const int at = text.indexOf(QStringLiteral(",SystemName=")) + 12;
    // Start of the next 68-character piece after the one that holds the name's first character:
    // for a name starting at 100 it is (100 / 68 + 1) * 68 = 136.
    const int nextPiece = (at / 68 + 1) * 68;
    QTest::newRow("address") << QStringLiteral("Bridge-PVRLAVG-1");
    // The filling ends three characters before the next piece. With the name at 100, 33 letters
    // are filled in, so "PVR" closes one piece and "LAVG-2" opens the next.
    QTest::newRow("address across two sentences")
        << QString(nextPiece - 3 - at, QLatin1Char('B')) + QStringLiteral("PVRLAVG-2");
    QTest::newRow("comma and star") << QStringLiteral("Bridge,1*2");
    QTest::newRow("a sentence") << QStringLiteral("$PVRLAVG,x*00");
    QTest::newRow("trailing comma") << QStringLiteral("Bridge,");
    // TAG block codes and a text tag, whole inside one sentence's text.
    const QString lead(nextPiece - at, QLatin1Char('B'));
    QTest::newRow("line count and destination codes") << lead + QStringLiteral(" station: 1, Dated: 2026");
    QTest::newRow("acknowledgement text tag") << lead + QStringLiteral(" Chart:pvrlack1-1-1-1");
}

// Sends the unit's own complete setup back to it with a different name and checks that the name
// arrives character for character, although it holds commas, stars or text that looks like
// protocol.
void tst_kvdsystem::completeSetupHoldsTheNameExactly()
{
    QFETCH(QString, name);
    JunctionBoxPeer *peer = junctionBox();
    if (!peer)
        QSKIP("No junction box on 239.192.0.4 on lo here");

    ESTH35Setup *th35 = setup()->getTH35Setup();
    // The commas on both sides belong to the search text. The check for exactly one match below
    // makes sure that the replacement alters the name and nothing else.
    const QString current = QStringLiteral(",SystemName=") + th35->getSystemName() + QLatin1Char(',');
    QString text = setup()->serialize();
    QCOMPARE(text.count(current), 1);
    text.replace(current, QStringLiteral(",SystemName=") + name + QLatin1Char(','));
    SerializationController *dispatcher = SerializationController::getInstance();
    QSignalSpy applied(dispatcher, &SerializationController::finishedDeserializingCompleteSetup);
    MessageCapture capture;

    peer->sendSettingsText(text);
    // The signal comes once the whole setup has been put together from its pieces and applied. The
    // name must not be read before that.
    QTRY_COMPARE_WITH_TIMEOUT(applied.count(), 1, 10000);
    QCOMPARE(th35->getSystemName(), name);
    QVERIFY(dispatcher->isCommsToTH35Ok());
    QVERIFY(!capture.contains(QStringLiteral("dropped")));
}

// The object name finds the button, and the shown name guards against a button that currently
// stands for another property. A prefix is enough, so a longer caption also matches.
RuntimeScreenButton *tst_kvdsystem::shownButton(const QString &object_name, const QString &name) const
{
    auto *button = m_system->mainWindow()->findChild<RuntimeScreenButton *>(object_name);
    return button && button->isVisible() && button->name().startsWith(name) ? button : nullptr;
}

RuntimeScreenButton *tst_kvdsystem::rangeButtonAfterTheBoxSetup(JunctionBoxPeer *peer)
{
    // These values are set locally first and then serialized, so the setup that the box sends back
    // carries the same ones and confirms them instead of changing them.
    setup()->getSetupSetup()->getOptionsSetup()->setScalesDepth(0);
    setup()->getSetupSetup()->getOptionsSetup()->setAutoFunctions(1);
    transducer(1)->setRange(3);
    QSignalSpy applied(SerializationController::getInstance(),
                       &SerializationController::finishedDeserializingCompleteSetup);
    peer->sendSettingsText(setup()->serialize());
    // Gives up with null after ten seconds without an applied setup. Callers check the button
    // before they tap it.
    if (!QTest::qWaitFor([&applied] { return applied.count() > 0; }, 10000))
        return nullptr;
    return shownButton(QStringLiteral("es_rt_BottomBar1_RuntimeScreenSetupA_btn_1"), QStringLiteral("Range"));
}

void tst_kvdsystem::valuesTheirTypeCannotHoldLeaveTheScreen_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("why");

    // Cut to 32 bits, the first three numbers would become 1, 2 and 4, which are all valid range
    // indexes. Such a value must be refused as a whole and not wrapped into one that looks right.
    QTest::newRow("Range, 2^32 + 1") << "Range=4294967297" << "beyond the range of int";
    QTest::newRow("Range, 2^32 + 2") << "Range=4294967298" << "beyond the range of int";
    QTest::newRow("Range, -2^32 + 4") << "Range=-4294967292" << "beyond the range of int";
    QTest::newRow("Range, 11 digits") << "Range=99999999999" << "beyond the range of int";
    // The list has 28 entries, 0 to 27, so -1 and 28 are the nearest values outside it on either
    // side.
    QTest::newRow("Range, before the list") << "Range=-1" << "no entry -1 in its list of 28";
    QTest::newRow("Range, past the list") << "Range=28" << "no entry 28 in its list of 28";
    QTest::newRow("Power, 2^32 + 100") << "PowerPercentage=4294967396" << "beyond the range of int";
    QTest::newRow("Draft, nan") << "Draft=nan" << "not a finite number";
    QTest::newRow("Draft, inf") << "Draft=inf" << "not a finite number";
    QTest::newRow("Draft, -inf") << "Draft=-inf" << "not a finite number";
    // The largest finite double is about 1.8e308, so this number can only be read as infinite,
    // although it is written with plain digits.
    QTest::newRow("Draft, 1e309") << "Draft=1e309" << "not a finite number";
}

// Single-property texts from the junction box that the setting cannot hold
// leave the value in force, on the runtime page too; the next good one is taken.
void tst_kvdsystem::valuesTheirTypeCannotHoldLeaveTheScreen()
{
    QFETCH(QString, token);
    QFETCH(QString, why);
    JunctionBoxPeer *peer = junctionBox();
    if (!peer)
        QSKIP("No junction box on 239.192.0.4 on lo here");
    // The log is one object for the whole process, so the default period is put back at the end of
    // the test.
    RateLimitedLog::instance()->setSummaryPeriodMs(0);
    setup()->getSetupSetup()->getOptionsSetup()->setScalesDepth(0);
    EsTransducerSetup *transducer1 = transducer(1);
    const QString path = QStringLiteral("Type_Setup,SingleProperty,ESSetup,SetupSetup,TransducerSelectSetup,"
                                        "TransducerSetup1,");
    // Brings three settings to known values through the same route as the bad token, so the
    // comparisons below have a value in force to hold on to.
    peer->sendSettingsText(path + QStringLiteral("Range=2"));
    peer->sendSettingsText(path + QStringLiteral("Draft=3.5"));
    peer->sendSettingsText(path + QStringLiteral("PowerPercentage=60"));
    QTRY_VERIFY_WITH_TIMEOUT(transducer1->getRange() == 2 && transducer1->getDraft() == 3.5
                                 && transducer1->getPowerPercentage() == 60,
                             10000);
    // Page A's range button and its fifth tile, which shows transducer 1's draft.
    RuntimeScreenButton *range =
        shownButton(QStringLiteral("es_rt_BottomBar1_RuntimeScreenSetupA_btn_1"), QStringLiteral("Range"));
    RuntimeScreenButton *draft =
        shownButton(QStringLiteral("es_rt_Information5_RuntimeScreenSetupA_btn_1"), QStringLiteral("Draft"));
    QVERIFY(range && draft);
    QCOMPARE(range->value(), QStringLiteral("20 m"));
    QCOMPARE(draft->value(), QStringLiteral("3.5 m"));
    // Pictures of both buttons as they look with good values. Comparing them later also catches
    // changes on screen that the value texts would not show.
    const QImage rangeBefore = range->grab().toImage();
    const QImage draftBefore = draft->grab().toImage();

    MessageCapture capture;
    peer->sendSettingsText(path + token);
    const QString line = QStringLiteral("Value not accepted: TransducerSetup1.") + token
                         + QStringLiteral(" from SD0105 (") + why + QStringLiteral("); it stays ");
    // A refused value changes nothing that could be waited for, so the log line is the sign that
    // the text has been dealt with. The comparisons below mean something only after it.
    QTRY_COMPARE_WITH_TIMEOUT(capture.count(line), 1, 10000);
    QCOMPARE(transducer1->getRange(), 2);
    QCOMPARE(transducer1->getDraft(), 3.5);
    QCOMPARE(transducer1->getPowerPercentage(), 60);
    QCOMPARE(range->value(), QStringLiteral("20 m"));
    QCOMPARE(draft->value(), QStringLiteral("3.5 m"));
    QCOMPARE(range->grab().toImage(), rangeBefore);
    QCOMPARE(draft->grab().toImage(), draftBefore);
    if (QTest::currentDataTag() == QLatin1String("Range, 2^32 + 2")) {
        rangeBefore.save(m_dir->path() + QStringLiteral("/range-kept.png"));
        draftBefore.save(m_dir->path() + QStringLiteral("/draft-kept.png"));
    }

    // Counterpart to the checks above: a good value must still get through and alter the button,
    // which also shows that the picture comparison is able to see a difference.
    peer->sendSettingsText(path + QStringLiteral("Range=5"));
    QTRY_COMPARE_WITH_TIMEOUT(transducer1->getRange(), 5, 10000);
    QCOMPARE(range->value(), QStringLiteral("150 m"));
    QVERIFY(range->grab().toImage() != rangeBefore);
    RateLimitedLog::instance()->setSummaryPeriodMs(RateLimitedLog::defaultSummaryPeriodMs);
}

// The last entry of the range list, from the junction box: the page's echogram
// shows its depths labelled like any other range.
void tst_kvdsystem::lastRangeLabelsTheDepthScale()
{
    JunctionBoxPeer *peer = junctionBox();
    if (!peer)
        QSKIP("No junction box on 239.192.0.4 on lo here");
    setup()->getSetupSetup()->getOptionsSetup()->setScalesDepth(0);
    const QString path = QStringLiteral("Type_Setup,SingleProperty,ESSetup,SetupSetup,TransducerSelectSetup,"
                                        "TransducerSetup1,");
    peer->sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=3210.5"));
    // 27 is the last of the 28 list entries and stands for 6000 m, which is how the echogram on
    // show is recognised below.
    peer->sendSettingsText(path + QStringLiteral("Range=27"));
    QTRY_COMPARE_WITH_TIMEOUT(transducer(1)->getRange(), 27, 10000);

    SingleES_TransducerRuntimeWidget *echogram = nullptr;
    for (SingleES_TransducerRuntimeWidget *shown :
         m_system->mainWindow()->findChildren<SingleES_TransducerRuntimeWidget *>()) {
        if (shown->isVisible() && shown->depthRangeValue() == 6000.0)
            echogram = shown;
    }
    QVERIFY(echogram);
    QStringList labels;
    // Each label must be visible and lie wholly inside the echogram, since a label cut off at the
    // edge would still have the right text.
    for (const QLabel *label : echogram->depthMarks()->rightLabels()) {
        labels << label->text();
        QVERIFY(label->isVisible());
        QVERIFY(echogram->rect().contains(label->geometry()));
    }
    // One label per 1000 m between the two ends of the scale. The ends, 0 and 6000, have none, and
    // the trailing space is part of the text.
    QCOMPARE(labels, (QStringList{"1000 ", "2000 ", "3000 ", "4000 ", "5000 "}));
    QVERIFY(echogram->grab().save(m_dir->path() + QStringLiteral("/range-6000.png")));

    // Takes the range back to index 2 through the box before the next test.
    peer->sendSettingsText(path + QStringLiteral("Range=2"));
    QTRY_COMPARE_WITH_TIMEOUT(transducer(1)->getRange(), 2, 10000);
}

// An offset beyond every time zone leaves the status bar's clock on the
// last good one.
void tst_kvdsystem::localOffsetBeyondTimeZonesLeavesTheClock()
{
    JunctionBoxPeer *peer = junctionBox();
    if (!peer)
        QSKIP("No junction box on 239.192.0.4 on lo here");
    RateLimitedLog::instance()->setSummaryPeriodMs(0);
    const QString runtimeText = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,");
    const QString utc = QStringLiteral("UtcDateTime=2031-05-06T07:08:09");
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    BaseScreen *window = m_system->mainWindow();
    auto *clock = window->findChild<QLabel *>(QStringLiteral("clock_label"));
    QVERIFY(clock);
    const auto shownTime = [&] {
        // The colon blinks with the clock's own timer, which also runs by
        // itself between the two reads: compare the figures only.
        TimerDriver::fire(window->clockTimer(), 1);
        return QString(clock->text()).replace(QLatin1Char(':'), QLatin1Char(' '));
    };

    // Counts the times taken up. The time is sent after each offset, so its arrival shows that the
    // offset before it has been handled.
    QSignalSpy utcTaken(runtime, &ESRuntime::UtcDateTimeChanged);
    peer->sendSettingsText(runtimeText + QStringLiteral("UtcToLocalDateTimeSecsOffset=7200"));
    peer->sendSettingsText(runtimeText + utc);
    QTRY_COMPARE_WITH_TIMEOUT(utcTaken.count(), 1, 10000);
    // The clock takes the time in a queued call after the runtime has it.
    QTRY_COMPARE_WITH_TIMEOUT(ApplicationClock::localOffsetSecs(), 7200, 10000);
    const QString before = shownTime();
    // 07:08:09 UTC plus 7200 seconds is 09:08 local time, with the colon replaced by a space.
    QVERIFY2(before.startsWith(QStringLiteral("09 08 LOC")), qPrintable(before));

    MessageCapture capture;
    // Both signs are tried. The same UTC follows each of them, so a wrongly accepted offset would
    // have its chance to move the clock.
    for (const QString &offset : {QStringLiteral("999999999"), QStringLiteral("-999999999")}) {
        peer->sendSettingsText(runtimeText + QStringLiteral("UtcToLocalDateTimeSecsOffset=") + offset);
        peer->sendSettingsText(runtimeText + utc);
    }
    // One time from before and two from the loop. Once the third is in, both bad offsets have been
    // dealt with, and the unchanged values can be checked.
    QTRY_COMPARE_WITH_TIMEOUT(utcTaken.count(), 3, 10000);
    QCOMPARE(capture.count(QStringLiteral("Value not accepted: ESRuntime.UtcToLocalDateTimeSecsOffset=")), 2);
    QCOMPARE(runtime->getUtcToLocalDateTimeSecsOffset(), 7200);
    QCOMPARE(ApplicationClock::localOffsetSecs(), 7200);
    QCOMPARE(shownTime(), before);
    clock->grab().save(m_dir->path() + QStringLiteral("/clock-kept.png"));
    RateLimitedLog::instance()->setSummaryPeriodMs(RateLimitedLog::defaultSummaryPeriodMs);
}

// The junction box's range, whose first copy was lost, crosses the
// operator's tap: the box acknowledges the tap at once, and the resend of
// what it sent before that leaves the tapped range on the screen.
void tst_kvdsystem::tapCrossingAnOlderResendOfTheBoxStays()
{
    JunctionBoxPeer *peer = junctionBox();
    if (!peer)
        QSKIP("No junction box on 239.192.0.4 on lo here");
    RateLimitedLog::instance()->setSummaryPeriodMs(0);
    EsTransducerSetup *transducer1 = transducer(1);
    const QString path = QStringLiteral("Type_Setup,SingleProperty,ESSetup,SetupSetup,TransducerSelectSetup,"
                                        "TransducerSetup1,");
    // The box's setup is in force and the unit's pairing has come to rest,
    // so the texts that follow keep the link and no pairing begins the box's
    // order afresh meanwhile.
    RuntimeScreenButton *range = rangeButtonAfterTheBoxSetup(peer);
    auto *pairing = qobject_cast<HandlerPvrlPair *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("PAIR")));
    QVERIFY(pairing);
    // Allows up to 30 seconds, as the wait ends only when no pairing is left to send and the timer
    // behind it has stopped.
    QTRY_VERIFY_WITH_TIMEOUT(pairing->getPairSendCount() == 0 && !pairing->getPairTimer()->isActive(), 30000);
    QVERIFY(range);
    QCOMPARE(range->value(), QStringLiteral("50 m"));
    MessageCapture capture;

    // Must be set before the next text is sent, so that Range=5 is the one held back and arrives
    // after the tap.
    peer->holdBack({1}, 2000);
    peer->sendSettingsText(path + QStringLiteral("Range=5"));
    auto *up = range->findChild<QPushButton *>(QStringLiteral("up_btn"));
    QVERIFY(up);
    // The up button goes to the next smaller range: index 3 (50 m) becomes 2 (20 m). The unit
    // applies this at once, without waiting for the box, as the next check shows.
    QTest::mousePress(up, Qt::LeftButton);
    QTest::mouseRelease(up, Qt::LeftButton);
    QCOMPARE(transducer1->getRange(), 2);
    // Should the unit pair meanwhile, the box's setup holds the tap.
    peer->setCompleteSetup(setup()->serialize());
    QTRY_VERIFY_WITH_TIMEOUT(!peer->settingsTextsFromUnit().filter(QStringLiteral("TransducerSetup1,Range=2")).isEmpty(),
                             10000);
    // The order of the waits matters: the tap has gone out, then the held text has been released,
    // and then everything has been acknowledged.
    QTRY_COMPARE_WITH_TIMEOUT(peer->datagramsHeldBack(), 0, 10000);
    QVERIFY(peer->waitUntilAllAcknowledged());
    // A later text of the box is taken up once everything before it is.
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    QSignalSpy depth(runtime, &ESRuntime::DepthTransducerCh1Changed);
    peer->sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=17.5"));
    QTRY_VERIFY_WITH_TIMEOUT(!depth.isEmpty(), 10000);

    // Index 2 is the tapped range. Had the older text of the box been applied, it would be 5 here.
    QCOMPARE(transducer1->getRange(), 2);
    QCOMPARE(range->value(), QStringLiteral("20 m"));
    QCOMPARE(capture.count(QStringLiteral("Value not applied: TransducerSetup1.Range=5 from SD0105 was sent before it "
                                          "acknowledged this unit's change")),
             1);
    // Withdraws the prepared setup, so that a later pairing does not bring these values back.
    peer->setCompleteSetup(QString());
    setup()->getSetupSetup()->getOptionsSetup()->setAutoFunctions(0);
    RateLimitedLog::instance()->setSummaryPeriodMs(RateLimitedLog::defaultSummaryPeriodMs);
}

// The operator taps the range twice before the box has acknowledged the
// first tap: the screen steps to each tapped range once and stays on the
// last, whichever acknowledgement comes first.
void tst_kvdsystem::tapsFasterThanTheBoxAcknowledgesNeverStepBack()
{
    JunctionBoxPeer *peer = junctionBox();
    if (!peer)
        QSKIP("No junction box on 239.192.0.4 on lo here");
    EsTransducerSetup *transducer1 = transducer(1);
    RuntimeScreenButton *range = rangeButtonAfterTheBoxSetup(peer);
    QVERIFY(range);
    auto *up = range->findChild<QPushButton *>(QStringLiteral("up_btn"));
    QVERIFY(up);
    // Created after the box's setup is in force, so it records the steps caused by the taps and
    // not the setting of index 3.
    QSignalSpy ranges(transducer1, &EsTransducerSetup::RangeChanged);
    // The peer keeps the texts of earlier tests as well. Remembering the number so far lets the
    // wait below look at the new ones alone.
    const int sentBefore = peer->settingsTextsFromUnit().size();

    // Both taps happen without returning to the event loop for an acknowledgement: the range goes
    // from index 3 to 2 and then to 1.
    for (int tap = 0; tap < 2; ++tap) {
        QTest::mousePress(up, Qt::LeftButton);
        QTest::mouseRelease(up, Qt::LeftButton);
    }
    QCOMPARE(transducer1->getRange(), 1);
    // Should the unit pair meanwhile, the box's setup holds both taps.
    peer->setCompleteSetup(setup()->serialize());
    QTRY_VERIFY_WITH_TIMEOUT(
        peer->settingsTextsFromUnit().mid(sentBefore).filter(QStringLiteral("TransducerSetup1,Range=")).size() >= 2,
        10000);
    QVERIFY(peer->waitUntilAllAcknowledged());
    // The box's acknowledgements of both taps are taken up.
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    QSignalSpy depth(runtime, &ESRuntime::DepthTransducerCh1Changed);
    // A text sent after all acknowledgements. When it has been taken up, whatever the box sent
    // before has been handled too, and the recorded list of ranges is complete.
    peer->sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=17.5"));
    QTRY_VERIFY_WITH_TIMEOUT(!depth.isEmpty(), 10000);

    QList<int> shown;
    for (const QList<QVariant> &each : ranges)
        shown << each.first().toInt();
    // Exactly one step per tap. If the acknowledgement of the first tap put its range back on the
    // screen, the list would hold a further 2 after the 1.
    QCOMPARE(shown, (QList<int>{2, 1}));
    QCOMPARE(range->value(), QStringLiteral("10 m"));
    peer->setCompleteSetup(QString());
    setup()->getSetupSetup()->getOptionsSetup()->setAutoFunctions(0);
}

// Supplies main() with the application object that widgets and event loop need. The include after
// it is required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_kvdsystem)
#include "tst_kvdsystem.moc"
