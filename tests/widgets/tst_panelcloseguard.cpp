#include "support/paneltouches.h"
#include "support/timerdriver.h"
#include "widgets/liftguard.h"
#include "widgets/panelcloseguard.h"
#include "widgets/rowtapfilter.h"
#include "widgets/touchsubject.h"

#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// Held for the test to end: only the test ends the guard, never a busy
// machine's pause between two taps.
const int HeldGuardMs = 3600000;

enum class Tap { Bounce, DoubleClick, Finger };

// How the panel comes while the finger rests on the button beneath.
enum class Opening { Shown, GrownFromAStrip, ShownBesideTheFinger, ShownAfterTheLift, ShownThenHidden };

// What comes under a finger on a panel, or beneath a control that stays.
enum class Change { None, PanelMoved, NewSubject, ControlAppeared, RowsScrolled, PageBeneathTurned };

// A window with a button, a panel over it whose Close lies exactly above
// that button, a second button beside the panel and a third under the
// panel's far corner.
struct Fixture
{
    Fixture()
    {
        window.resize(400, 300);
        beneath = new QPushButton(QStringLiteral("Beneath"), &window);
        beneath->setGeometry(100, 100, 120, 60);
        farBeneath = new QPushButton(QStringLiteral("Far"), &window);
        farBeneath->setGeometry(30, 210, 60, 60);
        beside = new QPushButton(QStringLiteral("Beside"), &window);
        beside->setGeometry(300, 100, 80, 60);
        panel = new QWidget(&window);
        panel->setGeometry(20, 20, 260, 260);
        panel->setAutoFillBackground(true);
        close = new QPushButton(QStringLiteral("Close"), panel);
        close->setGeometry(beneath->geometry().translated(-panel->pos()));
        QObject::connect(close, &QPushButton::clicked, panel, &QWidget::hide);
        guard.setGuardPeriod(HeldGuardMs);
        window.show();
    }

    QWindow *handle() const { return window.windowHandle(); }
    // A double tap's 400 ms on the panel's clock; never ended by a busy
    // machine's pause: only the panel's times count.
    void timeByThePanel()
    {
        guard.setGuardPeriod(400);
        guard.guardTimer()->setInterval(HeldGuardMs);
    }
    QPoint onClose() const { return close->mapTo(&window, close->rect().center()); }
    void tap(const QPoint &point) { QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier, point); }
    void tap(Tap kind)
    {
        switch (kind) {
        case Tap::Bounce:
            tap(onClose());
            tap(onClose());
            break;
        case Tap::DoubleClick:
            QTest::mouseDClick(handle(), Qt::LeftButton, Qt::NoModifier, onClose());
            break;
        case Tap::Finger:
            PanelTouches::fingerTap(close);
            PanelTouches::fingerTap(beneath);
            break;
        }
    }

    QWidget window;
    QPushButton *beneath = nullptr;
    QPushButton *farBeneath = nullptr;
    QPushButton *beside = nullptr;
    QWidget *panel = nullptr;
    QPushButton *close = nullptr;
    PanelCloseGuard guard;
};

} // namespace

Q_DECLARE_METATYPE(Tap)
Q_DECLARE_METATYPE(Opening)
Q_DECLARE_METATYPE(Change)

// What a panel that closes leaves to the widgets it uncovers, and a panel
// that opens under a finger takes of it: nothing of a bounce or a second tap
// after the touch that closed it, or after the lift of the finger it came
// over.
class tst_panelcloseguard : public QObject
{
    Q_OBJECT

private slots:
    void tapAfterTheCloseReachesNothing_data();
    void tapAfterTheCloseReachesNothing();
    void touchElsewhereEndsTheGuard();
    void bounceIsTimedByThePanel_data();
    void bounceIsTimedByThePanel();
    void tappingOnDoesNotProlongTheGuard();
    void deliberateTapOnAnotherControl_data();
    void deliberateTapOnAnotherControl();
    void panelShrunkToAStrip();
    void heldFingerSlidBeforeItsLift_data();
    void heldFingerSlidBeforeItsLift();
    void everyPanelThatGoesWithTheFingersControl_data();
    void everyPanelThatGoesWithTheFingersControl();
    void panelOpenedUnderAFingerTakesNothingOfIt_data();
    void panelOpenedUnderAFingerTakesNothingOfIt();
    void whatCameUnderTheFingerTakesNothingOfItsBounce_data();
    void whatCameUnderTheFingerTakesNothingOfItsBounce();
    void touchTakenLateIsJudgedByThePanelsTimes_data();
    void touchTakenLateIsJudgedByThePanelsTimes();
    void bounceLeftRestingIsATouchOfItsOwn();
    void bounceAcrossThePanelsClockWrap_data();
    void bounceAcrossThePanelsClockWrap();
    void floodOfBouncesIsHeldBounded_data();
    void floodOfBouncesIsHeldBounded();
    void secondFingerRestingTakesNoBounce();
    void tapWherePanelWentByItselfReachesNothing_data();
    void tapWherePanelWentByItselfReachesNothing();
    void landingBeforeTheNewSubjectIsPaintedTakesNothing();
};

void tst_panelcloseguard::tapAfterTheCloseReachesNothing_data()
{
    QTest::addColumn<Tap>("kind");
    QTest::newRow("bounce") << Tap::Bounce;
    QTest::newRow("double click") << Tap::DoubleClick;
    QTest::newRow("finger tapping twice") << Tap::Finger;
}

