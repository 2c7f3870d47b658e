/*
 * Taps, slides and times out a real QVirtualKeyboard, then compares its keyPressed reports and
 * entry lines with the expected ones. QtTest runs init before a test function or data row and
 * cleanup after it, so the keyboard and the spy on its signal are fresh and report numbers start
 * at 0. Reports are read by position through record, which makes the order of taps part of the
 * check. The tests about closing build a PanelOverAPage of their own, with a page button beneath
 * the keys, and fire the idle and guard timers by hand instead of waiting.
 */
#include "support/paneltouches.h"
#include "support/timerdriver.h"
#include "widgets/alphabeticalkeyboard.h"
#include "widgets/keyboardscreen.h"
#include "widgets/numericalkeyboard.h"
#include "widgets/qvirtualkeyboard.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// Letter page: 26 letters, then Shift, Backspace, "123", "Space", "Cancel", "Enter".
const int shiftKey = 26;
// Both constants are positions in the list from keys(): the letters take 0 to 25, so Shift is 26
// and Backspace 27. A key inserted among the letters would move both.
const int letterBackspaceKey = 27;

// Compares the whole text with case, and the first match wins. Letter keys change their text with
// Shift, so "Q" is found after a Shift press and "q" before it; the tests also use a non-null
// result as proof of the current case.
QPushButton *keyWithText(const QList<QPushButton *> &keys, const QString &text)
{
    for (QPushButton *key : keys)
        if (key->text() == text)
            return key;
    // Callers hand the result straight to a click or a press, so a null here means the wrong page,
    // the wrong case or a renamed key.
    return nullptr;
}

// The point is in the key's own coordinates. It has to be mapped before it is used with a window
// or with another key.
QPoint centreOf(QWidget *key)
{
    return key->rect().center();
}

// What an implicit grab delivers to the key the finger went down on.
void slideTo(QPushButton *pressed, QWidget *target)
{
    // The target's centre goes through global coordinates into those of the pressed key. The
    // position so obtained normally lies outside the pressed key's rectangle, and from that the
    // keyboard has to work out which key the finger is over.
    const QPoint global = target->mapToGlobal(centreOf(target));
    // A move event has no button of its own, hence Qt::NoButton, while Qt::LeftButton in the set
    // of held buttons tells the receiver that the finger is still down.
    QMouseEvent move(QEvent::MouseMove, pressed->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(pressed, &move);
}

// Reads the i-th emission, whose first argument is the KeyEventInfo. The index counts from the
// making of the spy and must lie below its count, so Shift and page keys have to be counted in:
// after Shift and "Q", the letter is report 1.
KeyEventInfo record(const QSignalSpy &spy, int i)
{
    return spy.at(i).at(0).value<KeyEventInfo>();
}

} // namespace

// The on-screen keyboard as the operator's finger meets it, and the keyboard
// panel that prompts for a value.
class tst_qvirtualkeyboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void numberPageCarriesTextToLetterPage();
    void numberKeysReportTheirCharacter();
    void shiftCyclesOneShotCapsLockAndOff();
    void spaceBackspaceEnterAndCancel();
    void idleTimeOutCancelsAlsoWhenHidden();
    void tapsJustAfterAnIdleCloseActOnNothing();
    void fingerOnAKeyAsTheKeyboardClosesTypesNothing();
    void listOpenedAsTheKeyboardClosesTakesTapsAtOnce();
    void idleCancelLongAfterTheOwnerHidItGuardsNothing();
    void slidingFingerTypesTheKeyItLiftsFrom();
    void releaseOffEveryKeyTypesNothing();
    void setLayout_data();
    void setLayout();
    void physicalKeysAreForwarded_data();
    void physicalKeysAreForwarded();
    void passwordEchoHidesBothEntryLines();
    void promptText_data();
    void promptText();
    void panelPlacesKeyboardAndScalesPrompt();

