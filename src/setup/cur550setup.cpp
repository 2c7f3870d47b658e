/*
 * Runs a setup page with a navigation page at index 0 and three subpages behind it, and fits its
 * tables, buttons and signal sources to the product and platform. Touchscreen calibration passes
 * through several steps: a changed setting raises a question, the window hides, a timer starts the
 * external program, and its end brings the window back with a reboot question or a failure
 * message. The calibration ticket ties the shared CommandRunner's answer to this page. Buttons are
 * bound to settings by object name, so the renaming in adaptToProduct has to come before that
 * binding.
 */
#include "setup/cur550setup.h"

#include "app/systeminformation.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/esothersettings.h"
#include "instrument/essetup.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "presentation/setuppropertyinfo.h"
#include "screens/basescreen.h"
#include "setup/dimmingsetupscreen.h"
#include "widgets/customdialog.h"
#include "widgets/informationwidget.h"

#include "ui_cur550setup.h"

#include <QDebug>
#include <QTimer>

namespace {

const QString CalibrationQuestion = QStringLiteral("Are you sure you want to start touchscreen calibration?");
const QString RebootQuestion =
    QStringLiteral("System has to be rebooted in order for calibration to have effect. Do you want to reboot now?");
const QString CalibrationFailed = QStringLiteral("Touchscreen calibration failed.");
constexpr int CalibrationStartDelayMs = 500;

// One line of an information table, given as the names under which the settings tree is searched.
struct TableRow
{
    const char *object;
    const char *property;
};

// The KVD410 rows are looked up in the "es" tree, the rows of other products in the local "ls"
// tree; a row placed in the wrong list may find no property.
const TableRow Kvd410NetworkRows[] = {
    {"TH35Setup", "IP"}, {"TH35Setup", "LocalSFI"}, {"TH35Setup", "SystemName"}, {"TH35Setup", "Group"}};
// The property names as the settings classes spell them.
const TableRow Kvd410DisplayRows[] = {
    {"TH35Setup", "TH35SerialNumber"},
    {"TH35Setup", "MacAddress"},
    {"OptionsSetup", "TranscieverHardwareVersion"},
    {"OptionsSetup", "TranscieverFirmwareVersion"},
    {"OptionsSetup", "TransceiverSerialNumber"},
    {"OtherSettings", "NmeaPort1Status"},
    {"OtherSettings", "NmeaPort2Status"},
    {"OtherSettings", "TransceiverPortStatus"},
};
const TableRow OtherNetworkRows[] = {
    {"DisplaySetup", "IP"}, {"DisplaySetup", "LocalSFI"}, {"DisplaySetup", "PairedSFI"}, {"DisplaySetup", "Group"}};
const TableRow OtherDisplayRows[] = {
    {"DisplaySetup", "DisplaySerialNumber"},
    {"DisplaySetup", "MacAddress"},
    {"OtherLocalSettings", "NmeaPort1Status"},
    {"OtherLocalSettings", "NmeaPort2Status"},
    {"OtherLocalSettings", "NmeaPort3Status"},
};

// The array size is deduced from the argument, so a list can grow without a count to maintain. A
// null tree or an unknown name only logs and leaves that row out.
template <size_t N>
void addRows(InformationWidget *table, SerializableClassInfo *tree, const TableRow (&rows)[N])
{
    for (const TableRow &row : rows) {
        // The lookup takes the property first and the object second, the reverse of the order in
        // TableRow.
        PropertyInfo *info = tree ? tree->getPropertyInfo(QLatin1String(row.property), QLatin1String(row.object)) : nullptr;
        if (info)
            table->addPropertyInfo(info);
        else
            qDebug() << "CuR550Setup: no property info for" << row.property << "of" << row.object;
    }
}

// These words are parts of widget names in the form, such as
// ls_st_EchogramColorPageB_DayDimmingSetup_btn, so their spelling must match it.
const char *const PresetPages[] = {"Day", "Twilight", "Night", "Off"};

} // namespace