void tst_panelcloseguard::tapAfterTheCloseReachesNothing()
{
    QFETCH(Tap, kind);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QSignalSpy closed(f.close, &QPushButton::clicked);
    QSignalSpy pressed(f.beneath, &QPushButton::pressed);
    QSignalSpy clicked(f.beneath, &QPushButton::clicked);
    f.tap(kind);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!f.panel->isVisible());
    QCOMPARE(f.window.childAt(f.onClose()), f.beneath);
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!f.beneath->isDown());
    QVERIFY(f.guard.guardTimer()->isActive());
    QCOMPARE(f.guard.guardTimer()->interval(), HeldGuardMs);

    // Once the guard time has passed, and the touches that waited behind it
    // were taken, what lay beneath takes taps again.
    QVERIFY(TimerDriver::fire(f.guard.guardTimer()));
    QVERIFY(f.guard.isGuarding());
    QVERIFY(TimerDriver::fire(f.guard.settleTimer()));
    QVERIFY(!f.guard.isGuarding());
    f.tap(f.onClose());
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!f.guard.isGuarding());
}

// Beside the panel nothing was covered: a finger that was down there goes
// on, and a touch there is the operator's own, which ends the guard.
void tst_panelcloseguard::touchElsewhereEndsTheGuard()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // The test's taps come 501 ms apart on the panel's clock.
    f.timeByThePanel();
    QSignalSpy besideClicked(f.beside, &QPushButton::clicked);
    QSignalSpy clicked(f.beneath, &QPushButton::clicked);
    const QPoint onBeside = f.beside->geometry().center();
    QTest::mousePress(f.handle(), Qt::LeftButton, Qt::NoModifier, onBeside);
    f.panel->hide();
    QTest::mouseRelease(f.handle(), Qt::LeftButton, Qt::NoModifier, onBeside);
    QCOMPARE(besideClicked.count(), 1);
    QVERIFY(f.guard.isGuarding());
    f.tap(onBeside);
    QCOMPARE(besideClicked.count(), 2);
    QVERIFY(!f.guard.isGuarding());
    f.tap(f.onClose());
    QCOMPARE(clicked.count(), 1);
}

// The guard counts from the close alone: a hand that keeps tapping cannot
// keep the screen deaf, and a panel hidden along with its window changes
// nothing under a finger.
void tst_panelcloseguard::tappingOnDoesNotProlongTheGuard()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // The test's taps come 501 ms apart on the panel's clock.
    f.guard.setGuardPeriod(1200);
    f.guard.guardTimer()->setInterval(HeldGuardMs);
    QSignalSpy clicked(f.beneath, &QPushButton::clicked);
    f.tap(f.onClose());
    QTimer *timer = f.guard.guardTimer();
    QVERIFY(timer->isActive());
    const int left = timer->remainingTime();
    f.tap(f.onClose());
    f.tap(f.onClose());
    QCOMPARE(clicked.count(), 0);
    QVERIFY(timer->remainingTime() <= left);
    f.tap(f.onClose());
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!f.guard.isGuarding());

    QVERIFY(TimerDriver::fire(timer));
    f.panel->show();
    f.tap(f.beside->geometry().center());
    f.window.hide();
    QVERIFY(!f.guard.isGuarding());
}

void tst_panelcloseguard::deliberateTapOnAnotherControl_data()
{
    QTest::addColumn<bool>("closedByTap");
    // The tap on the other control, on the panel's clock after the first.
    QTest::addColumn<int>("after");
    QTest::newRow("another control 200 ms after the closing tap") << true << 200;
    QTest::newRow("panel gone by itself just after a tap beside it, a tap 500 ms on") << false << 500;
}

// A bounce or a second tap lands where the finger was; a tap later on
// another control, far from any finger on the panel, is the operator's own:
// a quick Ok and then the next button, or the first tap, past the guard's
// time, on what a panel leaves when it goes by itself just after a tap
// elsewhere.
void tst_panelcloseguard::deliberateTapOnAnotherControl()
{
    QFETCH(bool, closedByTap);
    QFETCH(int, after);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.timeByThePanel();
    QSignalSpy farClicked(f.farBeneath, &QPushButton::clicked);
    QSignalSpy clicked(f.beneath, &QPushButton::clicked);
    const QPoint first = closedByTap ? f.onClose() : f.beside->geometry().center();
    int time = 100000;
    PanelTouches::timedTouch(f.handle(), first, QEvent::MouseButtonPress, time);
    PanelTouches::timedTouch(f.handle(), first, QEvent::MouseButtonRelease, time += 60);
    if (!closedByTap)
        f.panel->hide();
    QVERIFY(!f.panel->isVisible());
    QVERIFY(f.guard.isGuarding());

    const QPoint onFar = f.farBeneath->geometry().center();
    PanelTouches::timedTouch(f.handle(), onFar, QEvent::MouseButtonPress, time += after);
    PanelTouches::timedTouch(f.handle(), onFar, QEvent::MouseButtonRelease, time += 60);
    QCOMPARE(farClicked.count(), 1);
    QVERIFY(!f.guard.isGuarding());
    QCOMPARE(clicked.count(), 0);
}

// A list that shrinks to its strip on a tap of its Exit, which lies over
// Beneath: a bounce of that tap reaches nothing it gave up, and the rest of
// the window takes taps as ever.
void tst_panelcloseguard::panelShrunkToAStrip()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QObject::disconnect(f.close, &QPushButton::clicked, f.panel, &QWidget::hide);
    QObject::connect(f.close, &QPushButton::clicked, f.panel, [&f] { f.panel->resize(f.panel->width(), 40); });
    QSignalSpy closed(f.close, &QPushButton::clicked);
    QSignalSpy clicked(f.beneath, &QPushButton::clicked);
    QSignalSpy besideClicked(f.beside, &QPushButton::clicked);
    f.tap(Tap::Bounce);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(f.window.childAt(f.onClose()), f.beneath);
    QCOMPARE(clicked.count(), 0);
    f.tap(f.beside->geometry().center());
    QCOMPARE(besideClicked.count(), 1);
    f.tap(f.onClose());
    QCOMPARE(clicked.count(), 1);
}

