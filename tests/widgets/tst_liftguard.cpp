#include "widgets/liftguard.h"
#include "widgets/touchsubject.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

namespace {

// What happens to the pressed control, or around it, while the finger is down.
enum class Change { None, PanelHidden, PanelHiddenAndBack, PageTurned, ControlHidden, Moved, MovedAndBack, Resized,
                    Covered, CoveredAndUncovered, NewSubject, NewSubjectAndBack, PanelsNewSubject, SameSubjectAgain };

// A window with a button beneath, a panel over it whose two-page stack holds
// Next exactly above that button, and a spare panel that may come over Next.
struct Fixture
{
    Fixture()
    {
        window.resize(400, 300);
        beneath = new QPushButton(QStringLiteral("Beneath"), &window);
        beneath->setGeometry(100, 100, 120, 60);
        panel = new QWidget(&window);
        panel->setGeometry(20, 20, 300, 260);
        panel->setAutoFillBackground(true);
        pages = new QStackedWidget(panel);
        pages->setGeometry(panel->rect());
        auto *first = new QWidget;
        next = new QPushButton(QStringLiteral("Next"), first);
        next->setGeometry(beneath->geometry().translated(-panel->pos()));
        auto *second = new QWidget;
        onSecond = new QPushButton(QStringLiteral("Accept"), second);
        onSecond->setGeometry(next->geometry());
        pages->addWidget(first);
        pages->addWidget(second);
        cover = new QPushButton(QStringLiteral("Notice"), &window);
        cover->setGeometry(60, 80, 200, 100);
        cover->hide();
        TouchSubject::set(next, 1);
        // As on the screens, where no control takes the focus.
        for (QPushButton *button : window.findChildren<QPushButton *>())
            button->setFocusPolicy(Qt::NoFocus);
        window.show();
    }

    QWindow *handle() const { return window.windowHandle(); }
    QPoint onNext() const { return next->mapTo(&window, next->rect().center()); }
    void change(Change kind)
    {
        switch (kind) {
        case Change::None:
            break;
        case Change::PanelHidden:
            panel->hide();
            break;
        case Change::PanelHiddenAndBack:
            panel->hide();
            panel->show();
            break;
        case Change::PageTurned:
            pages->setCurrentIndex(1);
            break;
        case Change::ControlHidden:
            next->hide();
            break;
        case Change::Moved:
            next->move(next->pos() + QPoint(0, 30));
            break;
        case Change::MovedAndBack:
            next->move(next->pos() + QPoint(0, 30));
            next->move(next->pos() - QPoint(0, 30));
            break;
        case Change::Resized:
            next->resize(next->width(), next->height() + 30);
            break;
        case Change::Covered:
            cover->show();
            cover->raise();
            break;
        case Change::CoveredAndUncovered:
            cover->show();
            cover->raise();
            cover->hide();
            break;
        case Change::NewSubject:
            TouchSubject::set(next, 2);
            break;
        case Change::NewSubjectAndBack:
            TouchSubject::set(next, 2);
            TouchSubject::set(next, 1);
            break;
        case Change::PanelsNewSubject:
            TouchSubject::set(panel, 2);
            break;
        case Change::SameSubjectAgain:
            TouchSubject::set(next, 1);
            break;
        }
    }

    QWidget window;
    QPushButton *beneath = nullptr;
    QWidget *panel = nullptr;
    QStackedWidget *pages = nullptr;
    QPushButton *next = nullptr;
    QPushButton *onSecond = nullptr;
    QPushButton *cover = nullptr;
    LiftGuard guard;
};

} // namespace

Q_DECLARE_METATYPE(Change)

// A finger held on a control that goes, turns away, moves, is covered or
// comes to stand for something else before the lift: the lift clicks
// nothing, there or beneath; a control that stays where it was pressed, as
// it was, takes its tap as ever.
class tst_liftguard : public QObject
{
    Q_OBJECT

private slots:
    void liftActsOnlyOnTheControlStillShown_data();
    void liftActsOnlyOnTheControlStillShown();
    void controlGoneUnderTheFingerDropsItsPressAtOnce();
    void touchSentToAWidgetAlone();
    void landingBeforeTheNewSubjectIsPaintedActsOnNothing_data();
    void landingBeforeTheNewSubjectIsPaintedActsOnNothing();
};

void tst_liftguard::liftActsOnlyOnTheControlStillShown_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("nothing changed") << Change::None << true;
    QTest::newRow("its panel closed") << Change::PanelHidden << false;
    QTest::newRow("its panel closed and shown again") << Change::PanelHiddenAndBack << false;
    QTest::newRow("its page turned") << Change::PageTurned << false;
    QTest::newRow("the control put away") << Change::ControlHidden << false;
    QTest::newRow("the control moved") << Change::Moved << false;
    QTest::newRow("the control resized") << Change::Resized << false;
    QTest::newRow("the control moved away and back") << Change::MovedAndBack << false;
    QTest::newRow("a notice come over it") << Change::Covered << false;
    // The standby cover over it and gone again as another panel wakes the box.
    QTest::newRow("a notice come over it and gone again") << Change::CoveredAndUncovered << false;
    QTest::newRow("the control standing for another alert") << Change::NewSubject << false;
    QTest::newRow("the control standing for another alert and back") << Change::NewSubjectAndBack << false;
    QTest::newRow("its panel asking another question") << Change::PanelsNewSubject << false;
    QTest::newRow("the control standing for the same alert again") << Change::SameSubjectAgain << true;
}