CuR550Setup::CuR550Setup(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CuR550Setup)
{
    ui->setupUi(this);
    fillInformationTables();
    // Zero means that no calibration command is awaited; commandFinished relies on this.
    m_calibrationTicket = 0;

    // Puts half a second between hiding the window and starting the program, so the event loop can
    // process the hiding first.
    m_calibrationStartTimer = new QTimer(this);
    m_calibrationStartTimer->setObjectName(QStringLiteral("calibration_start_timer"));
    m_calibrationStartTimer->setSingleShot(true);
    m_calibrationStartTimer->setInterval(CalibrationStartDelayMs);
    connect(m_calibrationStartTimer, &QTimer::timeout, this, &CuR550Setup::startCalibration);

    const SystemInformation *identity = SystemInformation::getInstance();
    // On Windows both buttons are disabled, and the signals behind them are left unconnected
    // further down.
    if (identity->platformIsWindows) {
        ui->ls_st_CalibrateTouchScreen_DisplaySetup_btn->setEnabled(false);
        ui->es_st_NMEALoopTest_OtherSettings_btn->setEnabled(false);
    }
    adaptToProduct();
    fitDimmingScrollContents();
    ui->Label_Page_A_EchogramColor_Day->setText(QStringLiteral("Echogram Color"));

    // Only page A's colour of each preset is edited here.
    for (const char *page : PresetPages) {
        const QString p = QLatin1String(page);
        for (const QString &name : {QStringLiteral("Label_Page_B_EchogramColor_") + p,
                                    QStringLiteral("Label_Page_C_EchogramColor_") + p,
                                    QStringLiteral("ls_st_EchogramColorPageB_") + p + QStringLiteral("DimmingSetup_btn"),
                                    QStringLiteral("ls_st_EchogramColorPageC_") + p + QStringLiteral("DimmingSetup_btn")}) {
            // The names are composed at run time, so a widget that the form does not have is
            // simply passed over.
            if (QWidget *widget = findChild<QWidget *>(name))
                widget->hide();
        }
    }

    connect(ui->dimming_setup_screen, &DimmingSetupScreen::currentTabChanged, this,
            &CuR550Setup::showEchoColorButtons_ForSelectedDimmingSetupPreset);

    if (SetupPropertyInfo *alarmSfi = ESDataInfoClass::getInstance()->getSetupPropertyInfo(
            QStringLiteral("es"), QStringLiteral("AlarmSFI"), QStringLiteral("AlertSetup"))) {
        // A second button for the same setting: it takes over the text of each change here, and
        // its click is forwarded in on_AlarmSFI_alternative_btn_clicked.
        QPushButton *mirror = ui->AlarmSFI_alternative_btn;
        connect(alarmSfi, &PropertyInfo::valueChanged, mirror, &QPushButton::setText);
    }

    connect(ui->navigation_btn_group, qOverload<QAbstractButton *>(&QButtonGroup::buttonClicked), this,
            &CuR550Setup::navigationButtonClicked);

    if (!identity->platformIsWindows) {
        ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
        connect(local->getDisplaySetup(), &CU_R550_Setup::CalibrateTouchScreenChanged, this,
                &CuR550Setup::showCalibrationDialog);
        // The loop test setting lives in a different object for each product, in line with the
        // button name that adaptToProduct chose.
        if (identity->productIsKvd410)
            connect(ESDataClass::getInstance()->getESSetup()->getOtherSettings(), &ESOtherSettings::NMEALoopTestChanged,
                    this, &CuR550Setup::nmeaLoopTestChanged);
        else
            connect(local->getOtherLocalSettings(), &ESOtherLocalSettings::NMEALoopTestChanged, this,
                    &CuR550Setup::nmeaLoopTestChanged);
    }

    connect(ui->dimming_setup_screen, &DimmingSetupScreen::dimmingAdjustedOrDefaultChanged, this,
            &CuR550Setup::changeDimmingValueLabelText);
}

CuR550Setup::~CuR550Setup()
{
    delete ui;
}

QStackedWidget *CuR550Setup::getStackedWidget() const
{
    return ui->stackedWidget;
}

void CuR550Setup::fillInformationTables()
{
    ESDataInfoClass *infos = ESDataInfoClass::getInstance();
    SetupDataInfo *es = infos->setupDataInfo();
    SetupDataInfo *ls = infos->localSetupDataInfo();
    // The product decides both the row lists and the tree they are read from.
    if (SystemInformation::getInstance()->productIsKvd410) {
        addRows(ui->info_widget_network, es, Kvd410NetworkRows);
        addRows(ui->info_widget_display, es, Kvd410DisplayRows);
    } else {
        addRows(ui->info_widget_network, ls, OtherNetworkRows);
        addRows(ui->info_widget_display, ls, OtherDisplayRows);
    }
    // The software version comes from the local tree for every product, and is added last so that
    // it ends the display table.
    const TableRow version[] = {{"DisplaySetup", "SoftwareVersion"}};
    addRows(ui->info_widget_display, ls, version);
}

