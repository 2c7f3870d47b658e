/*
 * Drives a real BaseScreen together with a DimmingController and compares what the screen reports,
 * what the controller was given and what is drawn or clickable. Each test gets a fresh screen from
 * init(), while the controller, the work directory and the ESDataClass singleton outlive it, so
 * state left in those has to be reset by hand. Timers are fired through TimerDriver instead of
 * waiting them out. Presses go either straight to a widget, or to the window handle when the test
 * is about which widget ends up receiving them. Stacking is read from the order of a parent's
 * children, where a later sibling lies on top.
 */
#include "alerts/alarmwidget.h"
#include "devices/dimmingcontroller.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "screens/basescreen.h"
#include "setup/brightnesssliderwrapper.h"
#include "support/paneltouches.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/customdialog.h"
#include "widgets/customlayout.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

// Brightness as the operator sees it: the backlight, the dimming overlay
// below 50, the alarm minimum, and standby with its cover button.
class tst_basescreenbrightness : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init() and cleanup() around each test function and again around each data row,
    // so rows don't inherit a screen from one another. A failed check in init() makes QtTest skip
    // the test body, which may therefore rely on m_screen being set and exposed.
    void init();
    void cleanup();
    void startBrightnessLeavesTheOverlayClear();
    // QtTest pairs a test with its table by name: the slot with the _data suffix runs first and
    // fills the rows. Renaming one of the pair without the other breaks the link, and QFETCH then
    // finds no data.
    void overlayAlpha_data();
    void overlayAlpha();
    void overlayIsClearedOnceAboveTheThreshold();
    void alarmKeepsTheMinimum();
    void raiseToAlarmLevel_data();
    void raiseToAlarmLevel();
    void overlayStaysOverDialogsAndBelowTheSimulationStrip();
    void standbyCoversTheWindowOnce();
    void shortStandbyPressShowsTheSlider();
    void holdWakesOnceAtTheExpiry();
    void holdWhileTheSliderShowsDoesNotWake();
    void noticeIsReadAboveTheCover_data();
    void noticeIsReadAboveTheCover();
    void holdOnWhatStandsOverTheCoverWakes_data();
    void holdOnWhatStandsOverTheCoverWakes();
    void tapsOnANoticeOverTheCoverLightTheScreen();
    void holdWhereSomethingCameByItselfWakes_data();
    void holdWhereSomethingCameByItselfWakes();
    void versionWarningWaitsForTheWake_data();
    void versionWarningWaitsForTheWake();

private:
    // Looked up by object name on every call, so no pointer is kept across the screens that init()
    // replaces. The result is null if the name changes in the screen, and the tests use it without
    // a check.
    QWidget *overlay() const { return m_screen->findChild<QWidget *>(QStringLiteral("brightness_widget")); }
    // The holder is the widget whose visibility tells whether the standby slider is showing. The
    // slider and its value label are searched for beneath it, not in the whole screen.
    QWidget *holder() const
    {
        return m_screen->findChild<QWidget *>(QStringLiteral("standby_dimming_slider_holder"));
    }

    // Built with the test object, so it exists before init() first asks for ESDataClass.
    TestWorkDir m_workDir;
    DimmingController m_dimming;
    // Declared after m_dimming because the screen is handed a pointer to it: members are destroyed
    // in reverse order, so the screen goes first even if cleanup() did not run.
    std::unique_ptr<BaseScreen> m_screen;
};

// The order matters: the controller is initialised and set before the screen is built on it, and
// the screen is exposed before any test sends input or asks for visibility.
void tst_basescreenbrightness::init()
{
    QVERIFY(m_workDir.isValid());
    m_dimming.init();
    // The controller survives from test to test, so it is put at 0 first. The 128 found after
    // start-up must then come from the screen and cannot be left over from the previous test.
    m_dimming.setBrightness(0);
    m_screen = std::make_unique<BaseScreen>(ESDataClass::getInstance()->esAlerts, &m_dimming);
    m_screen->initializeScreens();
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
}

