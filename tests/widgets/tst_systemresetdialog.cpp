/*
 * Tests a system options window that reports the chosen option by signal. Restart and Cancel
 * report at once, while the two restore options first need a setup login and then a Yes in a
 * message box. The box, the password panel and the keyboard are built once, registered in a shared
 * container and reused by all tests, whereas the window under test is new for each run. Login
 * state also outlives a test, so init logs out first. Much of the checking is therefore about
 * answers and logins that belong to someone else not reaching the window.
 */
#include "presentation/modelinterfacecontainer.h"
#include "presentation/setupvalueinterface.h"
#include "support/testworkdir.h"
#include "widgets/accesspasswordsetup.h"
#include "widgets/alphabeticalkeyboard.h"
#include "widgets/customdialog.h"
#include "widgets/keyboardscreen.h"
#include "widgets/passwordwidget.h"
#include "widgets/qvirtualkeyboard.h"
#include "widgets/systemresetdialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Set as a hash in initTestCase and typed key by key in the tests, so each of its characters needs
// a key with exactly that text on the on-screen keyboard.
const QString testPassword = QStringLiteral("sesame");

} // namespace

// The system options window over a main-window stand-in with the real message
// box, password panel and setup login state.
class tst_systemresetdialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formTexts();
    void restartAndCancelReportAtOnce_data();
    void restartAndCancelReportAtOnce();
    void restoreAsksAndReportsOnlyOnYes_data();
    void restoreAsksAndReportsOnlyOnYes();
    void restoreLoggedOutAsksOnceLoggedIn_data();
    void restoreLoggedOutAsksOnceLoggedIn();
    void loginGivenUpAsksNothingLater_data();
    void loginGivenUpAsksNothingLater();

private:
    QPushButton *boxButton(const char *name) const
    {
        return m_box->findChild<QPushButton *>(QLatin1String(name));
    }
    QPushButton *dialogButton(const QString &name) const { return m_reset->findChild<QPushButton *>(name); }
    void clickOptionLoggedIn(const QString &button);
    // A tap on the password panel's key of that text.
    void tapKey(const QString &text) const;
    void typePassword(const QString &text) const;

    TestWorkDir m_workDir;
    // Parent of the box, the panel, the keyboard and the window under test; it deletes those still
    // alive when it is destroyed.
    QWidget m_window;
    CustomDialog *m_box = nullptr;
    PasswordWidget *m_password = nullptr;
    // Replaced for each test run by init and cleanup, unlike the box and the panel.
    SystemResetDialog *m_reset = nullptr;
};

void tst_systemresetdialog::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_window.resize(800, 480);
    m_box = new CustomDialog(&m_window);
    m_password = new PasswordWidget(&m_window);
    m_password->resize(m_window.size());
    m_password->passwordSetup()->setAccessPasswordHash(
        AccessPasswordSetup::hashPassword(testPassword, QByteArray(16, '\x5a'), 10000));
    auto *keyboard = new KeyBoardScreen(&m_window);
    m_window.show();
    // Showing the parent also shows children that were not hidden explicitly, so the hiding has to
    // come after m_window.show().
    m_box->hide();
    m_password->hide();
    keyboard->hide();
    // The window under test is given just its parent, so the box and the panel have to be
    // registered here before the first test clicks an option.
    ModelInterfaceContainer *container = ModelInterfaceContainer::getInstance();
    container->setKeyBoardScreen(keyboard);
    container->setPasswordWidget(m_password);
    container->setCustomDialog(m_box);
}

void tst_systemresetdialog::init()
{
    // The login state lives in a singleton and would carry over from the previous run. Qt Test
    // calls init before each data row too, so every row starts logged out with panel and box
    // closed.
    emit m_password->logout();
    m_password->hide();
    m_box->hide();
    m_reset = new SystemResetDialog(&m_window);
    m_reset->show();
}

void tst_systemresetdialog::cleanup()
{
    // Deleting the window also ends its signal connections, so a restore left waiting in one run
    // cannot answer in the next.
    delete m_reset;
    m_reset = nullptr;
}

void tst_systemresetdialog::formTexts()
{
    QCOMPARE(m_reset->size(), QSize(800, 480));
    QCOMPARE(m_reset->findChild<QFrame *>(QStringLiteral("framed_dialog"))->geometry(), QRect(60, 60, 671, 331));
    QCOMPARE(dialogButton(QStringLiteral("restore_except_io_btn"))->text(),
             QStringLiteral("Restore to Factory \n(Except Net)"));
    QCOMPARE(m_reset->findChild<QLabel *>(QStringLiteral("title_label_4"))->text(),
             QStringLiteral(" - Restore system to factory settings, \n   except Communications Setup"));
    QCOMPARE(dialogButton(QStringLiteral("cancel_btn"))->text(), QStringLiteral("Cancel"));
}

