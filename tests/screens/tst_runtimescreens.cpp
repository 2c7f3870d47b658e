/*
 * Builds the real main window afresh for each test and drives its runtime screens with simulated
 * mouse events, property changes and timer expiries. A test sets a value through the data and
 * property singletons or presses a widget, then checks the page stack, the stored channel, the
 * dialog and the strings emitted for sending. The window lives only from init() to cleanup(), but
 * the settings singletons outlive it, so a value set in one test is still there in the next unless
 * init() or the test sets it again. Small accessors in the fixture fetch widgets by object name
 * and settings objects from the singletons.
 */
#include "screens/runtimescreens.h"

#include "app/systeminformation.h"
#include "devices/dimmingcontroller.h"
#include "diagnostics/estestscreensetup.h"
#include "echogram/singlees_transducerruntimewidget.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/modelinterfacecontainer.h"
#include "screens/basescreen.h"
#include "screens/runtimewidget.h"
#include "screens/runtimewidgetes.h"
#include "settings/serializableclass.h"
#include "settings/signalemitter.h"
#include "support/shownmainwindow.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/customdialog.h"
#include "widgets/customlayout.h"
#include "widgets/runtimescreenbutton.h"
#include "widgets/themecolorsingleton.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

// The runtime pages of the single-channel product inside the real main
// window: navigation with its channel and page settings, the switching
// questions, side and bottom information, page A's auto-function buttons,
// the transducer title and button, and the move into the runtime preview.
class tst_runtimescreens : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test recognises these three by name: initTestCase() runs once at the start, init() and
    // cleanup() around each test and each data row. The other slots run in the order declared
    // here, and a slot ending in _data supplies the rows for the test it is named after.
    void initTestCase();
    void init();
    void cleanup();
    void mainWindowRegistersEveryButton();
    void stepsFollowChannelsOnTheSingleChannelProduct();
    void channelFromThePeerShowsItsPage();
    void remoteCommandTurnsSwitchingOffUnasked();
    void pressWhileSwitchingIsOnAsks();
    void releaseStepsAndHoldAsks();
    void arrowSlidOffTurnsNoPage_data();
    void arrowSlidOffTurnsNoPage();
    void arrowActsAsATapWouldWhenItComesToAct_data();
    void arrowActsAsATapWouldWhenItComesToAct();
    void noVisiblePageStaysPut();
    void slideHidesTheSideAfterAPause();
    void bottomBarSetToNoneHidesAtOnce();
    void autoFunctionsOffShowsTheManualControls();
    void transducerButtonActsOnTheShownChannel();
    void previewShrinksAndGivesBackExactly();
    void themeRecoloursTheArrows();
    void returnFromSetupShowsTheEarlierPage();
    void fontSizeReachesItsOwnPage();

private:
    // Searches the runtime screens recursively and gives null when no child has this name and
    // type. Callers mostly use the result unchecked, so renaming a widget in the screens crashes
    // the test instead of failing a check.
    template<typename T>
    T *child(const QString &name) const
    {
        return m_screens->findChild<T *>(name);
    }
    ESOptionsSetup *options() const
    {
        return ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    }
    ESTestScreenSetup *testScreen() const { return ESDataClass::getInstance()->getESSetup()->getTestScreenSetup(); }
    ESRuntimeScreenSetup *pageA() const { return ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetupA(); }
    // Looks up the property object behind a setting. Setting a value on it takes the path through
    // the property layer, where options() and pageA() reach the setup object directly. It is null
    // if the lookup finds nothing or the object is of another type.
    EnumPropertyInfo *info(const char *tree, const char *property, const char *object) const
    {
        return qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
            QLatin1String(tree), QLatin1String(property), QLatin1String(object)));
    }
    // Press and release follow each other at once, so the 2000 ms hold cannot run out in between.
    // The events go straight to the button, without the window deciding which widget is hit.
    void tap(const char *button)
    {
        QTest::mousePress(child<QPushButton>(QLatin1String(button)), Qt::LeftButton);
        QTest::mouseRelease(child<QPushButton>(QLatin1String(button)), Qt::LeftButton);
    }
    // The window has one dialog for its questions, so its label and buttons show whichever
    // question was asked last. An answer given to one question must not reach the handler of
    // another.
    CustomDialog *dialog() const { return m_screen->getCustomDialog(); }
    QString dialogText() const { return dialog()->findChild<QLabel *>(QStringLiteral("label"))->text(); }
    QPushButton *dialogButton(const char *name) const { return dialog()->findChild<QPushButton *>(QLatin1String(name)); }
    QStackedWidget *pages() const { return m_screens->getRuntimePagesStack(); }

    // Members are destroyed in reverse order, so the work directory and the dimming controller,
    // which the window is given by pointer, both outlast the window.
    TestWorkDir m_workDir;
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_screen;
    // Not owned: it belongs to the window in m_screen and is valid only between init() and the
    // reset in cleanup().
    RuntimeScreens *m_screens = nullptr;
};