private:
    // Lives from init to cleanup. The tests with a PanelOverAPage use the keyboard inside their
    // panel instead, and this one then stands by unused.
    QVirtualKeyboard *m_keyboard = nullptr;
    QSignalSpy *m_keys = nullptr;
    AlphabeticalKeyboard *letters() const { return m_keyboard->alphabeticalKeyboard(); }
    NumericalKeyboard *numbers() const { return m_keyboard->numericalKeyboard(); }
    // The click goes directly to the key widget, whatever lies above it on the screen. Tests that
    // care about what covers what use PanelTouches or the window handle instead.
    void tapLetter(const QString &text) { QTest::mouseClick(keyWithText(letters()->keys(), text), Qt::LeftButton); }
    // The keyboard panel over a page button that lies where the keys are,
    // hidden on Cancel as the value interface hides it.
    struct PanelOverAPage
    {
        PanelOverAPage()
        {
            // With this size the keys cover x 0 to 471 and y 216 to 479, as
            // panelPlacesKeyboardAndScalesPrompt checks. The button at 60, 380 of 120 x 60 lies
            // wholly within that area, so a tap meant for a key would hit it once the panel is
            // gone.
            window.resize(800, 480);
            beneath = new QPushButton(QStringLiteral("Speed Units"), &window);
            beneath->setGeometry(60, 380, 120, 60);
            // Made after the button, the panel is stacked above it as a later child of the same
            // window. The window owns both and deletes them with itself.
            panel = new KeyBoardScreen(&window);
            panel->setBaseSize(800, 480);
            panel->resize(800, 480);
            // The lambda keeps the address of this fixture, so the fixture must stay where it was
            // built. With the panel as context object the connection ends when the panel is
            // destroyed.
            QObject::connect(panel->keyboard(), &QVirtualKeyboard::keyPressed, panel, [this](KeyEventInfo event) {
                if (event.key == Qt::Key_Cancel)
                    panel->hide();
            });
            window.show();
            panel->show();
            // The keyboard hides itself on Cancel, and a child hidden explicitly does not come
            // back with its parent. Reopening therefore takes both calls, as the tests below
            // repeat them.
            panel->keyboard()->show();
        }
        QVirtualKeyboard *keyboard() const { return panel->keyboard(); }

        QWidget window;
        QPushButton *beneath = nullptr;
        KeyBoardScreen *panel = nullptr;
    };
    void tapNumber(const QString &text) { QTest::mouseClick(keyWithText(numbers()->keys(), text), Qt::LeftButton); }
};

// The spy is made last, after the window is exposed, so that the reports a test counts come from
// its own taps.
void tst_qvirtualkeyboard::init()
{
    m_keyboard = new QVirtualKeyboard;
    m_keyboard->resize(640, 300);
    m_keyboard->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_keyboard));
    m_keys = new QSignalSpy(m_keyboard, &QVirtualKeyboard::keyPressed);
}

void tst_qvirtualkeyboard::cleanup()
{
    delete m_keys;
    delete m_keyboard;
}

void tst_qvirtualkeyboard::numberPageCarriesTextToLetterPage()
{
    QCOMPARE(m_keyboard->currentLayout(), QStringLiteral("Alphabetical"));
    m_keyboard->setLayout(QStringLiteral("Numerical"));
    // The taps give reports 0 and 1 for the digits and 2 for "ABC". The page key is reported as
    // Key_CapsLock with empty text, so a receiver that appends report texts still ends up with
    // "12".
    tapNumber("1");
    tapNumber("2");
    tapNumber("ABC");
    QCOMPARE(m_keyboard->currentLayout(), QStringLiteral("Alphabetical"));
    QCOMPARE(letters()->text(), QStringLiteral("12"));
    QCOMPARE(m_keyboard->text(), QStringLiteral("12"));
    QCOMPARE(record(*m_keys, 2).key, int(Qt::Key_CapsLock));
    QVERIFY(record(*m_keys, 2).text.isEmpty());

    // Typing goes on behind the text that was carried over, and the way back carries it again:
    // "12" and "a" make "12a" on the number page.
    tapLetter("a");
    tapLetter("123");
    QCOMPARE(m_keyboard->currentLayout(), QStringLiteral("Numerical"));
    QCOMPARE(numbers()->text(), QStringLiteral("12a"));
}

