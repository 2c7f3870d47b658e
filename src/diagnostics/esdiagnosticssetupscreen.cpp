/*
 * Drives a diagnostics screen: it wires the form's buttons to the shared instrument setup tree and
 * switches pages and button states as that tree changes. Operator clicks write properties or send
 * commands to the setup objects, and their change signals come back into slots that enable,
 * disable or relabel controls. The noise self-test makes the longest round trip, from a question
 * box through the written property to a running message that can cancel it. The message box is
 * handed in after construction and may be absent, so each use checks for it.
 */
#include "diagnostics/esdiagnosticssetupscreen.h"

#include "ui_esdiagnosticssetupscreen.h"

#include "app/systeminformation.h"
#include "diagnostics/echoscopewidget.h"
#include "diagnostics/esdiagnosticssetup.h"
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
#include "presentation/runtimedatainfo.h"
#include "presentation/runtimepropertyinfo.h"
#include "presentation/setupdatainfo.h"
#include "presentation/setuppropertyinfo.h"
#include "settings/unconfirmedchanges.h"
#include "widgets/customdialog.h"

#include <QButtonGroup>
#include <QDebug>
#include <QStringList>

namespace {

// Fetched afresh at each call rather than kept. Callers dereference the result at once, so the
// data class must already have its setup tree when this screen is constructed.
ESSetup *setupRoot()
{
    return ESDataClass::getInstance()->getESSetup();
}

const char *const sensorValueStyle = "QPushButton{\nbackground-color:rgb(109, 109, 109);\nborder: transparent;\n"
                                     "color:rgb(230, 230, 230);\n\n}\n\nQPushButton:pressed{\n"
                                     "border: 3px solid rgb(82, 255, 96);\n\n}\n";

} // namespace

// The form must be set up first, because everything after it reaches into widgets that setupUi
// creates. The setup tree and the runtime data info must also exist by now, since the helpers
// called here read them without a null check.
ESDiagnosticsSetupScreen::ESDiagnosticsSetupScreen(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ESDiagnosticsSetupScreen)
{
    ui->setupUi(this);
    fillVoltageReadout();

    // Raising once while hidden is enough to put the results above the form's other widgets, so
    // showTestAndCalibResults only has to show them.
    ui->test_result_widget->raise();
    ui->test_result_widget->hide();

    // Being a child of this screen, the scope is deleted by QWidget's destructor and needs no
    // delete of its own. It takes the screen's size as it is at this moment and stays hidden until
    // its page button is clicked.
    m_echoScope = new EchoScopeWidget(this);
    m_echoScope->resize(size());
    m_echoScope->layoutControls();
    m_echoScope->hide();
    connect(m_echoScope, &EchoScopeWidget::goBack, this, &ESDiagnosticsSetupScreen::goBackFromScopeScreen);

    ESOptionsSetup *options = setupRoot()->getSetupSetup()->getOptionsSetup();
    connect(options, &ESOptionsSetup::AutoFunctionsChanged, this, &ESDiagnosticsSetupScreen::applyAutoFunctions);

    // Stack index 0 and the caption "200 kHz" belong together: the click handler reads the caption
    // to decide which way to switch, so the two must start out matched.
    ui->transducerStack->setCurrentIndex(0);
    ui->es_st_TransducerPartNumber_btn->setText(QStringLiteral("200 kHz"));
    ui->stackedWidget->setCurrentIndex(0);
    // buttonClicked is overloaded in Qt 5, by button and by id, so the button version has to be
    // picked explicitly.
    connect(ui->es_test_navigation_btn_group, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &ESDiagnosticsSetupScreen::navigation_button_clicked);

    disableSensorValueButtons();
    connectNoiseSelfTest();
    connect(ui->btn_SnrCalib, &QPushButton::clicked, this, &ESDiagnosticsSetupScreen::startSnrCalibration);
    connect(ui->btn_ShowResults, &QPushButton::clicked, this, &ESDiagnosticsSetupScreen::showTestAndCalibResults);
    connectPingingRules();
}

ESDiagnosticsSetupScreen::~ESDiagnosticsSetupScreen()
{
    // A question or running message of this screen must not act on it once it is gone.
    if (m_dialog)
        m_dialog->withdraw(this);
    // Frees only the struct of widget pointers; the widgets themselves are children of the screen
    // and go with it afterwards.
    delete ui;
}

void ESDiagnosticsSetupScreen::setCustomDialog(CustomDialog *dialog)
{
    m_dialog = dialog;
}