// Dropping the screen may leave objects queued by deleteLater(). Sending the DeferredDelete events
// explicitly removes them now, so that they don't linger into the next test.
void tst_basescreenbrightness::cleanup()
{
    m_screen.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Start-up must give the same 128 in both places, the controller and the screen's own value. As
// 128 is above the threshold of 50, the overlay has alpha 0.
void tst_basescreenbrightness::startBrightnessLeavesTheOverlayClear()
{
    QCOMPARE(m_dimming.brightness(), 128);
    QCOMPARE(m_screen->getBrightness(), 128.0);
    QCOMPARE(overlay()->styleSheet(), QStringLiteral("background-color : rgba(0, 0, 0, 0);"));
}

// The expected alphas fit 210 * (50 - value) / 50 with the fraction dropped: 0 gives 210, 13 gives
// 37 * 4.2 = 155.4 and so 155, and 49 gives 4.2 and so 4. The last row guards the step next to the
// threshold, where the overlay is almost clear.
void tst_basescreenbrightness::overlayAlpha_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("black") << 0 << "background-color : rgba(0, 0, 0, 210);";
    QTest::newRow("standby default") << 13 << "background-color : rgba(0, 0, 0, 155);";
    QTest::newRow("just below the threshold") << 49 << "background-color : rgba(0, 0, 0, 4);";
}

void tst_basescreenbrightness::overlayAlpha()
{
    QFETCH(int, value);
    QFETCH(QString, sheet);
    // The spy is attached after init(), so brightness signals from start-up are not counted and
    // the single change below gives exactly one.
    QSignalSpy changed(m_screen.get(), &BaseScreen::brightnessChanged);
    m_screen->setBrightness(value, false);
    QCOMPARE(overlay()->styleSheet(), sheet);
    QCOMPARE(m_dimming.brightness(), value);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), value);
}

// The value 50 itself already belongs to the clear side. Starting from 49 makes sure there is a
// tinted sheet to clear, since a fresh screen would pass without any work being done.
void tst_basescreenbrightness::overlayIsClearedOnceAboveTheThreshold()
{
    m_screen->setBrightness(49, false);
    m_screen->setBrightness(50, false);
    QCOMPARE(overlay()->styleSheet(), QStringLiteral("background-color : rgba(0, 0, 0, 0);"));
    QCOMPARE(m_dimming.brightness(), 50);

    // Above the threshold the sheet is left alone: a marker sheet survives.
    overlay()->setStyleSheet(QStringLiteral("background-color : rgba(0, 0, 0, 0); /*untouched*/"));
    m_screen->setBrightness(60, false);
    QCOMPARE(overlay()->styleSheet(), QStringLiteral("background-color : rgba(0, 0, 0, 0); /*untouched*/"));
    QCOMPARE(m_dimming.brightness(), 60);
}

// Two values are kept apart here: the one asked for, returned by getBrightness(), and the one
// applied to the controller. With 10 stored, the alarm applies 20; asking for 5 then stores 5 but
// still applies 20; when the alarm ends, the stored 5 is applied.
void tst_basescreenbrightness::alarmKeepsTheMinimum()
{
    m_screen->setBrightness(10, false);
    QSignalSpy changed(m_screen.get(), &BaseScreen::brightnessChanged);
    emit m_screen->getAlarmWidget()->changeDisplayDimming(true);
    QCOMPARE(m_dimming.brightness(), 20);
    // No lower brightness while the alarm lasts, and the stored value stays.
    m_screen->setBrightness(5, false);
    QCOMPARE(m_dimming.brightness(), 20);
    QCOMPARE(m_screen->getBrightness(), 5.0);
    emit m_screen->getAlarmWidget()->changeDisplayDimming(false);
    QCOMPARE(m_dimming.brightness(), 5);
    // One report for each of the three steps after the spy was made: alarm on, the request for 5,
    // alarm off. The request is reported even though the applied level stays at 20.
    QCOMPARE(changed.count(), 3);
}

// The middle row sits exactly on the minimum of 20 and expects no report: only a brightness
// strictly below it is raised.
void tst_basescreenbrightness::raiseToAlarmLevel_data()
{
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("applied");
    QTest::addColumn<int>("reports");
    QTest::newRow("below the minimum") << 15 << 20 << 1;
    QTest::newRow("at the minimum") << 20 << 20 << 0;
    QTest::newRow("above") << 100 << 100 << 0;
}