void CuR550Setup::adaptToProduct()
{
    // On a KVD410 the names from the form already fit. For other products only the object names
    // change: the ui pointers stay valid, but findChild no longer finds the old names.
    if (SystemInformation::getInstance()->productIsKvd410)
        return;
    // Renamed before the setup root binds: the buttons then edit the display's own settings.
    ui->es_st_IP_TH35Setup_btn_s2->setObjectName(QStringLiteral("ls_st_IP_DisplaySetup_btn"));
    ui->es_st_LocalSFI_TH35Setup_btn_s2->setObjectName(QStringLiteral("ls_st_LocalSFI_DisplaySetup_btn"));
    // This button changes its meaning as well, from system name to paired SFI, so its label is
    // changed with it.
    ui->es_st_SystemName_TH35Setup_btn_s2->setObjectName(QStringLiteral("ls_st_PairedSFI_DisplaySetup_btn"));
    ui->es_st_Group_TH35Setup_btn_2->setObjectName(QStringLiteral("ls_st_Group_DisplaySetup_btn"));
    ui->label_SystemName->setText(QStringLiteral("Paired SFI"));
    ui->es_st_NMEALoopTest_OtherSettings_btn->setObjectName(QStringLiteral("ls_st_NMEALoopTest_OtherLocalSettings_btn"));
}

void CuR550Setup::fitDimmingScrollContents()
{
    // Five settings rows and the page A row of the colour stack.
    QWidget *contents = ui->scrollareacontents_dimming_screen;
    // A label height of 50 gives contents 300 pixels high.
    const QSize base(contents->width(), 6 * ui->Label_Page_A_EchogramColor_Day->height());
    contents->setBaseSize(base);
    contents->resize(base);
}

BaseScreen *CuR550Setup::mainWindow() const
{
    // Null as long as the page's top-level window is not a BaseScreen.
    return qobject_cast<BaseScreen *>(window());
}

CustomDialog *CuR550Setup::dialog() const
{
    BaseScreen *screen = mainWindow();
    return screen ? screen->getCustomDialog() : nullptr;
}

void CuR550Setup::navigationButtonClicked(QAbstractButton *button)
{
    if (BaseScreen *screen = mainWindow()) {
        // While a subpage is open, the config button leads back to the navigation page. The unique
        // connection keeps a second navigation click from registering the slot twice.
        connect(screen, &BaseScreen::configButtonClicked, this, &CuR550Setup::navigateBackToNavigationPage,
                Qt::UniqueConnection);
        screen->setInnerMenuEntered(true);
    }
    const QString name = button->objectName();
    if (name == QLatin1String("cu_setup_setup_btn"))
        ui->stackedWidget->setCurrentIndex(1);
    else if (name == QLatin1String("cu_remotedimming_setup_btn"))
        ui->stackedWidget->setCurrentIndex(2);
    else
        ui->stackedWidget->setCurrentIndex(3);
}

void CuR550Setup::navigateBackToNavigationPage()
{
    if (BaseScreen *screen = mainWindow()) {
        // Once back on the navigation page, this page no longer reacts to the config button.
        disconnect(screen, &BaseScreen::configButtonClicked, this, &CuR550Setup::navigateBackToNavigationPage);
        screen->setInnerMenuEntered(false);
    }
    ui->stackedWidget->setCurrentIndex(0);
}

void CuR550Setup::showEchoColorButtons_ForSelectedDimmingSetupPreset(QString preset)
{
    // The order must match the pages of the colour stack: D is page 0, K 1, N 2 and O 3. An
    // unknown letter gives -1 and leaves the page as it is.
    static const QStringList letters = {QStringLiteral("D"), QStringLiteral("K"), QStringLiteral("N"),
                                        QStringLiteral("O")};
    const int page = letters.indexOf(preset);
    if (page >= 0)
        ui->EchoColor_buttons_stacked_widget->setCurrentIndex(page);
}

void CuR550Setup::changeDimmingValueLabelText(QString dim)
{
    ui->lbl_current_dimming_value->setText(QStringLiteral("Current Dimming \nValue ") + dim);
}

