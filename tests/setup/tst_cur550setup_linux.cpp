/*
 * Follows a calibration from request to end: setting the display's CalibrateTouchScreen to 1 opens
 * a question, Yes resets the setting, hides the main window and starts a timer, and when that
 * fires the program runs. At its end the window returns with a reboot question or a failure
 * notice. confirmCalibration() walks this path up to the running program, and the tests built on
 * it differ in how the program then ends. The screen is new for each test, while the display
 * settings are shared and reset in cleanup().
 */
#include "setup/cur550setup.h"

#include "app/systeminformation.h"
#include "devices/dimmingcontroller.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esothersettings.h"
#include "instrument/essetup.h"
#include "screens/basescreen.h"
#include "setup/setupscreens.h"
#include "support/recordingcommandrunner.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/customdialog.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <memory>


namespace {

const QString CalibrationQuestion = QStringLiteral("Are you sure you want to start touchscreen calibration?");
const QString RebootQuestion =
    QStringLiteral("System has to be rebooted in order for calibration to have effect. Do you want to reboot now?");
const QString CalibrationFailed = QStringLiteral("Touchscreen calibration failed.");

// Builds an outcome field by field; a time-out, for instance, is started and timed out with exit
// code -1.
CommandResult result(bool started, bool timedOut, int exitCode)
{
    CommandResult r;
    r.started = started;
    r.timedOut = timedOut;
    r.exitCode = exitCode;
    return r;
}

} // namespace

// The control-unit setup of the KVD410 on Linux: the touch-screen calibration
// with its questions, its program run through the command runner (recording
// stand-in or harmless programs, never the real ones) and the reboot, and the
// loop-test button following the junction box's loop test.
class tst_cur550setup_linux : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void questionOnlyWhileShown();
    void answeringNoResetsTheRequest();
    void calibrationEnds_data();
    void calibrationEnds();
    void harmlessPrograms_data();
    void harmlessPrograms();
    void loopTestDisablesItsButton();

private:
    CU_R550_Setup *display() const { return ESDataClass::getInstance()->getESLocalSetup()->getDisplaySetup(); }
    CustomDialog *box() const { return m_screen->getCustomDialog(); }
    QString boxText() const { return box()->findChild<QLabel *>(QStringLiteral("label"))->text(); }
    void answer(bool yes) const
    {
        QTest::mouseClick(box()->findChild<QPushButton *>(yes ? QStringLiteral("ok_btn") : QStringLiteral("cancel_btn")),
                          Qt::LeftButton);
    }
    // An unreadable file gives an empty string, so a check for a setting in it fails instead of
    // passing unnoticed.
    QString savedDisplaySetup() const
    {
        QFile file(display()->getDirectory() + display()->getFileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Asks, answers "Yes" and lets the 500 ms pass.
    void confirmCalibration();

    TestWorkDir m_workDir;
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_screen;
    CuR550Setup *m_cu = nullptr;
};

void tst_cur550setup_linux::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    QVERIFY(SystemInformationTestSeam::useIdentity(
        SystemInformationTestSeam::identity(QStringLiteral("CU"), QStringLiteral("LINUX"), QStringLiteral("KVD410"))));
    QVERIFY(SystemInformation::getInstance()->platformIsLinux);
    m_dimming.init();
}

void tst_cur550setup_linux::init()
{
    m_screen = std::make_unique<BaseScreen>(ESDataClass::getInstance()->esAlerts, &m_dimming);
    m_screen->initializeScreens();
    m_screen->show();
    m_cu = m_screen->findChild<CuR550Setup *>(QStringLiteral("cur550_setup_screens"));
    QVERIFY(m_cu);
    // Whatever a test does, nothing it reaches is the unit's own program.
    m_cu->setCalibrationProgram(QStringLiteral("/nonexistent/ts_calibrate"));
    m_cu->setRebootProgram(QStringLiteral("/nonexistent/reboot"));
    QCOMPARE(m_cu->calibrationStartTimer()->interval(), 500);
    // A request is answered with a question only while m_cu is visible, so each test starts with
    // its page in front.
    m_screen->findChild<QStackedWidget *>(QStringLiteral("stacked_basescreen"))->setCurrentIndex(0);
    m_screen->getSetupScreens()->getSystemsStack()->setCurrentWidget(m_cu->parentWidget());
    m_cu->getStackedWidget()->setCurrentIndex(1);
    QVERIFY(m_cu->isVisible());
    QVERIFY(m_cu->findChild<QPushButton *>(QStringLiteral("ls_st_CalibrateTouchScreen_DisplaySetup_btn"))->isEnabled());
}

