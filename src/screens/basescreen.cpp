#include "screens/basescreen.h"

#include "ui_basescreen.h"

#include "alerts/alarmwidget.h"
#include "app/applicationclock.h"
#include "devices/dimmingcontroller.h"
#include "diagnostics/echoscopewidget.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "echogram/singlees_transducerruntimewidget.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/modelinterfacecontainer.h"
#include "presentation/setupdatainfo.h"
#include "screens/runtimescreens.h"
#include "screens/runtimewidget.h"
#include "screens/runtimewidgetes.h"
#include "settings/unconfirmedchanges.h"
#include "setup/brightnesssliderwrapper.h"
#include "setup/setupscreens.h"
#include "widgets/dimmingshade.h"
#include "widgets/figureclearance.h"
#include "widgets/fingerliftfilter.h"
#include "widgets/keyboardscreen.h"
#include "widgets/liftguard.h"
#include "widgets/outlinedtextlabel.h"
#include "widgets/panelcloseguard.h"
#include "widgets/passwordwidget.h"
#include "widgets/qvirtualkeyboard.h"
#include "widgets/runtimescreenbutton.h"
#include "widgets/systemresetdialog.h"
#include "widgets/themecolorsingleton.h"
#include "widgets/themestylesheets.h"
#include "widgets/tintedpixmap.h"
#include "widgets/unconfirmedchangenotice.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

namespace {

QString s_selectedSystemType = QStringLiteral("0");
QString s_selectedSystemIndex = QStringLiteral("0");

constexpr int clockPeriodMs = 2000;
constexpr int configHoldMs = 2000;
constexpr int inactivityMs = 120000;
constexpr int unitButtonLockMs = 1500;
constexpr int standbyHoldMs = 2000;
constexpr int standbyShortPressBrightness = 8;

const QString runtimeTitle = QStringLiteral("KVD410 EchoSounder");
const QString setupTitle = QStringLiteral("ES System Setup");

QPixmap tintedArrow(const QString &path, const QColor &colour)
{
    return tintedAlphaPixmap(QImage(path), colour);
}

EnumPropertyInfo *depthUnit()
{
    SetupDataInfo *setupInfo = ESDataInfoClass::getInstance()->setupDataInfo();
    return setupInfo ? setupInfo->getEnumPropertyInfo(QStringLiteral("ScalesDepth"), QStringLiteral("OptionsSetup"))
                     : nullptr;
}

} // namespace

