/*
 * Drives the whole main window with simulated touches and signals and reads the result from its
 * widgets, which are found by object name. Each test or data row gets a new BaseScreen, but the
 * data tree, the palette and the application clock behind it are shared, so tests put changed
 * setup values back and cleanup resets clock and palette. In stacked_basescreen index 0 is the
 * setup side and index 1 the runtime side, and many checks come down to that index. Timers are
 * mostly fired by hand through TimerDriver, so that the tests need not wait for them.
 */
#include "alerts/alarmwidget.h"
#include "app/applicationclock.h"
#include "devices/dimmingcontroller.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "diagnostics/snrcalibrationwidget.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "presentation/modelinterfacecontainer.h"
#include "presentation/setupvalueinterface.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "screens/runtimewidgetes.h"
#include "setup/setupscreens.h"
#include "support/buttonface.h"
#include "support/paneltouches.h"
#include "support/shownpage.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/customcolordefinitions.h"
#include "widgets/customdialog.h"
#include "widgets/customlayout.h"
#include "widgets/informationwidget.h"
#include "widgets/keyboardscreen.h"
#include "widgets/passwordwidget.h"
#include "widgets/qvirtualkeyboard.h"
#include "widgets/systemresetdialog.h"
#include "widgets/themecolorsingleton.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

// The main window over the real data tree: its form, the top bar's config,
// unit and clock behaviour, touches, the SNR hook, the theme on the real
// window and the look of its tab buttons and information tables.
class tst_basescreen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void constructionShowsTheRuntimeSide();
    void themeRulesOnTheRealWindow();
    void shortConfigPressesToggleTheSides();
    void configHoldReturnsAtTheExpiry();
    void innerMenuOnlyReportsTheConfigPress();
    void shownEchoScopeTakesTheConfigPress();
    void diagnosticsRequestOpensTheSetupSide();
    void noticesOverTheWindow();
    void noticeByItselfWaitsForAnOpenEntry_data();
    void noticeByItselfWaitsForAnOpenEntry();
    void inactivityReturnsToTheRuntimeSide();
    void touchBeep_data();
    void touchBeep();
    void keyboardKeysBeep();
    void clock_data();
    void clock();
    void unitButtonStepsOncePerLock();
    void unitButtonLiftStepsOnlyFromTheUnitPressed_data();
    void unitButtonLiftStepsOnlyFromTheUnitPressed();
    void buttonSlidOffActsNot_data();
    void buttonSlidOffActsNot();
    void snrCalibrationParksAndRestoresDepthReferences();
    void remotePageCommands_data();
    void remotePageCommands();
    void arrowsTakeThePaletteColour();
    void resizePlacesThePanels();
    void passwordPanelShadesThePageAround_data();
    void passwordPanelShadesThePageAround();
    void tabLabelsStandOut_data();
    void tabLabelsStandOut();
    void alertSetupTableStaysPut_data();
    void alertSetupTableStaysPut();

private:
    // Looks a widget up in the current m_screen by object name and type. The result is null when
    // either does not match, and callers use it unchecked, so the names here must follow those in
    // the form.
    template <typename T>
    T *child(const char *name) const
    {
        return m_screen->findChild<T *>(QLatin1String(name));
    }
    void pressConfig();
    void releaseConfig();

    TestWorkDir m_workDir;
    // m_screen is given its address, so it has to live longer. Members are destroyed in reverse
    // order, and cleanup drops the screen earlier still.
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_screen;
};

void tst_basescreen::init()
{
    QVERIFY(m_workDir.isValid());
    m_dimming.init();
    // The screens are initialized before the window is shown, and the wait makes sure it is on
    // display before a test touches or grabs it.
    m_screen = std::make_unique<BaseScreen>(ESDataClass::getInstance()->esAlerts, &m_dimming);
    m_screen->initializeScreens();
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
}

void tst_basescreen::cleanup()
{
    // The window goes first, so the resets below do not reach a live screen. They undo what the
    // clock and palette tests leave behind, also after a failed test, since cleanup runs then too.
    m_screen.reset();
    ApplicationClock::setLocalTimeValid(false);
    ApplicationClock::setUtcValid(false);
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), false);
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
}

void tst_basescreen::pressConfig()
{
    // Press and lift are apart so that a test can let the hold timer expire between them.
    QTest::mousePress(child<QPushButton>("config_button"), Qt::LeftButton);
}

void tst_basescreen::releaseConfig()
{
    QTest::mouseRelease(child<QPushButton>("config_button"), Qt::LeftButton);
}

