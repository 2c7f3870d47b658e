/*
 * Lays the message box over an 800 x 480 window and checks its buttons, answers, timers and
 * layout. showDialog() puts up a box answered through signals, while ask() puts up a question that
 * belongs to an asker and runs one of two actions. An open question ends just once: by a button,
 * by a hide or another box, which count as Cancel, or without an answer when its asker withdraws
 * it or is deleted. Lock and flash timers are fired by hand, so no test waits for them.
 */
#include "widgets/customdialog.h"
#include "widgets/customdialogmanager.h"

#include "support/messagecapture.h"
#include "support/timerdriver.h"
#include "widgets/themecolorsingleton.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The main window's arrangement: one box laid over a window of the design size.
struct DialogFixture
{
    // The box is hidden before the window is shown, because showing a parent also shows the
    // children that were not hidden explicitly. The window must be shown, or isVisible() would
    // stay false for the box and its buttons.
    DialogFixture()
    {
        window.resize(800, 480);
        dialog = new CustomDialog(&window);
        dialog->setGeometry(0, 0, 800, 480);
        dialog->setStyleSheet(QStringLiteral("background-color: transparent;"));
        dialog->hide();
        window.show();
    }

    QPushButton *ok() const { return dialog->findChild<QPushButton *>(QStringLiteral("ok_btn")); }
    QPushButton *cancel() const { return dialog->findChild<QPushButton *>(QStringLiteral("cancel_btn")); }
    QWidget *panel() const { return dialog->findChild<QWidget *>(QStringLiteral("dialog_widget")); }
    QLabel *icon() const { return dialog->findChild<QLabel *>(QStringLiteral("icon_label")); }
    QLabel *text() const { return dialog->findChild<QLabel *>(QStringLiteral("label")); }

    // The first running flash timer, or null when none runs, which ends the loops that fire step
    // after step. There can be several timers of this name, as each touch starts its own chain, so
    // idle ones are skipped.
    QTimer *pendingFlashStep() const
    {
        const QList<QTimer *> timers = dialog->findChildren<QTimer *>(QStringLiteral("flash_step_timer"));
        for (QTimer *timer : timers) {
            if (timer->isActive())
                return timer;
        }
        return nullptr;
    }

    // Reads false as well when the property was never set, since an invalid QVariant converts to
    // false.
    bool frameColored() const { return panel()->property("frameColored").toBool(); }

    QWidget window;
    CustomDialog *dialog = nullptr;
};

// Counts the answers to one question. The actions capture the counter's address, so they count in
// this very object and not in a copy.
struct Counter
{
    int ok = 0;
    int cancel = 0;
    CustomDialog::Action okAction() { return [this] { ++ok; }; }
    CustomDialog::Action cancelAction() { return [this] { ++cancel; }; }
};

} // namespace

class tst_customdialog : public QObject
{
    Q_OBJECT

private slots:
    void shortFormButtons_data();
    void shortFormButtons();
    void noticeAnswersWithCancelOnly();
    void wrongIconId();
    void emptyTextsHideBothButtons();
    void buttonLock();
    void touches();
    void frameLightsUpInThePaletteColour();
    void questionOverQuestionCancelsTheFirst();
    void withdrawOnlyByTheAsker();
    void otherHidesAndNoticesCancelTheQuestion();
    void deletedAskerIsForgotten();
    void managerRunsOneAction();
    void panelGrowsForALongTextAndBack();
};

// Only "q" is a question with two buttons. The others are notices whose single button is the
// Cancel button, captioned "Ok".
void tst_customdialog::shortFormButtons_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("okShown");
    QTest::addColumn<QString>("okText");
    QTest::addColumn<QString>("cancelText");
    QTest::addColumn<QString>("image");

    QTest::newRow("q") << QStringLiteral("q") << true << QStringLiteral("Yes") << QStringLiteral("No")
                       << QStringLiteral(":/Resources/question");
    QTest::newRow("x") << QStringLiteral("x") << false << QString() << QStringLiteral("Ok")
                       << QStringLiteral(":/Resources/warning");
    QTest::newRow("e") << QStringLiteral("e") << false << QString() << QStringLiteral("Ok")
                       << QStringLiteral(":/Resources/exclamation");
    QTest::newRow("i") << QStringLiteral("i") << false << QString() << QStringLiteral("Ok")
                       << QStringLiteral(":/Resources/information");
}

