/*
 * Drives the password panel through its on-screen keys and checks which entries log in, what is
 * emptied afterwards and which taps are ignored. A shared fixture puts the panel and a dialog in
 * one window with a known hash set; typed letters pass from the keys to the panel's buffer, and
 * Enter leads to a login or to the "Wrong password!" notice. Timers are fired by hand instead of
 * being waited for, and touches carry made-up times. Because the login state is process-wide and
 * outlives a fixture, several tests finish by firing the login timer.
 */
#include "support/messagecapture.h"
#include "support/paneltouches.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/accesspasswordsetup.h"
#include "widgets/alphabeticalkeyboard.h"
#include "widgets/customdialog.h"
#include "widgets/numericalkeyboard.h"
#include "widgets/panelcloseguard.h"
#include "widgets/passwordwidget.h"
#include "widgets/qvirtualkeyboard.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// Six lower-case letters, so type() can find each one on the unshifted letter page. The wrong
// entries below are variations of it: "sesamw" has the same length and differs only in the last
// letter.
const QString testPassword = QStringLiteral("sesame");

// Letter page: 26 letters, then Shift, Backspace, "123", "Space", "Cancel", "Enter".
const int shiftKey = 26;
// Shift and Backspace are reached by their place in keys(), not by caption as the other keys are,
// so these two numbers must follow any change in the order of the letter page.
const int backspaceKey = 27;

// A window with dialog, panel and keyboard ready for typing. Each test builds its own on the
// stack, so buffers and timers start anew, but a login made through one fixture stays in force
// after it is gone.
struct LoginFixture
{
    LoginFixture()
    {
        window.resize(800, 480);
        dialog = new CustomDialog(&window);
        // A child that was hidden explicitly stays hidden when its parent is shown. Without this,
        // window.show() could bring the dialog up too, and the checks that no notice is visible
        // would fail.
        dialog->hide();
        panel = new PasswordWidget(&window);
        panel->setBaseSize(800, 480);
        panel->resize(800, 480);
        // A well-formed hash with a 16-byte salt and 10000 rounds. With a malformed one, matches()
        // would fall back to the default hash and typing "sesame" would be refused.
        panel->passwordSetup()->setAccessPasswordHash(
            AccessPasswordSetup::hashPassword(testPassword, QByteArray(16, '\x5a'), 10000));
        // As the main window guards its panels: the bounce of a tap that
        // closes one is judged by the touch panel's times alone, never by a
        // busy machine's pause before the test's next touch.
        guard.guardTimer()->setInterval(3600000);
        window.show();
        panel->show();
        panel->keyboard()->show();
    }

    AlphabeticalKeyboard *letters() const { return panel->keyboard()->alphabeticalKeyboard(); }
    // Looks at direct children of the panel, so the entry lines belonging to the keyboards nested
    // further down are not mistaken for the panel's own buffer.
    QLineEdit *buffer() const { return panel->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly); }
    // Searches the letter page and then the number page, and takes the first key that shows this
    // caption and is visible, so a caption present on both pages resolves to the page in view. The
    // result is null when no visible key matches: the caption must have the right case, and the
    // right page must be open before tap() or type() is called.
    QPushButton *key(const QString &text) const
    {
        const QList<QPushButton *> keys = letters()->keys() + panel->keyboard()->numericalKeyboard()->keys();
        for (QPushButton *key : keys)
            if (key->text() == text && key->isVisible())
                return key;
        return nullptr;
    }
    void tap(const QString &text) const { QTest::mouseClick(key(text), Qt::LeftButton); }
    void type(const QString &text) const
    {
        for (const QChar c : text)
            tap(QString(c));
    }
    QLabel *dialogText() const { return dialog->findChild<QLabel *>(QStringLiteral("label")); }
    QLabel *dialogIcon() const { return dialog->findChild<QLabel *>(QStringLiteral("icon_label")); }

    // Owns the dialog and the panel as their parent, so the raw pointers below are never deleted
    // here. Members are destroyed in reverse order, so the guard goes first, while the widgets
    // still exist.
    QWidget window;
    CustomDialog *dialog = nullptr;
    PasswordWidget *panel = nullptr;
    PanelCloseGuard guard;
};

} // namespace

