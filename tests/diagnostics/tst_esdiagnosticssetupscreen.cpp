/*
 * Drives the diagnostics page with real mouse clicks and settings writes, then checks what the
 * user sees and which texts leave through the shared signal emitter. The settings come from a
 * process-wide singleton, so values outlive a test: init() puts back those that steer the page,
 * and a test sets its own starting values before build(). build() then creates the screen, gives
 * it the dialog, binds its buttons, shows it and empties the record of sent texts. From there a
 * click or a setter runs through screen, settings and dialog, and m_sent holds just what that test
 * caused.
 */
#include "diagnostics/echoscopewidget.h"
#include "diagnostics/esdiagnosticssetup.h"
#include "diagnostics/esdiagnosticssetupscreen.h"
#include "diagnostics/estestscreensetup.h"
#include "diagnostics/noiseselftestcontainer.h"
#include "diagnostics/noiseselftestresults.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "presentation/setuppropertyinfo.h"
#include "settings/signalemitter.h"
#include "setup/setupbuttonbinding.h"
#include "support/testworkdir.h"
#include "widgets/customdialog.h"
#include "widgets/informationwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// The root belongs to the ESDataClass singleton, so the helpers below give the same objects the
// screen works on. Nobody here owns or deletes them.
ESSetup *setupRoot()
{
    return ESDataClass::getInstance()->getESSetup();
}

ESDiagnosticsSetup *diagnostics()
{
    return setupRoot()->getDiagnosticsSetup();
}

ESTestScreenSetup *testScreen()
{
    return setupRoot()->getTestScreenSetup();
}

// Channel 1 gives the first transducer; any other number gives the second, so callers pass 1 or 2.
EsTransducerSetup *transducer(int channel)
{
    ESTransducerSelectSetup *selection = setupRoot()->getSetupSetup()->getTransducerSelectSetup();
    return channel == 1 ? selection->getTransducerSetup1() : selection->getTransducerSetup2();
}

// Ends at the equals sign: tests append 1 for a start or 0 for an end to get the complete text
// expected on the wire.
const QString noiseSelfTestText = QStringLiteral("Type_Setup,SingleProperty,ESSetup,DiagnosticsSetup,NoiseSelfTest=");

} // namespace

// The diagnostics page over the real settings tree, bound as the setup menu binds it.
class tst_esdiagnosticssetupscreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bindingCoversTheForm();
    void voltageRowsOfTheKvd410();
    void pageButtonsSelectPages_data();
    void pageButtonsSelectPages();
    void rebootHoursNotKnownReadAsNotKnown_data();
    void rebootHoursNotKnownReadAsNotKnown();
    void showingAgainOpensTheSimulationPage();
    void overlaysLeaveThePage();
    void bandSwitchToggles();
    void pingingSequenceAtConstruction_data();
    void pingingSequenceAtConstruction();
    void singlePingRule_data();
    void singlePingRule();
    void autoFunctionsAndFrequencyRules();
    void snrCalibrationStartsOnlyWhenWaiting_data();
    void snrCalibrationStartsOnlyWhenWaiting();

    void questionGivesTheDuration_data();
    void questionGivesTheDuration();
    void yesRunsAndCancelTestEnds();
    void noStartsNothing();
    void yesWhileAlreadyRunningSendsWithoutChange();
    void peerEndWithdrawsOnlyTheRunningMessage();
    void displacedRunningMessageCancelsTheTest();
    void anyResultRecomputesChannelOne_data();
    void anyResultRecomputesChannelOne();

private:
    // Searches everything below m_screen by object name and type, with push buttons as the default
    // type. m_screen must exist already, and the result is null when no child matches.
    template<typename T = QPushButton>
    T *find(const char *name) const
    {
        return m_screen->findChild<T *>(QLatin1String(name));
    }
    void build();
    QStringList noiseSends() const;
    // Presses a dialog button by object name and not by caption, since captions change with the
    // message: cancel_btn reads "No" under the question and "Cancel Test" while the test runs.
    void clickDialog(const char *name) { QTest::mouseClick(m_dialog->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton); }
    QString dialogText() const { return m_dialog->findChild<QLabel *>(QStringLiteral("label"))->text(); }

    // Members are destroyed in reverse order, so the working directory outlives the dialog and the
    // screen, and the screen goes before the dialog it points to.
    TestWorkDir m_workDir;
    std::unique_ptr<CustomDialog> m_dialog;
    std::unique_ptr<ESDiagnosticsSetupScreen> m_screen;
    std::unique_ptr<QSignalSpy> m_sent;
};