void tst_panelcloseguard::bounceIsTimedByThePanel_data()
{
    QTest::addColumn<bool>("downWhenClosed");
    // The finger stays down longer than the guard's time on the clock.
    QTest::addColumn<bool>("heldPastTheClock");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("swallowed");
    // The control under the finger drops its press as the panel goes.
    QTest::addColumn<bool>("takenBack");
    QTest::newRow("double tap 300 ms after the closing tap") << false << false << 300 << true << false;
    QTest::newRow("tap 450 ms after the closing tap") << false << false << 450 << false << false;
    QTest::newRow("closed under the finger, bounce 300 ms after its lift") << true << false << 300 << true << false;
    QTest::newRow("closed under the finger, tap 450 ms after its lift") << true << false << 450 << false << false;
    QTest::newRow("held past the guard's time, bounce 50 ms after the lift") << true << true << 50 << true << false;
    QTest::newRow("held past the guard's time, bounce 390 ms after the lift") << true << true << 390 << true << false;
    QTest::newRow("held past the guard's time, tap 450 ms after the lift") << true << true << 450 << false << false;
    QTest::newRow("press taken back under the finger, bounce 50 ms after the lift") << true << false << 50 << true << true;
}

// Only the touch panel's own times tell a bounce from a tap of its own: a
// tap that comes later than a double tap may take reaches what lies beneath
// at once, however little time the program took to get to it.
void tst_panelcloseguard::bounceIsTimedByThePanel()
{
    QFETCH(bool, downWhenClosed);
    QFETCH(bool, heldPastTheClock);
    QFETCH(int, after);
    QFETCH(bool, swallowed);
    QFETCH(bool, takenBack);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.timeByThePanel();
    QSignalSpy closed(f.close, &QPushButton::clicked);
    QSignalSpy clicked(f.beneath, &QPushButton::clicked);
    const QPoint at = f.onClose();
    int time = 100000;
    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonPress, time);
    if (downWhenClosed) {
        f.panel->hide();
        if (takenBack) {
            // Its control drops the press as it goes, far off it, the finger
            // still down: that is no lift.
            const QPoint far(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX);
            QMouseEvent release(QEvent::MouseButtonRelease, far, far, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(f.close, &release);
        }
        // The guard's time on the clock runs out while the finger is still down.
        if (heldPastTheClock)
            QVERIFY(TimerDriver::fire(f.guard.guardTimer(), 3));
        time += 2000;
    } else {
        time += 60;
    }
    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonRelease, time);
    QVERIFY(!f.panel->isVisible());
    QCOMPARE(closed.count(), downWhenClosed ? 0 : 1);
    QVERIFY(f.guard.isGuarding());

    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonPress, time + after);
    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonRelease, time + after + 60);
    QCOMPARE(clicked.count(), swallowed ? 0 : 1);
    QCOMPARE(f.guard.isGuarding(), swallowed);
}

void tst_panelcloseguard::heldFingerSlidBeforeItsLift_data()
{
    QTest::addColumn<QString>("liftOn");
    QTest::addColumn<QString>("nextOn");
    QTest::addColumn<bool>("swallowed");
    QTest::newRow("bounce where it lifted, on what the panel covered") << "Far" << "Far" << true;
    QTest::newRow("bounce where it pressed") << "Far" << "Beneath" << true;
    QTest::newRow("tap on a control beside") << "Far" << "Beside" << false;
}

// A finger held on a panel that goes, then slid on before its lift: its
// bounce lands where it lifted or where it pressed and reaches nothing
// there; a tap on another control after the lift is the operator's own.
void tst_panelcloseguard::heldFingerSlidBeforeItsLift()
{
    QFETCH(QString, liftOn);
    QFETCH(QString, nextOn);
    QFETCH(bool, swallowed);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.timeByThePanel();
    const auto button = [&f](const QString &text) {
        for (QPushButton *b : {f.beneath, f.farBeneath, f.beside}) {
            if (b->text() == text)
                return b;
        }
        return static_cast<QPushButton *>(nullptr);
    };
    const auto at = [&button](const QString &text) { return button(text)->geometry().center(); };
    QSignalSpy clicks(button(nextOn), &QPushButton::clicked);
    QSignalSpy liftedOn(button(liftOn), &QPushButton::clicked);
    QSignalSpy beneathClicked(f.beneath, &QPushButton::clicked);
    int time = 100000;
    PanelTouches::timedTouch(f.handle(), f.onClose(), QEvent::MouseButtonPress, time);
    f.panel->hide();
    QVERIFY(TimerDriver::fire(f.guard.guardTimer(), 3));
    for (int part = 1; part <= 4; ++part)
        PanelTouches::timedTouch(f.handle(), f.onClose() + (at(liftOn) - f.onClose()) * part / 4,
                                 QEvent::MouseMove, time += 300);
    PanelTouches::timedTouch(f.handle(), at(liftOn), QEvent::MouseButtonRelease, time += 300);
    QCOMPARE(liftedOn.count(), 0);
    QCOMPARE(beneathClicked.count(), 0);

    // 100 ms after the lift.
    PanelTouches::timedTouch(f.handle(), at(nextOn), QEvent::MouseButtonPress, time + 100);
    PanelTouches::timedTouch(f.handle(), at(nextOn), QEvent::MouseButtonRelease, time + 160);
    QCOMPARE(clicks.count(), swallowed ? 0 : 1);
}