void tst_qvirtualkeyboard::numberKeysReportTheirCharacter()
{
    m_keyboard->setLayout(QStringLiteral("Numerical"));
    const QList<QPair<QString, int>> keys = {{"7", Qt::Key_7}, {"-", Qt::Key_Minus}, {".", Qt::Key_Period}, {"0", Qt::Key_0}};
    for (const auto &key : keys)
        tapNumber(key.first);
    QCOMPARE(m_keys->count(), keys.size());
    // One tap gives one report in the order tapped, so report i belongs to entry i of the list;
    // the count check before the loop keeps the index in range.
    for (int i = 0; i < keys.size(); ++i) {
        QCOMPARE(record(*m_keys, i).type, 6);
        QCOMPARE(record(*m_keys, i).key, keys.at(i).second);
        QCOMPARE(record(*m_keys, i).text, keys.at(i).first);
    }
    QCOMPARE(numbers()->text(), QStringLiteral("7-.0"));
    // The number page's Backspace is taken by its position, 12. Four characters were typed before
    // it, so it is report 4, and it turns "7-.0" into "7-.".
    QTest::mouseClick(numbers()->keys().at(12), Qt::LeftButton);
    QCOMPARE(numbers()->text(), QStringLiteral("7-."));
    QCOMPARE(record(*m_keys, 4).key, int(Qt::Key_Backspace));
}

void tst_qvirtualkeyboard::shiftCyclesOneShotCapsLockAndOff()
{
    QPushButton *shift = letters()->keys().at(shiftKey);
    QLabel *indicator = letters()->shiftIndicator();
    // The indicator tells the shift state by its background: black for off, blue for one capital,
    // red for caps lock. Comparing just the end of the style sheet leaves the size in front of
    // "px" free to vary.
    QVERIFY(indicator->styleSheet().endsWith("px;background: rgb(0, 0, 0);}"));

    QTest::mouseClick(shift, Qt::LeftButton);
    QVERIFY(indicator->styleSheet().endsWith("px;background: rgb(0, 0, 240);}"));
    // Shift itself was report 0, so the capital is report 1. It uses up the one-shot state: the
    // keys are lower case again at once, which is why the next key is looked up as "w".
    tapLetter("Q");
    const KeyEventInfo capital = record(*m_keys, 1);
    QCOMPARE(capital.type, 6);
    QCOMPARE(capital.key, int(Qt::Key_Q));
    QCOMPARE(capital.text, QStringLiteral("Q"));
    QVERIFY(keyWithText(letters()->keys(), "w"));
    tapLetter("w");
    QCOMPARE(record(*m_keys, 2).text, QStringLiteral("w"));
    // A small letter is reported with its own character code, 119 for 'w', and not with Qt::Key_W,
    // which is 87. For a capital the two numbers agree: 'Q' and Qt::Key_Q are both 81.
    QCOMPARE(record(*m_keys, 2).key, int('w'));
    QVERIFY(indicator->styleSheet().endsWith("px;background: rgb(0, 0, 0);}"));

    QTest::mouseClick(shift, Qt::LeftButton);
    // A second press before any letter turns the one-shot state into caps lock. "E" and "R" then
    // both come out as capitals, and the third press goes back to off.
    QTest::mouseClick(shift, Qt::LeftButton);
    QVERIFY(indicator->styleSheet().endsWith("px;background: rgb(240, 0, 0);}"));
    tapLetter("E");
    tapLetter("R");
    QTest::mouseClick(shift, Qt::LeftButton);
    QVERIFY(keyWithText(letters()->keys(), "t"));
    QVERIFY(indicator->styleSheet().endsWith("px;background: rgb(0, 0, 0);}"));
    QCOMPARE(letters()->text(), QStringLiteral("QwER"));
    QCOMPARE(record(*m_keys, 3).key, int(Qt::Key_CapsLock));
}