void tst_runtimescreens::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    // The page and channel counts expected below hold for this product only. A failure here stops
    // the whole run before the first test.
    QVERIFY(SystemInformation::getInstance()->productIsKvd410);
    m_dimming.init();
}

void tst_runtimescreens::init()
{
    // The option counts backwards: 0 is automatic switching on and 1 is off. Each test therefore
    // starts with it off, where a tap on an arrow steps the page instead of asking. It is set
    // before the window is built, so the screens start from it.
    options()->setSwitchChannelBasedOnDepth(1);
    m_screen = showMainWindow(&m_dimming);
    QVERIFY(m_screen);
    m_screens = m_screen->getRuntimeScreens();
    QVERIFY(m_screens->isVisible());
}

void tst_runtimescreens::cleanup()
{
    m_screen.reset();
    // Objects released with deleteLater() go only when their event is delivered. Delivering it
    // here keeps leftovers of this window from reacting to the shared singletons during the next
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_runtimescreens::mainWindowRegistersEveryButton()
{
    ModelInterfaceContainer *models = ModelInterfaceContainer::getInstance();
    int information = 0;
    int bars = 0;
    // The container is shared by the process, so the ancestor check counts only buttons that
    // belong to this window's runtime screens. Each condition adds 1 or 0 to the sum.
    for (RuntimeScreenButton *button : models->runtimeButtons())
        information += m_screens->isAncestorOf(button) && button->objectName().startsWith(QLatin1String("es_rt_Information"));
    for (RuntimeScreenButton *button : models->bottomBars())
        bars += m_screens->isAncestorOf(button) && button->objectName().startsWith(QLatin1String("es_rt_BottomBar"));
    QCOMPARE(information, 15);
    QCOMPARE(bars, 9);
    // Page C has no echogram on this product and cannot be reached.
    QVERIFY(!child<RuntimeWidgetES>(QStringLiteral("es_runtime_3"))->isVisibleTo(m_screens));
    // Pages count from 0, so index 2 is page C.
    QVERIFY(!m_screens->isPageVisible(0, 2));
    QCOMPARE(child<RuntimeWidgetES>(QStringLiteral("es_runtime_1"))->getEchograms().size(), 1);
}

void tst_runtimescreens::stepsFollowChannelsOnTheSingleChannelProduct()
{
    QSignalSpy sources(m_screens, &RuntimeScreens::changeEchogramSource);
    struct Step
    {
        const char *button;
        int page;
    };
    // Two pages are reachable, so a step past either end wraps round: right goes 0, 1, 0 and left
    // then goes 0, 1, 0. After each step the stack, the stored active page, the sensor channel and
    // the signalled source must agree on the same number.
    for (const Step &step : {Step{"navigate_right_button", 1}, Step{"navigate_right_button", 0},
                             Step{"navigate_left_button", 1}, Step{"navigate_left_button", 0}}) {
        tap(step.button);
        QCOMPARE(pages()->currentIndex(), step.page);
        QCOMPARE(testScreen()->getActivePageOnScreen(), step.page);
        QCOMPARE(testScreen()->getSensorChannelNumber(), step.page);
        QCOMPARE(sources.last().at(0).toInt(), step.page);
    }
    // One signal for each of the four taps: a step that announced its source twice would show here
    // though the last value was right.
    QCOMPARE(sources.count(), 4);
    QVERIFY(dialog()->isHidden());
}

void tst_runtimescreens::channelFromThePeerShowsItsPage()
{
    // Index 0 of this stack is the side away from the runtime screens. The channel is changed
    // while they are hidden, to show that the page follows it without being visible.
    m_screen->findChild<QStackedWidget *>(QStringLiteral("stacked_basescreen"))->setCurrentIndex(0);
    QVERIFY(!m_screens->isVisible());
    testScreen()->setSensorChannelNumber(1);
    QCOMPARE(pages()->currentIndex(), 1);
    QCOMPARE(m_screens->getCurrentChannel(), 1);

    // Back on the runtime side the page shown is the channel's.
    m_screen->findChild<QStackedWidget *>(QStringLiteral("stacked_basescreen"))->setCurrentIndex(1);
    QCOMPARE(pages()->currentIndex(), 1);
    QCOMPARE(testScreen()->getActivePageOnScreen(), 1);
    testScreen()->setSensorChannelNumber(0);
    QCOMPARE(pages()->currentIndex(), 0);
}

void tst_runtimescreens::remoteCommandTurnsSwitchingOffUnasked()
{
    // Switching is turned on first and the spy is made afterwards, so the strings it records come
    // from the remote command alone.
    options()->setSwitchChannelBasedOnDepth(0);
    pages()->setCurrentIndex(0);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    m_screen->navigateRuntimeScreen(QStringLiteral("EPV_TRANS_LEFT"));
    QCOMPARE(options()->getSwitchChannelBasedOnDepth(), 1);
    QVERIFY(dialog()->isHidden());
    // A step to the left from page 0 wraps to page 1. Unlike a press on the arrow, the command
    // turns switching off and steps in one go.
    QCOMPARE(pages()->currentIndex(), 1);
    QVERIFY(!sent.isEmpty());
    // The changed option has to be in the first string emitted, ahead of anything the page step
    // may send.
    QVERIFY(sent.first().at(0).toString().contains(QStringLiteral("SwitchChannelBasedOnDepth=1")));
}

void tst_runtimescreens::pressWhileSwitchingIsOnAsks()
{
    options()->setSwitchChannelBasedOnDepth(0);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    // No, then an unrelated question answered Yes: switching stays on.
    tap("navigate_right_button");
    QVERIFY(dialog()->isVisible());
    QCOMPARE(dialogText(), QStringLiteral("Do you want to turn off automatic channel switching?"));
    QCOMPARE(pages()->currentIndex(), 0);
    // With switching on, the arrow asks at once, so no hold may be left running that would ask
    // again later.
    QVERIFY(!m_screens->getHoldTimer()->isActive());
    QTest::mouseClick(dialogButton("cancel_btn"), Qt::LeftButton);
    QVERIFY(dialog()->isHidden());
    QObject other;
    int otherYes = 0;
    // The dialog is shared, so the Yes handler of the refused question must be gone by now. If it
    // were still attached, this Yes would set the option to 1 and emit a string, which the checks
    // below would catch.
    dialog()->ask(&other, QStringLiteral("Something else?"), QStringLiteral("q"), 0, [&otherYes] { ++otherYes; });
    QTest::mouseClick(dialogButton("ok_btn"), Qt::LeftButton);
    QCOMPARE(otherYes, 1);
    QCOMPARE(options()->getSwitchChannelBasedOnDepth(), 0);
    QCOMPARE(sent.count(), 0);

    tap("navigate_left_button");
    QCOMPARE(dialogText(), QStringLiteral("Do you want to turn off automatic channel switching?"));
    QTest::mouseClick(dialogButton("ok_btn"), Qt::LeftButton);
    QCOMPARE(options()->getSwitchChannelBasedOnDepth(), 1);
    // Yes only turns switching off. The tap that raised the question is not made up for by a page
    // step, and exactly one string goes out.
    QCOMPARE(pages()->currentIndex(), 0);
    QCOMPARE(sent.count(), 1);
    QVERIFY(sent.at(0).at(0).toString().contains(QStringLiteral("SwitchChannelBasedOnDepth=1")));
}

void tst_runtimescreens::releaseStepsAndHoldAsks()
{
    QPushButton *right = child<QPushButton>(QStringLiteral("navigate_right_button"));
    QTimer *hold = m_screens->getHoldTimer();
    QTest::mousePress(right, Qt::LeftButton);
    // With switching off, the press only starts the hold, and the page waits for the release. A
    // release before the 2000 ms are over steps the page; a hold that runs out asks its question
    // instead.
    QVERIFY(hold->isActive());
    QCOMPARE(hold->interval(), 2000);
    QTest::mouseRelease(right, Qt::LeftButton);
    QCOMPARE(pages()->currentIndex(), 1);
    QVERIFY(dialog()->isHidden());

    QTest::mousePress(right, Qt::LeftButton);
    QVERIFY(TimerDriver::fire(hold));
    QVERIFY(dialog()->isVisible());
    QCOMPARE(dialogText(), QStringLiteral("Do you want to turn on automatic channel switching?"));
    QTest::mouseRelease(right, Qt::LeftButton);
    // The hold has used up this press, so its release must not step as well: the page stays at 1,
    // where the earlier short press left it.
    QCOMPARE(pages()->currentIndex(), 1);
    QTest::mouseClick(dialogButton("ok_btn"), Qt::LeftButton);
    QCOMPARE(options()->getSwitchChannelBasedOnDepth(), 0);
}

void tst_runtimescreens::arrowSlidOffTurnsNoPage_data()
{
    // The finger column chooses the gesture and page is the index expected after the lift. The
    // test starts on page 0, so 0 means no turn and 1 means a single turn.
    QTest::addColumn<QString>("finger");
    QTest::addColumn<int>("page");
    QTest::newRow("slid off and lifted there") << "off" << 0;
    QTest::newRow("slid off and back, lifted on it") << "back" << 1;
    QTest::newRow("held while the arrow is put away") << "hidden" << 0;
}

// A finger pressed on the page arrow and slid off it turns no page as it
// leaves, and its hold asks nothing, nor does a hold on an arrow put away
// under it; slid back on and lifted there, it turns one page.
void tst_runtimescreens::arrowSlidOffTurnsNoPage()
{
    QFETCH(QString, finger);
    QFETCH(int, page);
    QPushButton *right = child<QPushButton>(QStringLiteral("navigate_right_button"));
    // The events go through the window and not straight to the button, so Qt itself picks the
    // widget and keeps sending moves to the pressed one. Sliding off and back on only means
    // something that way.
    QWindow *handle = m_screen->windowHandle();
    const QPoint on = right->mapTo(m_screen.get(), right->rect().center());
    // A full arrow width to the left of its centre. For an arrow 60 wide, the centre at 30 becomes
    // -30 in its own coordinates, clearly outside. The check below confirms this on the real
    // layout.
    const QPoint off = on - QPoint(right->width(), 0);
    QVERIFY(!right->geometry().contains(right->parentWidget()->mapFrom(m_screen.get(), off)));
    QCOMPARE(pages()->currentIndex(), 0);

    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, on);
    if (finger == QLatin1String("hidden")) {
        right->hide();
    } else {
        QTest::mouseMove(handle, off, 20);
        QCOMPARE(pages()->currentIndex(), 0);
    }
    if (finger == QLatin1String("back"))
        QTest::mouseMove(handle, on, 20);
    QTimer *hold = m_screens->getHoldTimer();
    // The hold may either have been stopped or still be running when the finger is off the arrow
    // or the arrow is hidden. Both are accepted, as long as a hold that does run out asks nothing.
    if (finger != QLatin1String("back") && hold->isActive())
        QVERIFY(TimerDriver::fire(hold));
    QVERIFY(dialog()->isHidden());
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, finger == QLatin1String("off") ? off : on, 20);
    QCOMPARE(pages()->currentIndex(), page);
    QVERIFY(dialog()->isHidden());
    right->show();
}