void tst_panelcloseguard::everyPanelThatGoesWithTheFingersControl_data()
{
    QTest::addColumn<QString>("way");
    // The next touch, after the lift, on the panel's clock.
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("swallowed");
    QTest::newRow("results panel closed by a tap, second tap 150 ms on") << "tap Close" << 150 << true;
    QTest::newRow("results panel's Close held 1 s, touch 150 ms after the lift") << "hold Close" << 150 << true;
    QTest::newRow("results panel's Close held 2.5 s, touch 300 ms after the lift") << "hold Close long" << 300 << true;
    QTest::newRow("results panel closed by a tap, tap 450 ms on") << "tap Close" << 450 << false;
    QTest::newRow("page turned by a tap, second tap 250 ms on") << "tap Menu" << 250 << true;
    QTest::newRow("page turned under a held finger, touch 300 ms after the lift") << "turn under finger" << 300 << true;
    // A finger on its way to the panel as it goes.
    QTest::newRow("panel gone by itself under no finger, tap 100 ms after a tap beside") << "gone beside" << 100 << true;
    QTest::newRow("panel gone by itself under no finger, tap 600 ms after a tap beside") << "gone beside" << 600
                                                                                         << false;
}

// No panel needs naming: whatever is hidden with the control the finger
// pressed (a results panel closed by its Close, a page turned by its menu
// button or by the junction box under a held finger) is guarded alike; so
// is a panel that goes by itself away from any finger, for a finger on its
// way to it.
void tst_panelcloseguard::everyPanelThatGoesWithTheFingersControl()
{
    QFETCH(QString, way);
    QFETCH(int, after);
    QFETCH(bool, swallowed);

    QWidget window;
    window.resize(400, 300);
    auto *advanced = new QPushButton(QStringLiteral("Advanced Setup"), &window);
    advanced->setGeometry(100, 100, 120, 60);
    auto *beside = new QPushButton(QStringLiteral("Beside"), &window);
    beside->setGeometry(300, 100, 80, 60);
    auto *pages = new QStackedWidget(&window);
    pages->setGeometry(20, 20, 260, 260);
    auto *menuPage = new QWidget;
    auto *menu = new QPushButton(QStringLiteral("Menu"), menuPage);
    menu->setGeometry(advanced->geometry().translated(-pages->pos()));
    auto *itemPage = new QWidget;
    auto *item = new QPushButton(QStringLiteral("Item"), itemPage);
    item->setGeometry(menu->geometry());
    pages->addWidget(menuPage);
    pages->addWidget(itemPage);
    QObject::connect(menu, &QPushButton::clicked, pages, [pages] { pages->setCurrentIndex(1); });
    // The results panel, over the page: no one names it to the guard.
    auto *results = new QWidget(&window);
    results->setGeometry(pages->geometry());
    results->setAutoFillBackground(true);
    auto *close = new QPushButton(QStringLiteral("Close"), results);
    close->setGeometry(menu->geometry());
    QObject::connect(close, &QPushButton::clicked, results, &QWidget::hide);
    const bool onPages = way == QLatin1String("tap Menu") || way == QLatin1String("turn under finger");
    results->setVisible(!onPages);
    pages->setVisible(onPages);
    PanelCloseGuard guard;
    guard.setGuardPeriod(400);
    guard.guardTimer()->setInterval(HeldGuardMs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QSignalSpy advancedClicked(advanced, &QPushButton::clicked);
    QSignalSpy itemClicked(item, &QPushButton::clicked);
    QWindow *handle = window.windowHandle();
    const QPoint at = advanced->geometry().center();
    int time = 100000;
    const auto touch = [handle](const QPoint &point, QEvent::Type type, int when) {
        PanelTouches::timedTouch(handle, point, type, ulong(when));
    };
    if (way == QLatin1String("gone beside")) {
        touch(beside->geometry().center(), QEvent::MouseButtonPress, time);
        touch(beside->geometry().center(), QEvent::MouseButtonRelease, time += 60);
        results->hide();
    } else {
        touch(at, QEvent::MouseButtonPress, time);
        if (way == QLatin1String("turn under finger"))
            pages->setCurrentIndex(1);
        const int held = way == QLatin1String("hold Close") ? 1000 : way == QLatin1String("hold Close long") ? 2500 : 60;
        touch(at, QEvent::MouseButtonRelease, time += way == QLatin1String("turn under finger") ? 2000 : held);
    }
    QVERIFY(!results->isVisible());
    QCOMPARE(pages->currentIndex(), onPages ? 1 : 0);

    const QPoint next = way == QLatin1String("gone beside") ? at : at + QPoint(6, -4);
    touch(next, QEvent::MouseButtonPress, time + after);
    touch(next, QEvent::MouseButtonRelease, time + after + 60);
    const int reached = onPages ? itemClicked.count() : advancedClicked.count();
    QCOMPARE(reached, swallowed ? 0 : 1);
}

void tst_panelcloseguard::panelOpenedUnderAFingerTakesNothingOfIt_data()
{
    QTest::addColumn<Opening>("opening");
    // The next touch on the panel's Close, after the lift, on the panel's clock.
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("swallowed");
    QTest::newRow("shown under the finger, second touch 100 ms after the lift") << Opening::Shown << 100 << true;
    QTest::newRow("shown under the finger, second touch 300 ms after the lift") << Opening::Shown << 300 << true;
    QTest::newRow("shown under the finger, tap 750 ms after the lift") << Opening::Shown << 750 << false;
    QTest::newRow("grown from its strip under the finger, second touch 150 ms after the lift")
        << Opening::GrownFromAStrip << 150 << true;
    QTest::newRow("shown under a finger held beside it, tap on it 150 ms after the lift")
        << Opening::ShownBesideTheFinger << 150 << false;
    QTest::newRow("shown just after the lift, second touch 150 ms after the lift") << Opening::ShownAfterTheLift
                                                                                   << 150 << true;
    QTest::newRow("shown just after the lift, tap 750 ms after the lift") << Opening::ShownAfterTheLift << 750
                                                                          << false;
    // The junction box clears the alert whose list came over the finger.
    QTest::newRow("shown then hidden under the finger, its lift and a second touch 150 ms after it")
        << Opening::ShownThenHidden << 150 << true;
    QTest::newRow("shown then hidden under the finger, its lift and a tap 750 ms after it") << Opening::ShownThenHidden << 750
                                                                                   << false;
}

// A panel that comes by itself over a finger resting on the glass (the
// alert list with its ACK, a question with its Yes), or just after its
// lift, takes nothing of that finger's lift or of its bounce where it
// rested; nor does the control it covered, if it went again before the
// lift; a deliberate tap after that acts.
void tst_panelcloseguard::panelOpenedUnderAFingerTakesNothingOfIt()
{
    QFETCH(Opening, opening);
    QFETCH(int, after);
    QFETCH(bool, swallowed);

    Fixture f;
    LiftGuard lift;
    const QRect full = f.panel->geometry();
    if (opening == Opening::GrownFromAStrip)
        f.panel->setGeometry(full.x(), full.y(), full.width(), 40);
    else
        f.panel->hide();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.timeByThePanel();
    QSignalSpy closed(f.close, &QPushButton::clicked);
    QSignalSpy beneathClicked(f.beneath, &QPushButton::clicked);
    QSignalSpy besideClicked(f.beside, &QPushButton::clicked);

    const QPoint rests = opening == Opening::ShownBesideTheFinger ? f.beside->geometry().center() : f.onClose();
    int time = 100000;
    PanelTouches::timedTouch(f.handle(), rests, QEvent::MouseButtonPress, time);
    if (opening != Opening::ShownAfterTheLift) {
        f.panel->setGeometry(full);
        f.panel->show();
        f.panel->raise();
        QCOMPARE(f.window.childAt(f.onClose()), f.close);
    }
    if (opening == Opening::ShownThenHidden)
        f.panel->hide();
    PanelTouches::timedTouch(f.handle(), rests, QEvent::MouseButtonRelease, time += 2000);
    if (opening == Opening::ShownAfterTheLift) {
        QCOMPARE(beneathClicked.count(), 1);
        f.panel->show();
    } else {
        // Covered while the finger rested, even if uncovered again by the
        // lift, the control pressed takes nothing of it.
        // The lift reaches neither the panel nor what it covers.
        QCOMPARE(beneathClicked.count(), 0);
        QCOMPARE(besideClicked.count(), opening == Opening::ShownBesideTheFinger ? 1 : 0);
    }
    QCOMPARE(closed.count(), 0);

    PanelTouches::timedTouch(f.handle(), f.onClose(), QEvent::MouseButtonPress, time + after);
    PanelTouches::timedTouch(f.handle(), f.onClose(), QEvent::MouseButtonRelease, time + after + 60);
    if (opening == Opening::ShownThenHidden) {
        QCOMPARE(beneathClicked.count(), swallowed ? 0 : 1);
        return;
    }
    QCOMPARE(closed.count(), swallowed ? 0 : 1);
    QCOMPARE(f.panel->isVisible(), swallowed);
}

void tst_panelcloseguard::whatCameUnderTheFingerTakesNothingOfItsBounce_data()
{
    QTest::addColumn<Change>("change");
    // The change comes 60 ms after the lift; else while the finger rests.
    QTest::addColumn<bool>("afterTheLift");
    QTest::addColumn<bool>("swallowed");
    // Where the bounce lands, from where the finger rested.
    QTest::addColumn<QPoint>("beside");
    const QPoint halfAFinger(PanelCloseGuard::HalfFinger, 0);
    QTest::newRow("nothing changed: a double tap acts twice") << Change::None << false << false << QPoint();
    QTest::newRow("the list moved up under the resting finger") << Change::PanelMoved << false << true << QPoint();
    QTest::newRow("the list moved up just after the lift") << Change::PanelMoved << true << true << QPoint();
    QTest::newRow("the list moved up, the bounce half a finger beside") << Change::PanelMoved << false << true
                                                                        << halfAFinger;
    QTest::newRow("another alert sorted into the row pressed") << Change::NewSubject << false << true << QPoint();
    QTest::newRow("another alert sorted into the row just after the lift") << Change::NewSubject << true << true
                                                                           << QPoint();
    QTest::newRow("an arrow appeared under the resting finger") << Change::ControlAppeared << false << true
                                                                << QPoint();
    QTest::newRow("an arrow appeared just after the lift") << Change::ControlAppeared << true << true << QPoint();
    QTest::newRow("an arrow appeared, the bounce half a finger beside") << Change::ControlAppeared << true << true
                                                                        << -halfAFinger;
    QTest::newRow("rows scrolled under the resting finger") << Change::RowsScrolled << false << true << QPoint();
    QTest::newRow("rows scrolled just after the lift") << Change::RowsScrolled << true << true << QPoint();
    QTest::newRow("a page turned beneath the panel tapped") << Change::PageBeneathTurned << true << false
                                                            << QPoint();
}

// Whatever comes under a finger since it landed, while it rests or just
// after its lift (a list moving with its page, another alert in the row, an
// arrow appearing, rows scrolling), takes nothing of its bounce 200 ms after
// the lift; a tap 750 ms after the lift acts. What changes beneath the
// control under the finger changes nothing it acts on.
void tst_panelcloseguard::whatCameUnderTheFingerTakesNothingOfItsBounce()
{
    QFETCH(Change, change);
    QFETCH(bool, afterTheLift);
    QFETCH(bool, swallowed);
    QFETCH(QPoint, beside);

    QWidget window;
    window.resize(400, 300);
    auto *pages = new QStackedWidget(&window);
    pages->setGeometry(window.rect());
    for (int page = 0; page < 2; ++page) {
        auto *button = new QPushButton(QStringLiteral("Page %1").arg(page));
        button->setGeometry(0, 0, 400, 300);
        pages->addWidget(button);
    }
    // The panel's place before it moves up.
    auto *panel = new QWidget(&window);
    panel->setGeometry(80, change == Change::PanelMoved ? 100 : 60, 240, 200);
    panel->setAutoFillBackground(true);
    auto *target = new QPushButton(QStringLiteral("ACK"), panel);
    target->setGeometry(40, 40, 120, 50);
    target->setVisible(change != Change::ControlAppeared && change != Change::RowsScrolled);
    TouchSubject::set(target, QStringLiteral("AlertDeep"));
    auto *list = new QListWidget(panel);
    list->setGeometry(20, 20, 200, 160);
    for (int row = 0; row < 10; ++row)
        new QListWidgetItem(QStringLiteral("Row %1").arg(row), list);
    new RowTapFilter(list);
    list->setVisible(change == Change::RowsScrolled);
    list->lower();
    PanelCloseGuard guard;
    guard.guardTimer()->setInterval(HeldGuardMs);
    LiftGuard lift;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint at = QPoint(180, 125);
    const auto changeNow = [&] {
        switch (change) {
        case Change::None:
            break;
        case Change::PanelMoved:
            panel->move(80, 60);
            break;
        case Change::NewSubject:
            TouchSubject::set(target, QStringLiteral("AlarmShallow"));
            break;
        case Change::ControlAppeared:
            target->show();
            break;
        case Change::RowsScrolled:
            list->verticalScrollBar()->setValue(list->visualItemRect(list->item(0)).height());
            break;
        case Change::PageBeneathTurned:
            pages->setCurrentIndex(1);
            break;
        }
    };

    QWindow *handle = window.windowHandle();
    ulong time = 100000;
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, time);
    if (!afterTheLift)
        changeNow();
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, time += 2000);
    if (afterTheLift)
        changeNow();
    QCOMPARE(window.childAt(at), change == Change::RowsScrolled ? list->viewport() : target);
    QSignalSpy targetClicked(target, &QPushButton::clicked);
    QSignalSpy rowClicked(list, &QListWidget::clicked);
    QSignalSpy pageClicked(static_cast<QPushButton *>(pages->widget(1)), &QPushButton::clicked);
    const auto acted = [&] { return targetClicked.count() + rowClicked.count() + pageClicked.count(); };

    PanelTouches::timedTouch(handle, at + beside, QEvent::MouseButtonPress, time + 200);
    PanelTouches::timedTouch(handle, at + beside, QEvent::MouseButtonRelease, time + 260);
    QCOMPARE(acted(), swallowed ? 0 : 1);
    QCOMPARE(pageClicked.count(), 0);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, time + 750);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, time + 810);
    QCOMPARE(acted(), swallowed ? 1 : 2);
}