void tst_qvirtualkeyboard::spaceBackspaceEnterAndCancel()
{
    // slotSetText fills the entry lines of both pages, so the number page shows "ab" although the
    // letter page is in front.
    m_keyboard->slotSetText(QStringLiteral("ab"));
    QCOMPARE(numbers()->text(), QStringLiteral("ab"));
    // Space is reported by its key code with empty text, while the entry line does receive the
    // blank.
    tapLetter("Space");
    QCOMPARE(letters()->text(), QStringLiteral("ab "));
    QCOMPARE(record(*m_keys, 0).key, int(Qt::Key_Space));
    QVERIFY(record(*m_keys, 0).text.isEmpty());

    // With the cursor behind the "a" of "ab ", Backspace removes that letter and leaves "b ". The
    // "c" typed next nevertheless lands at the end, giving "b c", and not at the cursor's old
    // place in front of the "b".
    letters()->entryLine()->setCursorPosition(1);
    QTest::mouseClick(letters()->keys().at(letterBackspaceKey), Qt::LeftButton);
    QCOMPARE(letters()->text(), QStringLiteral("b "));
    tapLetter("c");
    QCOMPARE(letters()->text(), QStringLiteral("b c"));

    // Enter is report 3, after Space, Backspace and "c". Its text is a doubled carriage return,
    // and it leaves the keyboard open: closing is up to the receiver.
    tapLetter("Enter");
    QCOMPARE(record(*m_keys, 3).key, int(Qt::Key_Enter));
    QCOMPARE(record(*m_keys, 3).text, QStringLiteral("\r\r"));
    QVERIFY(m_keyboard->isVisible());

    // Cancel hides the keyboard by itself but keeps the typed text in the entry line.
    tapLetter("Cancel");
    QCOMPARE(record(*m_keys, 4).key, int(Qt::Key_Cancel));
    QVERIFY(!m_keyboard->isVisible());
    QCOMPARE(letters()->text(), QStringLiteral("b c"));
}

void tst_qvirtualkeyboard::idleTimeOutCancelsAlsoWhenHidden()
{
    QTimer *idle = m_keyboard->idleTimer();
    QCOMPARE(idle->interval(), 15000);
    QVERIFY(idle->isSingleShot());
    // The timer has been running since init showed the keyboard. It is single-shot, so one period
    // without a restart gives one Cancel.
    QVERIFY(idle->isActive());
    tapLetter("a");
    QVERIFY(idle->isActive());
    // Hiding the keyboard leaves the timer running, so the receiver still gets its Cancel: report
    // 0 is the "a", report 1 the time-out.
    m_keyboard->hide();
    QVERIFY(TimerDriver::fire(idle));
    QCOMPARE(m_keys->count(), 2);
    const KeyEventInfo cancel = record(*m_keys, 1);
    QCOMPARE(cancel.type, 6);
    QCOMPARE(cancel.key, int(Qt::Key_Cancel));
    QVERIFY(cancel.text.isEmpty());
    QVERIFY(!idle->isActive());

    // Showing the keyboard again restarts the idle time, and a time-out while it is visible also
    // hides it. The count grows by one, from 2 to 3.
    m_keyboard->show();
    QVERIFY(idle->isActive());
    QVERIFY(TimerDriver::fire(idle));
    QVERIFY(!m_keyboard->isVisible());
    QCOMPARE(m_keys->count(), 3);
}