void CuR550Setup::on_AlarmSFI_alternative_btn_clicked()
{
    SetupPropertyInfo *info = ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("es"), QStringLiteral("AlarmSFI"), QStringLiteral("AlertSetup"));
    // The bound button does the editing, so the click is handed to it. Without a property or a
    // bound button nothing happens beyond a log line.
    QPushButton *bound = info ? info->button() : nullptr;
    if (!bound) {
        qDebug() << "CuR550Setup: the alarm SFI has no bound button to act for";
        return;
    }
    bound->click();
}

void CuR550Setup::nmeaLoopTestChanged(int v)
{
    // The button can be pressed only while the setting is 0, so a running test cannot be requested
    // again. The pointer is the same for both products despite the new object name.
    ui->es_st_NMEALoopTest_OtherSettings_btn->setEnabled(v == 0);
}

void CuR550Setup::showCalibrationDialog(int v)
{
    // Zero is what resetCalibrationRequest writes, so clearing the request does not raise the
    // question again.
    if (v == 0 || !isVisible())
        return;
    CustomDialog *box = dialog();
    if (!box) {
        qDebug() << "CuR550Setup: no message box for the calibration question";
        resetCalibrationRequest();
        return;
    }
    // Both callbacks reach resetCalibrationRequest, so the setting returns to 0 whichever of them
    // runs.
    box->ask(this, CalibrationQuestion, QStringLiteral("q"), 0, [this]() { calibrateTouchScreen(); },
             [this]() { destroyConnectionsToCalibrationDialog(); });
}

void CuR550Setup::resetCalibrationRequest()
{
    // "Calibrating" must never stay in the file.
    CU_R550_Setup *display = ESDataClass::getInstance()->getESLocalSetup()->getDisplaySetup();
    display->setCalibrateTouchScreen(0);
    display->saveToFile();
}

void CuR550Setup::destroyConnectionsToCalibrationDialog()
{
    resetCalibrationRequest();
}

void CuR550Setup::calibrateTouchScreen()
{
    // Cleared before the check below, so that a refused request does not stay set either.
    resetCalibrationRequest();
    // The timer test covers the half second in which the start is pending and no ticket has been
    // given out yet.
    if (calibrationRunning() || m_calibrationStartTimer->isActive()) {
        qDebug() << "CuR550Setup: a touch-screen calibration is already under way";
        return;
    }
    // Hides the whole top-level window, not just this page; calibrationFinished shows it again.
    window()->hide();
    m_calibrationStartTimer->start();
}

void CuR550Setup::startCalibration()
{
    CommandRunner *runner = CommandRunner::instance();
    // The runner is shared and outlives one calibration, so without the unique connection a second
    // run would call the slot twice.
    connect(runner, &CommandRunner::finished, this, &CuR550Setup::commandFinished, Qt::UniqueConnection);
    m_calibrationTicket = runner->start(m_calibrationProgram, QStringList(), m_calibrationTimeoutMs);
}

void CuR550Setup::commandFinished(quint64 ticket, const CommandResult &result)
{
    // The runner reports other commands here too. Zero is tested separately because it would
    // otherwise match the idle state.
    if (ticket == 0 || ticket != m_calibrationTicket)
        return;
    // Cleared before the result is handled, so that the finished run no longer counts as awaited.
    m_calibrationTicket = 0;
    m_calibrationResult = result;
    calibrationFinished();
}

void CuR550Setup::calibrationFinished()
{
    // Comes before every early return, so the window is back whatever the result was.
    window()->show();
    CustomDialog *box = dialog();
    if (!box)
        return;
    // Only a failed start or a timeout counts as failure here; any other end leads to the reboot
    // question.
    if (!m_calibrationResult.started || m_calibrationResult.timedOut) {
        qDebug() << "CuR550Setup: touch-screen calibration with" << m_calibrationProgram
                 << (m_calibrationResult.timedOut ? "timed out" : "could not be started");
        box->showDialog(CalibrationFailed, QStringLiteral("x"), 0);
        return;
    }
    box->ask(this, RebootQuestion, QStringLiteral("q"), 0, [this]() { rebootSystem(); },
             [this]() { destroyConnectionsToRebootDialog(); });
}

void CuR550Setup::rebootSystem()
{
    // The command runs detached, so this page does not wait for it; a failed start is logged and
    // changes nothing else.
    if (!CommandRunner::instance()->startDetached(m_rebootProgram, QStringList()))
        qDebug() << "CuR550Setup: reboot with" << m_rebootProgram << "could not be started";
}

void CuR550Setup::destroyConnectionsToRebootDialog()
{
    // The question is answered and gone from the box; nothing of it stays connected.
}
