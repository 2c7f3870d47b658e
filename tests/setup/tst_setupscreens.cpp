/*
 * Drives the setup side of a real BaseScreen with simulated mouse input and checks pages, titles,
 * tiles and settings after each step. init() builds a new window before each test function or data
 * row and cleanup() destroys it, while the settings and presentation trees are singletons that
 * live on between tests. Most tests first call showSetupSide(), then press menu buttons or chooser
 * tiles through the helpers. Results are read from the stacked widgets, from signal spies and from
 * child widgets looked up by object name, so the tests depend on the names in the forms.
 */
#include "devices/dimmingcontroller.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/propertyinfo.h"
#include "presentation/runtimedatainfo.h"
#include "presentation/runtimepropertyinfo.h"
#include "presentation/setuppropertyinfo.h"
#include "presentation/valuepropertyinfo.h"
#include "screens/basescreen.h"
#include "screens/systemmenuwidgetcontainer.h"
#include "screens/systemsetupwidget.h"
#include "screens/systemsetupwidgetcontainer.h"
#include "settings/signalemitter.h"
#include "setup/cur550setup.h"
#include "setup/essetupscreens.h"
#include "setup/setupscreens.h"
#include "support/testworkdir.h"
#include "widgets/communicationinformationtable.h"
#include "history/eshistoryscreen.h"
#include "diagnostics/echoscopewidget.h"
#include "widgets/customdialog.h"
#include "widgets/displaybutton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

// The setup menu root inside the real main window over the real settings and
// presentation trees: menu, chooser, change of the shown system, standby, the
// system map page and the titles.
class tst_setupscreens : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuButtonsAreRestacked();
    void menuButtonsOpenTheirPages_data();
    void menuButtonsOpenTheirPages();
    void everyMenuButtonFindsItsPage();
    void settingButtonsAreBound();
    void accessorsReachTheEchoSounderMenu();
    void displaySetupOpens_data();
    void displaySetupOpens();
    void chooserIsLaidOutInTheWindow();
    void systemChangeIsAskedFor();
    void shownSystemIsNotAskedFor();
    void standbySendsEveryPressAndWaitsForTheBox();
    void mapPickShowsTheSystem();
    void stateBoxesKeepOnePairedSystem();
    void refreshSystemsShowsOneMoreEachPress();
    void leftTitleFollowsTheDepthWhileShown();

private:
    // Searches the whole window recursively. The result is null when no child has both this name
    // and this type, which some tests use to prove that a widget is absent.
    template <typename T>
    T *child(const char *name) const
    {
        return m_screen->findChild<T *>(QLatin1String(name));
    }
    void showSetupSide();
    void touchChooserTile(int index);
    void answer(bool yes);
    void clickMenuButton(const char *name);
    QString dialogText() const { return child<CustomDialog>("custom_dialog")->findChild<QLabel *>("label")->text(); }

    TestWorkDir m_workDir;
    // Declared before m_screen because the window receives its address: members are destroyed in
    // reverse order, so the window goes first.
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_screen;
    // This pointer and m_chooser belong to the window and are not owned here. They are valid from
    // init() until cleanup() resets m_screen, and each init() sets them anew.
    SetupScreens *m_root = nullptr;
    SystemMenuWidgetContainer *m_chooser = nullptr;
};

// Qt Test calls this before every test function and every data row, so each starts with a freshly
// built window showing system 0 of type 0.
void tst_setupscreens::init()
{
    QVERIFY(m_workDir.isValid());
    // The selection is static in BaseScreen and survives the window, so it is set before the new
    // one is built.
    BaseScreen::setSelectedSystemIndex(QStringLiteral("0"));
    BaseScreen::setSelectedSystemType(QStringLiteral("0"));
    m_dimming.init();
    m_screen = std::make_unique<BaseScreen>(ESDataClass::getInstance()->esAlerts, &m_dimming);
    m_screen->initializeScreens();
    m_screen->show();
    // The tests check visibility and send mouse input, so the window must really be on screen
    // before they start.
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    m_root = m_screen->getSetupScreens();
    m_chooser = child<SystemMenuWidgetContainer>("system_select_widget");
    QVERIFY(m_chooser);
}