// The operator's finger is on its way to a key as the keyboard vanishes, and
// a puzzled operator taps again where the key was.
void tst_qvirtualkeyboard::tapsJustAfterAnIdleCloseActOnNothing()
{
    PanelOverAPage page;
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    QSignalSpy clicked(page.beneath, &QPushButton::clicked);
    QTimer *guard = page.keyboard()->tapGuardTimer();
    QCOMPARE(guard->interval(), 1500);
    QVERIFY(guard->isSingleShot());
    QVERIFY(!guard->isActive());

    // The time-out sends Cancel, on which the fixture hides the panel, and the guard starts
    // because the keys were on screen at that moment. From here the page button lies open to the
    // taps that follow.
    QVERIFY(TimerDriver::fire(page.keyboard()->idleTimer()));
    QVERIFY(!page.panel->isVisible());
    QVERIFY(guard->isActive());
    // The button is touched through two PanelTouches routes, tap and fingerTap, and the guard has
    // to hold back both.
    PanelTouches::tap(page.beneath);
    PanelTouches::fingerTap(page.beneath);
    QCOMPARE(clicked.count(), 0);

    // Once the guard time has passed, a tap acts again.
    QVERIFY(TimerDriver::fire(guard));
    PanelTouches::tap(page.beneath);
    QCOMPARE(clicked.count(), 1);

    // Shown again for the next value, the keys take taps at once.
    page.panel->show();
    page.keyboard()->show();
    // This close starts the guard anew, and reopening has to stop it before its time is over;
    // otherwise the first keys of the next value would be lost.
    QVERIFY(TimerDriver::fire(page.keyboard()->idleTimer()));
    page.panel->show();
    page.keyboard()->show();
    QVERIFY(!guard->isActive());
    // Made after the time-out, this spy does not see its Cancel, so the single report can be no
    // other than the "q".
    QSignalSpy keys(page.keyboard(), &QVirtualKeyboard::keyPressed);
    PanelTouches::tap(keyWithText(page.keyboard()->alphabeticalKeyboard()->keys(), QStringLiteral("q")));
    QCOMPARE(keys.count(), 1);
}

void tst_qvirtualkeyboard::fingerOnAKeyAsTheKeyboardClosesTypesNothing()
{
    PanelOverAPage page;
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    QSignalSpy keys(page.keyboard(), &QVirtualKeyboard::keyPressed);
    QSignalSpy clicked(page.beneath, &QPushButton::clicked);
    // Events sent to the window handle pass through Qt's own choice of the receiving widget, press
    // grab included, which clicks sent straight to a widget would bypass. The handle exists once
    // the window has been shown.
    QWindow *window = page.window.windowHandle();
    QPushButton *q = keyWithText(page.keyboard()->alphabeticalKeyboard()->keys(), QStringLiteral("q"));
    // Worked out before the close, so that the finger lifts at the very place where it went down.
    const QPoint onKey = q->mapTo(&page.window, centreOf(q));

    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, onKey);
    QVERIFY(TimerDriver::fire(page.keyboard()->idleTimer()));
    // The one report is the Cancel of the time-out. The held key adds none, neither now nor on the
    // late release, because a key types on the lift and this press was dropped with the close.
    QCOMPARE(keys.count(), 1);
    // Lifted only after the guard time.
    QVERIFY(TimerDriver::fire(page.keyboard()->tapGuardTimer()));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, onKey);
    QCOMPARE(keys.count(), 1);
    QCOMPARE(record(keys, 0).key, int(Qt::Key_Cancel));
    QVERIFY(page.keyboard()->alphabeticalKeyboard()->text().isEmpty());

    // The dropped press must not leave the window waiting for a lift: the next complete tap
    // reaches the button as usual.
    PanelTouches::tap(page.beneath);
    QCOMPARE(clicked.count(), 1);

    // A press swallowed in the guard time takes its lift with it, however late.
    page.panel->show();
    page.keyboard()->show();
    QVERIFY(TimerDriver::fire(page.keyboard()->idleTimer()));
    const QPoint onButton = page.beneath->mapTo(&page.window, page.beneath->rect().center());
    // This press falls within the guard time and its release after it. The button never goes down,
    // so the late release finds nothing to click and the count stays at 1 until a complete tap
    // follows.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, onButton);
    QVERIFY(TimerDriver::fire(page.keyboard()->tapGuardTimer()));
    QVERIFY(!page.beneath->isDown());
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, onButton);
    QCOMPARE(clicked.count(), 1);
    PanelTouches::tap(page.beneath);
    QCOMPARE(clicked.count(), 2);
}

