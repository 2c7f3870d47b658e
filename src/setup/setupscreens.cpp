/*
 * Joins the setup menus, the system selection and the setup pages into one widget. A menu press is
 * turned into a page name by splitting the button's object name, and the page found gives the
 * right title through its accessible name. Choosing a system stores the choice first and applies
 * it at once or after a confirmed question. The constructor arranges and connects the form;
 * initialize() does the part that needs the main window and must run once the widget stands in it.
 */
#include "setup/setupscreens.h"

#include "app/systeminformation.h"
#include "instrument/datasingleton.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "presentation/datainfosingleton.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/runtimedatainfo.h"
#include "presentation/runtimepropertyinfo.h"
#include "screens/basescreen.h"
#include "screens/systemmenuwidgetcontainer.h"
#include "screens/systemsetupwidgetcontainer.h"
#include "setup/cur550setup.h"
#include "setup/essetupscreens.h"
#include "settings/unconfirmedchanges.h"
#include "setup/setupbuttonbinding.h"
#include "widgets/buttontextfit.h"
#include "widgets/captionclearance.h"
#include "widgets/customdialog.h"

#include "ui_setupscreens.h"

#include <QDebug>
#include <QStackedWidget>

namespace {

const QString evenMenuButtonStyle = QStringLiteral(
    "QPushButton{background-color:rgb(206, 206, 206); color:rgb(0, 0, 0); border-style: transparent;} "
    "QPushButton:WindowsHover{color:rgb(250, 250, 250); background-color:rgb(90, 90, 90);}");
const QString oddMenuButtonStyle = QStringLiteral(
    "QPushButton{background-color:rgb(149, 149, 149); color:rgb(0, 0, 0); border-style: transparent;} "
    "QPushButton:WindowsHover{color:rgb(250, 250, 250); background-color:rgb(90, 90, 90);}");

// Pixels a menu row's caption keeps clear of the row's ends.
constexpr int menuCaptionClearance = 8;

constexpr int standbyMode = 1;
const QString StandbyDescription = QStringLiteral("STANDBY");

} // namespace

SetupScreens::SetupScreens(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SetupScreens)
{
    ui->setupUi(this);
    // The chooser keeps its form size: the screen scaling takes the size it
    // finds at its first resize as the design size, so 0 x 0 would stay.
    ui->system_setup_btn->setVisible(false);
    ui->system_setup_btn->setEnabled(false);
    // Hidden here and absent from the list in arrangeEsSetupMenuButtons, which shows each button
    // it places.
    ui->es_enviromentaltestscreen_setup_btn->hide();
    arrangeEsSetupMenuButtons();
    connectSignals();
    connectSetupButtons();
}

SetupScreens::~SetupScreens()
{
    // Frees only the structure of pointers; the widgets themselves are children of this one and go
    // with it.
    delete ui;
}

QStackedWidget *SetupScreens::getSystemsStack() const
{
    return ui->stacked_systems;
}

QStackedWidget *SetupScreens::getSetupMenusStack() const
{
    return ui->stacked_setup_menus;
}

EchoScopeWidget *SetupScreens::getEchoScopeWidget() const
{
    return ui->es_setup_screens->getEchoScopeWidget();
}

ESHistoryScreen *SetupScreens::getHistoryScreen() const
{
    return ui->es_setup_screens->getHistoryScreen();
}

CommunicationInformationTable *SetupScreens::getCommunicationInformationTable() const
{
    return ui->es_setup_screens->getCommunicationInformationTable();
}