// Builds the list of names first and then looks each one up. Three names are common to all
// products; productIsKvd410 adds four transceiver names for seven in total, otherwise three Jb
// names make six.
void ESDiagnosticsSetupScreen::fillVoltageReadout()
{
    QStringList names{QStringLiteral("Cu24V"), QStringLiteral("Cu5V"), QStringLiteral("Cu3V3")};
    if (SystemInformation::getInstance()->productIsKvd410) {
        names << QStringLiteral("Transceiver5V") << QStringLiteral("TransceiverPowerSupply")
              << QStringLiteral("Transceiver30V") << QStringLiteral("TransceiverDCTransmit");
    } else {
        names << QStringLiteral("Jb24V") << QStringLiteral("Jb5V") << QStringLiteral("Jb3V3");
    }
    RuntimeDataInfo *runtime = ESDataInfoClass::getInstance()->runtimeDataInfo();
    for (const QString &name : qAsConst(names)) {
        // An unknown name is logged and skipped, so a missing property costs one row and the
        // others still appear.
        if (PropertyInfo *info = runtime->getRuntimePropertyInfo(name))
            ui->info_widget->addPropertyInfo(info);
        else
            qDebug().noquote() << "ESDiagnosticsSetupScreen: no runtime value " + name;
    }
}

void ESDiagnosticsSetupScreen::disableSensorValueButtons()
{
    // Figures the transceiver reports: shown for reference, never edited here.
    const QList<QPushButton *> buttons{
        ui->es_st_SensorChannelNumber_TestScreenSetup_btn,
        ui->es_st_SensorSampleNumber_TransducerSetup1_btn,
        ui->es_st_SensorSampleNumber_TransducerSetup2_btn,
        ui->es_st_SensorSamplingResolution_TransducerSetup1_btn,
        ui->es_st_SensorSamplingResolution_TransducerSetup2_btn,
        ui->es_st_SensorStartingPosition_TransducerSetup1_btn,
        ui->es_st_SensorStartingPosition_TransducerSetup2_btn,
        ui->es_st_SensorUltrasonicSpeed_TransducerSetup1_btn,
        ui->es_st_SensorUltrasonicSpeed_TransducerSetup2_btn,
    };
    for (QPushButton *button : buttons) {
        button->setEnabled(false);
        button->setStyleSheet(QLatin1String(sensorValueStyle));
    }
}

// Ties the test state to the running message and the button, and the click to the question. All
// four result objects, two channels at two frequencies, lead to the same slot, which does not ask
// which of them changed.
void ESDiagnosticsSetupScreen::connectNoiseSelfTest()
{
    connect(setupRoot()->getDiagnosticsSetup(), &ESDiagnosticsSetup::NoiseSelfTestChanged, this,
            &ESDiagnosticsSetupScreen::selfTestStateChanged);
    connect(ui->btn_NoiseSelfTest, &QPushButton::clicked, this, &ESDiagnosticsSetupScreen::showSelfTestQuestionDialog);
    NoiseSelfTestContainer *results = setupRoot()->getNoiseSelfTest();
    for (NoiseSelfTestResults *result :
         {results->getNoiseTestResultsCh1FreqLow(), results->getNoiseTestResultsCh1FreqHigh(),
          results->getNoiseTestResultsCh2FreqLow(), results->getNoiseTestResultsCh2FreqHigh()}) {
        connect(result, &NoiseSelfTestResults::TestStatusChanged, this, &ESDiagnosticsSetupScreen::showNoiseTestResults);
    }
}

void ESDiagnosticsSetupScreen::connectPingingRules()
{
    // Kept as a member because applySinglePing and the navigation slot use it later. It is set
    // during construction, before any click can be delivered.
    m_testScreenSetup = setupRoot()->getTestScreenSetup();
    connect(m_testScreenSetup, &ESTestScreenSetup::PingingSequenceChanged, this,
            &ESDiagnosticsSetupScreen::applyPingingSequence);
    // The signal reports changes only, so the present sequence is applied once by hand; otherwise
    // the ping buttons would keep the form's defaults until the first change.
    applyPingingSequence(m_testScreenSetup->getPingingSequence());
    connect(m_testScreenSetup, &ESTestScreenSetup::Ch1SinglePingChanged, this,
            &ESDiagnosticsSetupScreen::applySinglePing);
    connect(m_testScreenSetup, &ESTestScreenSetup::Ch2SinglePingChanged, this,
            &ESDiagnosticsSetupScreen::applySinglePing);
    connect(m_testScreenSetup, &ESTestScreenSetup::PingingFrequencyChanged, this,
            &ESDiagnosticsSetupScreen::applyPingingFrequency);
}

void ESDiagnosticsSetupScreen::applyAutoFunctions(int v)
{
    // The pulse width follows the automatic functions only while they are off.
    ui->es_st_PulseWidthAutoFunction_OptionsSetup_btn->setEnabled(v != 0);
}