// The alert list opens over where the keys were as the keyboard closes by
// its time-out: its Silence All takes a tap at once, while the page beneath
// the keys still takes none in the guard time; once the list is closed by
// its Exit, the page is the operator's again.
void tst_qvirtualkeyboard::listOpenedAsTheKeyboardClosesTakesTapsAtOnce()
{
    PanelOverAPage page;
    // Still guarding at the last tap, however slow the machine.
    page.keyboard()->setTapGuardPeriod(3600000);
    // The list covers x 200 to 599 and y 200 to 399 of the window. That is over part of the keys
    // but clear of the page button, which ends at x 179, so both can be tapped while the list is
    // open.
    auto *list = new QWidget(&page.window);
    list->setGeometry(200, 200, 400, 200);
    list->setAutoFillBackground(true);
    auto *silenceAll = new QPushButton(QStringLiteral("Silence All"), list);
    silenceAll->setGeometry(20, 120, 160, 60);
    auto *exit = new QPushButton(QStringLiteral("Exit"), list);
    exit->setGeometry(200, 120, 160, 60);
    QObject::connect(exit, &QPushButton::clicked, list, &QWidget::hide);
    list->hide();
    // While the keyboard is open it has to be the topmost child. The list, made later, would
    // otherwise be stacked above the panel.
    page.panel->raise();
    QObject::connect(page.panel->keyboard(), &QVirtualKeyboard::idleTimedOut, list, [list] {
        list->show();
        list->raise();
    });
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    // Guards the set-up itself: the centre of Silence All, near 299, 349 in the window, must lie
    // within the keyboard's area. Elsewhere the taps on it would prove nothing about the keys'
    // place.
    QVERIFY(QRect(page.panel->keyboard()->mapTo(&page.window, QPoint(0, 0)), page.panel->keyboard()->size())
                .contains(silenceAll->mapTo(&page.window, silenceAll->rect().center())));
    QSignalSpy silenced(silenceAll, &QPushButton::clicked);
    QSignalSpy clicked(page.beneath, &QPushButton::clicked);

    QVERIFY(TimerDriver::fire(page.keyboard()->idleTimer()));
    QVERIFY(!page.panel->isVisible());
    QVERIFY(list->isVisible());
    QVERIFY(page.keyboard()->tapGuardTimer()->isActive());
    PanelTouches::tap(silenceAll);
    QCOMPARE(silenced.count(), 1);
    PanelTouches::fingerTap(silenceAll);
    QCOMPARE(silenced.count(), 2);
    PanelTouches::tap(page.beneath);
    QCOMPARE(clicked.count(), 0);

    // Exit hides the list and ends the guard as well. With a period of one hour the inactive timer
    // cannot be explained by time passed, so it must have been stopped by this tap.
    PanelTouches::tap(exit);
    QVERIFY(!list->isVisible());
    PanelTouches::tap(page.beneath);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!page.keyboard()->tapGuardTimer()->isActive());
}

// The time-out also comes 15 s after an Enter that hid the panel: by then
// the operator works on the page, and every tap counts.
void tst_qvirtualkeyboard::idleCancelLongAfterTheOwnerHidItGuardsNothing()
{
    PanelOverAPage page;
    QVERIFY(QTest::qWaitForWindowExposed(&page.window));
    QSignalSpy clicked(page.beneath, &QPushButton::clicked);
    // The panel alone is hidden, as after an Enter, and the idle timer runs on. When it fires the
    // keys are no longer on screen, so no guard is started.
    page.panel->hide();
    QVERIFY(TimerDriver::fire(page.keyboard()->idleTimer()));
    QVERIFY(!page.keyboard()->tapGuardTimer()->isActive());
    PanelTouches::tap(page.beneath);
    QCOMPARE(clicked.count(), 1);
}