BaseScreen::BaseScreen(QObject *alerts, DimmingController *dimmingController, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::BaseScreen)
{
    ui->setupUi(this);
    m_dimmingController = dimmingController;

    m_brightness = 128;
    m_standbyBrightness = 13;
    m_alarmMinimumBrightness = 20;
    m_alarmActive = false;
    m_standby = false;
    ui->warning_message_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Said over the setup menu's first row: a tap on the words is the row's.
    ui->no_comm_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->simulation_control_widget->hide();
    ui->no_comm_label->hide();
    m_savedDepthReferences = currentDepthReferences();

    m_brightnessSlider = new BrightnessSliderWrapper(ui->brightness_slider, ui->brightness_inc_button,
                                                     ui->brightness_red_button, ui->brightness_value_label, false,
                                                     this, true);
    m_brightnessSlider->hide();

    m_keyboardScreen = new KeyBoardScreen(ui->custom_layout);
    m_keyboardScreen->setObjectName(QStringLiteral("keyboard_screen"));
    m_keyboardScreen->setBaseSize(size());
    m_keyboardScreen->resize(size());
    m_keyboardScreen->move(0, 0);
    m_keyboardScreen->hide();
    m_passwordWidget = new PasswordWidget(ui->custom_layout);
    m_passwordWidget->setObjectName(QStringLiteral("password_widget"));
    m_passwordWidget->setBaseSize(size());
    m_passwordWidget->resize(size());
    m_passwordWidget->move(0, 0);
    m_passwordWidget->hide();
    m_passwordWidget->setCustomDialog(getCustomDialog());
    // A notice that comes by itself waits: the next taps are the entry's,
    // or the calibration wizard's, whose panel spans the page and leaves a
    // notice no room clear of its words and buttons.
    getCustomDialog()->setEntryOpenCheck(
        [this] { return isEntryOpen() || !ui->snr_calibration_widget->isHidden(); });
    new UnconfirmedChangeNotice(getCustomDialog(), UnconfirmedChanges::instance(), this);

    m_alarmWidget = new AlarmWidget(qobject_cast<ES_Alerts *>(alerts), ui->custom_layout, ui->brightness_widget);
    m_alarmWidget->setObjectName(QStringLiteral("alarm_widget"));
    m_alarmWidget->hide();
    const QSize alarmSize(int(0.8 * width()), int(0.4 * height()));
    m_alarmWidget->setBaseSize(alarmSize);
    m_alarmWidget->resize(alarmSize);
    m_alarmWidget->setHomePosition(QPoint(int(0.25 * width()), 0));
    m_alarmWidget->setStripHeight(ui->stacked_basescreen->y());
    m_alarmWidget->updateSizes();
    // Said by itself over the page as well: below the depth, never across it.
    m_noCommunicationClearance = new FigureClearance(ui->no_comm_label, FigureClearance::Way::Down);
    m_noCommunicationClearance->setHome(ui->no_comm_label->pos());
    m_noCommunicationClearance->setActive(true);
    m_warningClearance = new FigureClearance(ui->warning_message_label, FigureClearance::Way::Down);
    m_warningClearance->setHome(ui->warning_message_label->pos());
    m_warningClearance->setActive(true);
    connect(m_warningClearance, &FigureClearance::figuresChanged, this, &BaseScreen::placeWarningMessage);
    keepClearOfFigures();
    // A value picked from a chooser or a palette is an entry as a typed one.
    for (QWidget *entry : entryPanels())
        m_alarmWidget->addEntryPanel(entry);

    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("clock_timer"));
    m_clockTimer->start(clockPeriodMs);
    m_configHoldTimer = new QTimer(this);
    m_configHoldTimer->setObjectName(QStringLiteral("config_hold_timer"));
    m_configHoldTimer->setSingleShot(true);
    m_configHoldTimer->setInterval(configHoldMs);
    m_inactivityTimer = new QTimer(this);
    m_inactivityTimer->setObjectName(QStringLiteral("inactivity_timer"));
    m_inactivityTimer->setInterval(inactivityMs);
    m_unitButtonTimer = new QTimer(this);
    m_unitButtonTimer->setObjectName(QStringLiteral("unit_button_timer"));
    m_unitButtonTimer->setSingleShot(true);
    m_unitButtonTimer->setInterval(unitButtonLockMs);

    ModelInterfaceContainer *models = ModelInterfaceContainer::getInstance();
    models->setKeyBoardScreen(m_keyboardScreen);
    models->setPasswordWidget(m_passwordWidget);
    models->setCustomDialog(ui->custom_dialog);
    models->setLongPressMenuScreen(ui->long_press_menu);
    models->setSetupLongPressScreen(ui->setup_long_press_menu);
    const QRegularExpression informationName(QStringLiteral("es_rt_Information"));
    const QRegularExpression bottomBarName(QStringLiteral("es_rt_BottomBar"));
    QList<RuntimeScreenButton *> informationButtons;
    QList<RuntimeScreenButton *> bottomBars;
    const QList<RuntimeScreenButton *> runtimeButtons = findChildren<RuntimeScreenButton *>();
    for (RuntimeScreenButton *button : runtimeButtons) {
        if (informationName.match(button->objectName()).hasMatch())
            informationButtons.append(button);
        if (bottomBarName.match(button->objectName()).hasMatch())
            bottomBars.append(button);
    }
    models->registerRuntimeButtons(informationButtons);
    models->registerBottomBars(bottomBars);

    ui->runtime_screens->setTransducerButton(ui->transducer_button);
    m_innerMenuStack = nullptr;
    ui->custom_dialog->hide();
    ui->snr_calibration_widget->hide();
    ESSetup *setupRoot = ESDataClass::getInstance()->getESSetup();
    ui->snr_calibration_widget->setSnrCalibrationSetup(setupRoot->getSnrCalibSetup());
    ui->snr_calibration_widget->setTransducerSetups(setupRoot->getSetupSetup()->getTransducerSelectSetup());
    ui->runtime_screens->getRuntimePagesStack()->setCurrentIndex(0);
    qApp->installEventFilter(this);
    qApp->installEventFilter(new FingerLiftFilter(this));
    // A lift acts only on the control it pressed, while that is still shown.
    new LiftGuard(this);
    // A bounce is part of the touch before it: what came, moved or changed
    // under that touch takes nothing of it, whichever panel or page it is.
    m_panelCloseGuard = new PanelCloseGuard(this);
    ui->brightness_widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->brightness_widget->raise();
    ui->standby_dimming_slider_holder->hide();
    ui->stacked_basescreen->setCurrentIndex(1);
    ui->runtime_screens->getStackedSystems()->setCurrentIndex(getSelectedSystemIndex().toInt());
    ThemeColorSingleton::follow(this, [this](const QColor &colour) { reloadUpAndDownArrowIcons(colour); });
    // The arrows lie on their buttons, which the form stacks above the up arrow.
    for (QLabel *arrow : {ui->arrow_down, ui->arrow_up}) {
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        arrow->raise();
    }

    generateThemeStyleSheets();

    // A press taken back before the hold ran out holds nothing.
    connect(m_configHoldTimer, &QTimer::timeout, this, [this] {
        if (ui->config_button->isDown())
            on_config_button_released();
    });
    connect(m_alarmWidget, &AlarmWidget::changeDisplayDimming, this, &BaseScreen::adjustBrightnessToAlarmState);
    connect(m_clockTimer, &QTimer::timeout, this, &BaseScreen::repaintClockLabel);
    connect(m_unitButtonTimer, &QTimer::timeout, this, &BaseScreen::enableUnitButton);
    connect(ui->setup_screens, &SetupScreens::sigEnteredInnerMenu, this, &BaseScreen::slotEnteredInnerMenu);
    if (EchoScopeWidget *scope = ui->setup_screens->getEchoScopeWidget())
        connect(scope, &EchoScopeWidget::scopeDisplayed, this, &BaseScreen::echoScopeVisibilityChanged);
    connect(ui->setup_screens, &SetupScreens::signalRightTitleLabelText, this, [this](const QString &text) {
        if (ui->setup_screens->isVisible())
            ui->title_label_right->setText(text);
    });
    connect(ui->setup_screens, &SetupScreens::signalLeftTitleLabelText, ui->title_label_left, &QLabel::setText);
    connect(ui->runtime_screens, &RuntimeScreens::signalRightTitleLabelText, this, [this](const QString &text) {
        if (ui->runtime_screens->isVisible() && !ui->runtime_screens->isInRuntimeSetupPreview())
            ui->title_label_right->setText(text);
    });
    for (QVirtualKeyboard *keys : {m_keyboardScreen->keyboard(), m_passwordWidget->keyboard()}) {
        connect(keys, &QVirtualKeyboard::keyPressed, this, [this] {
            if (!m_cancellingEntries)
                emit buzzerTouchBeep();
        });
    }
    connect(m_inactivityTimer, &QTimer::timeout, this, &BaseScreen::returnToTheLivePage);
    connect(m_alarmWidget, &AlarmWidget::navigateToDiagnosticSetup, this, &BaseScreen::goToDiagnosticSetupScreen);
    connect(m_brightnessSlider, &BrightnessSliderWrapper::sliderHidden, ui->standby_dimming_slider_holder,
            &QWidget::hide);
    connect(setupRoot->getSnrCalibSetup(), &SnrCalibrationSetup::StatusChanged, this,
            &BaseScreen::setSnrCalibrationStatus);
}