void tst_panelcloseguard::touchTakenLateIsJudgedByThePanelsTimes_data()
{
    QTest::addColumn<int>("after");
    // The guard's time comes on the clock just before the touch is taken,
    // in the turn the program comes back in; else the program is busy past it.
    QTest::addColumn<bool>("timeUpFirst");
    QTest::addColumn<bool>("swallowed");
    QTest::newRow("bounce 150 ms after the closing tap") << 150 << false << true;
    QTest::newRow("tap 700 ms after the closing tap") << 700 << false << false;
    QTest::newRow("bounce 150 ms after the closing tap, the guard's time up just before it") << 150 << true << true;
    QTest::newRow("bounce 390 ms after the closing tap, the guard's time up just before it") << 390 << true << true;
    QTest::newRow("tap 700 ms after the closing tap, the guard's time up just before it") << 700 << true << false;
}

// The program is busy just after a tap closed the panel, past the guard's
// time on the clock, and comes to the next touch late: a bounce is still a
// bounce, as the touch panel timed it, and a later tap is the operator's.
// So also where the guard's time comes on the clock just before the touch
// that waited is taken: a timer due as the program comes back comes first.
void tst_panelcloseguard::touchTakenLateIsJudgedByThePanelsTimes()
{
    QFETCH(int, after);
    QFETCH(bool, timeUpFirst);
    QFETCH(bool, swallowed);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.guard.setGuardPeriod(400);
    QSignalSpy clicked(f.beneath, &QPushButton::clicked);
    const ulong time = 100000;
    PanelTouches::timedTouch(f.handle(), f.onClose(), QEvent::MouseButtonPress, time);
    PanelTouches::timedTouch(f.handle(), f.onClose(), QEvent::MouseButtonRelease, time + 60);
    QVERIFY(!f.panel->isVisible());
    if (timeUpFirst) {
        QVERIFY(TimerDriver::fire(f.guard.guardTimer()));
    } else {
        // Busy elsewhere: the guard's timer, due meanwhile, comes first.
        QThread::msleep(600);
        QCoreApplication::processEvents();
    }

    PanelTouches::timedTouch(f.handle(), f.onClose(), QEvent::MouseButtonPress, time + ulong(after));
    PanelTouches::timedTouch(f.handle(), f.onClose(), QEvent::MouseButtonRelease, time + ulong(after) + 60);
    QCOMPARE(clicked.count(), swallowed ? 0 : 1);
}