// The login panel of protected settings over a stored password hash: right
// and wrong passwords, the four-hour login and what the typed text touches.
class tst_passwordwidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and again for each data
    // row. The tests run in the order declared here, which matters for the process-wide login: a
    // test that expects to start logged out depends on the ones before it.
    void init();
    void cleanup();
    void freshFolderGetsTheDefaultHash();
    void rightPasswordLogsInForFourHours();
    // Qt Test pairs a "_data" slot with its test by name, so the two must be renamed together.
    void wrongPasswordShowsNoticeAndEmptiesTheField_data();
    void wrongPasswordShowsNoticeAndEmptiesTheField();
    void rightPasswordAfterATypoLogsIn();
    void keysWaitWhileTheNoticeIsRead();
    void bouncedOkAfterAWrongPasswordTypesNothing_data();
    void bouncedOkAfterAWrongPasswordTypesNothing();
    void quickRetryAfterAWrongPasswordLogsIn();
    void boxInTheNoticesPlaceKeepsTheKeysWaiting_data();
    void boxInTheNoticesPlaceKeepsTheKeysWaiting();
    void keysWithoutTextAddNothing();
    void backspaceAndCancel();
    void hidingEmptiesTheBufferButKeepsTheLogin();
    void typedTextIsNeverShownNorLogged();
    void storedTextOfAnotherFormFallsBackToTheDefault_data();
    void storedTextOfAnotherFormFallsBackToTheDefault();

private:
    std::unique_ptr<TestWorkDir> m_workDir;
};

void tst_passwordwidget::init()
{
    // A new work directory for each run, so a hash saved by one test is not found by the next. A
    // failed check here makes Qt Test skip the test function.
    m_workDir.reset(new TestWorkDir);
    QVERIFY(m_workDir->isValid());
}

void tst_passwordwidget::cleanup()
{
    m_workDir.reset();
}

void tst_passwordwidget::freshFolderGetsTheDefaultHash()
{
    PasswordWidget panel;
    const QString stored = panel.passwordSetup()->getAccessPasswordHash();
    QCOMPARE(stored, AccessPasswordSetup::defaultAccessPasswordHash());
    QVERIFY(stored.startsWith(QStringLiteral("pbkdf2-sha256:")));
    // Four fields parted by colons: algorithm, rounds, salt and hash. The last two are hex, two
    // digits a byte, so 32 digits are a 16-byte salt and 64 digits a 32-byte SHA-256 result.
    const QStringList parts = stored.split(':');
    QCOMPARE(parts.size(), 4);
    QVERIFY(parts.at(1).toInt() >= 10000);
    QCOMPARE(parts.at(2).size(), 32);
    QCOMPARE(parts.at(3).size(), 64);

    // Directory and file name are joined without a separator, so getDirectory() has to end with
    // one. Reading the file shows that the default was written out and is not merely held in
    // memory.
    QFile file(panel.passwordSetup()->getDirectory() + panel.passwordSetup()->getFileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains(("AccessPasswordHash=" + stored).toLatin1()));

    // The default parses: a wrong password is refused without a complaint about the form.
    MessageCapture log;
    // matches() logs "no valid hash" when it cannot parse the stored text, as the last test shows,
    // so the silence here is what tells a parsed default from a fallback.
    QVERIFY(!panel.passwordSetup()->matches(testPassword));
    QVERIFY(!log.contains(QStringLiteral("no valid hash")));

    // A hash stored in the file is what the next panel uses.
    panel.passwordSetup()->setAccessPasswordHash(
        AccessPasswordSetup::hashPassword(testPassword, QByteArray(16, '\x01'), 10000));
    // The setter is followed by an explicit save, and the second panel is built only after it, so
    // the new panel has a file with the new hash to read.
    panel.passwordSetup()->saveToFile();
    PasswordWidget next;
    QVERIFY(next.passwordSetup()->matches(testPassword));
}