// Unlike the alarm in alarmKeepsTheMinimum(), this call changes the stored value too, so
// getBrightness() and the controller agree afterwards.
void tst_basescreenbrightness::raiseToAlarmLevel()
{
    QFETCH(int, brightness);
    QFETCH(int, applied);
    QFETCH(int, reports);
    m_screen->setBrightness(brightness, false);
    QSignalSpy percent(m_screen.get(), &BaseScreen::brightnessManuallyChangedToAlarmLevel);
    m_screen->raiseBrightnessToAlarmLevel();
    QCOMPARE(m_dimming.brightness(), applied);
    QCOMPARE(m_screen->getBrightness(), double(applied));
    QCOMPARE(percent.count(), reports);
    // The report carries a percentage, not the level. The expected 7 fits 20 of 255, which is 7.8
    // percent, with the fraction dropped. The argument is read only when a report is due, since
    // the spy's list is empty otherwise.
    if (reports)
        QCOMPARE(percent.at(0).at(0).toInt(), 7);
}

// QWidget::raise() moves a widget to the end of its parent's child list, so comparing indexes in
// that list compares stacking. From bottom to top the order must be dialog, overlay, strip:
// dialogs are dimmed with the page, the simulation strip is not.
void tst_basescreenbrightness::overlayStaysOverDialogsAndBelowTheSimulationStrip()
{
    auto *layout = m_screen->findChild<CustomLayout *>(QStringLiteral("custom_layout"));
    QWidget *strip = m_screen->findChild<QWidget *>(QStringLiteral("simulation_control_widget"));
    m_screen->showSimulationControl();
    QVERIFY(strip->isVisible());

    // The dialog raises itself, then asks the window to raise the overlay.
    m_screen->getCustomDialog()->showDialog(QStringLiteral("Notice"), QStringLiteral("i"), 0);
    const QObjectList order = layout->children();
    QVERIFY(order.indexOf(m_screen->getCustomDialog()) < order.indexOf(overlay()));
    QVERIFY(order.indexOf(overlay()) < order.indexOf(strip));
    QVERIFY(overlay()->isVisible());
}

void tst_basescreenbrightness::standbyCoversTheWindowOnce()
{
    // The alarm is switched on first, so its minimum of 20 is in force when standby asks for 13.
    // Without it, the check that standby goes lower would prove nothing.
    emit m_screen->getAlarmWidget()->changeDisplayDimming(true);
    QSignalSpy changed(m_screen.get(), &BaseScreen::brightnessChanged);
    m_screen->setStandbyMode(true);
    // A repeated request must change nothing: the checks below expect one cover and one brightness
    // report after both calls.
    m_screen->setStandbyMode(true);

    const QList<QPushButton *> covers = m_screen->findChildren<QPushButton *>(QStringLiteral("standby_button"));
    QCOMPARE(covers.size(), 1);
    QPushButton *cover = covers.first();
    QCOMPARE(cover->text(), QStringLiteral("STANDBY\n(press and hold\nto activate)"));
    QCOMPARE(cover->size(), m_screen->size());
    QCOMPARE(cover->font().pixelSize(), 85);
    QVERIFY(cover->isVisible());
    // Standby goes below the alarm minimum.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(m_dimming.brightness(), 13);
    QCOMPARE(m_screen->getBrightness(), 13.0);
    QCOMPARE(m_screen->findChild<QWidget *>(QStringLiteral("standby_dimming_slider_holder"))->findChild<QSlider *>(QStringLiteral("brightness_slider"))->value(), 13);
    // The overlay must lie above the cover, so that the cover's text is dimmed along with
    // everything else.
    const QObjectList order = cover->parent()->children();
    QVERIFY(order.indexOf(cover) < order.indexOf(overlay()));

    // Leaving applies the normal brightness again.
    m_screen->setStandbyMode(false);
    QVERIFY(!m_screen->standbyButton());
    QCOMPARE(m_dimming.brightness(), 128);
    QCOMPARE(m_screen->getBrightness(), 128.0);
    // Leaving twice is harmless as well: the count of 2 is one report for entering and one for
    // leaving, with none for the repeated calls.
    m_screen->setStandbyMode(false);
    QCOMPARE(changed.count(), 2);
}