void tst_cur550setup_linux::cleanup()
{
    // The screen goes first, so that resetting the shared setting can't reach a live window.
    m_screen.reset();
    m_cu = nullptr;
    display()->setCalibrateTouchScreen(0);
}

void tst_cur550setup_linux::confirmCalibration()
{
    display()->setCalibrateTouchScreen(1);
    QCOMPARE(boxText(), CalibrationQuestion);
    answer(true);
    // The request is cleared in memory and on disk before the program runs, so a program that
    // hangs or crashes doesn't leave it set.
    QCOMPARE(display()->getCalibrateTouchScreen(), 0);
    QVERIFY(savedDisplaySetup().contains(QStringLiteral("CalibrateTouchScreen=0")));
    QVERIFY(!m_screen->isVisible());
    QVERIFY(!m_cu->calibrationRunning());
    QVERIFY(TimerDriver::fire(m_cu->calibrationStartTimer()));
    QVERIFY(m_cu->calibrationRunning());
}

void tst_cur550setup_linux::questionOnlyWhileShown()
{
    m_cu->getStackedWidget()->setCurrentIndex(0);
    m_screen->findChild<QStackedWidget *>(QStringLiteral("stacked_basescreen"))->setCurrentIndex(1);
    QVERIFY(!m_cu->isVisible());
    display()->setCalibrateTouchScreen(1);
    QVERIFY(!box()->hasOpenRequest());

    m_screen->findChild<QStackedWidget *>(QStringLiteral("stacked_basescreen"))->setCurrentIndex(0);
    // The setting is already 1, so it goes to 0 first and the second 1 is a change again.
    display()->setCalibrateTouchScreen(0);
    display()->setCalibrateTouchScreen(1);
    QVERIFY(box()->hasOpenRequest());
    QCOMPARE(boxText(), CalibrationQuestion);
    QCOMPARE(box()->findChild<QPushButton *>(QStringLiteral("ok_btn"))->text(), QStringLiteral("Yes"));
}

void tst_cur550setup_linux::answeringNoResetsTheRequest()
{
    RecordingCommandRunner runner;
    display()->setCalibrateTouchScreen(1);
    answer(false);
    QCOMPARE(display()->getCalibrateTouchScreen(), 0);
    QVERIFY(savedDisplaySetup().contains(QStringLiteral("CalibrateTouchScreen=0")));
    QVERIFY(!box()->hasOpenRequest());
    QVERIFY(m_screen->isVisible());
    // An answered No must stop the path before the timer, or the program would start 500 ms later.
    QVERIFY(!m_cu->calibrationStartTimer()->isActive());
    QVERIFY(runner.calls.isEmpty());
}

void tst_cur550setup_linux::calibrationEnds_data()
{
    QTest::addColumn<CommandResult>("outcome");
    QTest::addColumn<bool>("fail");
    QTest::addColumn<bool>("rebootAsked");
    // A program that ran to its end asks for the reboot whatever its exit code, so 0 and -1 lead
    // to the same box; one that never started or ran out of time ends in the notice.
    QTest::newRow("ends normally") << result(true, false, 0) << false << true;
    QTest::newRow("crashes") << result(true, false, -1) << false << true;
    QTest::newRow("cannot be started") << CommandResult() << true << false;
    QTest::newRow("runs past its time-out") << result(true, true, -1) << false << false;
}