void tst_runtimescreens::arrowActsAsATapWouldWhenItComesToAct_data()
{
    // The change column says what happens between press and lift, held whether the hold runs out
    // before the lift. An empty asked means that the dialog must stay hidden.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("held");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("asked");
    QTest::newRow("switching on under the finger: the lift asks to turn it off")
        << "switching" << false << 0 << "Do you want to turn off automatic channel switching?";
    QTest::newRow("switching on under a hold: it asks nothing") << "switching" << true << 0 << "";
    QTest::newRow("the box's channel turns the page under the finger: no turn back") << "channel" << false << 1 << "";
}

// A page arrow acts at its lift, or when its hold runs out, as a tap on it
// would then: switching turned on under the finger is asked about as a tap
// asks, a hold asks to turn on nothing already on, and a page turned under
// the finger is not turned again from there.
void tst_runtimescreens::arrowActsAsATapWouldWhenItComesToAct()
{
    QFETCH(QString, change);
    QFETCH(bool, held);
    QFETCH(int, page);
    QFETCH(QString, asked);
    QPushButton *right = child<QPushButton>(QStringLiteral("navigate_right_button"));
    // The stored channel survives from earlier tests, so it is put back to 0 to make the first
    // page the starting point.
    testScreen()->setSensorChannelNumber(0);
    QCOMPARE(pages()->currentIndex(), 0);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    QTest::mousePress(right, Qt::LeftButton);
    if (change == QLatin1String("switching"))
        options()->setSwitchChannelBasedOnDepth(0);
    else
        testScreen()->setSensorChannelNumber(1);
    if (held)
        QVERIFY(TimerDriver::fire(m_screens->getHoldTimer()));
    QTest::mouseRelease(right, Qt::LeftButton);

    QCOMPARE(pages()->currentIndex(), page);
    QCOMPARE(testScreen()->getSensorChannelNumber(), page);
    // Setting the options directly emits no string, so a count of 0 means that the arrow itself
    // changed and sent no setting.
    QCOMPARE(sent.count(), 0);
    QCOMPARE(dialog()->isVisible(), !asked.isEmpty());
    if (!asked.isEmpty())
        QCOMPARE(dialogText(), asked);
}