void tst_basescreen::constructionShowsTheRuntimeSide()
{
    QCOMPARE(m_screen->windowTitle(), QStringLiteral("Vorlund Tarn Series"));
    QCOMPARE(child<QStackedWidget>("stacked_basescreen")->currentIndex(), 1);
    QCOMPARE(child<QPushButton>("config_button")->text(), QStringLiteral("Config"));
    QCOMPARE(child<QLabel>("title_label_left")->text(), QStringLiteral("KVD410 Echosounder"));
    QCOMPARE(child<QLabel>("title_label_right")->text(), QStringLiteral("Fwd/50 kHz"));
    QVERIFY(!child<QLabel>("icon_label")->pixmap(Qt::ReturnByValue).isNull());
    for (const char *hidden : {"simulation_control_widget", "no_comm_label", "custom_dialog",
                               "snr_calibration_widget", "standby_dimming_slider_holder"})
        QVERIFY2(!child<QWidget>(hidden)->isVisible(), hidden);
    // The window is already on the side where inactivity would bring it, so there is nothing to
    // count down to.
    QVERIFY(!m_screen->inactivityTimer()->isActive());
    QVERIFY(m_screen->clockTimer()->isActive());

    ModelInterfaceContainer *models = ModelInterfaceContainer::getInstance();
    // The container is a singleton that outlives each window, so it must point at the panels of
    // this window and not at those of an earlier test.
    QCOMPARE(models->customDialog(), m_screen->getCustomDialog());
    QCOMPARE(models->keyBoardScreen(), m_screen->getKeyBoardScreen());
    QCOMPARE(models->passwordWidget(), m_screen->getPasswordWidget());
    QCOMPARE(models->setupLongPressScreen(), m_screen->getSetupLongPressMenu());
    QVERIFY(models->longPressMenuScreen());

    ESSetup *setup = ESDataClass::getInstance()->getESSetup();
    auto *snr = child<SnrCalibrationWidget>("snr_calibration_widget");
    // Pointers are compared: the widget has to work on the very setup objects of the shared data
    // tree.
    QCOMPARE(snr->snrCalibrationSetup(), setup->getSnrCalibSetup());
    QCOMPARE(snr->transducerSetups(), setup->getSetupSetup()->getTransducerSelectSetup());

    // The overlay lies over every screen and panel, and lets touches through.
    QWidget *overlay = child<QWidget>("brightness_widget");
    QVERIFY(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Among sibling widgets the later child is drawn on top, so the position in children() tells
    // the stacking order.
    const QObjectList order = child<CustomLayout>("custom_layout")->children();
    for (const char *below : {"stacked_basescreen", "custom_dialog", "config_button", "unit_button"})
        QVERIFY2(order.indexOf(child<QWidget>(below)) < order.indexOf(overlay), below);
}

void tst_basescreen::themeRulesOnTheRealWindow()
{
    // The sheet is checked as the window carries it: it begins with a line break, ends with the
    // border rule of Pale_Yellow, and has no style sheet comments left in it.
    const QString sheet = child<CustomLayout>("custom_layout")->styleSheet();
    QVERIFY(sheet.startsWith(QLatin1Char('\n')));
    QVERIFY(sheet.contains(QStringLiteral("\n*[ThemeColor=\"Bright_Green\"]{color:rgb(82, 255, 96);}")));
    QVERIFY(sheet.endsWith(QStringLiteral("*[ThemeColor=\"Pale_Yellow\"]{border-color:rgb(175, 160, 0);}")));
    QVERIFY(!sheet.contains(QStringLiteral("/*")));
    QVERIFY(child<QWidget>("brightness_slider")->styleSheet().contains(
        QStringLiteral("QSlider::add-page:vertical[ThemeColor=\"Yellow\"]{background-color:")));

    // Pale_Yellow is 175, 160, 0. The title is rendered and searched for that exact colour,
    // because a rule in the sheet does not yet prove that it takes effect on the widget. Pixels
    // blended at the edges may differ, so one exact match is enough.
    ThemeColorSingleton::getInstance()->setCurrentColor(Pale_Yellow);
    QLabel *title = child<QLabel>("title_label_left");
    const QImage picture = title->grab().toImage();
    bool themed = false;
    for (int y = 0; y < picture.height() && !themed; ++y) {
        for (int x = 0; x < picture.width() && !themed; ++x)
            themed = picture.pixelColor(x, y) == QColor(175, 160, 0);
    }
    QVERIFY2(themed, "the title is painted in the palette colour");
}

void tst_basescreen::shortConfigPressesToggleTheSides()
{
    // mouseClick presses and lifts at once, so this counts as a short press and the hold timer
    // does not come into play.
    QTest::mouseClick(child<QPushButton>("config_button"), Qt::LeftButton);
    QCOMPARE(child<QStackedWidget>("stacked_basescreen")->currentIndex(), 0);
    QCOMPARE(child<QPushButton>("config_button")->text(), QStringLiteral("Back"));
    QCOMPARE(child<QLabel>("title_label_right")->text(), QStringLiteral("ES System Setup"));
    QVERIFY(!child<QPushButton>("unit_button")->isVisible());
    QVERIFY(!child<QPushButton>("transducer_button")->isVisible());
    // The count runs for as long as the setup side is shown; the second click stops it again.
    QVERIFY(m_screen->inactivityTimer()->isActive());

    QTest::mouseClick(child<QPushButton>("config_button"), Qt::LeftButton);
    QCOMPARE(child<QStackedWidget>("stacked_basescreen")->currentIndex(), 1);
    QCOMPARE(child<QPushButton>("config_button")->text(), QStringLiteral("Config"));
    QCOMPARE(child<QLabel>("title_label_left")->text(), QStringLiteral("KVD410 EchoSounder"));
    QVERIFY(child<QPushButton>("unit_button")->isVisible());
    QVERIFY(child<QPushButton>("transducer_button")->isVisible());
    QVERIFY(!m_screen->inactivityTimer()->isActive());
}

void tst_basescreen::configHoldReturnsAtTheExpiry()
{
    QTest::mouseClick(child<QPushButton>("config_button"), Qt::LeftButton);
    // A setup page other than the start page.
    m_screen->getSetupScreens()->getSystemsStack()->setCurrentIndex(2);

    // The window returns while the button is still down, and the systems stack goes from page 2
    // back to 0 with it. The lift that follows must not count as a short press, which would open
    // the setup side again.
    pressConfig();
    QVERIFY(TimerDriver::fire(m_screen->configHoldTimer()));
    QCOMPARE(child<QStackedWidget>("stacked_basescreen")->currentIndex(), 1);
    QCOMPARE(m_screen->getSetupScreens()->getSystemsStack()->currentIndex(), 0);
    releaseConfig();
    QCOMPARE(child<QStackedWidget>("stacked_basescreen")->currentIndex(), 1);
    QCOMPARE(child<QPushButton>("config_button")->text(), QStringLiteral("Config"));
}

void tst_basescreen::innerMenuOnlyReportsTheConfigPress()
{
    QTest::mouseClick(child<QPushButton>("config_button"), Qt::LeftButton);
    QStackedWidget *systems = m_screen->getSetupScreens()->getSystemsStack();
    systems->setCurrentIndex(1);
    // With the flag set, a press emits configButtonClicked and moves nothing: the systems stack
    // stays at 1 and the setup side stays open.
    m_screen->setInnerMenuEntered(true);
    QSignalSpy clicked(m_screen.get(), &BaseScreen::configButtonClicked);

    QTest::mouseClick(child<QPushButton>("config_button"), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(systems->currentIndex(), 1);
    QCOMPARE(child<QStackedWidget>("stacked_basescreen")->currentIndex(), 0);

    // An inner menu recorded by the setup side goes back to its first page.
    m_screen->setInnerMenuEntered(false);
    QStackedWidget inner;
    inner.addWidget(new QWidget);
    inner.addWidget(new QWidget);
    inner.setCurrentIndex(1);
    // From here each press goes back one level: first the recorded stack from 1 to 0, then the
    // systems stack from 1 to 0. Neither press emits configButtonClicked, so the count stays at
    // the 1 from before.
    emit m_screen->getSetupScreens()->sigEnteredInnerMenu(&inner);
    QTest::mouseClick(child<QPushButton>("config_button"), Qt::LeftButton);
    QCOMPARE(inner.currentIndex(), 0);
    QCOMPARE(systems->currentIndex(), 1);
    QTest::mouseClick(child<QPushButton>("config_button"), Qt::LeftButton);
    QCOMPARE(systems->currentIndex(), 0);
    QCOMPARE(clicked.count(), 1);
}

void tst_basescreen::shownEchoScopeTakesTheConfigPress()
{
    // Called by name through the meta-object. While the echo scope is reported as shown, a press
    // on Config leaves the runtime side in place; once it is reported hidden, the same press opens
    // the setup side.
    QVERIFY(QMetaObject::invokeMethod(m_screen.get(), "echoScopeVisibilityChanged", Q_ARG(bool, true)));
    QTest::mouseClick(child<QPushButton>("config_button"), Qt::LeftButton);
    QCOMPARE(child<QStackedWidget>("stacked_basescreen")->currentIndex(), 1);
    QVERIFY(QMetaObject::invokeMethod(m_screen.get(), "echoScopeVisibilityChanged", Q_ARG(bool, false)));
    QTest::mouseClick(child<QPushButton>("config_button"), Qt::LeftButton);
    QCOMPARE(child<QStackedWidget>("stacked_basescreen")->currentIndex(), 0);
}

void tst_basescreen::diagnosticsRequestOpensTheSetupSide()
{
    // With this flag a press on Config would only be reported. The request from the alarm widget
    // is reported as well, but still opens the setup side at its diagnostics page.
    m_screen->setInnerMenuEntered(true);
    QSignalSpy clicked(m_screen.get(), &BaseScreen::configButtonClicked);
    emit m_screen->getAlarmWidget()->navigateToDiagnosticSetup();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(child<QStackedWidget>("stacked_basescreen")->currentIndex(), 0);
    QCOMPARE(m_screen->getSetupScreens()->getSystemsStack()->currentWidget()->objectName(),
             QStringLiteral("page_ES"));
    QCOMPARE(child<QLabel>("title_label_right")->text(), QStringLiteral("ES Diagnostics Setup"));
    QVERIFY(!child<QPushButton>("unit_button")->isVisible());
    QVERIFY(m_screen->inactivityTimer()->isActive());
}

void tst_basescreen::noticesOverTheWindow()
{
    const QString text = QStringLiteral("Incompatible software versions!");
    m_screen->showWarningMessage(text);
    auto *warning = child<QLabel>("warning_message_label");
    QVERIFY(warning->isVisible());
    QCOMPARE(warning->text(), text);
    QVERIFY(warning->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The notice has to lie above the pages, to be seen, and below the overlay, which covers it
    // like the rest of the window.
    const QObjectList order = child<CustomLayout>("custom_layout")->children();
    QVERIFY(order.indexOf(child<QWidget>("stacked_basescreen")) < order.indexOf(warning));
    QVERIFY(order.indexOf(warning) < order.indexOf(child<QWidget>("brightness_widget")));
    m_screen->hideWarningMessage();
    QVERIFY(!warning->isVisible());

    m_screen->setNoCommunication(true);
    QVERIFY(child<QLabel>("no_comm_label")->isVisible());
    QCOMPARE(child<QLabel>("no_comm_label")->text(), QStringLiteral("NO COMMUNICATION"));
    m_screen->setNoCommunication(false);
    QVERIFY(!child<QLabel>("no_comm_label")->isVisible());

    QSignalSpy closing(m_screen.get(), &BaseScreen::aboutToClose);
    // close returns true only if the window accepted the close event, so reporting aboutToClose
    // must not hold the closing up.
    QVERIFY(m_screen->close());
    QCOMPARE(closing.count(), 1);
}

void tst_basescreen::noticeByItselfWaitsForAnOpenEntry_data()
{
    QTest::addColumn<QString>("panel");
    // The first five are object names in the window. The last is not one; it tells the test to
    // make a SystemResetDialog itself.
    for (const char *panel : {"keyboard_screen", "password_widget", "long_press_menu", "setup_long_press_menu",
                              "color_theme_screen", "reset dialog"})
        QTest::newRow(panel) << QString::fromLatin1(panel);
}

// While a keyboard, the password panel or a chooser is open, the box is not
// free for what comes by itself; a question of the operator's is, and so is
// what comes while the standby cover lies over the entry.
void tst_basescreen::noticeByItselfWaitsForAnOpenEntry()
{
    QFETCH(QString, panel);
    CustomDialog *box = m_screen->getCustomDialog();
    // isFreeFor and ask take the object on whose behalf the box is wanted, so plain QObjects are
    // enough to stand for two different askers.
    QObject notice;
    QVERIFY(box->isFreeFor(&notice));
    QWidget *open = panel == QLatin1String("reset dialog") ? new SystemResetDialog(m_screen->panelLayer())
                                                          : child<QWidget>(qPrintable(panel));
    open->show();
    open->raise();
    QVERIFY(!box->isFreeFor(&notice));
    QObject question;
    QVERIFY(box->ask(&question, QStringLiteral("Question?"), QStringLiteral("q"), 0, {}));
    // The box now belongs to the question: it is free for its own asker and not for the notice,
    // although the panel is still open.
    QVERIFY(box->isFreeFor(&question));
    QVERIFY(!box->isFreeFor(&notice));
    box->withdraw(&question);
    // Under the standby cover it takes no taps: what comes is said above the cover.
    m_screen->setStandbyMode(true);
    QVERIFY(box->isFreeFor(&notice));
    m_screen->setStandbyMode(false);
    QVERIFY(!box->isFreeFor(&notice));
    // With the cover gone the open panel blocks the box again, as checked above; only hiding the
    // panel frees it for good.
    open->hide();
    QVERIFY(box->isFreeFor(&notice));
}

void tst_basescreen::inactivityReturnsToTheRuntimeSide()
{
    QTest::mouseClick(child<QPushButton>("config_button"), Qt::LeftButton);
    QTimer *inactivity = m_screen->inactivityTimer();
    QCOMPARE(inactivity->interval(), 120000);
    // A coarse timer may be off by five percent, 3 s in 60, which would drown the 20 ms measured
    // here. The precise one has about 59980 ms left after the wait, and a restart brings that back
    // up to about 60000.
    inactivity->setTimerType(Qt::PreciseTimer);
    inactivity->setInterval(60000);
    QTest::qWait(20);
    const int before = inactivity->remainingTime();
    // Any press anywhere starts the count again.
    QTest::mousePress(child<QLabel>("clock_label"), Qt::LeftButton);
    QVERIFY(inactivity->remainingTime() > before);

    // Expiry does what a short press on Config would do from here, and the timer does not run on
    // once the runtime side is shown.
    QVERIFY(TimerDriver::fire(inactivity));
    QCOMPARE(child<QStackedWidget>("stacked_basescreen")->currentIndex(), 1);
    QCOMPARE(child<QPushButton>("config_button")->text(), QStringLiteral("Config"));
    QVERIFY(!inactivity->isActive());
}

void tst_basescreen::touchBeep_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("beeps");
    QTest::newRow("push button") << "transducer_button" << 1;
    QTest::newRow("echogram area") << "es_runtime_1" << 1;
    QTest::newRow("label") << "clock_label" << 0;
}

void tst_basescreen::touchBeep()
{
    QFETCH(QString, target);
    QFETCH(int, beeps);
    QWidget *widget = m_screen->findChild<QWidget *>(target);
    QVERIFY(widget);
    QSignalSpy beep(m_screen.get(), &BaseScreen::buzzerTouchBeep);
    QTest::mousePress(widget, Qt::LeftButton);
    // Read between press and lift, so the beep has to come with the press.
    QCOMPARE(beep.count(), beeps);
    QTest::mouseRelease(widget, Qt::LeftButton);
}

void tst_basescreen::keyboardKeysBeep()
{
    QSignalSpy beep(m_screen.get(), &BaseScreen::buzzerTouchBeep);
    // The signals are emitted directly, so this checks that both keyboards are wired to the beep,
    // not how their keys handle a touch. Each keyboard gives one beep, hence 2.
    emit m_screen->getKeyBoardScreen()->keyboard()->keyPressed(KeyEventInfo{6, Qt::Key_1, QStringLiteral("1")});
    emit m_screen->getPasswordWidget()->keyboard()->keyPressed(KeyEventInfo{6, Qt::Key_A, QStringLiteral("a")});
    QCOMPARE(beep.count(), 2);
}

void tst_basescreen::clock_data()
{
    QTest::addColumn<bool>("localValid");
    QTest::addColumn<bool>("utcValid");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // first is the text without the colon and second the one with it. Local time is shown when
    // both times are valid, and UTC when local time is not.
    QTest::newRow("local time") << true << true << "12 34 LOC" << "12:34 LOC";
    QTest::newRow("only UTC") << false << true << "11 34 <i>UTC</i>" << "11:34 <i>UTC</i>";
}

void tst_basescreen::clock()
{
    QFETCH(bool, localValid);
    QFETCH(bool, utcValid);
    QFETCH(QString, first);
    QFETCH(QString, second);
    // 11:34:30 UTC, one hour ahead locally.
    ApplicationClock::setUtcAndLocal(QDateTime(QDate(2026, 6, 1), QTime(12, 34, 30), Qt::OffsetFromUTC, 3600));
    // The flags are set after the time, so the row's values are the ones that stand. With the
    // seconds at 30 the minute is far from turning while the ticks are fired.
    ApplicationClock::setUtcValid(utcValid);
    ApplicationClock::setLocalTimeValid(localValid);

    QLabel *label = child<QLabel>("clock_label");
    // The colon blinks: which half comes first depends on how many real ticks
    // came before, which a loaded machine changes.
    QVERIFY(TimerDriver::fire(m_screen->clockTimer()));
    const QString shown = label->text();
    QVERIFY2(shown == first || shown == second, qPrintable(shown));
    const QString other = shown == first ? second : first;
    // Each tick swaps the two texts, so the second has to give the other one and the third the
    // first one again.
    QVERIFY(TimerDriver::fire(m_screen->clockTimer()));
    QCOMPARE(label->text(), other);
    QVERIFY(TimerDriver::fire(m_screen->clockTimer()));
    QCOMPARE(label->text(), shown);
}

void tst_basescreen::unitButtonStepsOncePerLock()
{
    ESOptionsSetup *options = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    options->setScalesDepth(0);
    auto *unit = child<QPushButton>("unit_button");

    // The first click steps the unit from 0 to 1 and disables the button, so the second has no
    // effect.
    QTest::mouseClick(unit, Qt::LeftButton);
    QTest::mouseClick(unit, Qt::LeftButton);
    QCOMPARE(options->getScalesDepth(), 1);
    QVERIFY(!unit->isEnabled());
    QCOMPARE(m_screen->unitButtonTimer()->interval(), 1500);

    // Ends the lock without waiting out its 1500 ms; the next click then steps on from 1 to 2.
    QVERIFY(TimerDriver::fire(m_screen->unitButtonTimer()));
    QVERIFY(unit->isEnabled());
    QTest::mouseClick(unit, Qt::LeftButton);
    QCOMPARE(options->getScalesDepth(), 2);

    m_screen->unitChanged(QStringLiteral("fm"));
    QCOMPARE(unit->text(), QStringLiteral("fm"));
    // The options belong to the shared data tree, so the unit goes back to metres for the tests
    // that follow.
    options->setScalesDepth(0);
}

void tst_basescreen::unitButtonLiftStepsOnlyFromTheUnitPressed_data()
{
    QTest::addColumn<int>("underTheFinger");
    QTest::addColumn<int>("after");
    // Both rows end at 1, for different reasons. Here the other panel's 1 stands, where one more
    // step would give 2; in the next row the unit is still 0 at the lift and steps to 1.
    QTest::newRow("another panel turns it to feet: no step past them") << 1 << 1;
    QTest::newRow("metres written again: steps to feet") << 0 << 1;
}

// The depth unit held at metres while another panel's choice comes: at the
// lift it steps from metres only, never from a unit chosen under the finger.
void tst_basescreen::unitButtonLiftStepsOnlyFromTheUnitPressed()
{
    QFETCH(int, underTheFinger);
    QFETCH(int, after);
    ESOptionsSetup *options = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    options->setScalesDepth(0);
    auto *unit = child<QPushButton>("unit_button");
    QVERIFY(unit->isEnabled());

    QTest::mousePress(unit, Qt::LeftButton);
    // Written between press and lift, this plays the part of the other panel's choice.
    options->setScalesDepth(underTheFinger);
    QTest::mouseRelease(unit, Qt::LeftButton);
    QCOMPARE(options->getScalesDepth(), after);
    options->setScalesDepth(0);
}

void tst_basescreen::buttonSlidOffActsNot_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("slidBack");
    QTest::newRow("Config slid off") << "config_button" << false;
    QTest::newRow("Config slid off and back") << "config_button" << true;
    QTest::newRow("depth unit slid off") << "unit_button" << false;
    QTest::newRow("depth unit slid off and back") << "unit_button" << true;
}

// A finger pressed on Config or the depth unit and slid off before its lift
// changes nothing as it leaves or where it lifts; slid back on and lifted
// there, it acts once.
void tst_basescreen::buttonSlidOffActsNot()
{
    QFETCH(QString, button);
    QFETCH(bool, slidBack);
    ESOptionsSetup *options = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    options->setScalesDepth(0);
    auto *pressed = m_screen->findChild<QPushButton *>(button);
    auto *sides = child<QStackedWidget>("stacked_basescreen");
    QCOMPARE(sides->currentIndex(), 1);
    // The events go to the native window and not to the button, so Qt itself works out which
    // widget gets each move and the lift, as it does for a real finger.
    QWindow *handle = m_screen->windowHandle();
    const QPoint on = pressed->mapTo(m_screen.get(), pressed->rect().center());
    // One button height below the centre, so half a height past the lower edge; the check below
    // makes sure that the point is outside.
    const QPoint off = on + QPoint(0, pressed->height());
    QVERIFY(!pressed->rect().contains(pressed->mapFrom(m_screen.get(), off)));

    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, on);
    QTest::mouseMove(handle, off, 20);
    // Nothing may happen as the finger leaves, so both values are read before the lift, whichever
    // button is under test.
    QCOMPARE(sides->currentIndex(), 1);
    QCOMPARE(options->getScalesDepth(), 0);
    if (slidBack)
        QTest::mouseMove(handle, on, 20);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, slidBack ? on : off, 20);
    // When it acts, Config takes the side from 1 to 0 and the depth unit goes from 0 to 1, so one
    // number gives the expected value for both buttons.
    const int acted = slidBack ? 1 : 0;
    if (button == QLatin1String("config_button"))
        QCOMPARE(sides->currentIndex(), 1 - acted);
    else
        QCOMPARE(options->getScalesDepth(), acted);
    options->setScalesDepth(0);
}