void tst_customdialog::shortFormButtons()
{
    QFETCH(QString, icon);
    QFETCH(bool, okShown);
    QFETCH(QString, okText);
    QFETCH(QString, cancelText);
    QFETCH(QString, image);

    DialogFixture fixture;
    fixture.dialog->showDialog(QStringLiteral("Do you want to turn off the auto functions?"), icon, 0);
    QVERIFY(fixture.dialog->isVisible());
    QCOMPARE(fixture.text()->text(), QStringLiteral("Do you want to turn off the auto functions?"));
    QCOMPARE(fixture.ok()->isVisible(), okShown);
    if (okShown)
        QCOMPARE(fixture.ok()->text(), okText);
    QVERIFY(fixture.cancel()->isVisible());
    QCOMPARE(fixture.cancel()->text(), cancelText);

    const QImage expected(image);
    // Without this check a missing resource could go unnoticed, as two null images compare equal.
    QVERIFY(!expected.isNull());
    // Both sides are converted to one pixel format, so that only the picture counts and not how it
    // is stored.
    QCOMPARE(fixture.icon()->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
}

// The "Ok" of a notice is the Cancel button, so listeners get cancelButtonClicked and must not
// wait for okButtonClicked.
void tst_customdialog::noticeAnswersWithCancelOnly()
{
    DialogFixture fixture;
    QSignalSpy okSpy(fixture.dialog, &CustomDialog::okButtonClicked);
    QSignalSpy cancelSpy(fixture.dialog, &CustomDialog::cancelButtonClicked);

    fixture.dialog->showDialog(QStringLiteral("Saved"), QStringLiteral("i"), 0);
    QTest::mouseClick(fixture.cancel(), Qt::LeftButton);

    QVERIFY(!fixture.dialog->isVisible());
    QCOMPARE(okSpy.count(), 0);
    QCOMPARE(cancelSpy.count(), 1);
}

// Icon ids are case-sensitive: "Q" is not "q". The short form logs the error and shows nothing,
// and ask() returns false and opens no request, so neither action will ever run.
void tst_customdialog::wrongIconId()
{
    DialogFixture fixture;
    MessageCapture capture;
    fixture.dialog->showDialog(QStringLiteral("text"), QStringLiteral("Q"), 0);
    QVERIFY(!fixture.dialog->isVisible());
    QCOMPARE(capture.count(QStringLiteral("CustomDialog::showDialog: Wrong icon identifier!")), 1);

    Counter answers;
    QVERIFY(!fixture.dialog->ask(this, QStringLiteral("text"), QStringLiteral("Q"), 0, answers.okAction()));
    QVERIFY(!fixture.dialog->isVisible());
    QVERIFY(!fixture.dialog->hasOpenRequest());

    // The full form still shows the box, with the icon it had.
    fixture.dialog->showDialog(QStringLiteral("first"), QStringLiteral("e"), 0);
    // Taken after a valid "e" box, so that the comparison below shows the old icon was kept and
    // not cleared.
    const QImage before = fixture.icon()->pixmap(Qt::ReturnByValue).toImage();
    capture.clear();
    fixture.dialog->showDialog(QStringLiteral("second"), QStringLiteral("Q"), QStringLiteral("A"), QString(), 0);
    QVERIFY(fixture.dialog->isVisible());
    QCOMPARE(capture.count(QStringLiteral("CustomDialog::showDialog: Wrong icon identifier!")), 1);
    QCOMPARE(fixture.icon()->pixmap(Qt::ReturnByValue).toImage(), before);
    QCOMPARE(fixture.text()->text(), QStringLiteral("second"));
    QCOMPARE(answers.ok + answers.cancel, 0);
}

// An empty caption hides its button, so a box with two empty captions can't be answered by touch
// and has to be hidden by the program. The question after it shows that the choice is made anew
// for each box: "Go" brings the OK button back.
void tst_customdialog::emptyTextsHideBothButtons()
{
    DialogFixture fixture;
    fixture.dialog->showDialog(QStringLiteral("Please wait"), QStringLiteral("i"), QString(), QString(), 0);
    QVERIFY(fixture.dialog->isVisible());
    QVERIFY(!fixture.ok()->isVisible());
    QVERIFY(!fixture.cancel()->isVisible());

    Counter answers;
    fixture.dialog->ask(this, QStringLiteral("Continue?"), QStringLiteral("q"), QStringLiteral("Go"), QString(), 0,
                        answers.okAction(), answers.cancelAction());
    QVERIFY(fixture.ok()->isVisible());
    QCOMPARE(fixture.ok()->text(), QStringLiteral("Go"));
    QVERIFY(!fixture.cancel()->isVisible());
}

// The last argument is the time in milliseconds during which both buttons are disabled; 0, as in
// the other tests, means no lock.
void tst_customdialog::buttonLock()
{
    DialogFixture fixture;
    fixture.dialog->showDialog(QStringLiteral("Locked"), QStringLiteral("q"), 3000);
    QVERIFY(!fixture.ok()->isEnabled());
    QVERIFY(!fixture.cancel()->isEnabled());
    auto *lock = fixture.dialog->findChild<QTimer *>(QStringLiteral("button_lock_timer"));
    QVERIFY(lock && lock->isActive());
    QCOMPARE(lock->interval(), 3000);
    QVERIFY(lock->isSingleShot());

    // Stands in for the 3000 ms passing.
    QVERIFY(TimerDriver::fire(lock));
    QVERIFY(fixture.ok()->isEnabled());
    QVERIFY(fixture.cancel()->isEnabled());

    // Hiding ends the lock at once.
    fixture.dialog->showDialog(QStringLiteral("Locked"), QStringLiteral("q"), 3000);
    QVERIFY(!fixture.ok()->isEnabled());
    fixture.dialog->hide();
    // The timer found at the first showing is looked at again here, so the box has to use the same
    // timer object for each lock.
    QVERIFY(!lock->isActive());
    QVERIFY(fixture.ok()->isEnabled());
    QVERIFY(fixture.cancel()->isEnabled());
}

void tst_customdialog::touches()
{
    DialogFixture fixture;
    fixture.dialog->showDialog(QStringLiteral("Notice"), QStringLiteral("i"), 0);

    // On the panel and on its text: nothing.
    QTest::mousePress(fixture.panel(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mousePress(fixture.text(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QVERIFY(!fixture.frameColored());
    QVERIFY(!fixture.pendingFlashStep());
    QVERIFY(fixture.dialog->isVisible());

    // Outside: green, grey, green, grey, green, each 100 ms apart, then grey at 500 ms for good.
    QTest::mousePress(fixture.dialog, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // The first entry is the state right after the touch, before any timer has fired. Five steps
    // of 100 ms follow, which makes six entries.
    QList<bool> frames{fixture.frameColored()};
    while (QTimer *step = fixture.pendingFlashStep()) {
        QCOMPARE(step->interval(), 100);
        QVERIFY(TimerDriver::fire(step));
        frames.append(fixture.frameColored());
        // Ends the test if the chain never stops, where the loop would otherwise run forever.
        QVERIFY(frames.size() < 20);
    }
    QCOMPARE(frames, (QList<bool>{true, false, true, false, true, false}));
    QVERIFY(fixture.dialog->isVisible());

    // A touch on the icon flashes as well; a second touch during the flash starts
    // a chain beside it, and the frame still ends grey.
    QTest::mousePress(fixture.icon(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(fixture.frameColored());
    QTest::mousePress(fixture.dialog, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    int steps = 0;
    while (QTimer *step = fixture.pendingFlashStep()) {
        TimerDriver::fire(step);
        QVERIFY(++steps < 40);
    }
    // One chain takes five steps, so more than five shows that the second touch added its own and
    // did not merely restart or get lost.
    QVERIFY(steps > 5);
    QVERIFY(!fixture.frameColored());
}

void tst_customdialog::frameLightsUpInThePaletteColour()
{
    DialogFixture fixture;
    fixture.dialog->showDialog(QStringLiteral("Notice"), QStringLiteral("x"), 0);
    // Two pixels in from the left edge, where the panel draws its frame.
    const QPoint border(2, 100);
    // At rest dimmer than the words, lit in their colour.
    const QColor lit = ThemeColorSingleton::getInstance()->currentPaletteColor();
    // darker(200) halves the brightness. Going through rgb() cuts the result to 8 bits a channel,
    // as a grabbed pixel has; the finer value inside QColor might not compare equal.
    const QColor resting(lit.darker(200).rgb());
    QCOMPARE(fixture.panel()->grab().toImage().pixelColor(border), resting);

    QTest::mousePress(fixture.dialog, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(fixture.panel()->grab().toImage().pixelColor(border), lit);
    while (QTimer *step = fixture.pendingFlashStep())
        TimerDriver::fire(step);
    QCOMPARE(fixture.panel()->grab().toImage().pixelColor(border), resting);
}

// The displaced question gets its Cancel action during the second ask(), before anyone touches a
// button. After that its actions are dropped: the answer to the second question must not reach
// them.
void tst_customdialog::questionOverQuestionCancelsTheFirst()
{
    DialogFixture fixture;
    QObject firstAsker;
    QObject secondAsker;
    Counter first;
    Counter second;

    QVERIFY(fixture.dialog->ask(&firstAsker, QStringLiteral("First?"), QStringLiteral("q"), 0, first.okAction(),
                                first.cancelAction()));
    QVERIFY(fixture.dialog->ask(&secondAsker, QStringLiteral("Second?"), QStringLiteral("q"), 0, second.okAction(),
                                second.cancelAction()));
    QCOMPARE(first.cancel, 1);
    QCOMPARE(first.ok, 0);
    QCOMPARE(fixture.text()->text(), QStringLiteral("Second?"));

    QTest::mouseClick(fixture.ok(), Qt::LeftButton);
    QVERIFY(!fixture.dialog->isVisible());
    QCOMPARE(second.ok, 1);
    QCOMPARE(second.cancel, 0);
    QCOMPARE(first.cancel, 1);
    QCOMPARE(first.ok, 0);

    // "No" runs only the Cancel action.
    Counter third;
    fixture.dialog->ask(&firstAsker, QStringLiteral("Third?"), QStringLiteral("q"), 0, third.okAction(),
                        third.cancelAction());
    QTest::mouseClick(fixture.cancel(), Qt::LeftButton);
    QCOMPARE(third.cancel, 1);
    QCOMPARE(third.ok, 0);
    QVERIFY(!fixture.dialog->hasOpenRequest());
}

// Withdrawing closes the box without running either action, unlike hide(). A call by another
// object, or with null, changes nothing.
void tst_customdialog::withdrawOnlyByTheAsker()
{
    DialogFixture fixture;
    QObject asker;
    QObject other;
    Counter answers;
    fixture.dialog->ask(&asker, QStringLiteral("Calibrate?"), QStringLiteral("q"), 0, answers.okAction(),
                        answers.cancelAction());

    fixture.dialog->withdraw(&other);
    fixture.dialog->withdraw(nullptr);
    QVERIFY(fixture.dialog->isVisible());
    QVERIFY(fixture.dialog->hasOpenRequest());

    fixture.dialog->withdraw(&asker);
    QVERIFY(!fixture.dialog->isVisible());
    QCOMPARE(answers.ok + answers.cancel, 0);

    // Over a notice, a withdrawal hides nothing.
    fixture.dialog->showDialog(QStringLiteral("Notice"), QStringLiteral("i"), 0);
    // The asker's question is already over, so this must not take down a notice that somebody else
    // put up.
    fixture.dialog->withdraw(&asker);
    QVERIFY(fixture.dialog->isVisible());
}

// A question that loses its box is answered with Cancel, be it by hide() or by a notice laid over
// it, so an asker isn't left waiting.
void tst_customdialog::otherHidesAndNoticesCancelTheQuestion()
{
    DialogFixture fixture;
    QObject asker;
    Counter hidden;
    fixture.dialog->ask(&asker, QStringLiteral("Q1?"), QStringLiteral("q"), 0, hidden.okAction(),
                        hidden.cancelAction());
    fixture.dialog->hide();
    QCOMPARE(hidden.cancel, 1);
    QCOMPARE(hidden.ok, 0);

    Counter displaced;
    fixture.dialog->ask(&asker, QStringLiteral("Q2?"), QStringLiteral("q"), 0, displaced.okAction(),
                        displaced.cancelAction());
    QSignalSpy okSpy(fixture.dialog, &CustomDialog::okButtonClicked);
    fixture.dialog->showDialog(QStringLiteral("Wrong value"), QStringLiteral("x"), 0);
    QCOMPARE(displaced.cancel, 1);
    QTest::mouseClick(fixture.cancel(), Qt::LeftButton);
    // The click answers the notice, and the count stays at 1: the displaced question must not be
    // cancelled twice.
    QCOMPARE(displaced.cancel, 1);
    QCOMPARE(displaced.ok, 0);
    QCOMPARE(okSpy.count(), 0);
}

// Deleting the asker closes its question without an answer, since the actions may use the object
// that is gone. A later box answered with Yes must not run them either.
void tst_customdialog::deletedAskerIsForgotten()
{
    DialogFixture fixture;
    auto asker = std::make_unique<QObject>();
    Counter answers;
    fixture.dialog->ask(asker.get(), QStringLiteral("Reset?"), QStringLiteral("q"), 0, answers.okAction(),
                        answers.cancelAction());
    asker.reset();
    QVERIFY(!fixture.dialog->hasOpenRequest());
    QVERIFY(!fixture.dialog->isVisible());

    fixture.dialog->showDialog(QStringLiteral("Other"), QStringLiteral("q"), 0);
    QTest::mouseClick(fixture.ok(), Qt::LeftButton);
    QCOMPARE(answers.ok + answers.cancel, 0);
}

// The manager passes a request on to the box, and the box rules hold: one action for each
// question. A request without captions gets those of its icon, "Yes" and "No" for "q".
void tst_customdialog::managerRunsOneAction()
{
    DialogFixture fixture;
    CustomDialogManager manager;
    int okRuns = 0;
    int cancelRuns = 0;
    CustomDialogRequest request;
    request.okAction = [&] { ++okRuns; };
    request.cancelAction = [&] { ++cancelRuns; };
    request.text = QStringLiteral("Restore?");
    request.iconId = QStringLiteral("q");

    manager.showRequest(fixture.dialog, request);
    QVERIFY(fixture.dialog->isVisible());
    QCOMPARE(fixture.ok()->text(), QStringLiteral("Yes"));
    QTest::mouseClick(fixture.ok(), Qt::LeftButton);
    QCOMPARE(okRuns, 1);
    QCOMPARE(cancelRuns, 0);

    // A second request over an open one: the first's Cancel, then only the second's answer.
    int secondOk = 0;
    // The request was answered once already and is shown again unchanged, so showing must leave
    // the caller's object usable.
    manager.showRequest(fixture.dialog, request);
    // Has no Cancel action; an action left empty is allowed.
    CustomDialogRequest second;
    second.okAction = [&] { ++secondOk; };
    second.text = QStringLiteral("Save?");
    second.iconId = QStringLiteral("q");
    manager.showRequest(fixture.dialog, second);
    QCOMPARE(cancelRuns, 1);
    QTest::mouseClick(fixture.ok(), Qt::LeftButton);
    QCOMPARE(secondOk, 1);
    QCOMPARE(okRuns, 1);

    // A later notice answered with Ok reaches no stale action.
    fixture.dialog->showDialog(QStringLiteral("Done"), QStringLiteral("i"), 0);
    QTest::mouseClick(fixture.cancel(), Qt::LeftButton);
    QCOMPARE(cancelRuns, 1);
}

// Seven lines where the form gives four: the panel grows downwards, its top
// kept clear of the depth and the alert icons above it, its buttons below the
// text, and the next short text has the form's panel again.
void tst_customdialog::panelGrowsForALongTextAndBack()
{
    DialogFixture f;
    // The form's own geometry, taken before any text is set. The last checks need it to show that
    // growing leaves no trace.
    const QRect panel = f.panel()->geometry();
    const QRect label = f.text()->geometry();
    const QPoint icon = f.icon()->pos();
    const int buttonsToBottom = panel.height() - f.ok()->geometry().bottom();
    const QString longText = QStringLiteral("A line of the message\n").repeated(6) + QStringLiteral("The last line");
    f.dialog->ask(this, longText, QStringLiteral("q"), 0, {});
    // heightForWidth() is the height the wrapped text needs at the label's present width, so this
    // says that no line is cut off.
    QVERIFY(f.text()->height() >= f.text()->heightForWidth(f.text()->width()));
    QVERIFY(f.panel()->height() > panel.height());
    QVERIFY(f.panel()->y() >= 0 && f.panel()->geometry().bottom() < 480);
    QCOMPARE(f.panel()->y(), panel.y());
    // The icon has to move by the same offset as the panel, or it would come loose from it. With
    // the top kept, as here, that offset is zero.
    QCOMPARE(f.icon()->pos() - icon, f.panel()->pos() - panel.topLeft());
    QVERIFY(f.ok()->y() >= f.text()->geometry().bottom());
    QCOMPARE(f.panel()->height() - f.ok()->geometry().bottom(), buttonsToBottom);

    // More than the whole window holds: as tall as the window, and on it.
    f.dialog->ask(this, longText.repeated(4), QStringLiteral("q"), 0, {});
    QCOMPARE(f.panel()->geometry(), QRect(panel.x(), 0, panel.width(), 480));

    // Straight from the largest size back to a short text: the layout has to start from the form's
    // geometry, not from the box before.
    f.dialog->ask(this, QStringLiteral("Short"), QStringLiteral("q"), 0, {});
    QCOMPARE(f.panel()->geometry(), panel);
    QCOMPARE(f.text()->geometry(), label);
    QCOMPARE(f.icon()->pos(), icon);
}

QTEST_MAIN(tst_customdialog)
#include "tst_customdialog.moc"