BaseScreen::~BaseScreen()
{
    qApp->removeEventFilter(this);
    // Pages hand widgets back and restore the theme when they are hidden; let
    // them do it while every widget of the form still exists.
    hide();
    delete ui;
    ui = nullptr;
}

QWidget *BaseScreen::panelLayer() const
{
    return ui->custom_layout;
}

bool BaseScreen::isEntryOpen() const
{
    // Under the standby cover the operator's taps are the cover's.
    if (m_standbyButton)
        return false;
    return isEntryLeftOpen();
}

bool BaseScreen::isEntryLeftOpen() const
{
    const QList<QWidget *> panels = entryPanels();
    return std::any_of(panels.cbegin(), panels.cend(), [](const QWidget *panel) { return !panel->isHidden(); })
           || !shownSystemOptions().isEmpty();
}

bool BaseScreen::landsBesideAnEntry(const QEvent *event) const
{
    QWidget *under = childAt(mapFromGlobal(static_cast<const QMouseEvent *>(event)->globalPos()));
    if (!under)
        return false;
    return entryPanels().contains(under)
           || (qobject_cast<SystemResetDialog *>(under) && under->parentWidget() == ui->custom_layout);
}

QList<QWidget *> BaseScreen::entryPanels() const
{
    return {m_keyboardScreen, m_passwordWidget, ui->long_press_menu, ui->setup_long_press_menu,
            ui->color_theme_screen};
}

QList<SystemResetDialog *> BaseScreen::shownSystemOptions() const
{
    QList<SystemResetDialog *> shown;
    for (SystemResetDialog *options :
         ui->custom_layout->findChildren<SystemResetDialog *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!options->isHidden())
            shown << options;
    }
    return shown;
}

CustomDialog *BaseScreen::getCustomDialog() const
{
    return ui->custom_dialog;
}

RuntimeScreens *BaseScreen::getRuntimeScreens() const
{
    return ui->runtime_screens;
}

SetupScreens *BaseScreen::getSetupScreens() const
{
    return ui->setup_screens;
}

SetupLongPressScreen *BaseScreen::getSetupLongPressMenu() const
{
    return ui->setup_long_press_menu;
}

CommunicationInformationTable *BaseScreen::getCommunicationInformationTable() const
{
    return ui->setup_screens->getCommunicationInformationTable();
}

EchoScopeWidget *BaseScreen::getEchoScopeWidget() const
{
    return ui->setup_screens->getEchoScopeWidget();
}

ESHistoryScreen *BaseScreen::getHistoryScreen() const
{
    return ui->setup_screens->getHistoryScreen();
}