void tst_systemresetdialog::restartAndCancelReportAtOnce_data()
{
    QTest::addColumn<QString>("button");
    // The enum travels as an int, which lets the restore tests use -1 for "nothing reported".
    QTest::addColumn<int>("option");
    QTest::newRow("restart") << QStringLiteral("restart_btn") << int(SystemResetOption::Restart);
    QTest::newRow("cancel") << QStringLiteral("cancel_btn") << int(SystemResetOption::Cancel);
}

void tst_systemresetdialog::restartAndCancelReportAtOnce()
{
    QFETCH(QString, button);
    QFETCH(int, option);
    QSignalSpy spy(m_reset, &SystemResetDialog::optionClicked);
    // Neither needs the login.
    QTest::mouseClick(dialogButton(button), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(int(spy.at(0).at(0).value<SystemResetOption>()), option);
    QVERIFY(!m_box->isVisible());
    QVERIFY(!m_password->isVisible());
}

void tst_systemresetdialog::clickOptionLoggedIn(const QString &button)
{
    // Sends the panel's own signal in place of typing the password; the check after it confirms
    // that the login state follows that signal.
    emit m_password->login();
    QVERIFY(SetupValueInterface::getInstance()->isLoggedIn());
    QTest::mouseClick(dialogButton(button), Qt::LeftButton);
}

void tst_systemresetdialog::restoreAsksAndReportsOnlyOnYes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("option");
    QTest::newRow("except net, yes") << QStringLiteral("restore_except_io_btn") << true
                                     << int(SystemResetOption::RestoreAllExceptIo);
    QTest::newRow("all, yes") << QStringLiteral("restore_all_btn") << true << int(SystemResetOption::RestoreAll);
    // With No, -1 selects the branch that expects no report.
    QTest::newRow("except net, no") << QStringLiteral("restore_except_io_btn") << false << -1;
    QTest::newRow("all, no") << QStringLiteral("restore_all_btn") << false << -1;
}