// Makes the two kinds of ping button mutually exclusive. With v = 0 the two PingingOn buttons are
// enabled and the two SinglePing buttons disabled; any other value reverses this.
void ESDiagnosticsSetupScreen::applyPingingSequence(int v)
{
    const bool single = v != 0;
    ui->es_st_Ch1SinglePing_TestScreenSetup_btn->setEnabled(single);
    ui->es_st_Ch2SinglePing_TestScreenSetup_btn->setEnabled(single);
    ui->es_st_Ch1PingingOn_TestScreenSetup_btn->setEnabled(!single);
    ui->es_st_Ch2PingingOn_TestScreenSetup_btn->setEnabled(!single);
}

// Serves both channels, so a ping on channel 1 also blocks the button of channel 2. A value of 1
// disables both ping buttons and the sequence button, and any other value enables them again.
void ESDiagnosticsSetupScreen::applySinglePing(int v)
{
    // With sequence 0 the single ping buttons were disabled by applyPingingSequence; without this
    // return, a ping value going back to 0 would enable them in the wrong mode.
    if (m_testScreenSetup->getPingingSequence() == 0)
        return;
    // While a single ping is under way neither another ping nor the sequence may be asked for.
    const bool idle = v != 1;
    ui->es_st_Ch1SinglePing_TestScreenSetup_btn->setEnabled(idle);
    ui->es_st_Ch2SinglePing_TestScreenSetup_btn->setEnabled(idle);
    ui->es_st_PingingSequence_TestScreenSetup_btn->setEnabled(idle);
}

// The delay can be edited only at frequency value 1; every other value locks it.
void ESDiagnosticsSetupScreen::applyPingingFrequency(int v)
{
    ui->es_st_PingDelay_TestScreenSetup_btn->setEnabled(v == 1);
}

// Picks the page from a fragment of the clicked button's object name, ignoring case, so renaming a
// button in the form can silently send it elsewhere. The first matching fragment wins, and a name
// that matches none opens index 4. The numbers must follow the page order of stackedWidget.
void ESDiagnosticsSetupScreen::navigation_button_clicked(QAbstractButton *button)
{
    if (!button)
        return;
    const QString name = button->objectName();
    const auto names = [&name](const char *text) { return name.contains(QLatin1String(text), Qt::CaseInsensitive); };
    if (names("page_simulation")) {
        ui->stackedWidget->setCurrentIndex(0);
    } else if (names("page_sensor")) {
        ui->stackedWidget->setCurrentIndex(1);
        // The junction box refreshes the reboot figures shown on this page.
        m_testScreenSetup->serializeSingleProperty(QStringLiteral("UpdateTransceiverRebootInfo"));
    } else if (names("page_pinging")) {
        ui->stackedWidget->setCurrentIndex(2);
    } else if (names("page_auto_functions")) {
        ui->stackedWidget->setCurrentIndex(3);
    } else {
        ui->stackedWidget->setCurrentIndex(4);
    }
}

void ESDiagnosticsSetupScreen::goBackFromScopeScreen()
{
    m_echoScope->hide();
}

// Toggles between the two transducer pages, with the button's caption as the only record of which
// one is showing. "200 kHz" stands for index 0 and "50 kHz" for index 1. A caption changed or
// translated elsewhere would match neither branch, and clicks would do nothing.
void ESDiagnosticsSetupScreen::on_es_st_TransducerPartNumber_btn_clicked()
{
    QPushButton *button = ui->es_st_TransducerPartNumber_btn;
    if (button->text() == QLatin1String("200 kHz")) {
        ui->transducerStack->setCurrentIndex(1);
        button->setText(QStringLiteral("50 kHz"));
    } else if (button->text() == QLatin1String("50 kHz")) {
        ui->transducerStack->setCurrentIndex(0);
        button->setText(QStringLiteral("200 kHz"));
    }
}

// Raised on every opening so that it covers the whole form, including the results widget if that
// is showing.
void ESDiagnosticsSetupScreen::on_page_scope_btn_clicked()
{
    m_echoScope->show();
    m_echoScope->raise();
}

// Nothing is started here: the test begins only if the box calls the first action, startSelfTest.
// Without a box the request is logged and dropped, so the test cannot start unasked.
void ESDiagnosticsSetupScreen::showSelfTestQuestionDialog()
{
    if (!m_dialog) {
        qDebug() << "ESDiagnosticsSetupScreen::showSelfTestQuestionDialog - no message box to ask with";
        return;
    }
    EsTransducerSetup *first = setupRoot()->getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup1();
    EsTransducerSetup *second = setupRoot()->getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup2();
    // A transducer with two frequencies is tested at both.
    const bool twoFrequencies = second->getSensorFrequencyLow() != second->getSensorFrequencyHigh()
                                || first->getSensorFrequencyLow() != first->getSensorFrequencyHigh();
    // One transducer with differing low and high frequencies is enough for the longer estimate.
    // For example, 50/200 on the first and 200/200 on the second gives 90 seconds, while 200/200
    // on both gives 45.
    const QString seconds = twoFrequencies ? QStringLiteral("90") : QStringLiteral("45");
    m_dialog->ask(this,
                  QStringLiteral("Noise self-test has to be performed in shallow water (up to 50 m deep), and it will "
                                 "take around ")
                      + seconds + QStringLiteral(" seconds to finish.\nAre you sure you want to run the test now?"),
                  QStringLiteral("q"), 0, [this] { startSelfTest(); },
                  [this] { destroyConnectionsToSelfTestQuestionDialog(); });
}