// The bounce of a tap that closed the panel, swallowed, is left resting on
// the glass while the panel opens again under it: the bounce of its own
// lift takes nothing of the panel either, while a tap later acts.
void tst_panelcloseguard::bounceLeftRestingIsATouchOfItsOwn()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.timeByThePanel();
    QSignalSpy closed(f.close, &QPushButton::clicked);
    QSignalSpy clicked(f.beneath, &QPushButton::clicked);
    const QPoint at = f.onClose();
    ulong time = 100000;
    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonPress, time);
    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonRelease, time += 60);
    QCOMPARE(closed.count(), 1);
    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonPress, time + 150);
    f.panel->show();
    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonRelease, time += 1500);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(closed.count(), 1);

    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonPress, time + 150);
    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonRelease, time + 210);
    QCOMPARE(closed.count(), 1);
    QVERIFY(f.panel->isVisible());
    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonPress, time + 800);
    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonRelease, time + 860);
    QCOMPARE(closed.count(), 2);
    QCOMPARE(clicked.count(), 0);
}

void tst_panelcloseguard::bounceAcrossThePanelsClockWrap_data()
{
    // The lift, in milliseconds before the touch panel's 32-bit clock wraps.
    QTest::addColumn<int>("beforeTheWrap");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("swallowed");
    QTest::newRow("bounce 150 ms after a lift 60 ms before the wrap") << 60 << 150 << true;
    QTest::newRow("bounce landing as the clock reads 0") << 150 << 150 << true;
    QTest::newRow("bounce 150 ms after a lift as the clock reads 0") << 0 << 150 << true;
    QTest::newRow("bounce 390 ms after a lift 1 ms before the wrap") << 1 << 390 << true;
    QTest::newRow("tap 750 ms after a lift 60 ms before the wrap") << 60 << 750 << false;
}

