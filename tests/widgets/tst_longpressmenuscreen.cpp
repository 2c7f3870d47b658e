/*
 * Checks the long-press menu from the outside: options are fed in as a semicolon-separated
 * description, buttons and list rows are pressed, and the results are read from child widgets and
 * signal spies. The tests share one window and one data object, while init and cleanup give each
 * test a menu of its own. Child widgets are looked up by object name, so the names used here must
 * match those in the menu. The visible state means something only once the menu has been shown,
 * which is why the tests call show before reading the buttons.
 */
#include "widgets/longpressmenuscreen.h"

#include "presentation/esdatainfoclass.h"
#include "support/messagecapture.h"
#include "support/paneltouches.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/customlayout.h"
#include "widgets/themecolorsingleton.h"

#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

class TestLongPressMenuScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void optionsFromDescription_data();
    void optionsFromDescription();
    void moreOptionsThanButtonsAreLogged();
    void optionPressReportsItsText();
    void everyShowStartsOnOptions();
    void informationListChoosesAValue();
    void informationRowPressedIsRowPicked();
    void informationListHeight_data();
    void informationListHeight();
    void outsidePressFlashesTwice();

private:
    QLabel *title() const { return m_menu->findChild<QLabel *>(QStringLiteral("title_label")); }
    QPushButton *button(const char *name) const { return m_menu->findChild<QPushButton *>(QLatin1String(name)); }
    QListWidget *list() const { return m_menu->findChild<QListWidget *>(QStringLiteral("listWidget")); }
    QStackedWidget *panel() const { return m_menu->findChild<QStackedWidget *>(QStringLiteral("stacked_long_press")); }
    // Read by name as a property; if the panel had none by that name, the invalid variant would
    // read as false.
    bool frameColored() const { return panel()->property("frameColored").toBool(); }
    // Lists the texts in button order. isVisible also needs every ancestor to be visible, so the
    // list is empty while the menu is hidden or the options page is not the current one.
    QStringList shownOptions() const
    {
        QStringList texts;
        for (const char *name : {"option_1_btn", "option_2_btn", "option_3_btn"}) {
            if (button(name)->isVisible())
                texts << button(name)->text();
        }
        return texts;
    }
    // Several timers may carry this name, so the running one is picked. Null means that no step is
    // waiting, which is what ends the loops in the flash test.
    QTimer *pendingFlashStep() const
    {
        const QList<QTimer *> timers = m_menu->findChildren<QTimer *>(QStringLiteral("flash_step_timer"));
        for (QTimer *timer : timers) {
            if (timer->isActive())
                return timer;
        }
        return nullptr;
    }
    // The page button starts hidden, as init checks, so it is shown by hand before the click. A
    // failed compare here leaves only this helper; the calling test runs on, already marked as
    // failed.
    void showInformationPage()
    {
        m_menu->show();
        button("page_b_btn")->show();
        QTest::mouseClick(button("page_b_btn"), Qt::LeftButton);
        QCOMPARE(panel()->currentIndex(), 1);
    }

    TestWorkDir m_workDir;
    ESDataInfoClass *m_dataInfo = nullptr;
    // Parent of each test's menu; it stays shown throughout, since a child can't be visible in a
    // hidden window.
    QWidget m_window;
    LongPressMenuScreen *m_menu = nullptr;
};

void TestLongPressMenuScreen::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_dataInfo = ESDataInfoClass::getInstance();
    m_window.resize(800, 480);
    m_window.show();
}

// A child made after its parent was shown stays hidden until show is called on it, so each test
// decides when the menu appears.
void TestLongPressMenuScreen::init()
{
    m_menu = new LongPressMenuScreen(&m_window);
    m_menu->setGeometry(0, 0, 800, 480);
    m_menu->setStyleSheet(QStringLiteral("background-color: transparent;"));
    QVERIFY(!m_menu->isVisible());
    QVERIFY(button("page_b_btn")->isHidden());
}

// The window outlives the tests, so without this delete the old menus would pile up in it as
// children.
void TestLongPressMenuScreen::cleanup()
{
    delete m_menu;
    m_menu = nullptr;
}

// The header counts the parts of the description, not the buttons: None counts as one option yet
// gives no button, and "reset;Change" counts two but offers one, as the match is case-sensitive.
// Default without a colon falls back to 0.0, while "Default:" keeps its empty value.
void TestLongPressMenuScreen::optionsFromDescription_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("change and default")
        << "Change;Default:10" << " You have 2 options for N: " << QStringList{" Modify Value", " Set to \n Default Value :10"};
    QTest::newRow("none alone") << "None" << " You have 1 option for N:" << QStringList{};
    QTest::newRow("empty") << "" << "N cannot be changed." << QStringList{};
    QTest::newRow("default without a value") << "Default" << " You have 1 option for N:" << QStringList{" Set to \n Default Value :0.0"};
    QTest::newRow("default with an empty value") << "Reset;Default:" << " You have 2 options for N: "
                                                 << QStringList{" Reset Value", " Set to \n Default Value :"};
    QTest::newRow("lower-case reset is counted only") << "reset;Change" << " You have 2 options for N: " << QStringList{" Modify Value"};
}