void tst_basescreen::snrCalibrationParksAndRestoresDepthReferences()
{
    ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
    QList<ESRuntimeScreenSetup *> pages{local->getRuntimeScreenSetupA(), local->getRuntimeScreenSetupB(),
                                        local->getRuntimeScreenSetupC()};
    // None of these is the parked value 0, so both the parking and the return can be seen on each
    // page; the 2 tells page B from the others.
    const QList<int> held{1, 2, 1};
    for (int i = 0; i < pages.size(); ++i)
        pages[i]->setDepthValue(held[i]);
    SnrCalibrationSetup *snr = ESDataClass::getInstance()->getESSetup()->getSnrCalibSetup();
    // Begun from the setup side, so that the start of the calibration has to bring the runtime
    // side forward by itself.
    QTest::mouseClick(child<QPushButton>("config_button"), Qt::LeftButton);
    QSignalSpy changedA(pages[0], &ESRuntimeScreenSetup::DepthValueChanged);

    // The start sets the depth value of each page to 0 and keeps the one it had. Page A reports
    // its change exactly once.
    snr->setStatus(1);
    for (ESRuntimeScreenSetup *page : pages)
        QCOMPARE(page->getDepthValue(), 0);
    QCOMPARE(changedA.count(), 1);
    QVERIFY(child<QWidget>("snr_calibration_widget")->isVisible());
    QCOMPARE(child<QStackedWidget>("stacked_basescreen")->currentIndex(), 1);

    // A second start must not take the parked values as the ones to restore.
    snr->setStatus(4);
    // The end gives back 1, 2 and 1. Had status 4 parked the values again, the zeros would come
    // back instead.
    snr->setStatus(0);
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(pages[i]->getDepthValue(), held[i]);
    QVERIFY(!child<QWidget>("snr_calibration_widget")->isVisible());

    // An end without a start restores nothing.
    pages[0]->setDepthValue(2);
    // Were the parked values still kept after the first end, page A would fall back from 2 to 1
    // here.
    snr->setStatus(0);
    QCOMPARE(pages[0]->getDepthValue(), 2);
    for (ESRuntimeScreenSetup *page : pages)
        page->setDepthValue(0);
}