void tst_setupscreens::cleanup()
{
    // The window is destroyed before the shared values are put back, so its widgets can't react to
    // the resets.
    m_screen.reset();
    BaseScreen::setSelectedSystemIndex(QStringLiteral("0"));
    BaseScreen::setSelectedSystemType(QStringLiteral("0"));
    // This object belongs to the ESDataClass singleton and outlives the window; a standby mode
    // left here would carry over into the next test.
    ESDataClass::getInstance()->getESSetup()->getTH35Setup()->setSystemInNormalOrStandbyMode(0);
}

// The same button switches between the two sides, so this works once per window, starting from the
// runtime side; a second press hides the setup root again. A failed check in here marks the test
// as failed but returns only from this helper.
void tst_setupscreens::showSetupSide()
{
    QTest::mouseClick(child<QPushButton>("config_button"), Qt::LeftButton);
    QVERIFY(m_root->isVisible());
    QVERIFY(m_chooser->isVisible());
}

// Takes the zero-based tile index: index 2 is the tile whose name ends in SYS 3. Scrolling does
// nothing for a tile outside the scrolled contents, as the paired one is, so the helper serves
// both kinds.
void tst_setupscreens::touchChooserTile(int index)
{
    SystemSetupWidget *tile = m_chooser->getSystemAt(index);
    QVERIFY(tile);
    m_chooser->scrollArea()->ensureWidgetVisible(tile);
    QTest::mouseClick(tile, Qt::LeftButton);
}

// Returns once the button has emitted clicked, so callers can check the page and the title
// straight away. Use it for the buttons in the menu's scroll area.
void tst_setupscreens::clickMenuButton(const char *name)
{
    auto *button = child<QPushButton>(name);
    child<QScrollArea>("scAera_es_setup_menu")->ensureWidgetVisible(button);
    // Must exist before the press, or a click delivered at once would not be counted.
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    // The kinetic scroller hands the press on only after its own delay.
    QTRY_COMPARE(clicked.count(), 1);
}

// The window has one shared dialog, so this answers whichever question is open and fails if none
// is.
void tst_setupscreens::answer(bool yes)
{
    auto *dialog = child<CustomDialog>("custom_dialog");
    QVERIFY(dialog->isVisible());
    QTest::mouseClick(dialog->findChild<QPushButton *>(yes ? "ok_btn" : "cancel_btn"), Qt::LeftButton);
}