void tst_esdiagnosticssetupscreen::initTestCase()
{
    // Runs once before the first init(). The directory must be usable and the data info singleton
    // built before settings are touched and buttons are bound.
    QVERIFY(m_workDir.isValid());
    QVERIFY(ESDataInfoClass::getInstance());
}

void tst_esdiagnosticssetupscreen::init()
{
    {
        // Clears a value left by an earlier test without emitting NoiseSelfTestChanged. The inner
        // block ends the blocking at once, so later tests hear the signal again.
        const QSignalBlocker quiet(diagnostics());
        diagnostics()->setNoiseSelfTest(0);
    }
    testScreen()->setPingingSequence(0);
    setupRoot()->getSnrCalibSetup()->setStatus(0);
    // Low and high both at 1 is the single-frequency case for both transducers, which gives the 45
    // second question. A test wanting two frequencies changes one of them.
    for (int channel : {1, 2}) {
        transducer(channel)->setSensorFrequencyLow(1);
        transducer(channel)->setSensorFrequencyHigh(1);
    }
    m_dialog = std::make_unique<CustomDialog>();
    // The emitter is shared by the settings classes, so one spy records the texts of the whole
    // tree. It is created after the resets above and so does not count them.
    m_sent = std::make_unique<QSignalSpy>(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
}

void tst_esdiagnosticssetupscreen::build()
{
    // Construction reads the current settings, so a test that needs another starting state must
    // write it before calling build().
    m_screen = std::make_unique<ESDiagnosticsSetupScreen>();
    // The screen gets a plain pointer; m_dialog keeps the ownership and has to live longer than
    // the screen.
    m_screen->setCustomDialog(m_dialog.get());
    bindSetupButtons(m_screen.get());
    m_screen->show();
    // Drops whatever construction, binding and showing sent, so that exact comparisons with m_sent
    // start from zero.
    m_sent->clear();
}

void tst_esdiagnosticssetupscreen::cleanup()
{
    // The screen goes first because it still points to the dialog. The settings singleton stays,
    // along with any value the test wrote.
    m_screen.reset();
    m_dialog.reset();
    m_sent.reset();
}

// Picks the self-test texts out of everything sent, in sending order, so a test can compare the
// full history of starts and ends without being disturbed by other properties.
QStringList tst_esdiagnosticssetupscreen::noiseSends() const
{
    QStringList texts;
    for (const QList<QVariant> &arguments : *m_sent) {
        const QString text = arguments.at(0).toString();
        if (text.contains(QLatin1String("NoiseSelfTest")))
            texts << text;
    }
    return texts;
}

void tst_esdiagnosticssetupscreen::bindingCoversTheForm()
{
    // build() is not used here because the test needs the return value of bindSetupButtons, which
    // build() discards.
    m_screen = std::make_unique<ESDiagnosticsSetupScreen>();
    const QList<QPushButton *> named =
        m_screen->findChildren<QPushButton *>(QRegularExpression(QStringLiteral("es_st_")));
    QCOMPARE(named.size(), 134);

    // Two fewer than the 134 named buttons; the loop below finds out which two, so the counts and
    // the list have to be changed together.
    QCOMPARE(bindSetupButtons(m_screen.get()), 132);
    // As at start-up: the trees are refreshed once after the pages are bound.
    ESDataInfoClass::getInstance()->setupDataInfo()->updateGUIRecursively();

    QStringList unbound;
    for (QPushButton *button : named) {
        // The name carries the lookup key. For example es_st_PowerAt100m_Freq200k210kSetup_btn_2
        // splits into "es", "st", "PowerAt100m", "Freq200k210kSetup", "btn" and "2"; parts 0, 2
        // and 3 are used, and the ending is ignored.
        const QStringList parts = button->objectName().split(QLatin1Char('_'));
        SetupPropertyInfo *info = ESDataInfoClass::getInstance()->getSetupPropertyInfo(parts.at(0), parts.at(2), parts.at(3));
        // Finding the property is not enough: it must point back to this very button. If two
        // buttons named the same property, the one it does not point to would be listed as
        // unbound.
        if (!info || info->button() != button) {
            unbound << button->objectName();
            continue;
        }
        QCOMPARE(button->text(), info->text());
    }
    // Sorting makes the comparison independent of the order in which findChildren walks the form.
    unbound.sort();
    // The second name has no setup part, so its part 3 is "btn" and names no settings group. That
    // button is the band switch, which bandSwitchToggles covers.
    QCOMPARE(unbound, (QStringList{QStringLiteral("es_st_PowerAtMoreThan50m_Freq24kSetup_btn"),
                                   QStringLiteral("es_st_TransducerPartNumber_btn")}));
    // An unbound button gets no text from a property, so it still shows its own caption.
    QCOMPARE(find("es_st_PowerAtMoreThan50m_Freq24kSetup_btn")->text(), QStringLiteral("200 kHz"));
    QCOMPARE(ESDataInfoClass::getInstance()
                 ->getSetupPropertyInfo(QStringLiteral("es"), QStringLiteral("PowerAt100m"), QStringLiteral("Freq200k210kSetup"))
                 ->button(),
             find("es_st_PowerAt100m_Freq200k210kSetup_btn_2"));

    // The transceiver's figures on the sensor page: shown, not pressable.
    const char *sensorFigures[] = {
        "es_st_SensorChannelNumber_TestScreenSetup_btn",     "es_st_SensorSampleNumber_TransducerSetup1_btn",
        "es_st_SensorSampleNumber_TransducerSetup2_btn",     "es_st_SensorSamplingResolution_TransducerSetup1_btn",
        "es_st_SensorSamplingResolution_TransducerSetup2_btn", "es_st_SensorStartingPosition_TransducerSetup1_btn",
        "es_st_SensorStartingPosition_TransducerSetup2_btn", "es_st_SensorUltrasonicSpeed_TransducerSetup1_btn",
        "es_st_SensorUltrasonicSpeed_TransducerSetup2_btn"};
    // Each figure must be disabled, carry the grey style and show a real value: blank text or a
    // lone "-" fails. The name is passed along so that a failure tells which button it was.
    for (const char *name : sensorFigures) {
        QPushButton *button = find(name);
        QVERIFY2(!button->isEnabled(), name);
        QVERIFY2(button->styleSheet().startsWith(QLatin1String("QPushButton{\nbackground-color:rgb(109, 109, 109);")), name);
        QVERIFY2(!button->text().trimmed().isEmpty() && button->text() != QLatin1String("-"), name);
    }
    // Counter-checks from the same groups: the disabling must not spread to a setting the user may
    // change or to the counter reset.
    QVERIFY(find("es_st_SensorOutputPower_TransducerSetup1_btn")->isEnabled());
    QVERIFY(find("es_st_ResetCounter_TestScreenSetup_btn")->isEnabled());
    QVERIFY(!find("es_st_RestartTransceiver_TestScreenSetup_btn")->isEnabled());
}

void tst_esdiagnosticssetupscreen::voltageRowsOfTheKvd410()
{
    build();
    auto *rows = find<InformationWidget>("info_widget");
    // With exactly seven rows and seven names found below, no further voltage can be in the table
    // unnoticed.
    QCOMPARE(rows->table()->rowCount(), 7);
    for (const char *name : {"Cu24V", "Cu5V", "Cu3V3", "Transceiver5V", "TransceiverPowerSupply", "Transceiver30V",
                             "TransceiverDCTransmit"})
        QVERIFY2(rows->hasPropertyInfo(QLatin1String(name)), name);
    QVERIFY(!rows->hasPropertyInfo(QStringLiteral("Jb24V")));
    // The second table belongs to the self-test summary and stays empty until a result arrives;
    // anyResultRecomputesChannelOne shows it being filled.
    QCOMPARE(find<InformationWidget>("info_widget_2")->table()->rowCount(), 0);
}

void tst_esdiagnosticssetupscreen::pageButtonsSelectPages_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("page");
    // Number of requests that one press of the button sends; only the sensor page has any.
    QTest::addColumn<int>("rebootInfoSends");

    QTest::newRow("simulation") << "page_simulation_btn" << 0 << 0;
    QTest::newRow("sensor") << "page_sensor_btn" << 1 << 1;
    QTest::newRow("pinging") << "page_pinging_btn" << 2 << 0;
    QTest::newRow("auto functions") << "page_auto_functions_btn" << 3 << 0;
    QTest::newRow("advanced") << "page_advanced_btn" << 4 << 0;
}