void tst_passwordwidget::rightPasswordLogsInForFourHours()
{
    LoginFixture fixture;
    QSignalSpy login(fixture.panel, &PasswordWidget::login);
    QSignalSpy logout(fixture.panel, &PasswordWidget::logout);
    // Relies on no earlier test having left the process logged in.
    QVERIFY(!PasswordWidget::isLoggedIn());

    fixture.type(testPassword);
    QCOMPARE(fixture.buffer()->text(), testPassword);
    fixture.tap(QStringLiteral("Enter"));
    QCOMPARE(login.count(), 1);
    QVERIFY(PasswordWidget::isLoggedIn());
    QVERIFY(fixture.buffer()->text().isEmpty());
    QVERIFY(fixture.panel->keyboard()->text().isEmpty());
    QVERIFY(!fixture.dialog->isVisible());

    QTimer *timer = fixture.panel->loginTimer();
    QVERIFY(timer->isActive());
    // Four hours in milliseconds: 4 * 60 * 60 * 1000 = 14400000.
    QCOMPARE(timer->interval(), 14400000);
    // Stands in for the four hours passing. The timer must not be active afterwards, or a second
    // logout would follow later.
    QVERIFY(TimerDriver::fire(timer));
    QCOMPARE(logout.count(), 1);
    QVERIFY(!PasswordWidget::isLoggedIn());
    QVERIFY(!timer->isActive());
}

void tst_passwordwidget::wrongPasswordShowsNoticeAndEmptiesTheField_data()
{
    QTest::addColumn<bool>("capital");
    QTest::addColumn<QString>("typed");
    // Shift and "S" come first, so the whole entry is "Sesame": the right letters, refused for
    // their case alone.
    QTest::newRow("one capital") << true << "esame";
    // Nothing is typed, so Enter is pressed on an empty field, which must be refused like any
    // wrong password and not ignored.
    QTest::newRow("empty buffer") << false << "";
    QTest::newRow("too short") << false << "sesam";
}

void tst_passwordwidget::wrongPasswordShowsNoticeAndEmptiesTheField()
{
    QFETCH(bool, capital);
    QFETCH(QString, typed);

    LoginFixture fixture;
    QSignalSpy login(fixture.panel, &PasswordWidget::login);
    if (capital) {
        QTest::mouseClick(fixture.letters()->keys().at(shiftKey), Qt::LeftButton);
        fixture.tap(QStringLiteral("S"));
    }
    // After the capital, type() looks for lower-case captions, so this also needs Shift to have
    // dropped back after one letter; otherwise key() would find no "e".
    fixture.type(typed);
    fixture.tap(QStringLiteral("Enter"));

    QCOMPARE(login.count(), 0);
    QVERIFY(!PasswordWidget::isLoggedIn());
    QVERIFY(fixture.dialog->isVisible());
    QCOMPARE(fixture.dialogText()->text(), QStringLiteral("Wrong password!"));
    // Images of different pixel formats do not compare equal even with the same picture, so both
    // sides are brought to ARGB32 first.
    QCOMPARE(fixture.dialogIcon()->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32),
             QImage(QStringLiteral(":/Resources/warning")).convertToFormat(QImage::Format_ARGB32));
    // The typed text is held in several places: the panel's buffer and the entry line of each
    // keyboard page. Anything left in one of them would become the start of the next attempt.
    QVERIFY(fixture.buffer()->text().isEmpty());
    QVERIFY(fixture.panel->keyboard()->text().isEmpty());
    QVERIFY(fixture.panel->keyboard()->numericalKeyboard()->text().isEmpty());
    QVERIFY(!fixture.panel->loginTimer()->isActive());
}

// The operator types on after the notice, as a tired one does, without
// looking at the field.
void tst_passwordwidget::rightPasswordAfterATypoLogsIn()
{
    LoginFixture fixture;
    QSignalSpy login(fixture.panel, &PasswordWidget::login);
    fixture.type(QStringLiteral("sesamw"));
    fixture.tap(QStringLiteral("Enter"));
    QCOMPARE(login.count(), 0);
    // The button named cancel_btn is the notice's "Ok"; in a question box the same button is the
    // "No" answer.
    QTest::mouseClick(fixture.dialog->findChild<QPushButton *>(QStringLiteral("cancel_btn")), Qt::LeftButton);
    QVERIFY(!fixture.dialog->isVisible());

    // Had the typo stayed in the buffer, it would now hold "sesamwsesame" and the right password
    // would be refused.
    fixture.type(testPassword);
    fixture.tap(QStringLiteral("Enter"));
    QCOMPARE(login.count(), 1);
    QVERIFY(PasswordWidget::isLoggedIn());
    QVERIFY(!fixture.dialog->isVisible());
    // The login is process-wide: ended for the next test.
    QVERIFY(TimerDriver::fire(fixture.panel->loginTimer()));
}