void tst_liftguard::liftActsOnlyOnTheControlStillShown()
{
    QFETCH(Change, change);
    QFETCH(bool, clicked);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QSignalSpy nextClicked(f.next, &QPushButton::clicked);
    // Whether each release of Next came as a finger slid off it.
    QList<bool> releasedSlidOff;
    QObject::connect(f.next, &QPushButton::released, f.next, [&] { releasedSlidOff << LiftGuard::slidOff(); });
    QSignalSpy beneathPressed(f.beneath, &QPushButton::pressed);
    QSignalSpy others(f.onSecond, &QPushButton::clicked);
    QSignalSpy coverClicked(f.cover, &QPushButton::clicked);

    QTest::mousePress(f.handle(), Qt::LeftButton, Qt::NoModifier, f.onNext());
    QVERIFY(f.next->isDown());
    f.change(change);
    QTest::mouseMove(f.handle(), f.onNext() + QPoint(2, 1));
    QTest::mouseRelease(f.handle(), Qt::LeftButton, Qt::NoModifier, f.onNext() + QPoint(2, 1));

    QCOMPARE(nextClicked.count(), clicked ? 1 : 0);
    // Released once either way, for its own tidy-up; what the finger left
    // lets go as a finger slid off does, which is no tap.
    QTRY_COMPARE(releasedSlidOff, QList<bool>{!clicked});
    QVERIFY(!f.next->isDown());
    QCOMPARE(beneathPressed.count(), 0);
    QCOMPARE(others.count(), 0);
    QCOMPARE(coverClicked.count(), 0);

    // The next tap is a touch of its own.
    f.panel->show();
    f.pages->setCurrentIndex(0);
    f.next->show();
    f.cover->hide();
    const QPoint at = f.next->mapTo(&f.window, f.next->rect().center());
    QTest::mouseClick(f.handle(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(nextClicked.count(), clicked ? 2 : 1);
}

// The button whose panel goes under a held finger is no longer down from
// then on: no hold it started (a long press) goes on, whatever the finger
// does before its lift; nothing else takes the rest of that touch.
void tst_liftguard::controlGoneUnderTheFingerDropsItsPressAtOnce()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QSignalSpy nextClicked(f.next, &QPushButton::clicked);
    QSignalSpy beneathPressed(f.beneath, &QPushButton::pressed);
    QSignalSpy beneathClicked(f.beneath, &QPushButton::clicked);
    QTest::mousePress(f.handle(), Qt::LeftButton, Qt::NoModifier, f.onNext());
    f.change(Change::PanelHidden);
    QTRY_VERIFY(!f.next->isDown());
    QCOMPARE(nextClicked.count(), 0);
    // The finger slides over what the panel uncovered and lifts there.
    const QPoint onBeneath = f.beneath->mapTo(&f.window, f.beneath->rect().center());
    QTest::mouseMove(f.handle(), onBeneath + QPoint(5, 5));
    QTest::mouseRelease(f.handle(), Qt::LeftButton, Qt::NoModifier, onBeneath + QPoint(5, 5));
    QCOMPARE(nextClicked.count(), 0);
    QCOMPARE(beneathPressed.count(), 0);
    QCOMPARE(beneathClicked.count(), 0);
    QTest::mouseClick(f.handle(), Qt::LeftButton, Qt::NoModifier, onBeneath);
    QCOMPARE(beneathClicked.count(), 1);
}

// A test may send its touch to a widget alone: it is judged the same way.
void tst_liftguard::touchSentToAWidgetAlone()
{
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QSignalSpy nextClicked(f.next, &QPushButton::clicked);
    QTest::mousePress(f.next, Qt::LeftButton);
    f.change(Change::PageTurned);
    QTest::mouseRelease(f.next, Qt::LeftButton);
    QCOMPARE(nextClicked.count(), 0);
    f.pages->setCurrentIndex(0);
    QTest::mouseClick(f.next, Qt::LeftButton);
    QCOMPARE(nextClicked.count(), 1);
}

void tst_liftguard::landingBeforeTheNewSubjectIsPaintedActsOnNothing_data()
{
    QTest::addColumn<bool>("painted");
    QTest::newRow("the finger lands before the screen shows the new alert") << false;
    QTest::newRow("the finger lands on the new alert shown") << true;
}

// Another alert is sorted into the row and the finger lands before the screen
// has painted it: it aimed at the alert still shown, which the row no longer
// stands for, and its lift acknowledges nothing. Landing once it is painted,
// it acknowledges the alert shown.
void tst_liftguard::landingBeforeTheNewSubjectIsPaintedActsOnNothing()
{
    QFETCH(bool, painted);

    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    int paints = 0;
    struct PaintCount : QObject
    {
        int *count;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } paintCount;
    paintCount.count = &paints;
    f.next->installEventFilter(&paintCount);
    QSignalSpy nextClicked(f.next, &QPushButton::clicked);

    TouchSubject::set(f.next, 2);
    if (painted)
        QTRY_VERIFY(paints > 0);
    QTest::mousePress(f.handle(), Qt::LeftButton, Qt::NoModifier, f.onNext());
    QTest::mouseRelease(f.handle(), Qt::LeftButton, Qt::NoModifier, f.onNext(), 300);
    QCOMPARE(nextClicked.count(), painted ? 1 : 0);

    // Painted by now: the next tap is on what the screen shows.
    QTRY_VERIFY(paints > 0);
    QTest::mouseClick(f.handle(), Qt::LeftButton, Qt::NoModifier, f.onNext());
    QCOMPARE(nextClicked.count(), painted ? 2 : 1);
}

QTEST_MAIN(tst_liftguard)
#include "tst_liftguard.moc"