// A short press at full dark has to make the slider readable, so brightness 0 is lifted to 8. The
// label's 3% fits 8 of 255, which is 3.1 percent, with the fraction dropped.
void tst_basescreenbrightness::shortStandbyPressShowsTheSlider()
{
    m_screen->setStandbyMode(true);
    m_screen->setBrightness(0, false);
    QCOMPARE(m_screen->getBrightness(), 0.0);
    QSignalSpy wake(m_screen.get(), &BaseScreen::systemWakeUpSignal);

    QTest::mouseClick(m_screen->standbyButton(), Qt::LeftButton);
    QCOMPARE(m_screen->getBrightness(), 8.0);
    QCOMPARE(m_dimming.brightness(), 8);
    QVERIFY(holder()->isVisible());
    QCOMPARE(m_screen->findChild<QWidget *>(QStringLiteral("standby_dimming_slider_holder"))->findChild<QSlider *>(QStringLiteral("brightness_slider"))->value(), 8);
    QCOMPARE(m_screen->findChild<QWidget *>(QStringLiteral("standby_dimming_slider_holder"))->findChild<QLabel *>(QStringLiteral("brightness_value_label"))->text(), QStringLiteral("3%"));
    // The release does not stop the hold timer, so it will still expire after a short press. That
    // is why the expiry itself has to check for the slider, as the next step shows.
    QVERIFY(m_screen->standbyHoldTimer()->isActive());

    // The hold timer runs out while the slider shows: no wake.
    QVERIFY(TimerDriver::fire(m_screen->standbyHoldTimer()));
    QCOMPARE(wake.count(), 0);

    // The slider hides after eight quiet ticks, and the holder with it.
    QTimer *quiet = m_screen->getBrightnessSliderWrapper()->noActivityTimer();
    // Seven ticks leave the holder up and the eighth takes it down, which pins the limit from both
    // sides.
    QVERIFY(TimerDriver::fire(quiet, 7));
    QVERIFY(holder()->isVisible());
    QVERIFY(TimerDriver::fire(quiet));
    QVERIFY(!holder()->isVisible());
    // The normal brightness was never touched.
    m_screen->setStandbyMode(false);
    QCOMPARE(m_dimming.brightness(), 128);
}

// The wake comes from the timer's expiry while the finger is still down, not from the release. The
// handler leaves standby inside that very signal, so the cover and its timer are discarded while a
// press on the cover is still open.
void tst_basescreenbrightness::holdWakesOnceAtTheExpiry()
{
    connect(m_screen.get(), &BaseScreen::systemWakeUpSignal, m_screen.get(),
            [this] { m_screen->setStandbyMode(false); });
    m_screen->setStandbyMode(true);
    // Guarded pointers turn null when their object is destroyed. That lets the test tell a cover
    // the screen has let go of from one that is really deleted.
    QPointer<QPushButton> cover = m_screen->standbyButton();
    QPointer<QTimer> hold = m_screen->standbyHoldTimer();
    QSignalSpy wake(m_screen.get(), &BaseScreen::systemWakeUpSignal);

    QTest::mousePress(cover, Qt::LeftButton);
    QVERIFY(hold->isActive());
    QCOMPARE(hold->interval(), 2000);
    QVERIFY(TimerDriver::fire(hold));
    QCOMPARE(wake.count(), 1);
    QVERIFY(!m_screen->standbyButton());
    QVERIFY(!m_screen->standbyHoldTimer());
    QCOMPARE(m_dimming.brightness(), 128);

    // The release reaches a button that is on its way out and wakes nothing.
    QVERIFY(cover);
    QTest::mouseRelease(cover, Qt::LeftButton);
    QCOMPARE(wake.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!cover);
    QVERIFY(!hold);
}