void tst_basescreen::remotePageCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("page");
    // The value that SwitchChannelBasedOnDepth has after the command. The test starts it at 0, so
    // a page command is seen to set it to 1, while other text leaves it alone.
    QTest::addColumn<int>("switching");
    // The single-channel product has no page C: left from A wraps past it to B.
    QTest::newRow("left") << "EPV_TRANS_LEFT" << 1 << 1;
    QTest::newRow("right") << "EPV_TRANS_RIGHT" << 1 << 1;
    QTest::newRow("other text") << "EPV_TRANS_UP" << 0 << 0;
}

void tst_basescreen::remotePageCommands()
{
    QFETCH(QString, command);
    QFETCH(int, page);
    QFETCH(int, switching);
    ESOptionsSetup *options = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    // Has to be 0 before the command, or the write of 1 could not be told from the old value. It
    // is left at 1 at the end, since the options outlive this window.
    options->setSwitchChannelBasedOnDepth(0);
    QStackedWidget *pages = m_screen->getRuntimeScreens()->getRuntimePagesStack();
    pages->setCurrentIndex(0);

    m_screen->navigateRuntimeScreen(command);
    QCOMPARE(pages->currentIndex(), page);
    QCOMPARE(options->getSwitchChannelBasedOnDepth(), switching);
    options->setSwitchChannelBasedOnDepth(1);
}