// The order of the list is the order of the rows and decides their stripes: even positions,
// counted from 0, get the lighter style. A button added to the list takes its row and lengthens
// the content by itself.
void SetupScreens::arrangeEsSetupMenuButtons()
{
    const QList<QPushButton *> buttons = {
        ui->es_runtime_setup_btn,     ui->es_alert_setup_btn,       ui->es_diagnostics_setup_btn,
        ui->es_es_setup_btn,          ui->es_comms_setup_btn,       ui->es_history_setup_btn,
        ui->cur550_setup_screens_btn, ui->es_windowsscreen_setup_btn, ui->es_print_setup_btn,
    };
    // The first button stands for all when the content is sized, while each row is placed by its
    // own button's height. The nine therefore need one height: the last then starts at 8 heights
    // and ends at the content's edge, at 9.
    const QSize first = buttons.first()->size();
    // As wide as the buttons reach in it: the group box stands a pixel in,
    // and a caption as wide as its button ("WINDOWS SCREEN SETUP") lost its
    // last column to the content's edge.
    ui->scaContents_es_setup_menu->setBaseSize(ui->grpBox_es_setup_menu->x() + first.width(),
                                               buttons.size() * first.height());
    ui->scaContents_es_setup_menu->resize(ui->scaContents_es_setup_menu->baseSize());
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton *button = buttons.at(i);
        button->move(button->x(), i * button->height());
        button->show();
        button->raise();
        button->setStyleSheet(i % 2 == 0 ? evenMenuButtonStyle : oddMenuButtonStyle);
        // A caption as wide as its row ("WINDOWS SCREEN SETUP") is written
        // smaller rather than fill the row edge to edge.
        ButtonTextFit::keep(button, menuCaptionClearance);
    }
}

void SetupScreens::connectSignals()
{
    // The two containers have signals of the same name but different ends: a choice in the select
    // widget can change the displayed system, a choice in the setup widget only fills in the
    // details of that tile.
    connect(ui->system_select_widget, &SystemMenuWidgetContainer::systemSelected, this, &SetupScreens::selectSystem);
    connect(ui->system_select_widget, &SystemMenuWidgetContainer::displaySelected, this, &SetupScreens::selectDisplay);
    connect(ui->system_setup, &SystemSetupWidgetContainer::systemSelected, this, &SetupScreens::slotSystemSelected);
    connect(ui->setup_btngroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &SetupScreens::esSetupButtonWasClicked);
    connect(ui->es_setup_screens, &EsSetupScreens::signalRightTitleLabelText, this,
            &SetupScreens::signalRightTitleLabelText);

    // May be null, in which case nothing is connected and depthTitle() gives the bare prefix.
    m_depthInfo = ESDataInfoClass::getInstance()->runtimeDataInfo()->getRuntimePropertyInfo(
        QStringLiteral("DepthTransducer"));
    if (m_depthInfo) {
        // A hidden screen stays silent so that it does not overwrite the title of the one shown;
        // showEvent sends the current depth when this one appears.
        connect(m_depthInfo, &PropertyInfo::valueChanged, this, [this](const QString &) {
            if (isVisible())
                emit signalLeftTitleLabelText(depthTitle());
        });
    }
}

void SetupScreens::connectSetupButtons()
{
    bindSetupButtons(this);
}

QString SetupScreens::depthTitle() const
{
    return QStringLiteral("DBT: ") + (m_depthInfo ? m_depthInfo->text() : QString());
}

void SetupScreens::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit signalLeftTitleLabelText(depthTitle());
}

void SetupScreens::initialize()
{
    if (initialized)
        return;
    // Set before the work, so that a call coming back in during the set-up returns at once.
    initialized = true;
    // The menu's own one-shot set-up already asks through the shared box.
    if (auto *baseScreen = qobject_cast<BaseScreen *>(window()))
        ui->es_setup_screens->setCustomDialog(baseScreen->getCustomDialog());
    // The message box is handed over before this call, so it is already there for whatever the
    // set-up does.
    ui->es_setup_screens->initialize();
    CaptionClearance::keep(this);
}

// Takes the same path as a press on the menu button, so the page, the stack and the title change
// together.
void SetupScreens::openDiagnosticsSetup()
{
    esSetupButtonWasClicked(ui->es_diagnostics_setup_btn);
}