void BaseScreen::initializeScreens()
{
    if (m_screensInitialised)
        return;
    m_screensInitialised = true;
    ui->runtime_screens->initializeConnections();
    ui->setup_screens->initialize();
    setBrightness(m_brightness, false);
}

void BaseScreen::showWarningMessage(const QString &text)
{
    ui->warning_message_label->setText(text);
    m_warningWanted = true;
    placeWarningMessage();
}

void BaseScreen::hideWarningMessage()
{
    m_warningWanted = false;
    ui->warning_message_label->hide();
}

void BaseScreen::placeWarningMessage()
{
    QLabel *warning = ui->warning_message_label;
    if (!m_warningWanted || !m_warningClearance) {
        warning->hide();
        return;
    }
    // Its whole text, on as many lines as it takes.
    const int needed = warning->heightForWidth(warning->width());
    if (needed > warning->height())
        warning->resize(warning->width(), needed);
    // Drawn through another message or over an entry, neither would read;
    // the standby cover's words fill the window, so it waits for the wake.
    if (isEntryLeftOpen() || m_standbyButton || !m_warningClearance->hasRoomFor(warning->size())) {
        warning->hide();
        return;
    }
    if (!warning->isHidden())
        return;
    warning->show();
    warning->raise();
    raiseBrightnessWidget();
}

void BaseScreen::setNoCommunication(bool noCommunication)
{
    if (noCommunication) {
        m_alarmWidget->setAlarm();
        ui->no_comm_label->show();
    } else {
        ui->no_comm_label->hide();
    }
}

void BaseScreen::showSimulationControl()
{
    ui->simulation_control_widget->show();
    ui->simulation_control_widget->raise();
    m_simulationControlShown = true;
}

void BaseScreen::moveUnitButton(const QPoint &position)
{
    ui->unit_button->move(position);
}

QString BaseScreen::getSelectedSystemType()
{
    return s_selectedSystemType;
}

void BaseScreen::setSelectedSystemType(const QString &type)
{
    s_selectedSystemType = type;
}

QString BaseScreen::getSelectedSystemIndex()
{
    return s_selectedSystemIndex;
}

void BaseScreen::setSelectedSystemIndex(const QString &index)
{
    s_selectedSystemIndex = index;
}

int BaseScreen::selectedSystemTypeIndex() const
{
    return s_selectedSystemType.toInt();
}

void BaseScreen::generateThemeStyleSheets()
{
    ThemeStyleSheets::generate(this);
}

void BaseScreen::navigateRuntimeScreen(QString value)
{
    if (value == QLatin1String("EPV_TRANS_RIGHT"))
        ui->runtime_screens->manualNavigateRight();
    else if (value == QLatin1String("EPV_TRANS_LEFT"))
        ui->runtime_screens->manualNavigateLeft();
}

void BaseScreen::unitChanged(QString value)
{
    ui->unit_button->setText(value);
}

void BaseScreen::repaintClockLabel()
{
    const ApplicationClock::StatusClockTime now = ApplicationClock::currentStatusClock();
    m_clockSuffix = now.zone == QLatin1String("UTC") ? QStringLiteral("<i>UTC</i>") : now.zone;
    m_clockTime = now.time.time();
    m_clockColonShown = !m_clockColonShown;

    if (!m_clockTime.isValid()) {
        ui->clock_label->setText(m_clockColonShown ? QStringLiteral("  :  ") : QString());
        return;
    }
    const QString suffix = QLatin1Char(' ') + m_clockSuffix;
    if (m_clockColonShown)
        ui->clock_label->setText(m_clockTime.toString(QStringLiteral("HH:mm")) + suffix);
    else
        ui->clock_label->setText(m_clockTime.toString(QStringLiteral("HH")) + QLatin1Char(' ')
                                 + m_clockTime.toString(QStringLiteral("mm")) + suffix);
}

void BaseScreen::enableUnitButton()
{
    ui->unit_button->setEnabled(true);
}

void BaseScreen::on_unit_button_pressed()
{
    EnumPropertyInfo *unit = depthUnit();
    m_unitPressed = unit ? unit->currentIndex() : -1;
}

void BaseScreen::on_unit_button_released()
{
    if (LiftGuard::slidOff())
        return;
    EnumPropertyInfo *unit = depthUnit();
    // A step from the unit another panel chose under the finger would pass
    // over the one the operator meant.
    if (!unit || unit->currentIndex() != m_unitPressed)
        return;
    ui->unit_button->setEnabled(false);
    m_unitButtonTimer->start();
    unit->next(false);
}

// Navigation between the setup and the runtime side.

void BaseScreen::goToSetupMenu(int index)
{
    ui->transducer_button->hide();
    ui->stacked_basescreen->setCurrentIndex(0);
    ui->setup_screens->getSystemsStack()->setCurrentIndex(0);
    ui->setup_screens->getSetupMenusStack()->setCurrentIndex(index);
    ui->config_button->setText(QStringLiteral("Back"));
}