void tst_basescreen::arrowsTakeThePaletteColour()
{
    ThemeColorSingleton::getInstance()->setCurrentColor(Pale_Yellow);
    for (const char *name : {"arrow_up", "arrow_down"}) {
        // ARGB32 is not premultiplied, so a pixel's colour can be compared as it is, without its
        // alpha worked into it. Partly transparent pixels at the edges are counted in neither
        // group.
        const QImage arrow =
            child<QLabel>(name)->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!arrow.isNull(), name);
        int opaque = 0;
        int clear = 0;
        for (int y = 0; y < arrow.height(); ++y) {
            for (int x = 0; x < arrow.width(); ++x) {
                const QColor pixel = arrow.pixelColor(x, y);
                if (pixel.alpha() == 0) {
                    ++clear;
                } else if (pixel.alpha() == 255) {
                    ++opaque;
                    QCOMPARE(pixel.rgb(), QColor(175, 160, 0).rgb());
                }
            }
        }
        // Both kinds must occur: without clear pixels the arrow would be a filled box, and without
        // opaque ones no colour would have been compared.
        QVERIFY2(opaque > 0 && clear > 0, name);
    }
}

void tst_basescreen::resizePlacesThePanels()
{
    m_screen->resize(1024, 600);
    // Delivers the pending resize and layout events. Before that, the sizes and positions read
    // below could still be those of the old window size.
    QCoreApplication::processEvents();
    QCOMPARE(m_screen->getAlarmWidget()->size(), QSize(460, 240));
    QCOMPARE(m_screen->getAlarmWidget()->pos(), QPoint(307, 0));
    QCOMPARE(m_screen->getKeyBoardScreen()->size(), QSize(1024, 600));
    QCOMPARE(m_screen->getPasswordWidget()->size(), QSize(1024, 600));
    QCOMPARE(child<QPushButton>("config_button")->geometry(), QRect(0, 0, 142, 38));
    QCOMPARE(child<QPushButton>("config_button")->font().pixelSize(), 20);
    m_screen->resize(800, 480);
    QCoreApplication::processEvents();
}