// The notice covers the keys: however long it is read, the keyboard's quiet
// spell begins only when the operator can type again, not at the Enter.
void tst_passwordwidget::keysWaitWhileTheNoticeIsRead()
{
    LoginFixture fixture;
    QSignalSpy login(fixture.panel, &PasswordWidget::login);
    QSignalSpy cancel(fixture.panel, &PasswordWidget::cancel);
    QTimer *idle = fixture.panel->keyboard()->idleTimer();
    fixture.type(QStringLiteral("sesamw"));
    fixture.tap(QStringLiteral("Enter"));
    QVERIFY(fixture.dialog->isVisible());
    // Two behaviours are accepted while the notice is up: the quiet-spell timer is stopped, or it
    // runs but its firing neither cancels nor hides the panel.
    if (idle->isActive())
        QVERIFY(TimerDriver::fire(idle));
    QCOMPARE(cancel.count(), 0);
    QVERIFY(fixture.panel->isVisible());

    QTest::mouseClick(fixture.dialog->findChild<QPushButton *>(QStringLiteral("cancel_btn")), Qt::LeftButton);
    QVERIFY(fixture.panel->keyboard()->isVisible());
    QVERIFY(idle->isActive());
    // The remaining time must be close to the full interval, which shows a fresh start at the
    // closing of the notice. The five seconds are leeway for a slow machine.
    QVERIFY(idle->remainingTime() > idle->interval() - 5000);
    fixture.type(testPassword);
    fixture.tap(QStringLiteral("Enter"));
    QCOMPARE(login.count(), 1);
    QVERIFY(TimerDriver::fire(fixture.panel->loginTimer()));
}

void tst_passwordwidget::bouncedOkAfterAWrongPasswordTypesNothing_data()
{
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<bool>("finger");
    QTest::newRow("bounce 150 ms after the tap") << false << false;
    QTest::newRow("double tap") << true << false;
    QTest::newRow("finger tapping twice") << false << true;
}

// "Ok" of the notice lies over a letter key: the tap after the one that
// closes the notice must not type that letter into the emptied field, or
// the right password typed next is refused again. The keys' own guard has
// no part in it: the close of the notice is guarded as any panel's.
void tst_passwordwidget::bouncedOkAfterAWrongPasswordTypesNothing()
{
    QFETCH(bool, doubleClick);
    QFETCH(bool, finger);

    LoginFixture fixture;
    // The touches below go to the native window and not to a widget, so the window has to be on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    QSignalSpy login(fixture.panel, &PasswordWidget::login);
    QSignalSpy keys(fixture.panel->keyboard(), &QVirtualKeyboard::keyPressed);
    QTimer *keysGuard = fixture.panel->keyboard()->tapGuardTimer();
    fixture.type(QStringLiteral("sesamw"));
    fixture.tap(QStringLiteral("Enter"));
    QVERIFY(fixture.dialog->isVisible());

    auto *ok = fixture.dialog->findChild<QPushButton *>(QStringLiteral("cancel_btn"));
    // Events sent to the window are delivered to whatever lies at that point at that moment. The
    // first tap reaches "Ok", and once the notice is gone the second one falls on the key beneath,
    // as on a real panel.
    QWindow *window = fixture.window.windowHandle();
    const QPoint onOk = ok->mapTo(&fixture.window, ok->rect().center());
    if (doubleClick) {
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, onOk);
    } else if (finger) {
        PanelTouches::fingerTap(ok);
        QVERIFY(!fixture.dialog->isVisible());
        // childAt() is asked again after the notice has closed, so the second finger tap is aimed
        // at the key now lying at this point and not at the hidden button.
        PanelTouches::fingerTap(fixture.window.childAt(onOk));
    } else {
        // The starting time is arbitrary; the distances count. The first tap lasts from 0 to 60
        // ms, and the second press follows 150 ms after the first, that is 90 ms after the release
        // that closed the notice.
        const ulong time = 100000;
        PanelTouches::timedTouch(window, onOk, QEvent::MouseButtonPress, time);
        PanelTouches::timedTouch(window, onOk, QEvent::MouseButtonRelease, time + 60);
        QVERIFY(!fixture.dialog->isVisible());
        PanelTouches::timedTouch(window, onOk, QEvent::MouseButtonPress, time + 150);
        PanelTouches::timedTouch(window, onOk, QEvent::MouseButtonRelease, time + 210);
    }
    QVERIFY(!fixture.dialog->isVisible());
    // What lies under "Ok" once the notice has gone is a letter key.
    auto *beneath = qobject_cast<QPushButton *>(fixture.window.childAt(onOk));
    // Makes sure the layout still puts a letter key under "Ok". Without one there, an empty buffer
    // would prove nothing about the guard.
    QVERIFY(beneath && fixture.letters()->keys().contains(beneath));
    // Earlier key presses are already counted by the spy, so later checks compare with this number
    // and not with zero.
    const int keysBefore = keys.count();
    QVERIFY(fixture.buffer()->text().isEmpty());
    QVERIFY(fixture.panel->keyboard()->text().isEmpty());
    // The fixture's one-hour interval keeps this guard running however slow the test is, while the
    // keyboard's own guard must not have been started at all.
    QVERIFY(fixture.guard.isGuarding());
    QVERIFY(!keysGuard->isActive());

    // Once the guard time has passed, the keys take taps again.
    QVERIFY(TimerDriver::fire(fixture.guard.guardTimer()));
    for (const QChar c : testPassword)
        PanelTouches::tap(fixture.key(QString(c)));
    PanelTouches::tap(fixture.key(QStringLiteral("Enter")));
    // Six letters and Enter make seven further key presses, one for each tap: none swallowed, none
    // doubled.
    QCOMPARE(keys.count(), keysBefore + testPassword.size() + 1);
    QCOMPARE(login.count(), 1);
    QVERIFY(TimerDriver::fire(fixture.panel->loginTimer()));

    // The keyboard's own close still guards for its longer time.
    fixture.panel->keyboard()->show();
    // Firing the quiet-spell timer makes the keyboard close by itself, and that close starts the
    // keyboard's own guard of 1500 ms.
    QVERIFY(TimerDriver::fire(fixture.panel->keyboard()->idleTimer()));
    QVERIFY(keysGuard->isActive());
    QCOMPARE(keysGuard->interval(), 1500);
}