void tst_cur550setup_linux::calibrationEnds()
{
    QFETCH(CommandResult, outcome);
    QFETCH(bool, fail);
    QFETCH(bool, rebootAsked);
    RecordingCommandRunner runner;
    // Stays set for the whole test, so the second calibration further down ends the same way as
    // the first.
    runner.answer = outcome;
    runner.fail = fail;

    confirmCalibration();
    QCOMPARE(runner.calls.size(), 1);
    QCOMPARE(runner.calls.at(0).kind, RecordingCommandRunner::Call::Start);
    QCOMPARE(runner.calls.at(0).program, QStringLiteral("/nonexistent/ts_calibrate"));
    QCOMPARE(runner.calls.at(0).arguments, QStringList());
    QCOMPARE(runner.calls.at(0).timeoutMs, 300000);

    // The outcome arrives through the event loop, since confirmCalibration() still saw the
    // calibration running; the macro keeps that loop turning while it waits.
    QTRY_VERIFY(!m_cu->calibrationRunning());
    QVERIFY(m_screen->isVisible());
    QCOMPARE(box()->hasOpenRequest(), rebootAsked);
    if (!rebootAsked) {
        QCOMPARE(boxText(), CalibrationFailed);
        // A notice: its one button reads "Ok".
        QVERIFY(box()->findChild<QPushButton *>(QStringLiteral("ok_btn"))->isHidden());
        QCOMPARE(box()->findChild<QPushButton *>(QStringLiteral("cancel_btn"))->text(), QStringLiteral("Ok"));
        QCOMPARE(runner.calls.size(), 1);
        return;
    }
    QCOMPARE(boxText(), RebootQuestion);
    answer(true);
    // One reboot, detached, and the answered calibration question is gone.
    QCOMPARE(runner.calls.size(), 2);
    QCOMPARE(runner.calls.at(1).kind, RecordingCommandRunner::Call::Detached);
    QCOMPARE(runner.calls.at(1).program, QStringLiteral("/nonexistent/reboot"));
    QVERIFY(!m_cu->calibrationStartTimer()->isActive());
    QVERIFY(m_screen->isVisible());

    // A "No" to the reboot leaves everything as it is.
    confirmCalibration();
    QTRY_VERIFY(!m_cu->calibrationRunning());
    answer(false);
    // Three calls: the first calibration, its reboot and the second calibration. A reboot after No
    // would be the fourth.
    QCOMPARE(runner.calls.size(), 3);
    QVERIFY(!box()->hasOpenRequest());
}

void tst_cur550setup_linux::harmlessPrograms_data()
{
    // These rows start real processes through the real runner, as no recorder is made in the test.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QString>("boxShows");
    QTest::newRow("succeeds") << "exit 0" << 30000 << RebootQuestion;
    QTest::newRow("fails") << "exit 3" << 30000 << RebootQuestion;
    // $$ is the shell's own process id, so the script ends by a signal, not an exit code.
    QTest::newRow("aborts") << "kill -ABRT $$" << 30000 << RebootQuestion;
    // exec puts sleep in the place of the shell, so ending the program at 200 ms ends the sleep
    // too and leaves no child behind.
    QTest::newRow("hangs past its time-out") << "exec sleep 30" << 200 << CalibrationFailed;
    // An empty script means that no file is written and the path points at nothing.
    QTest::newRow("missing program") << QString() << 30000 << CalibrationFailed;
}

void tst_cur550setup_linux::harmlessPrograms()
{
    QFETCH(QString, script);
    QFETCH(int, timeoutMs);
    QFETCH(QString, boxShows);
    QString program = m_workDir.filePath(QStringLiteral("missing_calibration"));
    if (!script.isEmpty()) {
        // Each row gets its own file; "hangs past its time-out" becomes
        // calibration_hangs_past_its_time-out.sh.
        program = m_workDir.filePath(QStringLiteral("calibration_%1.sh").arg(QTest::currentDataTag()).replace(' ', '_'));
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + script.toUtf8() + "\n");
        // Linux refuses to run a file that's still open for writing, and without the execute bit
        // the program couldn't be started.
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    m_cu->setCalibrationProgram(program);
    m_cu->setCalibrationTimeoutMs(timeoutMs);

    confirmCalibration();
    // Ten seconds is less than the sleep of 30, so the hanging row passes only if the 200 ms limit
    // ends it.
    QTRY_VERIFY_WITH_TIMEOUT(!m_cu->calibrationRunning(), 10000);
    QVERIFY(m_screen->isVisible());
    QCOMPARE(boxText(), boxShows);
    QCOMPARE(box()->hasOpenRequest(), boxShows == RebootQuestion);
}

void tst_cur550setup_linux::loopTestDisablesItsButton()
{
    // On this product the button follows the junction box's ESOtherSettings, not the display's
    // ESOtherLocalSettings.
    auto *button = m_cu->findChild<QPushButton *>(QStringLiteral("es_st_NMEALoopTest_OtherSettings_btn"));
    QVERIFY(button);
    ESOtherSettings *other = ESDataClass::getInstance()->getESSetup()->getOtherSettings();
    other->setNMEALoopTest(1);
    QVERIFY(!button->isEnabled());
    // Ends at 0, since the setting outlives the screen and cleanup() doesn't reset it.
    other->setNMEALoopTest(0);
    QVERIFY(button->isEnabled());
}

QTEST_MAIN(tst_cur550setup_linux)
#include "tst_cur550setup_linux.moc"