// The touch panel's clock counts milliseconds in 32 bits and wraps every
// 49.7 days, weeks into a voyage: a bounce just after the wrap is as much a
// bounce as any other, and a tap later is the operator's own.
void tst_panelcloseguard::bounceAcrossThePanelsClockWrap()
{
    QFETCH(int, beforeTheWrap);
    QFETCH(int, after);
    QFETCH(bool, swallowed);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.timeByThePanel();
    QSignalSpy closed(f.close, &QPushButton::clicked);
    QSignalSpy clicked(f.beneath, &QPushButton::clicked);
    const QPoint at = f.onClose();
    const quint32 lift = quint32(0) - quint32(beforeTheWrap);
    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonPress, lift - 60);
    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonRelease, lift);
    QCOMPARE(closed.count(), 1);
    QVERIFY(f.guard.isGuarding());

    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonPress, quint32(lift + quint32(after)));
    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonRelease, quint32(lift + quint32(after) + 60));
    QCOMPARE(clicked.count(), swallowed ? 0 : 1);
    QCOMPARE(f.guard.isGuarding(), swallowed);
}

void tst_panelcloseguard::floodOfBouncesIsHeldBounded_data()
{
    // How far the touch panel's clock moves from one press or lift to the next.
    QTest::addColumn<int>("step");
    QTest::newRow("a finger's pace, 10 taps a second") << 50;
    QTest::newRow("a clock standing still") << 0;
}

// Water on the glass, or a hand that keeps tapping where the panel keeps
// changing: every touch a bounce, swallowed, and what the guard holds of
// them stays bounded while the last still takes nothing.
void tst_panelcloseguard::floodOfBouncesIsHeldBounded()
{
    QFETCH(int, step);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.timeByThePanel();
    QSignalSpy closed(f.close, &QPushButton::clicked);
    QSignalSpy clicked(f.beneath, &QPushButton::clicked);
    const QPoint at = f.onClose();
    ulong time = 100000;
    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonPress, time);
    PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonRelease, time += ulong(step));
    QCOMPARE(closed.count(), 1);
    for (int touch = 0; touch < 200; ++touch) {
        PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonPress, time += ulong(step));
        // What lies there changes under each touch.
        f.panel->setVisible(!f.panel->isVisible());
        PanelTouches::timedTouch(f.handle(), at, QEvent::MouseButtonRelease, time += ulong(step));
        QVERIFY(f.guard.heldTouches() <= PanelCloseGuard::MaxHeldTouches);
    }
    QCOMPARE(closed.count(), 1);
    QCOMPARE(clicked.count(), 0);
    QVERIFY(f.guard.isGuarding());
}

// A hand resting two fingers on the glass: the panel opens under the second
// while the first, which the window takes as the touch, rests beside it.
// The first lifts, then the second, and its bounce where it rested takes
// nothing of the panel; a tap on the panel later acts.
void tst_panelcloseguard::secondFingerRestingTakesNoBounce()
{
    Fixture f;
    f.panel->hide();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QSignalSpy closed(f.close, &QPushButton::clicked);
    QSignalSpy besideClicked(f.beside, &QPushButton::clicked);
    static QTouchDevice *const panel = QTest::createTouchDevice();
    QWindow *handle = f.handle();
    const QPoint first = f.beside->geometry().center();
    const QPoint second = f.onClose();
    QTest::touchEvent(handle, panel).press(0, first, handle);
    QTest::touchEvent(handle, panel).move(0, first, handle).press(1, second, handle);
    f.panel->show();
    f.panel->raise();
    QTest::touchEvent(handle, panel).release(0, first, handle).move(1, second, handle);
    QCOMPARE(besideClicked.count(), 1);
    QTest::touchEvent(handle, panel).release(1, second, handle);
    QVERIFY(f.guard.isGuarding());

    QTest::touchEvent(handle, panel).press(0, second, handle);
    QTest::touchEvent(handle, panel).release(0, second, handle);
    QCOMPARE(closed.count(), 0);
    QVERIFY(f.panel->isVisible());

    QVERIFY(TimerDriver::fire(f.guard.guardTimer()));
    QVERIFY(TimerDriver::fire(f.guard.settleTimer()));
    PanelTouches::fingerTap(f.close);
    QCOMPARE(closed.count(), 1);
}