// The operator closes "Wrong password!" and at once types the password
// again: the first letter, on a key away from "Ok", is the operator's own
// and is typed, or the right password is refused again.
void tst_passwordwidget::quickRetryAfterAWrongPasswordLogsIn()
{
    LoginFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    QSignalSpy login(fixture.panel, &PasswordWidget::login);
    fixture.type(QStringLiteral("sesamw"));
    fixture.tap(QStringLiteral("Enter"));
    QVERIFY(fixture.dialog->isVisible());
    auto *ok = fixture.dialog->findChild<QPushButton *>(QStringLiteral("cancel_btn"));
    const QPoint onOk = ok->mapTo(&fixture.window, ok->rect().center());
    QTest::mouseClick(fixture.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, onOk);
    QVERIFY(!fixture.dialog->isVisible());
    // The guard must still be running here; if it had lapsed, the taps below would pass for that
    // reason and not because they lie away from "Ok".
    QVERIFY(fixture.guard.isGuarding());

    for (const QChar c : testPassword) {
        QPushButton *key = fixture.key(QString(c));
        // The key's rectangle in window coordinates must not cover the point of the "Ok" tap. A
        // layout change that puts one of these letters there makes this check fail, instead of the
        // login count further down.
        QVERIFY(!QRect(key->mapTo(&fixture.window, QPoint(0, 0)), key->size()).contains(onOk));
        PanelTouches::tap(key);
    }
    PanelTouches::tap(fixture.key(QStringLiteral("Enter")));
    QCOMPARE(login.count(), 1);
    QVERIFY(TimerDriver::fire(fixture.panel->loginTimer()));
}

void tst_passwordwidget::boxInTheNoticesPlaceKeepsTheKeysWaiting_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("No") << QStringLiteral("cancel_btn");
    QTest::newRow("Yes") << QStringLiteral("ok_btn");
}