void TestLongPressMenuScreen::optionsFromDescription()
{
    QFETCH(QString, description);
    QFETCH(QString, header);
    QFETCH(QStringList, options);

    // A previous value's options must not linger.
    m_menu->showOptions(QStringLiteral("Reset;Change;Default:3"), QStringLiteral("Old"));
    // The three earlier options are put on show before the hide, so a button left over from them
    // would turn up in shownOptions below.
    m_menu->show();
    m_menu->hide();

    m_menu->showOptions(description, QStringLiteral("N"));
    QVERIFY(!m_menu->isVisible());
    m_menu->show();
    QCOMPARE(title()->text(), header);
    QCOMPARE(shownOptions(), options);
}

// Four parts meet three buttons: the header still says 4, the first three fill the buttons in
// order, and the text of the fourth must reach the log. The capture is set up first so that it
// covers both showOptions and show.
void TestLongPressMenuScreen::moreOptionsThanButtonsAreLogged()
{
    MessageCapture capture;
    m_menu->showOptions(QStringLiteral("Reset;Change;Default:1;Default:2"), QStringLiteral("N"));
    m_menu->show();
    QCOMPARE(title()->text(), QStringLiteral(" You have 4 options for N: "));
    QCOMPARE(shownOptions(), (QStringList{" Reset Value", " Modify Value", " Set to \n Default Value :1"}));
    QVERIFY(capture.contains(QStringLiteral(" Set to \n Default Value :2")));
}

void TestLongPressMenuScreen::optionPressReportsItsText()
{
    QSignalSpy changes(m_menu, &LongPressMenuScreen::signalRemoteChange);
    m_menu->showOptions(QStringLiteral("Change;Default:10"), QStringLiteral("N"));
    m_menu->show();
    QTest::mouseClick(button("option_2_btn"), Qt::LeftButton);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toString(), QStringLiteral(" Set to \n Default Value :10"));
    // Carrying it out and hiding the menu is the model's task.
    QVERIFY(m_menu->isVisible());

    QTest::mouseClick(button("cancel_btn"), Qt::LeftButton);
    QVERIFY(!m_menu->isVisible());
}

// Leaves the menu on the information page with a row selected, then expects the next show to undo
// page, selection and enabled buttons alike.
void TestLongPressMenuScreen::everyShowStartsOnOptions()
{
    showInformationPage();
    list()->setCurrentRow(2);
    QVERIFY(button("ok_btn")->isEnabled());
    m_menu->hide();

    m_menu->show();
    QCOMPARE(panel()->currentIndex(), 0);
    QVERIFY(button("page_a_btn")->isChecked());
    QVERIFY(!button("ok_btn")->isEnabled());
    QVERIFY(!button("apply_btn")->isEnabled());
    QVERIFY(list()->selectedItems().isEmpty());
}

void TestLongPressMenuScreen::informationListChoosesAValue()
{
    QSignalSpy chosen(m_menu, &LongPressMenuScreen::informationChanged);
    showInformationPage();

    QStringList names;
    for (int i = 0; i < list()->count(); ++i)
        names << list()->item(i)->text();
    QCOMPARE(names, m_dataInfo->runtimePropertyNames());
    QVERIFY(names.size() > 1);

    // Apply reports and stays open.
    list()->setCurrentRow(1);
    QVERIFY(button("apply_btn")->isEnabled());
    QTest::mouseClick(button("apply_btn"), Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), names.at(1));
    // A reported choice is used up: Apply goes dead until another row is chosen.
    QVERIFY(!button("apply_btn")->isEnabled());
    QVERIFY(m_menu->isVisible());

    // Ok reports and closes.
    list()->setCurrentRow(0);
    QTest::mouseClick(button("ok_btn"), Qt::LeftButton);
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(chosen.at(1).at(0).toString(), names.at(0));
    QVERIFY(!m_menu->isVisible());

    // Back on the Options tab the option buttons are laid out again.
    m_menu->showOptions(QStringLiteral("Change"), QStringLiteral("N"));
    showInformationPage();
    QTest::mouseClick(button("page_a_btn"), Qt::LeftButton);
    QCOMPARE(panel()->currentIndex(), 0);
    QCOMPARE(shownOptions(), QStringList{" Modify Value"});
}