// The first click shows the slider; the press after it is a full hold. Neither its expiry nor its
// release may wake the unit, since someone adjusting the brightness is not asking to leave
// standby.
void tst_basescreenbrightness::holdWhileTheSliderShowsDoesNotWake()
{
    m_screen->setStandbyMode(true);
    QSignalSpy wake(m_screen.get(), &BaseScreen::systemWakeUpSignal);
    QTest::mouseClick(m_screen->standbyButton(), Qt::LeftButton);
    QVERIFY(holder()->isVisible());

    QTest::mousePress(m_screen->standbyButton(), Qt::LeftButton);
    QVERIFY(TimerDriver::fire(m_screen->standbyHoldTimer()));
    QTest::mouseRelease(m_screen->standbyButton(), Qt::LeftButton);
    QCOMPARE(wake.count(), 0);
    QVERIFY(m_screen->standbyButton());
}

void tst_basescreenbrightness::noticeIsReadAboveTheCover_data()
{
    QTest::addColumn<bool>("beforeStandby");
    QTest::newRow("notice on show when the cover comes") << true;
    QTest::newRow("notice coming while the cover is up") << false;
}

// A notice and the standby cover, whichever came first: the notice is drawn
// whole above the cover, and its Ok and the bounce of that tap answer the
// notice alone, never the cover beneath.
void tst_basescreenbrightness::noticeIsReadAboveTheCover()
{
    QFETCH(bool, beforeStandby);
    CustomDialog *box = m_screen->getCustomDialog();
    const QString text = QStringLiteral("The junction box did not confirm.\nNot made: Range Fwd 150 m");
    if (beforeStandby)
        box->showDialog(text, QStringLiteral("x"), 0);
    m_screen->setStandbyMode(true);
    if (!beforeStandby)
        box->showDialog(text, QStringLiteral("x"), 0);
    QVERIFY(box->isVisible());

    auto *panel = box->findChild<QWidget *>(QStringLiteral("dialog_widget"));
    auto *ok = box->findChild<QPushButton *>(QStringLiteral("cancel_btn"));
    // Mapped to screen coordinates, so the panel can be compared with the screen's own rectangle
    // and its corners passed to childAt().
    const QRect drawn(panel->mapTo(m_screen.get(), QPoint(0, 0)), panel->size());
    QVERIFY(m_screen->rect().contains(drawn));
    // childAt() gives the topmost child at a point that takes the mouse, so a corner covered by
    // the standby button would fail. QRect's right and bottom edges count as inside, so all four
    // points lie on the panel.
    for (const QPoint &corner : {drawn.topLeft(), drawn.topRight(), drawn.bottomLeft(), drawn.bottomRight()})
        QVERIFY(box->isAncestorOf(m_screen->childAt(corner)));

    QSignalSpy read(box, &CustomDialog::cancelButtonClicked);
    QWindow *handle = m_screen->windowHandle();
    const QPoint onOk = ok->mapTo(m_screen.get(), ok->rect().center());
    // Touches go to the window with explicit times, so Qt picks the widget under the point as it
    // does for real input. Sent straight to the button, the second tap could not show whether it
    // falls through to the cover.
    const auto touch = [handle, onOk](QEvent::Type type, ulong time) {
        PanelTouches::timedTouch(handle, onOk, type, time);
    };
    // Ok tapped and bounced 150 ms later, as the touch panel times them.
    const ulong tapped = 2000000000;
    touch(QEvent::MouseButtonPress, tapped);
    touch(QEvent::MouseButtonRelease, tapped + 60);
    QCOMPARE(read.count(), 1);
    QVERIFY(!box->isVisible());
    // The bounce lands where the notice has just vanished, so the cover is now under the finger.
    // It comes 210 - 60 = 150 ms after the release. A cover that took it would start the hold
    // timer or bring up the slider, and both are ruled out below.
    touch(QEvent::MouseButtonPress, tapped + 210);
    touch(QEvent::MouseButtonRelease, tapped + 270);
    QVERIFY(!m_screen->standbyHoldTimer()->isActive());
    QVERIFY(!holder()->isVisible());
    QVERIFY(m_screen->isInStandby());
}

void tst_basescreenbrightness::holdOnWhatStandsOverTheCoverWakes_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("on the question's text") << "text";
    QTest::newRow("on the question's frame") << "frame";
    QTest::newRow("beside the question") << "beside";
}