void tst_setupscreens::menuButtonsAreRestacked()
{
    // The expected order from top to bottom; the index in this array is the row of the button.
    const char *arranged[] = {"es_runtime_setup_btn",     "es_alert_setup_btn",         "es_diagnostics_setup_btn",
                              "es_es_setup_btn",          "es_comms_setup_btn",         "es_history_setup_btn",
                              "cur550_setup_screens_btn", "es_windowsscreen_setup_btn", "es_print_setup_btn"};
    // The main window turns the hover marker into its platform's rule.
    const QString even = QStringLiteral(
        "QPushButton{background-color:rgb(206, 206, 206); color:rgb(0, 0, 0); border-style: transparent;} ");
    const QString odd = QStringLiteral(
        "QPushButton{background-color:rgb(149, 149, 149); color:rgb(0, 0, 0); border-style: transparent;} ");
    showSetupSide();
    QWidget *content = child<QWidget>("scaContents_es_setup_menu");
    // As wide as the buttons reach in it: their group box stands a pixel in.
    QCOMPARE(content->size(), QSize(381, 810));
    // Row i starts at 90 * i, so the ninth button covers 720 up to 810, which is the height of the
    // contents. Even rows have the lighter background and odd rows the darker one.
    for (int i = 0; i < 9; ++i) {
        auto *button = child<QPushButton>(arranged[i]);
        QCOMPARE(button->geometry(), QRect(0, 90 * i, 380, 90));
        // Compares only the start of the style sheet, so further rules may follow the colours.
        QVERIFY2(button->styleSheet().startsWith(i % 2 == 0 ? even : odd), qPrintable(button->styleSheet()));
        QVERIFY(button->isVisible());
        // The operator reaches the arranged button, not the one lying under it.
        QCOMPARE(button->parentWidget()->childAt(button->geometry().center()), button);
    }
    QVERIFY(!child<QPushButton>("es_enviromentaltestscreen_setup_btn")->isVisible());
    QCOMPARE(child<QPushButton>("es_enviromentaltestscreen_setup_btn")->text(), QStringLiteral("ENVIROMENTAL TEST"));
    QVERIFY(!child<QPushButton>("system_setup_btn")->isVisible());
    QVERIFY(!child<QPushButton>("system_setup_btn")->isEnabled());
    // The group counts 13 buttons against nine rows, so at least four of its members have no row
    // in the menu.
    QCOMPARE(child<QButtonGroup>("setup_btngroup")->buttons().size(), 13);
    QCOMPARE(child<QStackedWidget>("stacked_setup_menus")->currentWidget()->accessibleName(),
             QStringLiteral("ES System Setup"));

    // The order matters: page i of the stack is compared with entry i.
    const QStringList cuPages = {"page_navigate", "page_cu_setup_setup", "page_cu_remotedimming_setup",
                                 "page_cu_network_setup"};
    QStackedWidget *cuStack = child<CuR550Setup>("cur550_setup_screens")->getStackedWidget();
    QCOMPARE(cuStack->objectName(), QStringLiteral("stackedWidget"));
    QCOMPARE(cuStack->count(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(cuStack->widget(i)->objectName(), cuPages.at(i));
}

void tst_setupscreens::menuButtonsOpenTheirPages_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::newRow("alert setup") << "es_alert_setup_btn" << "page_es_alert_setup" << "ES Alert Setup";
    // A page the forms lack leaves the pages where they are and re-sends the title.
    QTest::newRow("missing page") << "es_nosuch_setup_btn" << "page_es_alert_setup" << "ES Alert Setup";
}

// Opens a page by its button and follows the title from the signal to the label. The page name
// comes from the button name: "es_alert_setup_btn" leads to "page_es_alert_setup".
void tst_setupscreens::menuButtonsOpenTheirPages()
{
    QFETCH(QString, button);
    QFETCH(QString, page);
    QFETCH(QString, title);
    showSetupSide();
    auto *group = child<QButtonGroup>("setup_btngroup");
    // The button of the second row is not in the forms, so it is made here. It has to join the
    // button group to be handled like the others, and it is raised because it lies over the first
    // row of the menu.
    if (!child<QPushButton>(qPrintable(button))) {
        auto *extra = new QPushButton(child<QWidget>("grpBox_es_setup_menu"));
        extra->setObjectName(button);
        extra->setGeometry(0, 0, 380, 90);
        extra->show();
        extra->raise();
        group->addButton(extra);
    }
    QStackedWidget *esStack = child<EsSetupScreens>("es_setup_screens")->getSetupStack();
    // Both rows start from the alert page, so the row with the missing page can show that the
    // stack stayed where it was.
    esStack->setCurrentWidget(esStack->findChild<QWidget *>(QStringLiteral("page_es_alert_setup")));
    QSignalSpy titles(m_root, &SetupScreens::signalRightTitleLabelText);

    clickMenuButton(qPrintable(button));
    QCOMPARE(m_root->getSystemsStack()->currentWidget()->objectName(), QStringLiteral("page_ES"));
    QCOMPARE(esStack->currentWidget()->objectName(), page);
    QCOMPARE(titles.count(), 1);
    QCOMPARE(titles.at(0).at(0).toString(), title);
    QCOMPARE(child<QLabel>("title_label_right")->text(), title);

    // A name of fewer than three parts names no page at all.
    m_root->getSystemsStack()->setCurrentIndex(0);
    // "es_setup" splits into two parts. The button sits outside the scroll area and click() emits
    // at once, so no waiting is needed before the checks.
    auto *shortName = new QPushButton(m_root);
    shortName->setObjectName(QStringLiteral("es_setup"));
    group->addButton(shortName);
    shortName->click();
    QCOMPARE(m_root->getSystemsStack()->currentIndex(), 0);
    QCOMPARE(esStack->currentWidget()->objectName(), page);
    // Still the one title from the first press: the short name sends none.
    QCOMPARE(titles.count(), 1);
}

// Goes through the button group rather than a list of names, so a button added to the group
// without a matching page fails here. It uses click(), which also works on buttons that are not
// visible, so the setup side is never shown.
void tst_setupscreens::everyMenuButtonFindsItsPage()
{
    QStackedWidget *esStack = child<EsSetupScreens>("es_setup_screens")->getSetupStack();
    QSignalSpy titles(m_root, &SetupScreens::signalRightTitleLabelText);
    const QList<QAbstractButton *> buttons = child<QButtonGroup>("setup_btngroup")->buttons();
    QCOMPARE(buttons.size(), 13);
    int clicks = 0;
    for (QAbstractButton *button : buttons) {
        // This one opens the display setup in the outer stack instead of a page in esStack;
        // displaySetupOpens() covers it.
        if (button->objectName() == QLatin1String("cur550_setup_screens_btn"))
            continue;
        // Going back to the first page keeps the result of the previous button from passing for
        // this one.
        esStack->setCurrentIndex(0);
        button->click();
        // Dropping the last four characters removes "_btn": es_runtime_setup_btn becomes
        // page_es_runtime_setup.
        QCOMPARE(esStack->currentWidget()->objectName(), QStringLiteral("page_") + button->objectName().chopped(4));
        // The counter rises with each button, so a click that sends no title, or two, fails at
        // that button.
        QCOMPARE(titles.count(), ++clicks);
        QCOMPARE(titles.last().at(0).toString(), esStack->currentWidget()->accessibleName());
    }
}

// Checks one button of each settings tree by name, one press from the page to the signal, the
// renamed buttons, and finally all bound buttons under the setup root.
void tst_setupscreens::settingButtonsAreBound()
{
    ESDataInfoClass *infos = ESDataInfoClass::getInstance();
    // The parts are es, st, AlarmShallow, AlertSetup, btn and 3; the lookup below uses the first,
    // third and fourth.
    auto *shallow = child<QPushButton>("es_st_AlarmShallow_AlertSetup_btn_3");
    SetupPropertyInfo *shallowInfo =
        infos->getSetupPropertyInfo(QStringLiteral("es"), QStringLiteral("AlarmShallow"), QStringLiteral("AlertSetup"));
    QVERIFY(shallow && shallowInfo);
    QCOMPARE(shallow->text(), shallowInfo->text());
    QVERIFY(shallow->text() != QStringLiteral("0.5 m"));
    // This setting reports through the signal for value settings, not the one for enum settings.
    QSignalSpy pressed(SetupPropertyInfo::signalEmitter(), &SignalEmitter::signalButtonOfValuePropertyInfoPressed);
    showSetupSide();
    clickMenuButton("es_alert_setup_btn");
    QVERIFY(shallow->isVisible());
    QTest::mouseClick(shallow, Qt::LeftButton);
    // The alert page scrolls kinetically: the scroller hands the press on later.
    QTRY_COMPARE(pressed.count(), 1);
    QCOMPARE(pressed.at(0).at(0).value<ValuePropertyInfo *>(), shallowInfo);

    auto *localSfi = child<QPushButton>("ls_st_LocalSFI_DisplaySetup_btn");
    QVERIFY(localSfi);
    SetupPropertyInfo *localSfiInfo =
        infos->getSetupPropertyInfo(QStringLiteral("ls"), QStringLiteral("LocalSFI"), QStringLiteral("DisplaySetup"));
    QVERIFY(localSfiInfo);
    QCOMPARE(localSfi->text(), localSfiInfo->text());

    // The KVD410 takes its junction-box buttons out of the binding.
    auto *unused = child<QPushButton>("Unused_btn_jb_setup_0");
    QVERIFY(unused);
    QCOMPARE(unused->text(), QStringLiteral("-/-"));
    // The name a bound button would have is gone from the window, so the binding has nothing to
    // find there.
    QVERIFY(!child<QPushButton>("es_st_IP_TH35Setup_btn_s"));

    // Every setting button of every page, the history screen's and the
    // display setup's included, shows its setting once the root is built.
    const QRegularExpression settingName(QStringLiteral("((es)|(ls))_st_"));
    int bound = 0;
    for (QPushButton *button : m_root->findChildren<QPushButton *>(settingName)) {
        const QStringList parts = button->objectName().split(QLatin1Char('_'));
        // Guards at(3) below, which needs at least four parts.
        if (parts.size() < 4)
            continue;
        if (SetupPropertyInfo *info = infos->getSetupPropertyInfo(parts.at(0), parts.at(2), parts.at(3))) {
            QVERIFY2(button->text() == info->text(), qPrintable(button->objectName()));
            ++bound;
        }
    }
    // Buttons without a setting are skipped in the loop, so it would also pass if nothing were
    // bound; this lower limit rules that out.
    QVERIFY(bound > 50);
}

// The same widgets are reached through the setup root, the main window and a search by name, and
// all ways must give the same object.
void tst_setupscreens::accessorsReachTheEchoSounderMenu()
{
    QCOMPARE(m_root->getHistoryScreen(), child<ESHistoryScreen>("es_history_screen"));
    // Two null pointers also compare equal, so the comparison needs this check beside it.
    QVERIFY(m_root->getHistoryScreen());
    QCOMPARE(m_root->getCommunicationInformationTable(),
             child<CommunicationInformationTable>("ES_CommunicationInformationWifget"));
    QVERIFY(m_root->getCommunicationInformationTable());
    EchoScopeWidget *scope = m_root->getEchoScopeWidget();
    QVERIFY(scope);
    QVERIFY(child<QWidget>("page_es_diagnostics_setup")->isAncestorOf(scope));
    QCOMPARE(m_screen->getEchoScopeWidget(), scope);
    QCOMPARE(m_screen->getHistoryScreen(), m_root->getHistoryScreen());
    QCOMPARE(m_screen->getCommunicationInformationTable(), m_root->getCommunicationInformationTable());
    QVERIFY(child<EsSetupScreens>("es_setup_screens")->isInitialized());
    QCOMPARE(child<EsSetupScreens>("es_setup_screens")->customDialog(), m_screen->getCustomDialog());
}

void tst_setupscreens::displaySetupOpens_data()
{
    QTest::addColumn<bool>("byMenuButton");
    QTest::newRow("DISPLAY SETUP button") << true;
    QTest::newRow("display tile") << false;
}

// The menu button and the chooser's display tile must lead to the same page and send the same
// single title.
void tst_setupscreens::displaySetupOpens()
{
    QFETCH(bool, byMenuButton);
    showSetupSide();
    QSignalSpy titles(m_root, &SetupScreens::signalRightTitleLabelText);
    // The menu button is pressed through the helper, which waits for the scroller; the tile is
    // checked right after its press.
    if (byMenuButton)
        clickMenuButton("cur550_setup_screens_btn");
    else
        QTest::mouseClick(m_chooser->displayTile(), Qt::LeftButton);
    QCOMPARE(m_root->getSystemsStack()->currentWidget()->objectName(), QStringLiteral("page_CUR550"));
    QCOMPARE(titles.count(), 1);
    QCOMPARE(titles.at(0).at(0).toString(), QStringLiteral("Display Setup"));
    QCOMPARE(child<QLabel>("title_label_right")->text(), QStringLiteral("Display Setup"));
}

// The paired tile, at index 0, is a direct child of the chooser and so stays put, while the other
// seven lie in the scrolled contents.
void tst_setupscreens::chooserIsLaidOutInTheWindow()
{
    showSetupSide();
    // The sizes are lower limits only, enough to tell a laid-out chooser from a collapsed one
    // without fixing exact pixels.
    QVERIFY(m_chooser->width() > 300);
    QVERIFY(m_chooser->height() > 300);
    SystemSetupWidget *paired = m_chooser->getSystemAt(0);
    QCOMPARE(paired->accessibleName(), QStringLiteral("ES SYS 1"));
    QCOMPARE(paired->parentWidget(), m_chooser);
    QVERIFY(paired->isVisible());
    QVERIFY(paired->isSelected());
    QVERIFY(paired->width() > 100);
    for (int i = 1; i < 8; ++i)
        QCOMPARE(m_chooser->getSystemAt(i)->parentWidget(), m_chooser->scrollArea()->widget());
}

// Runs through three answers in one window: a refused change, an unrelated question that is
// accepted, and an accepted change. The order matters, since the second step shows that the
// refused change is not carried out by a later "Yes".
void tst_setupscreens::systemChangeIsAskedFor()
{
    showSetupSide();
    // Created before the first question, so the single title counted at the end also proves that
    // the first two answers sent none.
    QSignalSpy titles(m_root, &SetupScreens::signalRightTitleLabelText);
    touchChooserTile(2);
    QCOMPARE(dialogText(), QStringLiteral("You are about to change the system that is displayed on the screen. "
                                          "Are you sure you want to display WX8 SYS 3?"));
    answer(false);
    QCOMPARE(BaseScreen::getSelectedSystemIndex(), QStringLiteral("0"));
    QVERIFY(m_chooser->getSystemAt(0)->isSelected());
    QVERIFY(!m_chooser->getSystemAt(2)->isSelected());

    // An unrelated question answered "Yes" leaves the shown system alone.
    bool otherAnswered = false;
    // Uses the same dialog with its own callback; the flag proves that the press reached this
    // question.
    QVERIFY(m_screen->getCustomDialog()->ask(this, QStringLiteral("Start the automatic TVG?"), QStringLiteral("q"), 0,
                                             [&otherAnswered] { otherAnswered = true; }));
    answer(true);
    QVERIFY(otherAnswered);
    QCOMPARE(BaseScreen::getSelectedSystemIndex(), QStringLiteral("0"));
    QCOMPARE(BaseScreen::getSelectedSystemType(), QStringLiteral("0"));

    touchChooserTile(3);
    QCOMPARE(dialogText(), QStringLiteral("You are about to change the system that is displayed on the screen. "
                                          "Are you sure you want to display ES SYS 4?"));
    answer(true);
    // The selection is kept as text in BaseScreen and as a number in the chooser; both must move
    // to 3.
    QCOMPARE(BaseScreen::getSelectedSystemIndex(), QStringLiteral("3"));
    QCOMPARE(BaseScreen::getSelectedSystemType(), QStringLiteral("0"));
    QCOMPARE(m_chooser->getSelectedSystemIndex(), 3);
    QVERIFY(!m_chooser->getSystemAt(0)->isSelected());
    QCOMPARE(titles.count(), 1);
    QCOMPARE(titles.at(0).at(0).toString(), QStringLiteral("ES System Setup"));
    QCOMPARE(m_root->getSystemsStack()->currentIndex(), 0);
}

// Touching the tile of the system already shown opens no question but still returns from the
// display setup to the system's title.
void tst_setupscreens::shownSystemIsNotAskedFor()
{
    showSetupSide();
    QSignalSpy titles(m_root, &SetupScreens::signalRightTitleLabelText);
    // Moves the mark to the display tile while system 0 stays the shown one, so the touch has a
    // visible effect to check.
    m_chooser->selectDisplayTile();
    touchChooserTile(0);
    QVERIFY(!child<CustomDialog>("custom_dialog")->isVisible());
    QCOMPARE(titles.count(), 1);
    QCOMPARE(titles.at(0).at(0).toString(), QStringLiteral("ES System Setup"));
    QVERIFY(m_chooser->getSystemAt(0)->isSelected());
    QVERIFY(!m_chooser->displayTile()->isSelected());
}

// On a control unit the standby shows once the junction box acknowledges it
// (the settings dispatcher writes it then): a press only sends.
void tst_setupscreens::standbySendsEveryPressAndWaitsForTheBox()
{
    ESTH35Setup *th35 = ESDataClass::getInstance()->getESSetup()->getTH35Setup();
    // Starts from normal mode, so a press has to ask for mode 1.
    th35->setSystemInNormalOrStandbyMode(0);
    showSetupSide();
    QSignalSpy changed(th35, &ESTH35Setup::SystemInNormalOrStandbyModeChanged);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    auto *standby = child<QPushButton>("system_standby_btn");
    QVERIFY(standby->isVisible());
    QTest::mouseClick(standby, Qt::LeftButton);
    // The second press comes before any acknowledgement and must be sent as well.
    QTest::mouseClick(standby, Qt::LeftButton);
    // Neither the signal nor the stored value may change on a press; together with the two sent
    // texts this shows that the button only asks.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(th35->getSystemInNormalOrStandbyMode(), 0);
    QCOMPARE(sent.count(), 2);
    for (const QList<QVariant> &text : qAsConst(sent)) {
        QVERIFY2(text.at(0).toString().contains(QLatin1String(",SingleProperty,")), qPrintable(text.at(0).toString()));
        QVERIFY2(text.at(0).toString().contains(QLatin1String("TH35Setup,SystemInNormalOrStandbyMode")),
                 qPrintable(text.at(0).toString()));
        // Both texts ask for 1. The stored value is still 0 at the second press, so that press
        // does not switch back to normal.
        QVERIFY(text.at(0).toString().endsWith(QLatin1String("=1")));
    }
}

// Picks a tile on the system map page and checks that the labels and the state boxes describe it.
void tst_setupscreens::mapPickShowsTheSystem()
{
    m_root->getSystemsStack()->setCurrentIndex(3);
    showSetupSide();
    // Selected again now that the setup side is shown, so the map page is the current one whatever
    // showing the side does to the stack.
    m_root->getSystemsStack()->setCurrentIndex(3);
    const QVector<SystemSetupWidget *> tiles = SystemSetupWidgetContainer::getSystemWidgets();
    QCOMPARE(tiles.size(), 8);
    // Gives tile 4 the one state that the other two picks don't cover.
    tiles.at(4)->setConnectionState(Disconnected);

    const struct {
        int tile;
        const char *type;
        const char *box;
    } picks[] = {{1, "WX7", "checkBox_repeater"}, {0, "ES", "checkBox_paired"}, {4, "ES", "checkBox_disconnected"}};
    for (const auto &pick : picks) {
        QTest::mouseClick(tiles.at(pick.tile), Qt::LeftButton);
        QCOMPARE(child<QLabel>("type_label")->text(), QLatin1String(pick.type));
        QCOMPARE(child<QLabel>("ID_label")->text(), QStringLiteral("1234"));
        // Exactly one box may be checked. For tile 4 the loop expects false, false and true.
        for (const char *box : {"checkBox_paired", "checkBox_repeater", "checkBox_disconnected"})
            QCOMPARE(child<QCheckBox>(box)->isChecked(), qstrcmp(box, pick.box) == 0);
    }
}

// The three boxes act on the picked tile, and pairing one tile releases the one paired before. The
// steps build on each other, so their order can't be changed freely.
void tst_setupscreens::stateBoxesKeepOnePairedSystem()
{
    showSetupSide();
    m_root->getSystemsStack()->setCurrentIndex(3);
    const QVector<SystemSetupWidget *> tiles = SystemSetupWidgetContainer::getSystemWidgets();
    auto *paired = child<QCheckBox>("checkBox_paired");
    auto *repeater = child<QCheckBox>("checkBox_repeater");
    auto *disconnected = child<QCheckBox>("checkBox_disconnected");

    // Nothing picked yet: the boxes change no tile.
    QTest::mouseClick(disconnected, Qt::LeftButton);
    QTest::mouseClick(paired, Qt::LeftButton);
    QCOMPARE(tiles.at(0)->getConnectionState(), Repeater);
    // Tile 0 is a repeater at this point, so pairing it next is a real change of state.
    QTest::mouseClick(tiles.at(0), Qt::LeftButton);
    QTest::mouseClick(paired, Qt::LeftButton);
    QCOMPARE(tiles.at(0)->getConnectionState(), Paired);

    // A paired tile leaves that state only by pairing another one.
    QTest::mouseClick(disconnected, Qt::LeftButton);
    QCOMPARE(tiles.at(0)->getConnectionState(), Paired);
    // The refused press must also leave the boxes as they were, or they would show a state the
    // tile doesn't have.
    QVERIFY(paired->isChecked());
    QVERIFY(!disconnected->isChecked());

    QTest::mouseClick(tiles.at(5), Qt::LeftButton);
    QTest::mouseClick(paired, Qt::LeftButton);
    // Counts over all tiles rather than looking at two of them, so a second paired tile anywhere
    // is noticed.
    int pairedCount = 0;
    for (const SystemSetupWidget *tile : tiles)
        pairedCount += tile->getConnectionState() == Paired ? 1 : 0;
    QCOMPARE(pairedCount, 1);
    QCOMPARE(tiles.at(5)->getConnectionState(), Paired);
    QCOMPARE(tiles.at(0)->getConnectionState(), Repeater);

    // A tile that isn't paired may go from disconnected to repeater and needs no other tile for
    // it.
    QTest::mouseClick(tiles.at(6), Qt::LeftButton);
    QTest::mouseClick(disconnected, Qt::LeftButton);
    QCOMPARE(tiles.at(6)->getConnectionState(), Disconnected);
    QTest::mouseClick(repeater, Qt::LeftButton);
    QCOMPARE(tiles.at(6)->getConnectionState(), Repeater);

    // The chooser takes the new states when it is shown again.
    m_root->getSystemsStack()->setCurrentIndex(0);
    // The parent shows where the chooser put a tile: the newly paired tile 5 now stands outside
    // the scroll area and the released tile 0 lies within it.
    QCOMPARE(m_chooser->getSystemAt(5)->parentWidget(), m_chooser);
    QCOMPARE(m_chooser->getSystemAt(0)->parentWidget(), m_chooser->scrollArea()->widget());
}

// The first press starts over with one tile, each further press adds the next, and a press with
// all eight shown starts over again.
void tst_setupscreens::refreshSystemsShowsOneMoreEachPress()
{
    showSetupSide();
    m_root->getSystemsStack()->setCurrentIndex(3);
    const QVector<SystemSetupWidget *> tiles = SystemSetupWidgetContainer::getSystemWidgets();
    auto *refresh = child<QPushButton>("refresh_button");
    QCOMPARE(refresh->text(), QStringLiteral("Refresh Systems"));
    // Picks a tile so that the check for no selection after the first press has something to
    // clear.
    QTest::mouseClick(tiles.at(3), Qt::LeftButton);
    // isVisible() also depends on the parents, so this counts correctly only while the map page is
    // shown.
    const auto visibleTiles = [&tiles] {
        int count = 0;
        for (const SystemSetupWidget *tile : tiles)
            count += tile->isVisible() ? 1 : 0;
        return count;
    };
    QCOMPARE(visibleTiles(), 8);

    QTest::mouseClick(refresh, Qt::LeftButton);
    QCOMPARE(visibleTiles(), 1);
    QVERIFY(tiles.at(0)->isVisible());
    QCOMPARE(tiles.at(0)->getConnectionState(), Paired);
    QVERIFY(!SystemSetupWidgetContainer::getSelectedSystemWidget());
    for (int i = 1; i < 8; ++i)
        QCOMPARE(tiles.at(i)->getConnectionState(), Disconnected);

    // The press that brings the count to "shown" reveals the tile at shown - 1: a count of 2 adds
    // tile 1, and a count of 8 adds tile 7.
    for (int shown = 2; shown <= 8; ++shown) {
        QTest::mouseClick(refresh, Qt::LeftButton);
        QCOMPARE(visibleTiles(), shown);
        QVERIFY(tiles.at(shown - 1)->isVisible());
    }
    QTest::mouseClick(refresh, Qt::LeftButton);
    QCOMPARE(visibleTiles(), 1);
}

// The left title must follow the depth on the setup side and ignore it after the window has gone
// back to the runtime side.
void tst_setupscreens::leftTitleFollowsTheDepthWhileShown()
{
    PropertyInfo *depth =
        ESDataInfoClass::getInstance()->runtimeDataInfo()->getRuntimePropertyInfo(QStringLiteral("DepthTransducer"));
    QVERIFY(depth);
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    // The runtime data is shared by all tests in this process, so the test sets both validity and
    // value itself.
    runtime->setPropertyValid(QStringLiteral("DepthTransducer"), true);
    runtime->setDepthTransducer(12.5);
    auto *left = child<QLabel>("title_label_left");

    showSetupSide();
    QCOMPARE(left->text(), QStringLiteral("DBT: ") + depth->text());
    // The label and the property could agree on a text without the new depth; looking for the
    // digits rules that out.
    QVERIFY(depth->text().contains(QLatin1String("12.5")));

    runtime->setDepthTransducer(31.0);
    QCOMPARE(left->text(), QStringLiteral("DBT: ") + depth->text());
    QVERIFY(depth->text().contains(QLatin1String("31")));

    // The second press of the same button leaves the setup side.
    QTest::mouseClick(child<QPushButton>("config_button"), Qt::LeftButton);
    QVERIFY(!m_root->isVisible());
    // Taken after the switch, since the runtime side may have its own title; the next depth must
    // leave exactly this text in place.
    const QString runtimeTitle = left->text();
    runtime->setDepthTransducer(7.0);
    QCOMPARE(left->text(), runtimeTitle);
}

// Runs all test functions in one process with one QApplication, so a shared setting that a new
// test changes has to be put back in cleanup().
QTEST_MAIN(tst_setupscreens)
#include "tst_setupscreens.moc"