void ESDiagnosticsSetupScreen::startSelfTest()
{
    ESDiagnosticsSetup *diagnostics = setupRoot()->getDiagnosticsSetup();
    const QString description = QStringLiteral("Noise self-test");
    if (UnconfirmedChanges::instance()->refuses(diagnostics, description))
        return;
    // A scoped object that lives until the function returns, so both the value change and the send
    // below happen during its lifetime. It carries the same description as the refusal check.
    const UnconfirmedChanges::OperatorChange change(description);
    if (diagnostics->getNoiseSelfTest() != 1)
        diagnostics->setNoiseSelfTest(1);
    // Sent even when already running, so a junction box that missed the start hears it again.
    diagnostics->serializeSingleProperty(QStringLiteral("NoiseSelfTest"));
}

void ESDiagnosticsSetupScreen::destroyConnectionsToSelfTestQuestionDialog()
{
    // "No": the box has already forgotten the question, and nothing is started.
}

// Reacts to the property rather than to the click, so the button and message follow the test
// whoever changed its state. Value 1 means running; any other value restores the button.
void ESDiagnosticsSetupScreen::selfTestStateChanged(int v)
{
    if (v == 1) {
        ui->btn_NoiseSelfTest->setEnabled(false);
        // Whatever takes the box from this message ends the test, as Cancel Test does.
        if (m_dialog) {
            // The first button text and first action are left empty, so "Cancel Test" is the one
            // answer offered, and it leads to endSelfTest.
            m_dialog->ask(this, QStringLiteral("Noise self-test is running, please wait..."), QStringLiteral("i"),
                          QString(), QStringLiteral("Cancel Test"), 0, CustomDialog::Action(),
                          [this] { endSelfTest(); });
        }
        ui->btn_NoiseSelfTest->setText(QStringLiteral("Running"));
    } else {
        ui->btn_NoiseSelfTest->setEnabled(true);
        // Only this screen's own message goes; another one shown meanwhile stays.
        if (m_dialog)
            m_dialog->withdraw(this);
        ui->btn_NoiseSelfTest->setText(QStringLiteral("Start"));
    }
}

// The value is written only if it differs, but the stop is sent in either case. The caption is
// reset at once, while the button is enabled again by selfTestStateChanged.
void ESDiagnosticsSetupScreen::endSelfTest()
{
    ESDiagnosticsSetup *diagnostics = setupRoot()->getDiagnosticsSetup();
    if (diagnostics->getNoiseSelfTest() != 0)
        diagnostics->setNoiseSelfTest(0);
    diagnostics->serializeSingleProperty(QStringLiteral("NoiseSelfTest"));
    ui->btn_NoiseSelfTest->setText(QStringLiteral("Start"));
}

void ESDiagnosticsSetupScreen::startSnrCalibration()
{
    SnrCalibrationSetup *calibration = setupRoot()->getSnrCalibSetup();
    // A calibration under way is left to the wizard.
    if (calibration->getStatus() != 0)
        return;
    calibration->sendCommand(QStringLiteral("InitCalib"));
}

void ESDiagnosticsSetupScreen::showTestAndCalibResults()
{
    ui->test_result_widget->show();
}

// The channel 1 result is recomputed before its property info is looked up and handed to the
// results panel. If the lookup finds nothing, the panel is left as it was.
void ESDiagnosticsSetupScreen::showNoiseTestResults()
{
    setupRoot()->getNoiseSelfTest()->updateNoiseResultCH1();
    SetupPropertyInfo *info = ESDataInfoClass::getInstance()->setupDataInfo()->getSetupPropertyInfo(
        QStringLiteral("NoiseResultCH1"), QStringLiteral("NoiseSelfTest"));
    if (info)
        ui->info_widget_2->addPropertyInfo(info);
}

// Each showing starts again at the first page. setChecked does not emit buttonClicked, so the page
// has to be set separately from the button to keep the two in step.
void ESDiagnosticsSetupScreen::showEvent(QShowEvent *event)
{
    ui->stackedWidget->setCurrentIndex(0);
    ui->page_simulation_btn->setChecked(true);
    QWidget::showEvent(event);
}