void BaseScreen::goToMainSetupScreen()
{
    goToSetupMenu(selectedSystemTypeIndex());
    ui->title_label_right->setText(setupTitle);
}

void BaseScreen::goToRuntimeScreen()
{
    ui->stacked_basescreen->setCurrentIndex(1);
    ui->runtime_screens->getStackedSystems()->setCurrentIndex(selectedSystemTypeIndex());
    ui->config_button->setText(QStringLiteral("Config"));
    ui->transducer_button->show();
    ui->unit_button->show();
    ui->title_label_left->setText(runtimeTitle);
}

void BaseScreen::goDirectlyToRuntimeScreen()
{
    if (m_innerMenuEntered)
        emit configButtonClicked();
    if (m_echoScopeShown) {
        if (EchoScopeWidget *scope = getEchoScopeWidget())
            scope->hide();
    }
    goToMainSetupScreen();
    goToRuntimeScreen();
}

void BaseScreen::returnToTheLivePage()
{
    cancelEntries();
    // Already there: only what was left open over it goes.
    if (ui->stacked_basescreen->currentIndex() == 1)
        m_inactivityTimer->stop();
    else
        goDirectlyToRuntimeScreen();
}

// On the live page the period runs only for an entry left open there.
void BaseScreen::keepTheReturnTime()
{
    if (ui->stacked_basescreen->currentIndex() != 1)
        return;
    if (!isEntryLeftOpen())
        m_inactivityTimer->stop();
    else if (!m_inactivityTimer->isActive())
        m_inactivityTimer->start();
}

// Nothing the entry held is applied, and nothing of it is left over the live
// page or keeps an alarm's list waiting. A question or notice stands: only
// the crew answers it; one the entry asked goes with it.
void BaseScreen::cancelEntries()
{
    m_cancellingEntries = true;
    for (QWidget *panel : entryPanels()) {
        if (!panel->isHidden())
            ui->custom_dialog->withdraw(panel);
    }
    if (!m_keyboardScreen->isHidden())
        m_keyboardScreen->keyboard()->cancel();
    if (!m_passwordWidget->isHidden())
        m_passwordWidget->keyboard()->cancel();
    if (!ui->setup_long_press_menu->isHidden())
        ui->setup_long_press_menu->cancel();
    // Their Cancel hides them, and that is all.
    ui->long_press_menu->hide();
    ui->color_theme_screen->hide();
    for (SystemResetDialog *options : shownSystemOptions())
        options->on_cancel_btn_clicked();
    m_cancellingEntries = false;
}

void BaseScreen::goToDiagnosticSetupScreen()
{
    if (m_innerMenuEntered)
        emit configButtonClicked();
    if (m_echoScopeShown) {
        if (EchoScopeWidget *scope = getEchoScopeWidget())
            scope->hide();
    }
    ui->unit_button->hide();
    goToMainSetupScreen();
    ui->setup_screens->openDiagnosticsSetup();
}

void BaseScreen::slotEnteredInnerMenu(QStackedWidget *stack)
{
    m_innerMenuStack = stack;
}

void BaseScreen::goToHigherLevelSetupScreen()
{
    if (!m_innerMenuStack)
        return;
    m_innerMenuStack->setCurrentIndex(0);
    m_innerMenuStack = nullptr;
}

void BaseScreen::echoScopeVisibilityChanged(bool is_visible)
{
    m_echoScopeShown = is_visible;
}

void BaseScreen::on_config_button_pressed()
{
    m_configHoldTimer->start();
}

void BaseScreen::on_config_button_released()
{
    // Slid off before the hold ran out: neither a short press nor a hold.
    if (LiftGuard::slidOff() && m_configHoldTimer->isActive()) {
        m_configHoldTimer->stop();
        return;
    }
    // An expired hold timer means a long press: back to the runtime side.
    if (!m_configHoldTimer->isActive()) {
        goDirectlyToRuntimeScreen();
        return;
    }
    m_configHoldTimer->stop();
    configButtonShortPress();
}

void BaseScreen::configButtonShortPress()
{
    QStackedWidget *systems = ui->setup_screens->getSystemsStack();
    if (m_innerMenuEntered) {
        emit configButtonClicked();
    } else if (m_echoScopeShown) {
        if (EchoScopeWidget *scope = getEchoScopeWidget())
            scope->hide();
    } else if (ui->stacked_basescreen->currentIndex() == 1) {
        ui->unit_button->hide();
        goToMainSetupScreen();
    } else if (systems->currentIndex() != 0 && m_innerMenuStack) {
        m_innerMenuStack->setCurrentIndex(0);
        m_innerMenuStack = nullptr;
    } else if (systems->currentIndex() != 0) {
        goToMainSetupScreen();
        ui->setup_screens->viewPreviouslySelectedSystem();
    } else {
        goToRuntimeScreen();
    }
}