void tst_esdiagnosticssetupscreen::pageButtonsSelectPages()
{
    QFETCH(QString, button);
    QFETCH(int, page);
    QFETCH(int, rebootInfoSends);
    build();
    auto *stack = find<QStackedWidget>("stackedWidget");
    QCOMPARE(stack->currentIndex(), 0);

    // Away first, so the simulation row shows a real move back.
    QTest::mouseClick(find(page == 4 ? "page_pinging_btn" : "page_advanced_btn"), Qt::LeftButton);
    // Selects the page under test from a different one. For the simulation row this is the sole
    // proof that its button works, as page 0 is already open after build().
    QTest::mouseClick(m_screen->findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(stack->currentIndex(), page);
    QVERIFY(m_screen->findChild<QPushButton *>(button)->isChecked());

    // Each opening of the sensor page asks the junction box again.
    QTest::mouseClick(m_screen->findChild<QPushButton *>(button), Qt::LeftButton);
    QStringList expected;
    // The button was pressed twice, so the sensor row expects 2 * 1 = 2 requests, although the
    // second press did not change the page. The other rows expect an empty list.
    for (int i = 0; i < 2 * rebootInfoSends; ++i)
        expected << QStringLiteral("Type_Setup,SingleProperty,ESSetup,TestScreenSetup,UpdateTransceiverRebootInfo=0");
    QStringList sent;
    for (const QList<QVariant> &arguments : *m_sent)
        sent << arguments.at(0).toString();
    // Compares everything sent, so a page change that wrote any other setting would fail too.
    QCOMPARE(sent, expected);
}

void tst_esdiagnosticssetupscreen::rebootHoursNotKnownReadAsNotKnown_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("shown");

    // Two value sequences for each of two properties give four rows; the property name is part of
    // the row name to keep them apart.
    for (const QString &property : {QStringLiteral("HoursSinceTransceiverReboot"), QStringLiteral("HoursSinceCounterReset")}) {
        QTest::addRow("%s: not known, then a figure", qPrintable(property))
            << property << QStringList{"-1.0", "12.5", "-1.0"} << QStringList{"-/-", "12.5 h", "-/-"};
        // An empty value and -3.0 both read as not known, while 0.0 is a real figure and must show
        // as "0.0 h". The rule is therefore "below zero", not "equal to -1" or "not above zero".
        QTest::addRow("%s: none sent, then none hours", qPrintable(property))
            << property << QStringList{"", "0.0", "-3.0"} << QStringList{"-/-", "0.0 h", "-/-"};
    }
}