namespace {

// How the panel goes before the tap where it stood.
enum class Going { HiddenByItself, MovedAwayByItself, ClosedByItsClose };

} // namespace

Q_DECLARE_METATYPE(Going)

void tst_panelcloseguard::tapWherePanelWentByItselfReachesNothing_data()
{
    QTest::addColumn<Going>("going");
    // The tap where the panel stood, after it went, on the touch panel's clock.
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("swallowed");
    // The junction box clears the alerts of the list, or withdraws a notice.
    QTest::newRow("hidden by itself, a tap 150 ms after") << Going::HiddenByItself << 150 << true;
    QTest::newRow("hidden by itself, a tap 300 ms after") << Going::HiddenByItself << 300 << true;
    QTest::newRow("hidden by itself, a tap 600 ms after") << Going::HiddenByItself << 600 << false;
    QTest::newRow("moved away by itself, a tap 150 ms after") << Going::MovedAwayByItself << 150 << true;
    QTest::newRow("moved away by itself, a tap 600 ms after") << Going::MovedAwayByItself << 600 << false;
    // The operator saw it go: a tap elsewhere on what it uncovered is meant.
    QTest::newRow("closed by a tap on its Close, a tap 150 ms after") << Going::ClosedByItsClose << 150 << false;
}

// A finger on its way to a panel that goes by itself a moment before it
// lands, within a double tap's time, reaches nothing of what the panel
// uncovered; a tap after that, or one on what the operator's own tap closed,
// acts.
void tst_panelcloseguard::tapWherePanelWentByItselfReachesNothing()
{
    QFETCH(Going, going);
    QFETCH(int, after);
    QFETCH(bool, swallowed);

    Fixture f;
    LiftGuard lift;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.timeByThePanel();
    QSignalSpy farClicked(f.farBeneath, &QPushButton::clicked);
    const QPoint far = f.farBeneath->geometry().center();
    QCOMPARE(f.window.childAt(far), f.panel);

    // The touch before, by which the panel's clock is read.
    const ulong time = 100000;
    const QPoint touched = going == Going::ClosedByItsClose ? f.onClose() : f.beside->geometry().center();
    PanelTouches::timedTouch(f.handle(), touched, QEvent::MouseButtonPress, time);
    PanelTouches::timedTouch(f.handle(), touched, QEvent::MouseButtonRelease, time + 60);
    if (going == Going::HiddenByItself)
        f.panel->hide();
    else if (going == Going::MovedAwayByItself)
        f.panel->move(f.panel->x(), f.window.height());
    QVERIFY(!f.panel->isVisible() || !f.panel->geometry().contains(far));
    QCOMPARE(f.window.childAt(far), f.farBeneath);

    PanelTouches::timedTouch(f.handle(), far, QEvent::MouseButtonPress, time + 60 + after);
    PanelTouches::timedTouch(f.handle(), far, QEvent::MouseButtonRelease, time + 120 + after);
    QCOMPARE(farClicked.count(), swallowed ? 0 : 1);
    PanelTouches::timedTouch(f.handle(), far, QEvent::MouseButtonPress, time + 1000 + after);
    PanelTouches::timedTouch(f.handle(), far, QEvent::MouseButtonRelease, time + 1060 + after);
    QCOMPARE(farClicked.count(), swallowed ? 1 : 2);
}

// Another alert sorted into the row of the panel's Close, and the finger
// lands before the screen has painted it: the lift, and its bounce 200 ms
// after, reach nothing; a tap 750 ms after the lift acts.
void tst_panelcloseguard::landingBeforeTheNewSubjectIsPaintedTakesNothing()
{
    Fixture f;
    LiftGuard lift;
    TouchSubject::set(f.close, QStringLiteral("AlertDeep"));
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.timeByThePanel();
    QSignalSpy closed(f.close, &QPushButton::clicked);
    QSignalSpy beneathClicked(f.beneath, &QPushButton::clicked);

    TouchSubject::set(f.close, QStringLiteral("AlarmShallow"));
    ulong time = 100000;
    PanelTouches::timedTouch(f.handle(), f.onClose(), QEvent::MouseButtonPress, time);
    PanelTouches::timedTouch(f.handle(), f.onClose(), QEvent::MouseButtonRelease, time += 300);
    QCOMPARE(closed.count(), 0);
    PanelTouches::timedTouch(f.handle(), f.onClose(), QEvent::MouseButtonPress, time + 200);
    PanelTouches::timedTouch(f.handle(), f.onClose(), QEvent::MouseButtonRelease, time + 260);
    QCOMPARE(closed.count(), 0);
    PanelTouches::timedTouch(f.handle(), f.onClose(), QEvent::MouseButtonPress, time + 750);
    PanelTouches::timedTouch(f.handle(), f.onClose(), QEvent::MouseButtonRelease, time + 810);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(beneathClicked.count(), 0);
}

QTEST_MAIN(tst_panelcloseguard)
#include "tst_panelcloseguard.moc"