void tst_basescreen::passwordPanelShadesThePageAround_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("800 x 480") << QSize(800, 480);
    QTest::newRow("1024 x 600") << QSize(1024, 600);
}

// Shown for a protected setting over the live page: the panel takes the
// whole window, and where neither its title nor its keys lie the page stays
// in sight, shaded, nowhere brighter than it was.
void tst_basescreen::passwordPanelShadesThePageAround()
{
    QFETCH(QSize, size);
    // The clock's colon would change the title bar between two pictures.
    m_screen->clockTimer()->stop();
    m_screen->resize(size);
    QCoreApplication::processEvents();
    // Each call renders the window as it is at that moment, so the order of hide, show and picture
    // below decides what each image holds.
    const auto picture = [this] { return m_screen->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    PasswordWidget *panel = m_screen->getPasswordWidget();
    ModelInterfaceContainer::getInstance()->valueInterface()->requestLogin();
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->geometry(), QRect(QPoint(0, 0), size));

    QWidget *pages = child<QWidget>("stacked_basescreen");
    pages->hide();
    // The panel with no page beneath it. If the picture with the page shown were the same, the
    // panel would hide the page instead of shading it.
    const QImage overNothing = picture();
    pages->show();
    // The echogram is drawn anew for a while after a resize: the page is
    // taken with and without the panel with nothing run between them.
    const QImage overPage = picture();
    panel->hide();
    const QImage page = picture();
    QVERIFY2(overPage != overNothing, "the page beneath is hidden");

    // The panel lies at 0, 0 of the window, as checked above, so the geometry of its children can
    // be used for window pixels as it is. The first label found in the panel is taken as its
    // title.
    const QRect title = panel->findChild<QLabel *>()->geometry();
    const QRect keys = panel->keyboard()->geometry();
    int brighter = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // One grey level more is let through as rounding; a pixel counts as brighter from two
            // levels up. The title and the keys are left out because they are drawn over the page
            // and may well be brighter than it.
            if (!title.contains(x, y) && !keys.contains(x, y))
                brighter += qGray(overPage.pixel(x, y)) > qGray(page.pixel(x, y)) + 1;
        }
    }
    QCOMPARE(brighter, 0);

    panel->hide();
    m_screen->resize(800, 480);
    QCoreApplication::processEvents();
}