// A question from elsewhere may take the place of "Wrong password!" before
// it is closed: the keys beneath stay covered, so the panel must not close
// by itself under the question, and a bounced tap on its answer is no key.
void tst_passwordwidget::boxInTheNoticesPlaceKeepsTheKeysWaiting()
{
    QFETCH(QString, answer);

    LoginFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    QSignalSpy keys(fixture.panel->keyboard(), &QVirtualKeyboard::keyPressed);
    QSignalSpy cancelled(fixture.panel, &PasswordWidget::cancel);
    QTimer *idle = fixture.panel->keyboard()->idleTimer();
    fixture.type(QStringLiteral("sesamw"));
    fixture.tap(QStringLiteral("Enter"));
    QVERIFY(fixture.dialog->isVisible());
    QObject asker;
    bool answered = false;
    // The question replaces the notice while it is still open. Both callbacks set the same flag,
    // so the "No" and "Yes" rows can share the checks below. The asker is a local object that
    // lives until the test ends.
    fixture.dialog->ask(&asker, QStringLiteral("Do you want to turn off automatic channel switching?"),
                        QStringLiteral("q"), 0, [&answered] { answered = true; }, [&answered] { answered = true; });
    QVERIFY(fixture.dialog->isVisible());
    // The change of boxes must not count as the closing of the notice, or the quiet spell would
    // begin while the keys are still covered.
    QVERIFY(!idle->isActive());

    auto *button = fixture.dialog->findChild<QPushButton *>(answer);
    QWindow *window = fixture.window.windowHandle();
    const QPoint onButton = button->mapTo(&fixture.window, button->rect().center());
    const ulong time = 100000;
    PanelTouches::timedTouch(window, onButton, QEvent::MouseButtonPress, time);
    PanelTouches::timedTouch(window, onButton, QEvent::MouseButtonRelease, time + 60);
    QVERIFY(answered);
    QVERIFY(!fixture.dialog->isVisible());
    auto *beneath = qobject_cast<QPushButton *>(fixture.window.childAt(onButton));
    QVERIFY(beneath && fixture.letters()->keys().contains(beneath));
    // Taken after the answer and before the bounce, so the comparison below concerns the second
    // tap alone.
    const int keysBefore = keys.count();
    PanelTouches::timedTouch(window, onButton, QEvent::MouseButtonPress, time + 150);
    PanelTouches::timedTouch(window, onButton, QEvent::MouseButtonRelease, time + 210);
    QCOMPARE(keys.count(), keysBefore);
    QVERIFY(fixture.buffer()->text().isEmpty());
    // Closing the question, whichever answer was given, starts the quiet spell that the notice had
    // put off.
    QVERIFY(idle->isActive());
    QCOMPARE(cancelled.count(), 0);

    // The next box is no longer waited for: its close starts nothing.
    idle->stop();
    fixture.dialog->showDialog(QStringLiteral("Settings saved"), QStringLiteral("i"), 0);
    fixture.dialog->hide();
    QVERIFY(!idle->isActive());
}

void tst_passwordwidget::keysWithoutTextAddNothing()
{
    LoginFixture fixture;
    QSignalSpy login(fixture.panel, &PasswordWidget::login);
    fixture.type(QStringLiteral("ses"));
    fixture.tap(QStringLiteral("Space"));
    // "123" opens the number page, where "ABC" is the visible key that leads back. The letters
    // typed before and after must join to exactly "sesame", with no blank from Space and no
    // captions of the page keys.
    fixture.tap(QStringLiteral("123"));
    fixture.tap(QStringLiteral("ABC"));
    fixture.type(QStringLiteral("ame"));
    QCOMPARE(fixture.buffer()->text(), testPassword);
    fixture.tap(QStringLiteral("Enter"));
    QCOMPARE(login.count(), 1);
}

void tst_passwordwidget::backspaceAndCancel()
{
    LoginFixture fixture;
    QSignalSpy cancel(fixture.panel, &PasswordWidget::cancel);
    fixture.type(QStringLiteral("sesamex"));
    QTest::mouseClick(fixture.letters()->keys().at(backspaceKey), Qt::LeftButton);
    // "sesamex" loses its last letter. The number page has to follow as well, because both pages
    // carry the same entry and typing may go on from either.
    QCOMPARE(fixture.buffer()->text(), testPassword);
    QCOMPARE(fixture.panel->keyboard()->numericalKeyboard()->text(), testPassword);

    fixture.tap(QStringLiteral("Cancel"));
    QCOMPARE(cancel.count(), 1);
    QVERIFY(fixture.buffer()->text().isEmpty());
    QVERIFY(fixture.letters()->text().isEmpty());

    // An empty buffer survives a Backspace.
    fixture.panel->keyboard()->show();
    QTest::mouseClick(fixture.letters()->keys().at(backspaceKey), Qt::LeftButton);
    QVERIFY(fixture.buffer()->text().isEmpty());
}