void tst_qvirtualkeyboard::slidingFingerTypesTheKeyItLiftsFrom()
{
    m_keyboard->setLayout(QStringLiteral("Numerical"));
    QPushButton *one = keyWithText(numbers()->keys(), "1");
    QPushButton *five = keyWithText(numbers()->keys(), "5");
    QTest::mousePress(one, Qt::LeftButton, Qt::NoModifier, centreOf(one));
    QVERIFY(one->isDown());
    // The pressed look moves along with the finger: the key left behind comes up and the one now
    // beneath goes down, before anything is typed.
    slideTo(one, five);
    QVERIFY(five->isDown());
    QVERIFY(!one->isDown());
    // The release goes to "1", which holds the grab since the press, but with the position of "5".
    // The lift position decides, and a single "5" is typed.
    QTest::mouseRelease(one, Qt::LeftButton, Qt::NoModifier, one->mapFromGlobal(five->mapToGlobal(centreOf(five))));
    QCOMPARE(numbers()->text(), QStringLiteral("5"));
    QCOMPARE(m_keys->count(), 1);
    QCOMPARE(record(*m_keys, 0).text, QStringLiteral("5"));
    QVERIFY(!five->isDown());
}

void tst_qvirtualkeyboard::releaseOffEveryKeyTypesNothing()
{
    QPushButton *q = keyWithText(letters()->keys(), "q");
    QTest::mousePress(q, Qt::LeftButton, Qt::NoModifier, centreOf(q));
    // The entry line is on the same page but is no key. A lift there ends the press without a
    // report and lets the "q" come up again.
    const QPoint entryLine = letters()->entryLine()->mapToGlobal(letters()->entryLine()->rect().center());
    QTest::mouseRelease(q, Qt::LeftButton, Qt::NoModifier, q->mapFromGlobal(entryLine));
    QCOMPARE(m_keys->count(), 0);
    QVERIFY(letters()->text().isEmpty());
    QVERIFY(!q->isDown());
}

void tst_qvirtualkeyboard::setLayout_data()
{
    // The tests start on the letter page. An empty second name means a single call, and switches
    // counts the real page changes: asking for the page already shown adds none. Names are matched
    // with case, so "numerical" is as unknown as "Numbers".
    QTest::addColumn<bool>("switchEnabled");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("switches");

    QTest::newRow("numerical") << true << "Numerical" << "" << "Numerical" << 1;
    QTest::newRow("numerical twice") << true << "Numerical" << "Numerical" << "Numerical" << 1;
    QTest::newRow("and back") << true << "Numerical" << "Alphabetical" << "Alphabetical" << 2;
    QTest::newRow("shown page") << true << "Alphabetical" << "" << "Alphabetical" << 0;
    QTest::newRow("unknown name") << true << "numerical" << "Numbers" << "Alphabetical" << 0;
    QTest::newRow("switch disabled") << false << "Numerical" << "" << "Alphabetical" << 0;
}

void tst_qvirtualkeyboard::setLayout()
{
    QFETCH(bool, switchEnabled);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, shown);
    QFETCH(int, switches);

    if (!switchEnabled)
        m_keyboard->disableLayoutSwitch();
    // Both lines are emptied first and "x" is then put on the letter page alone. An "x" on the
    // number page can thus have come there through a page change and in no other way.
    m_keyboard->slotSetText(QString());
    letters()->setText(QStringLiteral("x"));
    m_keyboard->setLayout(first);
    if (!second.isEmpty())
        m_keyboard->setLayout(second);
    QCOMPARE(m_keyboard->currentLayout(), shown);
    // Every real switch carries the shown text over.
    QCOMPARE(numbers()->text(), switches > 0 ? QStringLiteral("x") : QString());

    // Disabling the switch holds back setLayout, not the operator: the "123" key still turns the
    // page.
    if (!switchEnabled) {
        tapLetter("123");
        QCOMPARE(m_keyboard->currentLayout(), QStringLiteral("Numerical"));
    }
}