void BaseScreen::keepClearOfFigures()
{
    QList<QWidget *> figures;
    for (SingleES_TransducerRuntimeWidget *echogram :
         ui->runtime_screens->findChildren<SingleES_TransducerRuntimeWidget *>())
        figures << echogram->depthLabel() << echogram->informationLabel();
    figures << ui->unit_button;
    // The setup side's title is the depth, "DBT: ..."; the runtime side's the product.
    if (ui->stacked_basescreen->currentIndex() == 0)
        figures << ui->title_label_left;
    QList<QWidget *> values;
    for (RuntimeScreenButton *button : ui->runtime_screens->findChildren<RuntimeScreenButton *>())
        values << button;
    // A notice waits on its answer and 'NO COMMUNICATION' on the link; the
    // list, its icons on the strip saying enough meanwhile, lies over neither.
    m_alarmWidget->keepListClearOf(figures + getCustomDialog()->panelParts() + QList<QWidget *>{ui->no_comm_label},
                                   values);
    for (FigureClearance *clearance :
         {m_noCommunicationClearance, getCustomDialog()->panelClearance(), m_warningClearance}) {
        clearance->setRoom(ui->stacked_basescreen);
        clearance->setWholes(values);
    }
    // 'NO COMMUNICATION' keeps its place below the depth, and a notice keeps
    // clear of both, whichever came first; where the notice finds room only
    // over that place, 'NO COMMUNICATION' makes way.
    m_noCommunicationClearance->setFigures(figures + getCustomDialog()->panelParts());
    getCustomDialog()->panelClearance()->setFigures(figures);
    getCustomDialog()->panelClearance()->setGivingWay({m_noCommunicationClearance});
    // The calibration wizard the box turns comes by itself too, its words
    // and buttons read where the warning's home is.
    m_warningClearance->setFigures(figures + getCustomDialog()->panelParts()
                                   + QList<QWidget *>{ui->no_comm_label, m_alarmWidget, ui->snr_calibration_widget});
}

void BaseScreen::on_stacked_basescreen_currentChanged(int index)
{
    if (m_noCommunicationClearance)
        keepClearOfFigures();
    if (index == 1) {
        m_inactivityTimer->stop();
        keepTheReturnTime();
    } else {
        m_inactivityTimer->start();
    }
}

void BaseScreen::navigateDirect(QString path)
{
    QWidget *child = ui->custom_layout->findChild<QWidget *>(path);
    if (!child)
        return;
    for (QWidget *parent = child->parentWidget(); parent; child = parent, parent = parent->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(parent);
        if (!stack)
            continue;
        stack->setCurrentWidget(child);
        if (stack == ui->stacked_basescreen)
            break;
    }
}

bool BaseScreen::eventFilter(QObject *obj, QEvent *event)
{
    if (passedToTheStandbyCover(obj, event))
        return true;
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && obj->isWidgetType()
        && (entryPanels().contains(static_cast<QWidget *>(obj))
            || (qobject_cast<SystemResetDialog *>(obj) && obj->parent() == ui->custom_layout))) {
        keepTheReturnTime();
        placeWarningMessage();
    }
    if (event->type() == QEvent::MouseButtonPress) {
        // Taps that an entry left open swallows (meant for the page it
        // covers) are no use of it: it still goes at the return.
        if (m_inactivityTimer->isActive() && !landsBesideAnEntry(event))
            m_inactivityTimer->start();
        if (qobject_cast<QPushButton *>(obj) || qobject_cast<RuntimeWidget *>(obj)
            || qobject_cast<RuntimeWidgetES *>(obj))
            emit buzzerTouchBeep();
    }
    return QWidget::eventFilter(obj, event);
}

// A notice or question that comes while the cover is up stands over it, to be
// read and answered by its own buttons; a touch anywhere else on it is the
// cover's, so that a hold there wakes the panel and a tap lights the screen.
bool BaseScreen::passedToTheStandbyCover(QObject *obj, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove
         && type != QEvent::MouseButtonRelease)
        || (m_standbyButton && obj == m_standbyButton))
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const auto toCover = [this, mouse](QEvent::Type as) {
        if (!m_standbyButton)
            return;
        const QPoint at = m_standbyButton->mapFromGlobal(mouse->globalPos());
        QMouseEvent copy(as, at, at, mouse->screenPos(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                         mouse->source());
        copy.setTimestamp(mouse->timestamp());
        QCoreApplication::sendEvent(m_standbyButton, &copy);
    };
    // The window sees each touch first: its press begins it, its lift ends
    // it, whatever the widget pressed takes of that lift.
    if (!obj->isWidgetType()) {
        if (type == QEvent::MouseButtonPress && mouse->buttons() == mouse->button()) {
            m_coverTouch = false;
        } else if (m_coverTouch && type == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton) {
            m_coverTouch = false;
            toCover(QEvent::MouseButtonRelease);
        }
        return false;
    }
    if (m_coverTouch) {
        if (type == QEvent::MouseMove && mouse->buttons() != Qt::NoButton)
            toCover(QEvent::MouseMove);
        return type != QEvent::MouseButtonRelease;
    }
    auto *widget = static_cast<QWidget *>(obj);
    if (!m_standbyButton || type != QEvent::MouseButtonPress || mouse->buttons() != mouse->button()
        || qobject_cast<QAbstractButton *>(widget) || ui->custom_dialog->isHidden()
        || (widget != ui->custom_dialog && !ui->custom_dialog->isAncestorOf(widget)))
        return false;
    m_coverTouch = true;
    toCover(QEvent::MouseButtonPress);
    return true;
}