// A question that came by itself while the cover was up: a hold on it, or
// anywhere beside it, is a hold on the cover and wakes the panel; the
// question stays over the woken page until its own buttons answer it.
void tst_basescreenbrightness::holdOnWhatStandsOverTheCoverWakes()
{
    QFETCH(QString, where);
    // The junction box takes the wake at once.
    connect(m_screen.get(), &BaseScreen::systemWakeUpSignal, m_screen.get(),
            [this] { m_screen->setStandbyMode(false); });
    m_screen->setStandbyMode(true);
    CustomDialog *box = m_screen->getCustomDialog();
    // Both answer callbacks raise the same counter, so 0 after the hold means that neither of them
    // ran.
    int answers = 0;
    QVERIFY(box->ask(this, QStringLiteral("Recommended TVG value for Auto mode is 65%. Do you want to change TVG to 65%?"),
                     QStringLiteral("q"), 0, [&answers] { ++answers; }, [&answers] { ++answers; }));
    auto *panel = box->findChild<QWidget *>(QStringLiteral("dialog_widget"));
    auto *text = box->findChild<QLabel *>(QStringLiteral("label"));
    QPoint at = text->mapTo(m_screen.get(), text->rect().center());
    if (where == QLatin1String("frame"))
        at = panel->mapTo(m_screen.get(), QPoint(8, 8));
    else if (where == QLatin1String("beside"))
        at = QPoint(panel->mapTo(m_screen.get(), QPoint(0, 0)).x() / 2, m_screen->height() / 2);
    // Confirms that the dialog really owns the point before the press. isAncestorOf() is false for
    // the widget itself, so the place beside the panel, where the box itself is hit, needs the
    // second comparison.
    QVERIFY(box->isAncestorOf(m_screen->childAt(at)) || m_screen->childAt(at) == box);

    QSignalSpy wake(m_screen.get(), &BaseScreen::systemWakeUpSignal);
    QWindow *handle = m_screen->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(m_screen->standbyHoldTimer()->isActive());
    QVERIFY(TimerDriver::fire(m_screen->standbyHoldTimer()));
    QCOMPARE(wake.count(), 1);
    QVERIFY(!m_screen->isInStandby());
    // QTest waits the 500 ms and runs events before sending the release, so the release arrives
    // after standby has ended. It must not count as an answer to the question.
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at, 500);
    QVERIFY(box->isVisible());
    QCOMPARE(answers, 0);
    QCOMPARE(m_screen->childAt(at) == box || box->isAncestorOf(m_screen->childAt(at)), true);

    PanelTouches::tap(box->findChild<QPushButton *>(QStringLiteral("ok_btn")));
    QCOMPARE(answers, 1);
    QVERIFY(!box->isVisible());
}

// At a dark standby the crew taps to light the screen: a notice over the
// cover takes none of those taps, and its Ok still answers it alone.
void tst_basescreenbrightness::tapsOnANoticeOverTheCoverLightTheScreen()
{
    m_screen->setStandbyMode(true);
    m_screen->setBrightness(0, false);
    CustomDialog *box = m_screen->getCustomDialog();
    box->showDialog(QStringLiteral("The junction box did not confirm.\nNot made: STANDBY off"), QStringLiteral("x"), 0);
    auto *text = box->findChild<QLabel *>(QStringLiteral("label"));
    QWindow *handle = m_screen->windowHandle();
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, text->mapTo(m_screen.get(), text->rect().center()));
    QCOMPARE(m_screen->getBrightness(), 8.0);
    QVERIFY(holder()->isVisible());
    QVERIFY(box->isVisible());

    QSignalSpy read(box, &CustomDialog::cancelButtonClicked);
    PanelTouches::tap(box->findChild<QPushButton *>(QStringLiteral("cancel_btn")));
    QCOMPARE(read.count(), 1);
    QVERIFY(m_screen->isInStandby());
}

void tst_basescreenbrightness::holdWhereSomethingCameByItselfWakes_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("the software versions warning") << "warning";
    QTest::newRow("the calibration wizard turned by the box") << "wizard";
}