// Looks for "es" anywhere in the name, in either case, so it serves button names and page names
// alike. "es_comms_setup_btn" gives the echo sounder's stack; "page_CUR550" has no "es" and gives
// the display's. A new name for the display must not contain those two letters in a row.
QStackedWidget *SetupScreens::setupStackForName(const QString &name) const
{
    if (name.contains(QLatin1String("es"), Qt::CaseInsensitive))
        return ui->es_setup_screens->getSetupStack();
    return ui->cur550_setup_screens->getStackedWidget();
}

// The first three parts of the button's name make the page's name: "es_diagnostics_setup_btn"
// becomes "page_es_diagnostics_setup". Renaming a button or a page in the form breaks this link
// without a compile error.
void SetupScreens::esSetupButtonWasClicked(QAbstractButton *button)
{
    if (!button)
        return;
    const QString name = button->objectName();
    const QStringList parts = name.split(QLatin1Char('_'));
    if (parts.size() < 3)
        return;
    const QString pageName = QStringLiteral("page_") + parts.at(0) + QLatin1Char('_') + parts.at(1)
                             + QLatin1Char('_') + parts.at(2);
    // The display's button has no page of that pattern to look up, so it leaves before either
    // stack is touched.
    if (name.contains(QLatin1String("cur550_setup_screens"), Qt::CaseInsensitive)) {
        selectDisplay();
        return;
    }
    // The pages of stacked_systems stand one place after their menus: menu 0 belongs to page 1.
    // changeCurrentSystem relies on the same offset.
    ui->stacked_systems->setCurrentIndex(ui->stacked_setup_menus->currentIndex() + 1);

    QStackedWidget *stack = setupStackForName(name);
    if (!stack)
        return;
    // Stays the target when no page bears the name, so the stack keeps its page and the title is
    // still sent for it.
    QWidget *target = stack->currentWidget();
    for (int i = 0; i < stack->count(); ++i) {
        if (stack->widget(i)->objectName() == pageName) {
            target = stack->widget(i);
            break;
        }
    }
    if (!target)
        return;
    stack->setCurrentWidget(target);
    emit signalRightTitleLabelText(target->accessibleName());
}

void SetupScreens::selectSystem(QString system_name, int system_index)
{
    // Stored before the question is asked, because changeCurrentSystem reads these fields when the
    // answer comes.
    chosenSystemIndex = system_index;
    chosenSystemName = system_name;
    if (system_name.contains(QLatin1String("WX7"), Qt::CaseInsensitive))
        chosenSystemType = 1;
    else if (system_name.contains(QLatin1String("WX8"), Qt::CaseInsensitive))
        chosenSystemType = 2;
    else
        chosenSystemType = 0;

    // The selected index is kept as text, and toInt() gives 0 for text that is not a number.
    // Choosing the system already displayed needs no question and only brings up its menu.
    if (system_index == BaseScreen::getSelectedSystemIndex().toInt()) {
        showChosenSystemMenu();
        return;
    }
    askToChangeDisplayedSystem();
}

void SetupScreens::showChosenSystemMenu()
{
    // Only the echo-sounder menu exists; other types keep it shown.
    if (chosenSystemType < ui->stacked_setup_menus->count())
        ui->stacked_setup_menus->setCurrentIndex(chosenSystemType);
    ui->system_select_widget->selectSystemByIndex(chosenSystemIndex);
    emit signalRightTitleLabelText(ui->stacked_setup_menus->currentWidget()->accessibleName());
}

// Changes nothing itself: the change runs from the callback once the question is answered, and
// without a main window or its message box the choice is only logged.
void SetupScreens::askToChangeDisplayedSystem()
{
    auto *baseScreen = qobject_cast<BaseScreen *>(window());
    if (!baseScreen || !baseScreen->getCustomDialog()) {
        qDebug() << "SetupScreens: no message box to ask for the change of system";
        return;
    }
    // The box runs the answer of this question only, so a later "Yes" to
    // another question never changes the system.
    baseScreen->getCustomDialog()->ask(
        this,
        QStringLiteral("You are about to change the system that is displayed on the screen. Are you sure you "
                       "want to display ")
            + chosenSystemName + QStringLiteral("?"),
        QStringLiteral("q"), 0, [this] { changeCurrentSystem(); });
    baseScreen->raiseBrightnessWidget();
}