void BaseScreen::closeEvent(QCloseEvent *event)
{
    emit aboutToClose();
    event->accept();
}

void BaseScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_keyboardScreen->resize(size());
    m_alarmWidget->setStripHeight(ui->stacked_basescreen->y());
    m_alarmWidget->setFixedSize(int(0.45 * width()), int(0.4 * height()));
    m_alarmWidget->setHomePosition(QPoint(int(0.3 * width()), 0));
    m_passwordWidget->resize(size());
}

// SNR calibration: the depth references are parked below the transducer while it runs.

QList<int> BaseScreen::currentDepthReferences() const
{
    ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
    return {local->getRuntimeScreenSetupA()->getDepthValue(), local->getRuntimeScreenSetupB()->getDepthValue(),
            local->getRuntimeScreenSetupC()->getDepthValue()};
}

void BaseScreen::writeDepthReferences(const QList<int> &values)
{
    ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
    local->getRuntimeScreenSetupA()->setDepthValue(values.value(0));
    local->getRuntimeScreenSetupB()->setDepthValue(values.value(1));
    local->getRuntimeScreenSetupC()->setDepthValue(values.value(2));
}

void BaseScreen::setSnrCalibrationStatus(int v)
{
    if (v != 0) {
        m_calibrationRunning = true;
        if (m_depthReferencesRestorable) {
            m_depthReferencesRestorable = false;
            m_savedDepthReferences = currentDepthReferences();
            writeDepthReferences({0, 0, 0});
        }
        ui->snr_calibration_widget->show();
        // Under the cover its steps wait for the wake: none of its buttons
        // is pressed in standby, and a hold there is the cover's.
        ui->snr_calibration_widget->stackUnder(m_standbyButton ? static_cast<QWidget *>(m_standbyButton)
                                                               : ui->brightness_widget);
        // A notice standing is read first: the wizard comes up beneath it,
        // and its buttons there take no tap until the notice is answered.
        QWidget *notice = getCustomDialog();
        const QObjectList &order = ui->snr_calibration_widget->parentWidget()->children();
        if (notice->isVisible() && order.indexOf(notice) < order.indexOf(ui->snr_calibration_widget))
            ui->snr_calibration_widget->stackUnder(notice);
        goDirectlyToRuntimeScreen();
        ui->runtime_screens->showPageC();
        return;
    }
    m_depthReferencesRestorable = true;
    if (m_calibrationRunning) {
        m_calibrationRunning = false;
        writeDepthReferences(m_savedDepthReferences);
    }
    ui->snr_calibration_widget->hide();
}

void BaseScreen::reloadUpAndDownArrowIcons(const QColor &colour)
{
    ui->arrow_up->setPixmap(tintedArrow(QStringLiteral(":/Resources/arrow_up"), colour));
    ui->arrow_down->setPixmap(tintedArrow(QStringLiteral(":/Resources/arrow_down"), colour));
}

// Brightness, dimming overlay and standby.

void BaseScreen::applyBrightness(int value, bool ignoreAlarmMinimum)
{
    if (m_alarmActive && value < m_alarmMinimumBrightness && !ignoreAlarmMinimum)
        value = m_alarmMinimumBrightness;
    const int alpha = DimmingShade::alphaFor(value);
    if (alpha > 0 || m_lastOverlayAlpha > 0)
        ui->brightness_widget->setStyleSheet(QStringLiteral("background-color : rgba(0, 0, 0, ")
                                             + QString::number(alpha) + QStringLiteral(");"));
    m_lastOverlayAlpha = alpha;
    if (m_dimmingController)
        m_dimmingController->setBrightness(value);
    emit brightnessChanged(value);
}

void BaseScreen::setBrightness(int value, bool keepAlarmMinimum)
{
    if (m_standby)
        m_standbyBrightness = value;
    else
        m_brightness = value;
    if (keepAlarmMinimum && m_brightness < m_alarmMinimumBrightness)
        applyBrightness(m_alarmMinimumBrightness, false);
    else
        applyBrightness(value, false);
}