// The box's texts while the cover is up put up the versions warning or turn
// the calibration wizard: a hold where they stand, or would, is still a hold
// on the cover and wakes the panel, and nothing of theirs acts under it.
void tst_basescreenbrightness::holdWhereSomethingCameByItselfWakes()
{
    QFETCH(QString, what);
    SnrCalibrationSetup *calibration = ESDataClass::getInstance()->getESSetup()->getSnrCalibSetup();
    // The calibration object belongs to the singleton and outlives the screen. A failed check
    // returns from the test early, so the status is put back by a guard; otherwise the wizard
    // would still be on in later tests.
    const auto ended = qScopeGuard([calibration] { calibration->setStatus(0); });
    m_screen->setStandbyMode(true);
    QWidget *came = nullptr;
    if (what == QLatin1String("warning")) {
        m_screen->showWarningMessage(QStringLiteral(
            "Incompatible software versions! \nCU: 1.2  &  JB: 1.3 \nPlease change CU to 1.3 \nor JB to 1.2"));
        came = m_screen->findChild<QWidget *>(QStringLiteral("warning_message_label"));
    } else {
        calibration->setStatus(1);
        came = m_screen->findChild<QWidget *>(QStringLiteral("snr_calibration_widget"));
    }
    // The warning waits for the wake, not drawn through the cover's words.
    QCOMPARE(came->isVisible(), what != QLatin1String("warning"));
    const QPoint at = came->mapTo(m_screen.get(), came->rect().center());
    // Unlike a dialog, neither of these may stand above the cover, so the topmost widget at their
    // centre is the cover itself. The position can be mapped for the hidden warning too, as it
    // depends on geometry and not on visibility.
    QCOMPARE(m_screen->childAt(at), m_screen->standbyButton());

    QSignalSpy wake(m_screen.get(), &BaseScreen::systemWakeUpSignal);
    QWindow *handle = m_screen->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(m_screen->standbyHoldTimer()->isActive());
    QVERIFY(TimerDriver::fire(m_screen->standbyHoldTimer()));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at, 500);
    // Nothing in this test answers the wake signal, so standby goes on through the release. The
    // count of 1 shows that the release adds no second wake.
    QCOMPARE(wake.count(), 1);
}

void tst_basescreenbrightness::versionWarningWaitsForTheWake_data()
{
    QTest::addColumn<bool>("warnedFirst");
    QTest::newRow("warned before the cover comes") << true;
    QTest::newRow("warned while the cover is up") << false;
}

// The software versions found to differ and the standby cover, whichever came
// first, as where the junction box restarts at night while the panel sleeps:
// the warning is never drawn through the cover's words, and is said whole
// once the unit wakes.
void tst_basescreenbrightness::versionWarningWaitsForTheWake()
{
    QFETCH(bool, warnedFirst);
    auto *warning = m_screen->findChild<QLabel *>(QStringLiteral("warning_message_label"));
    const auto warn = [this] {
        m_screen->showWarningMessage(QStringLiteral(
            "Incompatible software versions! \nCU: 1.1.0  &  JB: 1.2.0 \nPlease change CU to 1.2.0 \nor JB to 1.1.0"));
    };
    if (warnedFirst)
        warn();
    m_screen->setStandbyMode(true);
    const QImage cover = m_screen->grab().toImage();
    if (!warnedFirst)
        warn();
    QCOMPARE(m_screen->grab().toImage(), cover);

    m_screen->setStandbyMode(false);
    QVERIFY(warning->isVisible());
    // Nothing but the dimming lies over it.
    const QObjectList order = warning->parent()->children();
    // Later siblings are drawn on top, so the search starts just after the warning. The child list
    // may also hold objects that are not widgets, which the cast turns into null. Siblings share
    // the parent's coordinates, so their geometries can be compared directly.
    for (int i = order.indexOf(warning) + 1; i < order.size(); ++i) {
        auto *above = qobject_cast<QWidget *>(order.at(i));
        if (above && above != overlay() && above->isVisible())
            QVERIFY2(!above->geometry().intersects(warning->geometry()), qPrintable(above->objectName()));
    }
}

// Supplies main() with the application object the widgets need. The moc include has to follow
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_basescreenbrightness)
#include "tst_basescreenbrightness.moc"