// The junction box's hours since the transceiver's reboot and since the
// counter's reset, as the sensor page shows them: a figure the box does not
// know (-1) reads as not known, as any value not known on the panel does.
void tst_esdiagnosticssetupscreen::rebootHoursNotKnownReadAsNotKnown()
{
    QFETCH(QString, property);
    QFETCH(QStringList, values);
    QFETCH(QStringList, shown);
    build();
    QTest::mouseClick(find("page_sensor_btn"), Qt::LeftButton);
    QPushButton *button = m_screen->findChild<QPushButton *>(QStringLiteral("es_st_%1_TestScreenSetup_btn").arg(property));
    QVERIFY(button);
    for (int i = 0; i < values.size(); ++i) {
        // Feeds the value in as a received text, the way it would come from the other side,
        // instead of calling a setter. The return value confirms that the text was accepted before
        // the caption is checked.
        QVERIFY(testScreen()->deserializeSingleProperty(
            QStringLiteral("Type_Setup,SingleProperty,ESSetup,TestScreenSetup,%1=%2").arg(property, values.at(i))));
        // Checked after every value, so going from a figure back to not known is covered as well
        // as the first display.
        QCOMPARE(button->text(), shown.at(i));
    }
}

void tst_esdiagnosticssetupscreen::showingAgainOpensTheSimulationPage()
{
    build();
    QTest::mouseClick(find("page_advanced_btn"), Qt::LeftButton);
    // Hiding and showing the same object must reset both the page and the checked button;
    // otherwise the highlighted button and the visible page would disagree.
    m_screen->hide();
    m_screen->show();
    QCOMPARE(find<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    QVERIFY(find("page_simulation_btn")->isChecked());
    QVERIFY(!find("page_advanced_btn")->isChecked());
}

void tst_esdiagnosticssetupscreen::overlaysLeaveThePage()
{
    build();
    // Starts from page 2 and not from the default page, so an overlay that reset the stack to 0
    // would be noticed.
    QTest::mouseClick(find("page_pinging_btn"), Qt::LeftButton);
    EchoScopeWidget *scope = m_screen->getEchoScopeWidget();
    QVERIFY(scope);
    QVERIFY(!scope->isVisible());
    QCOMPARE(scope->size(), QSize(800, 448));

    QTest::mouseClick(find("page_scope_btn"), Qt::LeftButton);
    QVERIFY(scope->isVisible());
    QCOMPARE(find<QStackedWidget>("stackedWidget")->currentIndex(), 2);
    // The scope button opens an overlay and is no page choice, so the check mark has to stay with
    // the pinging button.
    QVERIFY(find("page_pinging_btn")->isChecked());
    QVERIFY(!find("page_scope_btn")->isChecked());
    // Emits the widget's own signal directly, standing in for the user leaving the scope; the
    // screen must react by hiding it.
    emit scope->goBack();
    QVERIFY(!scope->isVisible());

    auto *results = find<QWidget>("test_result_widget");
    QVERIFY(!results->isVisible());
    QTest::mouseClick(find("btn_ShowResults"), Qt::LeftButton);
    QVERIFY(results->isVisible());
    QCOMPARE(find<QStackedWidget>("stackedWidget")->currentIndex(), 2);
    // The search starts at the overlay, so that a close button elsewhere on the screen cannot be
    // taken by mistake.
    QTest::mouseClick(results->findChild<QPushButton *>(QStringLiteral("close_btn")), Qt::LeftButton);
    QVERIFY(!results->isVisible());
}

void tst_esdiagnosticssetupscreen::bandSwitchToggles()
{
    build();
    // The caption is the state of this switch: a click reads it, swaps 200 kHz and 50 kHz, and
    // turns the table stack to match.
    QPushButton *band = find("es_st_TransducerPartNumber_btn");
    auto *tables = find<QStackedWidget>("transducerStack");
    QCOMPARE(band->text(), QStringLiteral("200 kHz"));
    QCOMPARE(tables->currentIndex(), 0);
    QTest::mouseClick(band, Qt::LeftButton);
    QCOMPARE(band->text(), QStringLiteral("50 kHz"));
    QCOMPARE(tables->currentWidget()->objectName(), QStringLiteral("pageB"));
    QTest::mouseClick(band, Qt::LeftButton);
    QCOMPARE(band->text(), QStringLiteral("200 kHz"));
    QCOMPARE(tables->currentWidget()->objectName(), QStringLiteral("pageA"));
    // Any other text is not a band of this switch.
    band->setText(QStringLiteral("100 kHz"));
    // With the unknown caption both text and table must stay as they were; falling through to one
    // of the two bands would fail here.
    QTest::mouseClick(band, Qt::LeftButton);
    QCOMPARE(band->text(), QStringLiteral("100 kHz"));
    QCOMPARE(tables->currentIndex(), 0);
}

void tst_esdiagnosticssetupscreen::pingingSequenceAtConstruction_data()
{
    QTest::addColumn<int>("sequence");
    QTest::newRow("single ping") << 1;
    QTest::newRow("continuous") << 0;
}

void tst_esdiagnosticssetupscreen::pingingSequenceAtConstruction()
{
    QFETCH(int, sequence);
    testScreen()->setPingingSequence(sequence);
    build();
    // Single-ping and continuous buttons exclude each other, so one flag and its negation describe
    // all four.
    const bool single = sequence != 0;
    QCOMPARE(find("es_st_Ch1SinglePing_TestScreenSetup_btn")->isEnabled(), single);
    QCOMPARE(find("es_st_Ch2SinglePing_TestScreenSetup_btn")->isEnabled(), single);
    QCOMPARE(find("es_st_Ch1PingingOn_TestScreenSetup_btn")->isEnabled(), !single);
    QCOMPARE(find("es_st_Ch2PingingOn_TestScreenSetup_btn")->isEnabled(), !single);

    // Turns 0 into 1 and 1 into 0 while the screen is up, proving that the rule follows later
    // changes and is not only applied at construction.
    testScreen()->setPingingSequence(1 - sequence);
    QCOMPARE(find("es_st_Ch1SinglePing_TestScreenSetup_btn")->isEnabled(), !single);
    QCOMPARE(find("es_st_Ch2SinglePing_TestScreenSetup_btn")->isEnabled(), !single);
    QCOMPARE(find("es_st_Ch1PingingOn_TestScreenSetup_btn")->isEnabled(), single);
    QCOMPARE(find("es_st_Ch2PingingOn_TestScreenSetup_btn")->isEnabled(), single);
}

void tst_esdiagnosticssetupscreen::singlePingRule_data()
{
    QTest::addColumn<int>("sequence");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("enabledWhilePinging");

    QTest::newRow("single ping sequence, ch1") << 1 << 1 << false;
    QTest::newRow("single ping sequence, ch2") << 1 << 2 << false;
    // Here the single-ping buttons are already disabled before the ping, so this row mainly shows
    // that the sequence button stays usable.
    QTest::newRow("continuous, ch1") << 0 << 1 << true;
}

void tst_esdiagnosticssetupscreen::singlePingRule()
{
    QFETCH(int, sequence);
    QFETCH(int, channel);
    QFETCH(bool, enabledWhilePinging);
    testScreen()->setPingingSequence(sequence);
    build();
    QPushButton *ch1 = find("es_st_Ch1SinglePing_TestScreenSetup_btn");
    QPushButton *ch2 = find("es_st_Ch2SinglePing_TestScreenSetup_btn");
    QPushButton *pingSequence = find("es_st_PingingSequence_TestScreenSetup_btn");
    // Remembers the state the sequence alone gives: enabled for sequence 1, disabled for 0. The
    // end of a ping must restore this state and not simply enable the buttons.
    const bool before = ch1->isEnabled();
    const auto ping = [channel](int v) {
        channel == 1 ? testScreen()->setCh1SinglePing(v) : testScreen()->setCh2SinglePing(v);
    };

    ping(1);
    // In the single-ping sequence a ping on either channel locks both channels' buttons. For the
    // ch2 row, ch1 goes from enabled to disabled although it did not ping itself.
    QCOMPARE(ch1->isEnabled(), enabledWhilePinging ? before : false);
    QCOMPARE(ch2->isEnabled(), enabledWhilePinging ? before : false);
    QCOMPARE(pingSequence->isEnabled(), enabledWhilePinging);
    ping(0);
    QCOMPARE(ch1->isEnabled(), before);
    QCOMPARE(ch2->isEnabled(), before);
    // Whatever the sequence, the choice of sequence is open again once the ping is over.
    QVERIFY(pingSequence->isEnabled());
}

void tst_esdiagnosticssetupscreen::autoFunctionsAndFrequencyRules()
{
    build();
    ESOptionsSetup *options = setupRoot()->getSetupSetup()->getOptionsSetup();
    QPushButton *pulseWidth = find("es_st_PulseWidthAutoFunction_OptionsSetup_btn");
    QPushButton *delay = find("es_st_PingDelay_TestScreenSetup_btn");
    // Writes 0 and then 1, so both directions are seen on a live screen whatever value the options
    // held before.
    options->setAutoFunctions(0);
    QVERIFY(!pulseWidth->isEnabled());
    options->setAutoFunctions(1);
    QVERIFY(pulseWidth->isEnabled());
    testScreen()->setPingingFrequency(1);
    QVERIFY(delay->isEnabled());
    testScreen()->setPingingFrequency(0);
    QVERIFY(!delay->isEnabled());
}

void tst_esdiagnosticssetupscreen::snrCalibrationStartsOnlyWhenWaiting_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("waiting") << 0 << QStringList{QStringLiteral("Type_Setup,SingleProperty,ESSetup,SnrCalibSetup,InitCalib=1")};
    QTest::newRow("running") << 4 << QStringList();
}