void tst_qvirtualkeyboard::physicalKeysAreForwarded_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reported");

    // The keypad's Enter is reported with a doubled carriage return like the on-screen Enter,
    // while Return and letters pass with their text unchanged.
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << "\r" << "\r\r";
    QTest::newRow("return") << int(Qt::Key_Return) << "\r" << "\r";
    QTest::newRow("letter") << int(Qt::Key_A) << "a" << "a";
}

void tst_qvirtualkeyboard::physicalKeysAreForwarded()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(QString, reported);

    // Sent to the letter page itself and not to one of its keys. The page passes the key on in one
    // report and leaves its own entry line empty, so the receiver is the one to deal with the
    // text.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(letters(), &event);
    QCOMPARE(m_keys->count(), 1);
    QCOMPARE(record(*m_keys, 0).key, key);
    QCOMPARE(record(*m_keys, 0).text, reported);
    QVERIFY(letters()->text().isEmpty());
}

void tst_qvirtualkeyboard::passwordEchoHidesBothEntryLines()
{
    // The echo mode changes what is displayed, not what is stored: text() still returns the "s".
    // The page change then puts that text on the number page, so that its line has something to
    // hide too.
    m_keyboard->setEchoMode(QLineEdit::Password);
    tapLetter("s");
    QCOMPARE(m_keyboard->text(), QStringLiteral("s"));
    QVERIFY(!letters()->entryLine()->displayText().contains('s'));
    m_keyboard->slotSwitchLayout();
    QVERIFY(!numbers()->entryLine()->displayText().contains('s'));
}

void tst_qvirtualkeyboard::promptText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("name") << "Depth" << "Enter Depth:";
    // An empty name gets no special treatment: the colon follows the blank directly.
    QTest::newRow("empty") << "" << "Enter :";
}

void tst_qvirtualkeyboard::promptText()
{
    QFETCH(QString, name);
    QFETCH(QString, prompt);
    KeyBoardScreen panel;
    panel.setPropertyName(name);
    QCOMPARE(panel.promptLabel()->text(), prompt);
}

void tst_qvirtualkeyboard::panelPlacesKeyboardAndScalesPrompt()
{
    QWidget window;
    window.resize(800, 480);
    // The panel is a local object and also a child of the window. Declared after the window it is
    // destroyed first and leaves the window's child list; in the other order the window would try
    // to delete an object on the stack.
    KeyBoardScreen panel(&window);
    panel.setBaseSize(800, 480);
    panel.resize(800, 480);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The keyboard takes 472 x 264 at the bottom left, so its top is at 480 - 264 = 216. The
    // prompt is 48 high over the full width and sits directly on top, at 216 - 48 = 168.
    QCOMPARE(panel.keyboard()->geometry(), QRect(0, 216, 472, 264));
    QCOMPARE(panel.promptLabel()->geometry(), QRect(0, 168, 800, 48));
    QCOMPARE(panel.promptLabel()->font().pointSizeF(), 14.0);

    // Twice the base size doubles places, sizes and the prompt's font, 14 to 28 points. The window
    // has no layout, so the panel must be resized by its own call.
    window.resize(1600, 960);
    panel.resize(1600, 960);
    QCOMPARE(panel.keyboard()->geometry(), QRect(0, 432, 944, 528));
    QCOMPARE(panel.promptLabel()->geometry(), QRect(0, 336, 1600, 96));
    QCOMPARE(panel.promptLabel()->font().pointSizeF(), 28.0);
}

QTEST_MAIN(tst_qvirtualkeyboard)
#include "tst_qvirtualkeyboard.moc"