void SetupScreens::changeCurrentSystem()
{
    if (chosenSystemType < ui->stacked_setup_menus->count())
        ui->stacked_setup_menus->setCurrentIndex(chosenSystemType);
    // The selection is stored as text, the form in which selectSystem reads the index back.
    BaseScreen::setSelectedSystemIndex(QString::number(chosenSystemIndex));
    BaseScreen::setSelectedSystemType(QString::number(chosenSystemType));
    ui->system_select_widget->selectSystemByIndex(chosenSystemIndex);

    // The first match wins, so a name holding both "wx7" and "es" selects "wx7". Both data
    // singletons get the same key, which keeps the values and their presentation on one system.
    QString key;
    if (chosenSystemName.contains(QLatin1String("wx7"), Qt::CaseInsensitive))
        key = QStringLiteral("wx7");
    else if (chosenSystemName.contains(QLatin1String("wx8"), Qt::CaseInsensitive))
        key = QStringLiteral("wx8");
    else if (chosenSystemName.contains(QLatin1String("es"), Qt::CaseInsensitive))
        key = QStringLiteral("es");
    DataSingleton::getInstance()->setDataForSystem(key);
    DataInfoSingleton::getInstance()->selectSystem(key);

    // widget() returns null for an index beyond the stack, so a type without a page sends no
    // title. Type 0 looks at page 1, in line with the offset used for menu presses.
    QWidget *page = ui->stacked_systems->widget(chosenSystemType + 1);
    QStackedWidget *stack = page ? setupStackForName(page->objectName()) : nullptr;
    if (stack)
        emit signalRightTitleLabelText(stack->accessibleName());
}

// Shows the display's own page and leaves the menu stack and the chosen system as they are.
void SetupScreens::selectDisplay()
{
    ui->stacked_systems->setCurrentWidget(ui->page_CUR550);
    emit signalRightTitleLabelText(ui->page_CUR550->accessibleName());
}

void SetupScreens::viewPreviouslySelectedSystem()
{
    ui->system_select_widget->reselectPreviousSystem();
}

void SetupScreens::slotEnteredInnerMenu(QStackedWidget *stack)
{
    emit sigEnteredInnerMenu(stack);
}

void SetupScreens::on_system_setup_btn_clicked()
{
    // The form has no page 5: the hidden button leads nowhere.
    ui->stacked_systems->setCurrentIndex(5);
}

void SetupScreens::changeSystem()
{
}

// Has three outcomes: nothing happens when the change is refused, a control unit only sends the
// request, and any other unit sets its own mode and then sends it.
void SetupScreens::on_system_standby_btn_clicked()
{
    ESTH35Setup *th35 = ESDataClass::getInstance()->getESSetup()->getTH35Setup();
    const QString name = QStringLiteral("SystemInNormalOrStandbyMode");
    UnconfirmedChanges *changes = UnconfirmedChanges::instance();
    if (changes->refuses(th35, StandbyDescription))
        return;
    if (SystemInformation::getInstance()->softwareIsCu) {
        // The cover of a standby shows once the junction box has taken it:
        // the box's acknowledgement writes it here.
        const UnconfirmedChanges::OperatorChange change(StandbyDescription, UnconfirmedChanges::AwaitedSetting);
        // Passes the mode as a value of its own, so this unit's setting stays unchanged until the
        // acknowledgement arrives.
        th35->serializeSingleProperty(name, standbyMode);
        return;
    }
    // The setter is skipped when standby is already set, but the text below is sent either way, so
    // a repeated press still repeats the message.
    if (th35->getSystemInNormalOrStandbyMode() != standbyMode)
        th35->setSystemInNormalOrStandbyMode(standbyMode);
    th35->serializeSingleProperty(name);
}