void tst_systemresetdialog::restoreAsksAndReportsOnlyOnYes()
{
    QFETCH(QString, button);
    QFETCH(bool, yes);
    QFETCH(int, option);
    QSignalSpy spy(m_reset, &SystemResetDialog::optionClicked);
    QSignalSpy boxOk(m_box, &CustomDialog::okButtonClicked);

    clickOptionLoggedIn(button);
    // The option window closes as soon as the question appears, and nothing is reported until the
    // question is answered.
    QVERIFY(!m_reset->isVisible());
    QVERIFY(m_box->isVisible());
    QCOMPARE(m_box->findChild<QLabel *>(QStringLiteral("label"))->text(),
             QStringLiteral("Are you sure to want to restore system?"));
    QCOMPARE(boxButton("ok_btn")->text(), QStringLiteral("Yes"));
    QCOMPARE(spy.count(), 0);

    QTest::mouseClick(boxButton(yes ? "ok_btn" : "cancel_btn"), Qt::LeftButton);
    QVERIFY(!m_box->isVisible());
    if (option < 0) {
        QCOMPARE(spy.count(), 0);
        // Declined: the window stays closed and no later "Yes" of the shared
        // box reaches it.
        QVERIFY(m_box->ask(this, QStringLiteral("Other?"), QStringLiteral("q"), 0, [] {}));
        QTest::mouseClick(boxButton("ok_btn"), Qt::LeftButton);
        QCOMPARE(spy.count(), 0);
        QVERIFY(!m_reset->isVisible());
    } else {
        QCOMPARE(spy.count(), 1);
        QCOMPARE(int(spy.at(0).at(0).value<SystemResetOption>()), option);
        // A later answer of the shared box is not this window's.
        QVERIFY(m_box->ask(this, QStringLiteral("Other?"), QStringLiteral("q"), 0, [] {}));
        QTest::mouseClick(boxButton("ok_btn"), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
    }
    // Ok is clicked at least once on both paths, so this proves that the box does send its signal
    // and that the zero counts above are not due to a silent box.
    QVERIFY(boxOk.count() >= 1);
}

void tst_systemresetdialog::tapKey(const QString &text) const
{
    for (QPushButton *key : m_password->keyboard()->alphabeticalKeyboard()->keys()) {
        // The text must match exactly, case included, and keys that are not visible are passed
        // over, as a user could not tap them.
        if (key->text() == text && key->isVisible()) {
            QTest::mouseClick(key, Qt::LeftButton);
            // One call is one tap, so the search ends at the first match.
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no key ") + text));
}

void tst_systemresetdialog::typePassword(const QString &text) const
{
    for (const QChar c : text)
        tapKey(QString(c));
    // Enter hands the typed text to the panel; "sesame" thus takes seven taps.
    tapKey(QStringLiteral("Enter"));
}

void tst_systemresetdialog::restoreLoggedOutAsksOnceLoggedIn_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("wrongFirst");
    QTest::addColumn<int>("option");
    QTest::newRow("except net") << QStringLiteral("restore_except_io_btn") << false
                                << int(SystemResetOption::RestoreAllExceptIo);
    QTest::newRow("all") << QStringLiteral("restore_all_btn") << false << int(SystemResetOption::RestoreAll);
    // The restore that is waiting for the login has to survive a failed attempt.
    QTest::newRow("all, a wrong password first") << QStringLiteral("restore_all_btn") << true
                                                 << int(SystemResetOption::RestoreAll);
}

// Logged out, a restore asks for the password; the right password goes on to
// the restore's question, without a second tap on the option.
void tst_systemresetdialog::restoreLoggedOutAsksOnceLoggedIn()
{
    QFETCH(QString, button);
    QFETCH(bool, wrongFirst);
    QFETCH(int, option);
    QSignalSpy spy(m_reset, &SystemResetDialog::optionClicked);
    QVERIFY(!SetupValueInterface::getInstance()->isLoggedIn());

    QTest::mouseClick(dialogButton(button), Qt::LeftButton);
    QVERIFY(m_password->isVisible());
    QVERIFY(!m_box->isVisible());
    // While the password is asked for, the option window stays open behind the panel; it closes
    // when the question comes up.
    QVERIFY(m_reset->isVisible());
    QCOMPARE(spy.count(), 0);

    if (wrongFirst) {
        // Differs from the right password in the last letter only.
        typePassword(QStringLiteral("sesamf"));
        QVERIFY(m_box->isVisible());
        QCOMPARE(m_box->findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("Wrong password!"));
        // The error message uses the same box and the same Ok button as the restore question. This
        // click must close the message without counting as a Yes, which the zero count further
        // down confirms.
        QTest::mouseClick(boxButton("ok_btn"), Qt::LeftButton);
        QVERIFY(!m_box->isVisible());
        QVERIFY(m_password->isVisible());
    }
    // The whole word is typed again, so the panel must have dropped the wrong entry; otherwise the
    // text would be "sesamfsesame" and the login would fail.
    typePassword(testPassword);
    QVERIFY(!m_password->isVisible());
    QVERIFY(!m_reset->isVisible());
    QVERIFY(m_box->isVisible());
    QCOMPARE(m_box->findChild<QLabel *>(QStringLiteral("label"))->text(),
             QStringLiteral("Are you sure to want to restore system?"));
    QCOMPARE(spy.count(), 0);

    QTest::mouseClick(boxButton("ok_btn"), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(int(spy.at(0).at(0).value<SystemResetOption>()), option);
}

void tst_systemresetdialog::loginGivenUpAsksNothingLater_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("except net") << QStringLiteral("restore_except_io_btn");
    QTest::newRow("all") << QStringLiteral("restore_all_btn");
}

// The operator leaves the password panel with Cancel: the options stay on
// screen, and a login later, asked for by anything else, asks no restore.
void tst_systemresetdialog::loginGivenUpAsksNothingLater()
{
    QFETCH(QString, button);
    QSignalSpy spy(m_reset, &SystemResetDialog::optionClicked);

    QTest::mouseClick(dialogButton(button), Qt::LeftButton);
    QVERIFY(m_password->isVisible());
    // Cancel is a key of the on-screen keyboard, so it is tapped like a letter.
    tapKey(QStringLiteral("Cancel"));
    QVERIFY(!m_password->isVisible());
    QVERIFY(m_reset->isVisible());

    // Opens the panel for a login that has nothing to do with the option clicked before.
    SetupValueInterface::getInstance()->requestLogin();
    typePassword(testPassword);
    // The login has to succeed here, or the missing question below would prove nothing.
    QVERIFY(SetupValueInterface::getInstance()->isLoggedIn());
    // No question may appear: leaving the panel with Cancel must also have dropped the waiting
    // restore.
    QVERIFY(!m_box->isVisible());
    QVERIFY(m_reset->isVisible());
    QCOMPARE(spy.count(), 0);
}

QTEST_MAIN(tst_systemresetdialog)
#include "tst_systemresetdialog.moc"