void tst_esdiagnosticssetupscreen::snrCalibrationStartsOnlyWhenWaiting()
{
    QFETCH(int, status);
    QFETCH(QStringList, sent);
    SnrCalibrationSetup *calibration = setupRoot()->getSnrCalibSetup();
    calibration->setStatus(status);
    build();
    // Created after build(), so it can only record a change caused by the click.
    QSignalSpy changed(calibration, &SnrCalibrationSetup::InitCalibChanged);
    QTest::mouseClick(find("btn_SnrCalib"), Qt::LeftButton);
    QStringList texts;
    for (const QList<QVariant> &arguments : *m_sent)
        texts << arguments.at(0).toString();
    QCOMPARE(texts, sent);
    // The start goes out as a text with InitCalib=1, yet the local value stays 0 and announces
    // nothing: it is a one-time command and not a stored state.
    QCOMPARE(calibration->getInitCalib(), 0);
    QCOMPARE(changed.count(), 0);
}

void tst_esdiagnosticssetupscreen::questionGivesTheDuration_data()
{
    // Names the transducer to put on two frequencies; 0 leaves both as init() set them.
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("seconds");
    QTest::newRow("single frequencies") << 0 << "45";
    QTest::newRow("transducer 1 on two frequencies") << 1 << "90";
    QTest::newRow("transducer 2 on two frequencies") << 2 << "90";
}