// The index counts the tiles of SystemSetupWidgetContainer; one outside them leaves the details as
// they were.
void SetupScreens::slotSystemSelected(int index)
{
    const QVector<SystemSetupWidget *> systems = SystemSetupWidgetContainer::getSystemWidgets();
    if (index < 0 || index >= systems.size())
        return;
    const SystemSetupWidget *system = systems.at(index);
    ui->type_label->setText(system->getTypeText());
    ui->ID_label->setText(system->getIdText());
    // setChecked() does not emit clicked(), so showing a tile's state does not run the check box
    // handlers below, which would write states back to the tiles.
    switch (system->getConnectionState()) {
    case Paired:
        ui->checkBox_paired->setChecked(true);
        break;
    case Repeater:
        ui->checkBox_repeater->setChecked(true);
        break;
    default:
        ui->checkBox_disconnected->setChecked(true);
        break;
    }
}

// Keeps to one paired system by turning the former one into a repeater. With A paired and B
// selected, A becomes Repeater and B Paired. The loop must come first: run afterwards, it would
// demote the newly paired tile as well.
void SetupScreens::on_checkBox_paired_clicked()
{
    const QVector<SystemSetupWidget *> systems = SystemSetupWidgetContainer::getSystemWidgets();
    for (SystemSetupWidget *system : systems) {
        if (system->getConnectionState() == Paired)
            system->setConnectionState(Repeater);
    }
    if (SystemSetupWidget *selected = SystemSetupWidgetContainer::getSelectedSystemWidget())
        selected->setConnectionState(Paired);
    update();
}

// Shared by the repeater and disconnected boxes, which pass their ConnectionState as an int.
void SetupScreens::setUnpairedStateOfSelectedTile(int state)
{
    SystemSetupWidget *selected = SystemSetupWidgetContainer::getSelectedSystemWidget();
    if (!selected)
        return;
    // A paired system leaves that state only by pairing another one.
    if (selected->getConnectionState() == Paired) {
        // The click has already moved the mark to another box, so it is put back to match the
        // state that stays.
        ui->checkBox_paired->setChecked(true);
        return;
    }
    selected->setConnectionState(static_cast<ConnectionState>(state));
    update();
}

void SetupScreens::on_checkBox_repeater_clicked()
{
    setUnpairedStateOfSelectedTile(Repeater);
}

void SetupScreens::on_checkBox_disconnected_clicked()
{
    setUnpairedStateOfSelectedTile(Disconnected);
}

// Each press shows one more tile until all are visible, and the next press hides all but the
// first. With four tiles, one visible shows tile 1, two show tile 2, three show tile 3, and four
// visible hide tiles 1 to 3. With none visible, no tile is shown or hidden.
void SetupScreens::on_refresh_button_clicked()
{
    const QVector<SystemSetupWidget *> systems = SystemSetupWidgetContainer::getSystemWidgets();
    int visible = 0;
    for (SystemSetupWidget *system : systems) {
        // Counted before any tile is shown or hidden, so the count describes the state at the
        // press.
        if (system->isVisible())
            ++visible;
        system->setSelected(false);
        if (system->getConnectionState() == Paired)
            system->setConnectionState(Repeater);
    }
    // The loop has just demoted every paired tile, so pairing the first one leaves it as the only
    // one.
    if (!systems.isEmpty())
        systems.first()->setConnectionState(Paired);
    if (visible >= 1 && visible < systems.size()) {
        // The count serves as the index of the next tile, which holds as long as the visible tiles
        // are the first ones in the list.
        systems.at(visible)->show();
    } else if (visible > 0 && visible == systems.size()) {
        for (int i = 1; i < systems.size(); ++i) {
            // Starts at 1, so the first tile keeps the pairing it was just given; the others are
            // disconnected as they are hidden.
            systems.at(i)->setConnectionState(Disconnected);
            systems.at(i)->hide();
        }
    }
    update();
}