void tst_runtimescreens::noVisiblePageStaysPut()
{
    // Hides both reachable pages, so the search for the next visible page finds none. It must end
    // without moving and without storing a new active page, even though the page being shown is
    // itself marked hidden.
    m_screens->showPageChanged(false, 0);
    m_screens->showPageChanged(false, 1);
    pages()->setCurrentIndex(1);
    const int active = testScreen()->getActivePageOnScreen();
    m_screens->navigateRight();
    m_screens->navigateLeft();
    QCOMPARE(pages()->currentIndex(), 1);
    QCOMPARE(testScreen()->getActivePageOnScreen(), active);
    // With page 0 visible again, a step right from 1 passes over the hidden pages and lands on 0.
    m_screens->showPageChanged(true, 0);
    m_screens->navigateRight();
    QCOMPARE(pages()->currentIndex(), 0);
}

void tst_runtimescreens::slideHidesTheSideAfterAPause()
{
    info("ls", "Information", "RuntimeScreenSetupA")->setCurrentValue(QStringLiteral("Slide"));
    info("ls", "BottomBars", "RuntimeScreenSetupA")->setCurrentValue(QStringLiteral("Fix"));
    pages()->setCurrentIndex(0);
    QWidget *holder = child<QWidget>(QStringLiteral("es_runtime_holder_1"));
    auto *side = child<RuntimeScreenButton>(QStringLiteral("es_rt_Information1_RuntimeScreenSetupA_btn_1"));
    auto *bar = child<RuntimeScreenButton>(QStringLiteral("es_rt_BottomBar1_RuntimeScreenSetupA_btn_1"));
    QWidget *page = holder->parentWidget();
    // Tells whether a widget is in front at its own centre. childAt() gives the deepest child
    // there, which may be a part of the widget, so its descendants count too. isVisible() would
    // not do, because a covered widget still counts as visible.
    auto topmostAt = [page](QWidget *widget) {
        QWidget *top = page->childAt(widget->geometry().center());
        return top == widget || widget->isAncestorOf(top);
    };

    // A touch on a side button acts and restarts the pause.
    QTest::mouseClick(side->singleButton(), Qt::LeftButton);
    QVERIFY(m_screens->getInfoTimer()->isActive());
    QCOMPARE(m_screens->getInfoTimer()->interval(), 5000);
    // The holder is 628 design units wide beside the side information and 800 without it. The
    // product with the screen scale is cut to a whole number, so the expected value must be cut in
    // the same way and not rounded.
    QCOMPARE(holder->width(), int(628 * CustomLayout::scaleX()));
    QVERIFY(topmostAt(side));

    QVERIFY(TimerDriver::fire(m_screens->getInfoTimer()));
    QVERIFY(!m_screens->isSideInfoShown());
    QCOMPARE(holder->width(), int(800 * CustomLayout::scaleX()));
    // The base size stays in unscaled design units, whatever the screen scale.
    QCOMPARE(holder->baseSize(), QSize(800, 447));
    // The side buttons are covered by the widened holder, while the bottom bars, set to Fix, must
    // stay in front of it.
    QVERIFY(!topmostAt(side));
    QVERIFY(bar->isVisible());
    QVERIFY(topmostAt(bar));
    // Bars 2 and 3 are marked from their settings at start and stay in front too.
    auto *bar3 = child<RuntimeScreenButton>(QStringLiteral("es_rt_BottomBar3_RuntimeScreenSetupA_btn_1"));
    QCOMPARE(bar3->accessibleDescription(), QStringLiteral("ON"));
    QVERIFY(topmostAt(bar3));

    // The first touch on the echogram only brings the side back.
    auto *echogram = child<RuntimeWidgetES>(QStringLiteral("es_runtime_1"))->getEchograms().first();
    QSignalSpy echogramPressed(echogram, &SingleES_TransducerRuntimeWidget::echogramPressed);
    QTest::mousePress(echogram, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseRelease(echogram, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QVERIFY(m_screens->isSideInfoShown());
    QCOMPARE(holder->width(), int(628 * CustomLayout::scaleX()));
    QVERIFY(topmostAt(side));
    QVERIFY(m_screens->getInfoTimer()->isActive());

    info("ls", "Information", "RuntimeScreenSetupA")->setCurrentValue(QStringLiteral("Fix"));
    // The pause begun under Slide is still running when the setting changes. Its end must go by
    // the setting in force at that moment, so under Fix the side stays.
    QVERIFY(TimerDriver::fire(m_screens->getInfoTimer()));
    QVERIFY(m_screens->isSideInfoShown());
}

void tst_runtimescreens::bottomBarSetToNoneHidesAtOnce()
{
    EnumPropertyInfo *bar2 = info("ls", "BottomBar2", "RuntimeScreenSetupA");
    QVERIFY(bar2);
    const QString before = bar2->currentValue();
    auto *bar = child<RuntimeScreenButton>(QStringLiteral("es_rt_BottomBar2_RuntimeScreenSetupA_btn_1"));
    pages()->setCurrentIndex(0);

    bar2->setCurrentValue(QStringLiteral("None"));
    QVERIFY(!bar->isVisible());
    // The accessible description carries the bar's on or off mark. Showing the bottom and side
    // information again must respect it and not bring back a bar set to None.
    QCOMPARE(bar->accessibleDescription(), QStringLiteral("off"));
    m_screens->showBottomAndSideInfo();
    QVERIFY(!bar->isVisible());

    // The earlier value is put back, as the setting outlives this test. If that value was None
    // itself, the entry at index 1 is used, since the bar would otherwise stay hidden and the
    // checks below could not hold.
    bar2->setCurrentValue(before == QLatin1String("None") ? bar2->valueAt(1) : before);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->accessibleDescription(), QStringLiteral("ON"));
}

void tst_runtimescreens::autoFunctionsOffShowsTheManualControls()
{
    options()->setAutoFunctions(0);
    pageA()->setInformation1(9);
    pageA()->setInformation2(1);
    pageA()->setInformation3(2);
    QSignalSpy changed(pageA(), &ESRuntimeScreenSetup::Information1Changed);

    // Going from 0 to 1 swaps the three buttons' values, 9 to 19, 1 to 13 and 2 to 14, and going
    // back to 0 restores them.
    options()->setAutoFunctions(1);
    QCOMPARE(pageA()->getInformation1(), 19);
    QCOMPARE(pageA()->getInformation2(), 13);
    QCOMPARE(pageA()->getInformation3(), 14);
    QCOMPARE(changed.count(), 1);
    // Setting the same value again must not swap a second time, so the change count stays at 1.
    options()->setAutoFunctions(1);
    QCOMPARE(changed.count(), 1);

    options()->setAutoFunctions(0);
    QCOMPARE(pageA()->getInformation1(), 9);
    QCOMPARE(pageA()->getInformation2(), 1);
    QCOMPARE(pageA()->getInformation3(), 2);
}

void tst_runtimescreens::transducerButtonActsOnTheShownChannel()
{
    EnumPropertyInfo *frequency2 = info("es", "SensorFrequency", "TransducerSetup2");
    // Presses that reach channel 2's frequency as its own button's would.
    int presses = 0;
    // The context object ends the connection when it is destroyed. Being declared after presses,
    // it goes first, so the handler can never write to a counter that no longer exists. The
    // emitter is shared and would otherwise keep the handler.
    QObject listening;
    // The emitter reports presses for various properties, so only those carrying channel 2's
    // frequency are counted.
    connect(EnumPropertyInfo::signalEmitter(), &SignalEmitter::signalButtonOfEnumPropertyInfoPressed, &listening,
            [&presses, frequency2](EnumPropertyInfo *pressed) { presses += pressed == frequency2 ? 1 : 0; });
    const auto setupPressed = [&presses] { return presses; };
    QPushButton *transducer = m_screen->findChild<QPushButton *>(QStringLiteral("transducer_button"));
    QLabel *title = m_screen->findChild<QLabel *>(QStringLiteral("title_label_right"));

    tap("navigate_right_button");
    QCOMPARE(pages()->currentIndex(), 1);
    QTest::mouseClick(transducer, Qt::LeftButton);
    QCOMPARE(setupPressed(), 1);

    const QString position = info("es", "Position", "TransducerSetup2")->text().trimmed();
    // Toggles between the first two entries: 0 becomes 1 and 1 becomes 0. The title must follow
    // the new frequency at once, without a page change.
    frequency2->setCurrentIndex(1 - frequency2->currentIndex());
    QCOMPARE(title->text(), position + QStringLiteral("/") + frequency2->text().trimmed());

    // Back on page A the button no longer reaches channel 2's setting.
    tap("navigate_left_button");
    QTest::mouseClick(transducer, Qt::LeftButton);
    QCOMPARE(setupPressed(), 1);
    QCOMPARE(title->text(), info("es", "Position", "TransducerSetup1")->text().trimmed() + QStringLiteral("/")
                                + info("es", "SensorFrequency", "TransducerSetup1")->text().trimmed());
}

void tst_runtimescreens::previewShrinksAndGivesBackExactly()
{
    // Taken before the move, because the parent changes with changeParent() and the way back needs
    // the original stack.
    auto *home = qobject_cast<QStackedWidget *>(m_screens->parentWidget());
    QVERIFY(home);
    auto *preview = new QWidget(m_screen.get());
    preview->setAccessibleDescription(QStringLiteral("Runtime Setup Screen"));
    // The width gives the horizontal scale, 500 / 800 = 0.625. The vertical scale expected below
    // is exactly 0.75, not the quotient 335 / 447, which is slightly less. The common scale equals
    // the smaller of the two.
    preview->setGeometry(0, 0, 500, 335);
    // A pixel font, as the screen scaling gives every widget.
    QLabel *caption = child<QLabel>(QStringLiteral("transp_label_3"));
    // pixelSize() is -1 for a font set in points, so a pixel size is given to have a number that
    // can be followed through the scaling.
    QFont pixelFont = caption->font();
    pixelFont.setPixelSize(17);
    caption->setFont(pixelFont);

    struct Look
    {
        QWidget *widget;
        QRect geometry;
        QFont font;
    };
    QList<Look> before;
    // Records geometry and font of each widget below the screens, so that the way back can be
    // compared exactly.
    for (QWidget *widget : m_screens->findChildren<QWidget *>())
        before.append({widget, widget->geometry(), widget->font()});
    const QRect side = child<QWidget>(QStringLiteral("es_rt_Information2_RuntimeScreenSetupA_btn_1"))->geometry();

    m_screens->changeParent(preview);
    QVERIFY(m_screens->isInRuntimeSetupPreview());
    QCOMPARE(RuntimeWidget::getScaleX(), 0.625);
    QCOMPARE(RuntimeWidget::getScaleY(), 0.75);
    QCOMPARE(RuntimeWidget::getScale(), 0.625);
    QCOMPARE(m_screens->size(), preview->size());
    QCOMPARE(child<QWidget>(QStringLiteral("es_rt_Information2_RuntimeScreenSetupA_btn_1"))->geometry(),
             QRect(qRound(side.x() * 0.625), qRound(side.y() * 0.75), qRound(side.width() * 0.625),
                   qRound(side.height() * 0.75)));
    // 17 * 0.625 = 10.625, cut down to 10, whereas geometry is rounded to the nearest pixel.
    QCOMPARE(caption->font().pixelSize(), 10);
    // Inside the preview the information neither resizes the holders nor hides.
    const QSize holder = child<QWidget>(QStringLiteral("es_runtime_holder_1"))->size();
    // Stopped first, so that a timer found running afterwards can only have been started by the
    // call under test.
    m_screens->getInfoTimer()->stop();
    m_screens->showBottomAndSideInfo();
    QVERIFY(!m_screens->getInfoTimer()->isActive());
    QCOMPARE(child<QWidget>(QStringLiteral("es_runtime_holder_1"))->size(), holder);

    // The values must come from what was saved, not from scaling back: 10 / 0.625 gives 16 and not
    // the 17 the caption started with. Moving back also takes addWidget(), which puts the screens
    // into the stack again.
    m_screens->changeParent(home);
    home->addWidget(m_screens);
    QVERIFY(!m_screens->isInRuntimeSetupPreview());
    QCOMPARE(RuntimeWidget::getScaleX(), 1.0);
    QCOMPARE(RuntimeWidget::getScaleY(), 1.0);
    QCOMPARE(RuntimeWidget::getScale(), 1.0);
    for (const Look &look : before) {
        QCOMPARE(look.widget->geometry(), look.geometry);
        QCOMPARE(look.widget->font(), look.font);
    }
    QCOMPARE(caption->font().pixelSize(), 17);
}

void tst_runtimescreens::themeRecoloursTheArrows()
{
    ThemeColorSingleton::getInstance()->setCurrentColor(Bright_Yellow);
    for (const char *name : {"arrow_left", "arrow_right", "arrow_up", "arrow_down"}) {
        // ARGB32 holds colours not multiplied by alpha, so pixel() reads them as they are.
        const QImage arrow = child<QLabel>(QLatin1String(name))->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
        int tinted = 0;
        for (int y = 0; y < arrow.height(); ++y) {
            for (int x = 0; x < arrow.width(); ++x) {
                // Only fully opaque pixels are compared, since half-transparent ones at the edges
                // may not hold the exact colour. The count makes sure that an empty or wholly
                // transparent picture does not pass.
                if (qAlpha(arrow.pixel(x, y)) == 255) {
                    QCOMPARE(QColor(arrow.pixel(x, y)), QColor(215, 190, 0));
                    ++tinted;
                }
            }
        }
        QVERIFY2(tinted > 0, name);
    }
    // The colour singleton outlives the window, so the tests that follow need this set back.
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
}

void tst_runtimescreens::returnFromSetupShowsTheEarlierPage()
{
    auto *sides = m_screen->findChild<QStackedWidget *>(QStringLiteral("stacked_basescreen"));
    auto *home = qobject_cast<QStackedWidget *>(m_screens->parentWidget());
    tap("navigate_right_button");
    QCOMPARE(pages()->currentIndex(), 1);
    sides->setCurrentIndex(0);
    QCOMPARE(m_screens->getCurrentChannel(), 1);

    // The runtime-setup page borrows the screen and leaves it on page A.
    auto *preview = new QWidget(sides->widget(0));
    preview->setAccessibleDescription(QStringLiteral("Runtime Setup Screen"));
    preview->setGeometry(0, 0, 500, 335);
    preview->show();
    m_screens->changeParent(preview);
    m_screens->show();
    // Page 0 is chosen once inside the preview and once more after the return, both while the
    // runtime side is not the current one. Neither may overwrite the page to come back to, which
    // is still that of channel 1.
    pages()->setCurrentIndex(0);
    m_screens->changeParent(home);
    home->addWidget(m_screens);
    pages()->setCurrentIndex(0);

    // Chosen by widget and not by index, because adding the screens again puts them at the end of
    // the stack.
    sides->setCurrentWidget(m_screens);
    QCOMPARE(pages()->currentIndex(), 1);
    QCOMPARE(testScreen()->getActivePageOnScreen(), 1);
}

void tst_runtimescreens::fontSizeReachesItsOwnPage()
{
    SingleES_TransducerRuntimeWidget *a = child<RuntimeWidgetES>(QStringLiteral("es_runtime_1"))->getEchograms().first();
    SingleES_TransducerRuntimeWidget *b = child<RuntimeWidgetES>(QStringLiteral("es_runtime_2"))->getEchograms().first();
    // Both pages start from Small, so each has the known size 40. Changing only B to 98 then shows
    // that A's echogram does not follow B's setting.
    info("ls", "DigitalFontSize", "RuntimeScreenSetupA")->setCurrentValue(QStringLiteral("Small"));
    info("ls", "DigitalFontSize", "RuntimeScreenSetupB")->setCurrentValue(QStringLiteral("Small"));
    QCOMPARE(b->depthFontSizeValue(), 40);

    info("ls", "DigitalFontSize", "RuntimeScreenSetupB")->setCurrentValue(QStringLiteral("Extra_Large"));
    QCOMPARE(b->depthFontSizeValue(), 98);
    QCOMPARE(a->depthFontSizeValue(), 40);
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(tst_runtimescreens)
#include "tst_runtimescreens.moc"