void tst_esdiagnosticssetupscreen::questionGivesTheDuration()
{
    QFETCH(int, channel);
    QFETCH(QString, seconds);
    // Low stays 1 and high becomes 0, so this transducer has two frequencies to test. One such
    // transducer, whichever it is, doubles the stated time from 45 to 90 seconds.
    if (channel)
        transducer(channel)->setSensorFrequencyHigh(0);
    build();
    QTest::mouseClick(find("btn_NoiseSelfTest"), Qt::LeftButton);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(dialogText(), QStringLiteral("Noise self-test has to be performed in shallow water (up to 50 m deep), and "
                                          "it will take around ")
                               + seconds + QStringLiteral(" seconds to finish.\nAre you sure you want to run the test now?"));
    QCOMPARE(m_dialog->findChild<QPushButton *>(QStringLiteral("ok_btn"))->text(), QStringLiteral("Yes"));
    QCOMPARE(m_dialog->findChild<QPushButton *>(QStringLiteral("cancel_btn"))->text(), QStringLiteral("No"));
}

void tst_esdiagnosticssetupscreen::yesRunsAndCancelTestEnds()
{
    build();
    QPushButton *start = find("btn_NoiseSelfTest");
    QCOMPARE(start->text(), QStringLiteral("Start"));
    // Connected before the click, because the answer to the question is what sets the value.
    QSignalSpy changed(diagnostics(), &ESDiagnosticsSetup::NoiseSelfTestChanged);

    QTest::mouseClick(start, Qt::LeftButton);
    clickDialog("ok_btn");
    // One Yes must give one text and one change signal, not a second text because the screen also
    // reacts to the change.
    QCOMPARE(noiseSends(), QStringList{noiseSelfTestText + QLatin1Char('1')});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(start->text(), QStringLiteral("Running"));
    // While the test runs the start button is locked, and with ok_btn hidden the dialog leaves
    // cancelling as its one answer.
    QVERIFY(!start->isEnabled());
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(dialogText(), QStringLiteral("Noise self-test is running, please wait..."));
    QVERIFY(!m_dialog->findChild<QPushButton *>(QStringLiteral("ok_btn"))->isVisible());
    QCOMPARE(m_dialog->findChild<QPushButton *>(QStringLiteral("cancel_btn"))->text(), QStringLiteral("Cancel Test"));

    clickDialog("cancel_btn");
    // The list holds the whole history, so it proves a single end after the single start.
    QCOMPARE(noiseSends(), (QStringList{noiseSelfTestText + QLatin1Char('1'), noiseSelfTestText + QLatin1Char('0')}));
    QCOMPARE(diagnostics()->getNoiseSelfTest(), 0);
    QCOMPARE(start->text(), QStringLiteral("Start"));
    QVERIFY(start->isEnabled());
    QVERIFY(!m_dialog->isVisible());
}