void tst_passwordwidget::hidingEmptiesTheBufferButKeepsTheLogin()
{
    LoginFixture fixture;
    QSignalSpy logout(fixture.panel, &PasswordWidget::logout);
    fixture.type(testPassword);
    fixture.tap(QStringLiteral("Enter"));
    QVERIFY(PasswordWidget::isLoggedIn());

    // Typing goes on after the login, which needs the keys still visible. The hide below therefore
    // has a non-empty buffer to clear.
    fixture.type(QStringLiteral("abc"));
    fixture.panel->hide();
    QVERIFY(fixture.buffer()->text().isEmpty());
    QVERIFY(fixture.panel->keyboard()->text().isEmpty());
    QVERIFY(PasswordWidget::isLoggedIn());
    QVERIFY(fixture.panel->loginTimer()->isActive());
    QCOMPARE(logout.count(), 0);
    // The timer has outlived the hiding and can still end the login, which also leaves the process
    // logged out for later tests.
    QVERIFY(TimerDriver::fire(fixture.panel->loginTimer()));
    QVERIFY(!PasswordWidget::isLoggedIn());
}

void tst_passwordwidget::typedTextIsNeverShownNorLogged()
{
    // Created before the fixture, so messages written while the widgets are built are captured
    // too.
    MessageCapture log;
    LoginFixture fixture;
    fixture.type(testPassword);
    // The buffer holds "sesame", so a single "s" in the displayed text would mean that the entry
    // is shown unmasked.
    QVERIFY(!fixture.buffer()->displayText().contains(QStringLiteral("s")));
    QVERIFY(!fixture.letters()->entryLine()->displayText().contains(QStringLiteral("s")));
    QVERIFY(!fixture.panel->keyboard()->numericalKeyboard()->entryLine()->displayText().contains(QStringLiteral("s")));
    QVERIFY(!fixture.buffer()->isVisible());
    // The entry becomes "sesamea" and is refused, so the wrong-password path is searched for
    // leaks. As it contains "sesame", a line that logged the full entry would be caught by the
    // same search.
    fixture.tap(QStringLiteral("a"));
    fixture.tap(QStringLiteral("Enter"));
    for (const QString &line : log.messages())
        QVERIFY2(!line.contains(testPassword), qPrintable(line));
}

void tst_passwordwidget::storedTextOfAnotherFormFallsBackToTheDefault_data()
{
    QTest::addColumn<QString>("stored");
    // The stored text equals the password tried, so a plain comparison would let it in; it must be
    // refused for its form.
    QTest::newRow("plain text") << "sesame";
    QTest::newRow("other algorithm") << "pbkdf2-sha1:10000:5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a:00";
    QTest::newRow("too few iterations") << "";
    // The salt is 4 hex digits, 2 bytes, where the default has 32 digits. The other fields have
    // the usual form, so the salt alone is at fault.
    QTest::newRow("short salt") << "pbkdf2-sha256:10000:5a5a:" + QString(64, '0');
}

void tst_passwordwidget::storedTextOfAnotherFormFallsBackToTheDefault()
{
    QFETCH(QString, stored);
    AccessPasswordSetup setup;
    // A row that brings no text gets its hash computed here. It belongs to the very password tried
    // but was made with 1000 rounds, so it would match if the round count were not checked.
    if (stored.isEmpty())
        stored = AccessPasswordSetup::hashPassword(testPassword, QByteArray(16, '\x5a'), 1000);
    setup.setAccessPasswordHash(stored);
    // Capturing starts after the setter, so the message must come from matches(): the setter
    // accepts any text, and the form is judged when a password is compared.
    MessageCapture log;
    QVERIFY(!setup.matches(testPassword));
    QVERIFY(log.contains(QStringLiteral("no valid hash; the default is used")));
    // In the plain text row the stored value is the password itself, so a complaint that quoted
    // the stored text would give it away.
    QVERIFY(!log.contains(testPassword));
}

QTEST_MAIN(tst_passwordwidget)
#include "tst_passwordwidget.moc"