// The information list, kinetic as on the screens: the row pressed and
// lifted on is picked however long it was held; a drag picks nothing.
void TestLongPressMenuScreen::informationRowPressedIsRowPicked()
{
    showInformationPage();
    CustomLayout::enableKineticScrolling(list());
    QVERIFY(list()->count() > 4);
    PanelTouches::pressRow(list(), 2, 600);
    QCOMPARE(list()->currentRow(), 2);
    QVERIFY(button("apply_btn")->isEnabled());
    PanelTouches::pressRow(list(), 1, 0);
    // Set up after the two presses, so it counts the drag alone. It would also catch a pick that
    // was made and taken back, which the current row at the end can't show.
    QCOMPARE(list()->currentRow(), 1);
    // Not even for a moment while the finger rests before it drags.
    QSignalSpy picks(list()->selectionModel(), &QItemSelectionModel::currentChanged);
    PanelTouches::dragFromRow(list(), 3, 300);
    QCOMPARE(picks.count(), 0);
    QCOMPARE(list()->currentRow(), 1);
    QCOMPARE(list()->selectedItems().size(), 1);
    QCOMPARE(list()->selectedItems().first(), list()->item(1));
}

void TestLongPressMenuScreen::informationListHeight_data()
{
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("maximum");
    QTest::newRow("scale 1") << 480 << 55 << 291;
    QTest::newRow("scaleY 1.25") << 600 << 68 << 363;
}

void TestLongPressMenuScreen::informationListHeight()
{
    QFETCH(int, windowHeight);
    QFETCH(int, rowHeight);
    QFETCH(int, maximum);

    CustomLayout layout(nullptr, 800, 480);
    layout.resize(800, windowHeight);
    layout.show();
    QVERIFY(QTest::qWaitForWindowExposed(&layout));

    // The second round shows that the height is worked out afresh and doesn't build up from one
    // show to the next.
    for (int show = 1; show <= 2; ++show) {
        showInformationPage();
        const int n = list()->count();
        const double s = CustomLayout::scaleY();
        // Each truncation counts. Four rows at scale 1 want 220 + 10 + 6 = 236 and get it; five
        // want 275 + 12 + 6 = 293 and are held to 291.
        const int wanted = int(int(n * 55 * s) + (2 * n + 2) * s + 6);
        QCOMPARE(list()->item(0)->sizeHint().height(), rowHeight);
        QCOMPARE(list()->height(), qMin(wanted, maximum));
        m_menu->hide();
    }
    // The scale is read through a static call, not from the menu, so it is put back to 480 high
    // for the tests that follow.
    layout.resize(800, 480);
}

void TestLongPressMenuScreen::outsidePressFlashesTwice()
{
    m_menu->showOptions(QStringLiteral("Change"), QStringLiteral("N"));
    m_menu->show();

    // Inside the panel where there is no button: nothing.
    QTest::mousePress(panel(), Qt::LeftButton, Qt::NoModifier, QPoint(480, 20));
    QTest::mousePress(title(), Qt::LeftButton);
    QVERIFY(!frameColored());
    QVERIFY(!pendingFlashStep());

    QTest::mousePress(m_menu, Qt::LeftButton, Qt::NoModifier, QPoint(700, 460));
    // The first entry is read before any timer fires: the press itself lights the frame. Three
    // steps then turn it off, on and off.
    QList<bool> frames{frameColored()};
    while (QTimer *step = pendingFlashStep()) {
        QCOMPARE(step->interval(), 100);
        QVERIFY(TimerDriver::fire(step));
        frames.append(frameColored());
        // Stops the loop if the flashing never ends.
        QVERIFY(frames.size() < 20);
    }
    QCOMPARE(frames, (QList<bool>{true, false, true, false}));
    QVERIFY(m_menu->isVisible());

    // The frame lit in the words' colour; at rest dimmer.
    const QPoint border(2, 200);
    const QColor lit = ThemeColorSingleton::getInstance()->currentPaletteColor();
    QTest::mousePress(m_menu, Qt::LeftButton, Qt::NoModifier, QPoint(700, 460));
    QCOMPARE(panel()->grab().toImage().pixelColor(border), lit);
    // Runs the flash out, so the next grab sees the frame at rest.
    while (QTimer *step = pendingFlashStep())
        TimerDriver::fire(step);
    // darker(200) halves the brightness. Going through rgb() rounds the result to 8 bits a
    // channel, as in the grabbed pixel; without that the compare could fail on finer digits.
    QCOMPARE(panel()->grab().toImage().pixelColor(border), QColor(lit.darker(200).rgb()));
}

QTEST_MAIN(TestLongPressMenuScreen)
#include "tst_longpressmenuscreen.moc"