void tst_esdiagnosticssetupscreen::noStartsNothing()
{
    build();
    QTest::mouseClick(find("btn_NoiseSelfTest"), Qt::LeftButton);
    // This is the same button object that ends a running test, but under the question it must send
    // nothing, not even a 0.
    clickDialog("cancel_btn");
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(noiseSends(), QStringList());
    QCOMPARE(find("btn_NoiseSelfTest")->text(), QStringLiteral("Start"));

    // A later Yes given to somebody else's question does not reach the test.
    m_dialog->showDialog(QStringLiteral("Another question?"), QStringLiteral("q"), 0);
    // Had the screen kept its callback after the No, this press would start a test.
    clickDialog("ok_btn");
    QCOMPARE(noiseSends(), QStringList());
}

void tst_esdiagnosticssetupscreen::yesWhileAlreadyRunningSendsWithoutChange()
{
    // Read from a settings file before the screen existed: the screen did not see it.
    {
        const QSignalBlocker quiet(diagnostics());
        diagnostics()->setNoiseSelfTest(1);
    }
    build();
    QSignalSpy changed(diagnostics(), &ESDiagnosticsSetup::NoiseSelfTestChanged);
    // The new screen still offers the question although the stored value is already 1.
    QTest::mouseClick(find("btn_NoiseSelfTest"), Qt::LeftButton);
    clickDialog("ok_btn");
    // Writing 1 over 1 is no change, so the signal stays silent, but the command must go out all
    // the same. Sending therefore cannot depend on NoiseSelfTestChanged.
    QCOMPARE(noiseSends(), QStringList{noiseSelfTestText + QLatin1Char('1')});
    QCOMPARE(changed.count(), 0);
}