double BaseScreen::getBrightness() const
{
    return m_standby ? m_standbyBrightness : m_brightness;
}

void BaseScreen::raiseBrightnessToAlarmLevel()
{
    if (m_brightness >= m_alarmMinimumBrightness)
        return;
    setBrightness(m_alarmMinimumBrightness, false);
    emit brightnessManuallyChangedToAlarmLevel(int(m_alarmMinimumBrightness / 2.56));
}

void BaseScreen::adjustBrightnessToAlarmState(bool alarm_active)
{
    m_alarmActive = alarm_active;
    if (m_brightness < m_alarmMinimumBrightness)
        applyBrightness(alarm_active ? m_alarmMinimumBrightness : m_brightness, false);
}

void BaseScreen::raiseBrightnessWidget()
{
    // The alert icons stay in sight while a value or the password is typed.
    if (m_keyboardScreen->isVisible() || m_passwordWidget->isVisible())
        m_alarmWidget->raiseStrip();
    ui->brightness_widget->show();
    ui->brightness_widget->raise();
    if (m_simulationControlShown)
        showSimulationControl();
}

void BaseScreen::setStandbyMode(bool on)
{
    if (!on) {
        leaveStandby();
        return;
    }
    if (m_standbyButton)
        return;
    m_standby = true;
    m_standbyHoldTimer = new QTimer(this);
    m_standbyHoldTimer->setObjectName(QStringLiteral("standby_hold_timer"));
    m_standbyHoldTimer->setInterval(standbyHoldMs);
    m_standbyHoldTimer->setSingleShot(true);

    m_standbyButton = new QPushButton(ui->custom_layout);
    m_standbyButton->setObjectName(QStringLiteral("standby_button"));
    m_standbyButton->setFocusPolicy(Qt::NoFocus);
    m_standbyButton->setFixedSize(size());
    m_standbyButton->setText(QStringLiteral("STANDBY\n(press and hold\nto activate)"));
    QFont font = m_standbyButton->font();
    font.setPixelSize(85);
    m_standbyButton->setFont(font);
    // Dim, as a sleeping display should be, and still readable on the black.
    m_standbyButton->setStyleSheet(QStringLiteral(
        "QPushButton{ background: black; border: transparent; text-align: center; color: rgb(100, 100, 100);}"));
    m_standbyButton->show();
    m_standbyButton->raise();
    placeWarningMessage();
    // A notice on show stays read above the cover, its Ok its own.
    if (!ui->custom_dialog->isHidden())
        ui->custom_dialog->raise();
    ui->brightness_widget->raise();

    // Standby may go below the alarm minimum.
    applyBrightness(m_standbyBrightness, true);
    m_brightnessSlider->setSliderValue(m_standbyBrightness, false, false);

    connect(m_standbyButton, &QPushButton::pressed, this, &BaseScreen::standbyButtonPressed);
    connect(m_standbyButton, &QPushButton::released, this, &BaseScreen::standbyButtonReleased);
    connect(m_standbyHoldTimer, &QTimer::timeout, this, &BaseScreen::standbyButtonHeld);
}

void BaseScreen::leaveStandby()
{
    if (!m_standbyButton)
        return;
    m_standby = false;
    // A wake may arrive from inside the button's or the timer's own signal:
    // they go when control is back in the event loop, and say nothing more.
    m_standbyHoldTimer->stop();
    disconnect(m_standbyButton, nullptr, this, nullptr);
    disconnect(m_standbyHoldTimer, nullptr, this, nullptr);
    m_standbyButton->hide();
    m_standbyButton->deleteLater();
    m_standbyHoldTimer->deleteLater();
    m_standbyButton = nullptr;
    m_standbyHoldTimer = nullptr;
    applyBrightness(m_brightness, false);
    placeWarningMessage();
}

void BaseScreen::standbyButtonPressed()
{
    if (m_standbyHoldTimer)
        m_standbyHoldTimer->start();
}

void BaseScreen::standbyButtonReleased()
{
    // Lifted after the hold ran out: that press has had its wake, also where
    // the wake was refused and the cover stays.
    if (!m_standbyHoldTimer || !m_standbyHoldTimer->isActive())
        return;
    if (m_standbyBrightness == 0) {
        setBrightness(standbyShortPressBrightness, false);
        m_brightnessSlider->setSliderValue(standbyShortPressBrightness, false, false);
    }
    ui->standby_dimming_slider_holder->show();
    ui->standby_dimming_slider_holder->raise();
    m_brightnessSlider->showSlider();
    ui->brightness_widget->raise();
}

void BaseScreen::standbyButtonHeld()
{
    // A press taken back before its time wakes nothing.
    if (!m_standbyHoldTimer || !m_standbyButton->isDown() || ui->standby_dimming_slider_holder->isVisible())
        return;
    emit systemWakeUpSignal();
}