void tst_basescreen::tabLabelsStandOut_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("other");
    // False where the tab is already checked when its page comes up, true where the test has to
    // tap it first. In the tapped rows, the tab that was checked before has to give way.
    QTest::addColumn<bool>("tapped");

    const QString history = QStringLiteral("es_history_screen");
    const QString transducers = QStringLiteral("es_setup_setup");
    const QString dimming = QStringLiteral("dimming_setup_screen");
    QTest::newRow("history Graph") << history << QStringLiteral("page_graph_btn") << QStringLiteral("page_table_btn")
                                   << false;
    QTest::newRow("history Table") << history << QStringLiteral("page_table_btn") << QStringLiteral("page_graph_btn")
                                   << true;
    QTest::newRow("Transducer 1") << transducers << QStringLiteral("transducer_1_navigation_btn")
                                  << QStringLiteral("transducer_2_navigation_btn") << false;
    QTest::newRow("Transducer 2") << transducers << QStringLiteral("transducer_2_navigation_btn")
                                  << QStringLiteral("transducer_1_navigation_btn") << true;
    QTest::newRow("dimming Day") << dimming << QStringLiteral("DayDimmingSetup_btn")
                                 << QStringLiteral("NightDimmingSetup_btn") << false;
    QTest::newRow("dimming Night") << dimming << QStringLiteral("NightDimmingSetup_btn")
                                   << QStringLiteral("DayDimmingSetup_btn") << true;
    QTest::newRow("logging Input") << QStringLiteral("es_logging_setup") << QStringLiteral("input_nav_btn")
                                   << QStringLiteral("output_nav_btn") << false;
    QTest::newRow("diagnostics Simulation") << QStringLiteral("es_diagnostics_setup")
                                            << QStringLiteral("page_simulation_btn")
                                            << QStringLiteral("page_sensor_btn") << false;
}