void tst_esdiagnosticssetupscreen::peerEndWithdrawsOnlyTheRunningMessage()
{
    build();
    QTest::mouseClick(find("btn_NoiseSelfTest"), Qt::LeftButton);
    clickDialog("ok_btn");
    // Removes the start text, so the checks below see only what the end of the test causes.
    m_sent->clear();

    // The end arrives as a received text. The screen must withdraw its message without treating
    // that as a cancel, which would send a 0 back.
    QVERIFY(diagnostics()->deserializeSingleProperty(QStringLiteral("Type_Setup,SingleProperty,ESSetup,DiagnosticsSetup,NoiseSelfTest=0")));
    QCOMPARE(diagnostics()->getNoiseSelfTest(), 0);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(find("btn_NoiseSelfTest")->text(), QStringLiteral("Start"));
    QVERIFY(find("btn_NoiseSelfTest")->isEnabled());

    // The next notice's "Ok" belongs to that notice only.
    m_dialog->showDialog(QStringLiteral("Wrong password!"), QStringLiteral("e"), 0);
    // Covers the peer's end and this press together: a cancel handler left over from the running
    // message would have sent a 0 by now.
    clickDialog("cancel_btn");
    QCOMPARE(noiseSends(), QStringList());

    // A test this screen never showed as running (read from a file) ends
    // while another message is up: that message stays.
    {
        const QSignalBlocker quiet(diagnostics());
        diagnostics()->setNoiseSelfTest(1);
    }
    m_dialog->showDialog(QStringLiteral("Wrong password!"), QStringLiteral("e"), 0);
    // Unblocked this time, so the screen hears the change from 1 to 0 and has to decide whether
    // the message on show is its own.
    diagnostics()->setNoiseSelfTest(0);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(dialogText(), QStringLiteral("Wrong password!"));
    QCOMPARE(noiseSends(), QStringList());
}

void tst_esdiagnosticssetupscreen::displacedRunningMessageCancelsTheTest()
{
    build();
    QTest::mouseClick(find("btn_NoiseSelfTest"), Qt::LeftButton);
    clickDialog("ok_btn");
    m_sent->clear();

    bool answered = false;
    // A new question takes over the one dialog, and losing the running message counts as
    // cancelling, since the user would have no button left to end the test. The callback refers to
    // a local variable, which is fine because the answer comes before this function returns.
    m_dialog->ask(this, QStringLiteral("Change the system?"), QStringLiteral("q"), 0, [&answered] { answered = true; });
    QCOMPARE(noiseSends(), QStringList{noiseSelfTestText + QLatin1Char('0')});
    QCOMPARE(find("btn_NoiseSelfTest")->text(), QStringLiteral("Start"));
    QVERIFY(find("btn_NoiseSelfTest")->isEnabled());
    // The newcomer's question is the one on show, and its answer is its own.
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(dialogText(), QStringLiteral("Change the system?"));
    clickDialog("ok_btn");
    QVERIFY(answered);
    // Still one 0: answering the new question must not cancel a second time.
    QCOMPARE(noiseSends(), QStringList{noiseSelfTestText + QLatin1Char('0')});
}

void tst_esdiagnosticssetupscreen::anyResultRecomputesChannelOne_data()
{
    QTest::addColumn<QString>("result");
    QTest::newRow("ch1 low") << "NoiseTestResultsCh1FreqLow";
    QTest::newRow("ch1 high") << "NoiseTestResultsCh1FreqHigh";
    QTest::newRow("ch2 low") << "NoiseTestResultsCh2FreqLow";
    QTest::newRow("ch2 high") << "NoiseTestResultsCh2FreqHigh";
}

void tst_esdiagnosticssetupscreen::anyResultRecomputesChannelOne()
{
    QFETCH(QString, result);
    build();
    NoiseSelfTestContainer *container = setupRoot()->getNoiseSelfTest();
    // The result object is fetched by property name, so one test body serves all four rows. A
    // wrong name or type gives null, which the next line catches.
    auto *results = container->property(qPrintable(result)).value<NoiseSelfTestResults *>();
    QVERIFY(results);
    auto *rows = find<InformationWidget>("info_widget_2");
    QSignalSpy formed(container, &NoiseSelfTestContainer::NoiseResultCH1Changed);

    // Each status write must form the channel 1 summary once, even when the result belongs to
    // channel 2.
    results->setTestStatus(0);
    QCOMPARE(formed.count(), 1);
    QCOMPARE(rows->table()->rowCount(), 1);
    QVERIFY(rows->hasPropertyInfo(QStringLiteral("NoiseResultCH1")));
    results->setTestStatus(1);
    QCOMPARE(formed.count(), 2);
    // The second result updates the existing row; a row added per result would give 2 here.
    QCOMPARE(rows->table()->rowCount(), 1);
    // Nothing of the summary goes to the junction box.
    QCOMPARE(m_sent->count(), 0);
}

// Widgets need a full QApplication, which this macro creates before running the tests.
QTEST_MAIN(tst_esdiagnosticssetupscreen)
#include "tst_esdiagnosticssetupscreen.moc"