// Both tabs must be readable as drawn, whether the form or a tap checked
// one of them.
void tst_basescreen::tabLabelsStandOut()
{
    QFETCH(QString, screen);
    QFETCH(QString, tab);
    QFETCH(QString, other);
    QFETCH(bool, tapped);

    // The tabs are looked up within their own screen, so a widget of the same name elsewhere in
    // the window cannot be taken for them.
    QWidget *holder = m_screen->findChild<QWidget *>(screen);
    QVERIFY(holder);
    auto *checked = holder->findChild<QPushButton *>(tab);
    auto *unchecked = holder->findChild<QPushButton *>(other);
    QVERIFY(showPageOf(checked));
    QVERIFY(unchecked && unchecked->isVisible());
    if (tapped)
        PanelTouches::tap(checked);
    QVERIFY(checked->isChecked());
    QVERIFY(!unchecked->isChecked());

    // The palette changes under tabs that stay as they are, with no new tap, so their colours have
    // to follow by themselves. The last palette stays set at the end, and cleanup goes back to
    // Green.
    for (int palette = 0; palette < CustomColorDefinitions::paletteCount; ++palette) {
        ThemeColorSingleton::getInstance()->setCurrentColor(enum_ColorPalette(palette));
        const QColor theme = CustomColorDefinitions::getColor(palette);
        const QString where = tab + QLatin1Char(' ') + CustomColorDefinitions::getColorName(palette);

        const ButtonFace face(checked->grab().toImage());
        QCOMPARE(face.fill, theme);
        // The fill is the palette's own colour, so one fixed label colour may read well on one
        // palette and not on another. The contrast is therefore measured anew for each of them.
        QVERIFY2(contrastRatio(face.label, face.fill) >= 3.0,
                 qPrintable(where + QStringLiteral(": label ") + face.label.name()));
        QVERIFY2(face.legible() >= 30, qPrintable(where));

        // The unchecked tab keeps its grey, under a label that reads on it.
        const ButtonFace plain(unchecked->grab().toImage());
        // 195, 195, 195 is expected in each palette: the theme colour must not reach the tab that
        // is not checked.
        QCOMPARE(plain.fill, QColor(195, 195, 195));
        QVERIFY2(contrastRatio(plain.label, plain.fill) >= 3.0,
                 qPrintable(where + QStringLiteral(": unchecked label ") + plain.label.name()));
        QVERIFY2(plain.legible() >= 30, qPrintable(where));
    }
}

void tst_basescreen::alertSetupTableStaysPut_data()
{
    // The shared rows have to declare the "touch" column that the test fetches.
    PanelTouches::addTableTouchRows();
}

void tst_basescreen::alertSetupTableStaysPut()
{
    QFETCH(TableTouch, touch);

    auto *alerts = child<InformationWidget>("info_widget_alert");
    QVERIFY(showPageOf(alerts));
    QVERIFY(alerts->table()->rowCount() > 2);
    const QImage before = alerts->grab().toImage();

    PanelTouches::touchTable(alerts->table(), touch);
    // Whatever the touch, the widget must look the same pixel for pixel, so the table has neither
    // scrolled nor shown a selection. The current index is checked on its own, since a current
    // cell need not be visible in the picture.
    QVERIFY(alerts->grab().toImage() == before);
    QVERIFY(!alerts->table()->currentIndex().isValid());
}

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(tst_basescreen)
#include "tst_basescreen.moc"
