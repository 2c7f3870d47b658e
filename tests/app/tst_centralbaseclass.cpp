/*
 * Runs CentralBaseClass through a test subclass whose alert check returns a scripted answer. One
 * system is built in initTestCase and shared by all cases, together with the process-wide settings
 * and alert objects, so a case sets the values it depends on. The buzzer cases set the answer, run
 * the sound check and compare the warning queue with a log that is filled from the generator's
 * thread through queued connections. The other cases call slots by name, or change a setting, and
 * look at the labels, timers, sent sentences and network group that follow. Long waits are ended
 * by firing the timers directly.
 */
#include "alerts/alertstate.h"
#include "app/applicationclock.h"
#include "app/beepgenerator.h"
#include "app/centralbaseclass.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "instrument/serializablealertinfo.h"
#include "instrument/esalertsetup.h"
#include "instrument/esotherlocalsettings.h"
#include "net450/nmeainputbuffer.h"
#include "net450/nmeaoverudpcontroller.h"
#include "net450/udp61162450controller.h"
#include "nmea/nmeacontroller.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/sentences/handlerpvrlreboot.h"
#include "nmea/sentences/handlerpvrlsfichange.h"
#include "presentation/datainfosingleton.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "presentation/valuepropertyinfo.h"
#include "screens/basescreen.h"
#include "settings/abstractdataclass.h"
#include "settings/serializableclass.h"
#include "settings/serializationcontroller.h"
#include "settings/signalemitter.h"
#include "settings/settingsfilewriter.h"
#include "support/beepgeneratorsettle.h"
#include "support/busydeadline.h"
#include "support/connectioncount.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/sentenceexchange.h"
#include "support/smallvolume.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QDir>
#include <QHostAddress>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

// Evaluated during static initialisation, so it runs before main creates the application and
// starts the threads used here.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

// A product with a scripted alert check: each call of the buzzer slot reads
// the answer the test set last.
class ScriptedSystem : public CentralBaseClass
{
public:
    struct Answer
    {
        // The defaults describe a system without alerts, so assigning {} silences the buzzer. The
        // cases fill the struct by position: {true, true, false, 3} means needed, sound now, no
        // alarm, three warnings. Reordering the fields would change those cases without a compile
        // error.
        bool needed = false;
        bool soundNow = false;
        bool alarmActive = false;
        int warningBeeps = 0;
    };

    Answer answer;
    QList<bool> commsStates;

    void startBeeps() { startBeepGeneratorThread(beepGeneratorMode()); }
    // The transport is created on lo, the loopback interface on Linux, before the group and SFI
    // signals are connected.
    void buildTransport()
    {
        createTransport(QStringLiteral("lo"));
        connectGroupAndSfiSignals();
    }
    // The accessors from here on open up inherited members and slots, so that a case can inspect a
    // timer or counter and call a step directly.
    Udp61162450Controller *networkController() const { return m_networkController; }
    NmeaController *nmeaController() const { return m_nmeaController; }
    QTimer *nmeaGroupTimer() const { return m_nmeaGroupTimer; }
    void enterMode(int mode) { systemOperationModeChanged(mode); }
    void joinGroups() { setInitialCommunicationParameters(); }
    void makeMainWindow() { m_mainWindow = new BaseScreen(alertMirror(), nullptr); }
    BaseScreen *mainWindow() const { return m_mainWindow; }
    BeepGenerator *generator() const { return m_beepGenerator; }
    QTimer *alertBeepTimer() const { return m_alertBeepTimer; }
    QTimer *restoreResetTimer() const { return m_restoreResetTimer; }
    QTimer *rebootTimer() const { return m_rebootTimer; }
    int pendingWarningBeeps() const { return m_pendingWarningBeeps; }
    bool warningSeriesRunning() const { return m_warningSeriesRunning; }
    bool alarmPatternActive() const { return m_alarmPatternActive; }
    // Runs the buzzer slot directly. It reads the answer set last, so the answer has to be
    // assigned before this call.
    void soundCheck() { setAlarmBuzzerRequiredState(); }

protected:
    int beepGeneratorMode() override { return 0; }
    void auxiliarySystemHook(int, int, const QString &) override {}
    void connectAlerts() override {}
    // All three outputs are written on each call, also when the result is false, so no value from
    // an earlier check is left in the caller's variables.
    bool checkAlertsForBuzzer(bool &sound_now, bool &alarm_active, int &warning_beeps) override
    {
        sound_now = answer.soundNow;
        alarm_active = answer.alarmActive;
        warning_beeps = answer.warningBeeps;
        return answer.needed;
    }
    void jbCommunicationStateChanged(bool comms_ok) override { commsStates << comms_ok; }
    QList<int> getInvalidGroupIndexes() override { return {}; }
    void epvCommandReceived(int, QString) override {}
};

// What the generator did, seen in the test thread in the order it happened.
struct BeepLog
{
    // Grows by one entry per announced list, so last() is the pattern set most recently.
    QList<QList<int>> segments;
    QList<bool> states;

    // False for an empty log, so a case that expects the beep to have been switched off cannot
    // pass when nothing was recorded.
    bool lastStateOff() const { return !states.isEmpty() && !states.last(); }
};

// One warning series is 500 on, 500 off, 500 on and the final off, which makes four states. The
// cases use its size to count complete series.
const QList<bool> oneWarning{true, false, true, false};

} // namespace

class tst_centralbaseclass : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void warningsPlayOneSeriesPerPendingBeep();
    void alarmReplacesWarningsAndStopsWhenOnlyWarningsRemain();
    void sounderOffStopsAlarmAndIgnoresAlerts();
    void noAlertStopsEverything();
    void clockTakesValidIsoTimeOnly();
    void versionCheck_data();
    void versionCheck();
    void ipColour_data();
    void ipColour();
    void linkLostAndRestored();
    void displayErrorAcknowledgedLocally();
    void silenceAllIsSentToJunctionBox();
    void sfiChanges();
    void restoreClearsRequestsThenReboots();
    void restartFollowsAnyRestoreDone_data();
    void restartFollowsAnyRestoreDone();
    void initialGroups();
    void nmeaGroupFollowsJunctionBoxAfterQuiet();
    void standbyTwiceLeavesOneConnectionPerRoad();
    void loopTestEndWithoutTestClearsRequest();

private:
    void resetBuzzer();

    std::unique_ptr<TestWorkDir> m_dir;
    // Declared after m_dir and therefore destroyed before it, so the work directory outlives the
    // system.
    std::unique_ptr<ScriptedSystem> m_system;
    QObject *m_listener = nullptr;
    BeepLog m_log;
    // This pointer and the next are borrowed from the settings tree of ESDataClass and are not
    // deleted here.
    CU_R550_Setup *m_display = nullptr;
    ESTH35Setup *m_th35 = nullptr;
};

// Builds the shared system once. The window, the transport and the beep thread stay in place for
// all cases, so only the state inside them is reset between cases.
void tst_centralbaseclass::initTestCase()
{
    // Each case reads the files it has just saved.
    SettingsFileWriter::instance()->setIntervalMs(0);
    m_dir = std::make_unique<TestWorkDir>();
    MessageCapture quiet;
    m_system = std::make_unique<ScriptedSystem>();
    m_display = ESDataClass::getInstance()->getESLocalSetup()->getDisplaySetup();
    m_th35 = ESDataClass::getInstance()->getESSetup()->getTH35Setup();
    QVERIFY(m_display);
    QVERIFY(m_th35);
    m_system->makeMainWindow();
    m_system->buildTransport();
    m_system->startBeeps();
    QVERIFY(m_system->generator());
    QCOMPARE(m_system->alertBeepTimer()->interval(), 13500);
    // A single-shot timer stops after each timeout, so a series of warnings goes on only if the
    // class starts it again.
    QVERIFY(m_system->alertBeepTimer()->isSingleShot());

    // Queued into the test thread: the generator runs in its own thread.
    m_listener = new QObject(this);
    BeepGenerator *generator = m_system->generator();
    // The lambdas run only while the test thread handles events. That makes m_log usable without a
    // lock, but a case has to wait or settle the generator before it reads the log.
    connect(generator, &BeepGenerator::beepSegmentChanged, m_listener,
            [this](QList<int> segments) { m_log.segments << segments; }, Qt::QueuedConnection);
    connect(generator, &BeepGenerator::beepStateChanged, m_listener, [this](bool on) { m_log.states << on; },
            Qt::QueuedConnection);
}

void tst_centralbaseclass::init()
{
    // With 0 the buzzer may sound, with 1 it is off. The case that switches the sounder off leaves
    // 1 behind, so the value is set again before each case.
    m_display->setAlarmSounder(0);
}

void tst_centralbaseclass::cleanup()
{
    // Qt Test calls this also after a failed case, so a pattern left playing does not reach the
    // next one.
    resetBuzzer();
}

void tst_centralbaseclass::cleanupTestCase()
{
    // This runs even when initTestCase failed early, and then there may be no system or no
    // generator to take down.
    if (!m_system || !m_system->generator())
        return;
    // The thread is looked up first because the generator may not be used after the reset. The spy
    // records by direct connection, so a count of 1 straight after the reset shows that the
    // destructor waited for the beep thread to end.
    QThread *beepThread = m_system->generator()->thread();
    QSignalSpy finished(beepThread, &QThread::finished);
    m_system.reset();
    QCOMPARE(finished.count(), 1);
}

// The order matters. The empty answer stops the sound, the wait lets the generator's thread carry
// that out, and the event processing delivers log entries still queued. Clearing the log comes
// last, or late entries would appear in the next case.
void tst_centralbaseclass::resetBuzzer()
{
    m_system->answer = {};
    m_system->soundCheck();
    QTRY_VERIFY_WITH_TIMEOUT(!m_system->generator()->isRunning(), BusyDeadlineMs);
    QTest::qWait(0);
    QCoreApplication::processEvents();
    m_log = {};
}

void tst_centralbaseclass::warningsPlayOneSeriesPerPendingBeep()
{
    m_system->answer = {true, true, false, 3};
    m_system->soundCheck();
    // Three warnings were reported; the first starts playing at once, which leaves two in the
    // queue.
    QCOMPARE(m_system->pendingWarningBeeps(), 2);
    QVERIFY(m_system->warningSeriesRunning());
    QVERIFY(m_system->alertBeepTimer()->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(m_log.states, oneWarning, BusyDeadlineMs);
    QCOMPARE(m_log.segments.last(), (QList<int>{500, 500, 500}));

    // A further warning while the series runs joins the queue; nothing restarts.
    m_system->answer = {true, true, false, 1};
    m_system->soundCheck();
    // The two still waiting plus the new one.
    QCOMPARE(m_system->pendingWarningBeeps(), 3);
    settleBeepGenerator(m_system->generator());
    QCOMPARE(m_log.states, oneWarning);

    // Each beep period plays the next pending warning once.
    for (int played = 2; played <= 4; ++played) {
        QVERIFY(TimerDriver::fire(m_system->alertBeepTimer()));
        QCOMPARE(m_system->pendingWarningBeeps(), 4 - played);
        QTRY_COMPARE_WITH_TIMEOUT(m_log.states.size(), played * oneWarning.size(), BusyDeadlineMs);
        QVERIFY(m_log.lastStateOff());
    }
    // This timeout finds the queue empty, so it ends the series instead of playing another: the
    // timer stays stopped and the log remains at 16 states.
    QVERIFY(TimerDriver::fire(m_system->alertBeepTimer()));
    QVERIFY(!m_system->alertBeepTimer()->isActive());
    QVERIFY(!m_system->warningSeriesRunning());
    settleBeepGenerator(m_system->generator());
    QCOMPARE(m_log.states.size(), 4 * oneWarning.size());
}

void tst_centralbaseclass::alarmReplacesWarningsAndStopsWhenOnlyWarningsRemain()
{
    // One of the two warnings plays and one waits, so the alarm has both a running series and a
    // queue to clear away.
    m_system->answer = {true, true, false, 2};
    m_system->soundCheck();
    QVERIFY(m_system->alertBeepTimer()->isActive());

    m_system->answer = {true, true, true, 0};
    m_system->soundCheck();
    QVERIFY(!m_system->alertBeepTimer()->isActive());
    QCOMPARE(m_system->pendingWarningBeeps(), 0);
    QVERIFY(m_system->alarmPatternActive());
    // Looks through the whole log rather than at its last entry, as the warning list may have been
    // recorded before the alarm list.
    QTRY_VERIFY_WITH_TIMEOUT(m_log.segments.contains(QList<int>{400, 400, 400, 400, 400, 8000}), BusyDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_system->generator()->isRunning(), BusyDeadlineMs);

    // Only warnings left, nothing new to sound: the alarm pattern ends at once.
    m_system->answer = {true, false, false, 0};
    // The answer still says the buzzer is needed, but with no active alarm and nothing to sound
    // now. That must be enough to stop the repeating pattern, which would not end by itself.
    m_system->soundCheck();
    QVERIFY(!m_system->alarmPatternActive());
    settleBeepGenerator(m_system->generator());
    QVERIFY(!m_system->generator()->isRunning());
    QVERIFY(m_log.lastStateOff());

    // A new warning after the alarm sounds: the alarm ended the earlier series.
    m_log = {};
    m_system->answer = {true, true, false, 1};
    m_system->soundCheck();
    QVERIFY(m_system->warningSeriesRunning());
    QVERIFY(m_system->alertBeepTimer()->isActive());
    // Exactly one series is expected, so neither a leftover warning nor a piece of the alarm
    // pattern may follow the alarm.
    QTRY_COMPARE_WITH_TIMEOUT(m_log.states, oneWarning, BusyDeadlineMs);
}

void tst_centralbaseclass::sounderOffStopsAlarmAndIgnoresAlerts()
{
    m_system->answer = {true, true, true, 0};
    m_system->soundCheck();
    QTRY_VERIFY_WITH_TIMEOUT(m_system->generator()->isRunning(), BusyDeadlineMs);

    // The setting's own change signal reaches the buzzer slot.
    m_display->setAlarmSounder(1);
    settleBeepGenerator(m_system->generator());
    QVERIFY(!m_system->generator()->isRunning());
    QVERIFY(m_log.lastStateOff());

    m_log = {};
    m_system->answer = {true, true, false, 3};
    m_system->soundCheck();
    // Warnings reported while the sounder is off are dropped, not queued; otherwise they would
    // sound later, when it is switched on again.
    QCOMPARE(m_system->pendingWarningBeeps(), 0);
    QVERIFY(!m_system->alertBeepTimer()->isActive());
    settleBeepGenerator(m_system->generator());
    // Only an on state would be a sound, so a further off state in the log is accepted.
    QVERIFY(!m_log.states.contains(true));
}

void tst_centralbaseclass::noAlertStopsEverything()
{
    m_system->answer = {true, true, false, 3};
    m_system->soundCheck();
    QTRY_VERIFY_WITH_TIMEOUT(m_system->generator()->isRunning(), BusyDeadlineMs);

    // At this point one series plays and two warnings wait. The empty answer must end the sound,
    // the queue and the period timer together.
    m_system->answer = {};
    m_system->soundCheck();
    QCOMPARE(m_system->pendingWarningBeeps(), 0);
    QVERIFY(!m_system->warningSeriesRunning());
    QVERIFY(!m_system->alertBeepTimer()->isActive());
    settleBeepGenerator(m_system->generator());
    QVERIFY(!m_system->generator()->isRunning());
    QVERIFY(m_log.lastStateOff());
}

void tst_centralbaseclass::clockTakesValidIsoTimeOnly()
{
    // The slot is called by its name. A wrong name or argument type makes invokeMethod return
    // false, so the check also catches a changed signature.
    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "setCurrentUtcDateTime",
                                      Q_ARG(QString, QStringLiteral("2031-05-06T07:08:09"))));
    QVERIFY(ApplicationClock::isTimeReceived());
    const QDateTime expected(QDate(2031, 5, 6), QTime(7, 8, 9), Qt::UTC);
    // The clock goes on running after it is set, so a difference below five seconds is accepted.
    QVERIFY(qAbs(ApplicationClock::currentUtcWithOffset().secsTo(expected)) < 5);

    // The call itself succeeds, but the text is not in ISO form, so the clock must keep the time
    // set before.
    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "setCurrentUtcDateTime", Q_ARG(QString, QStringLiteral("06.05.2031 07:08"))));
    QVERIFY(qAbs(ApplicationClock::currentUtcWithOffset().secsTo(expected)) < 5);

    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "setUtcToLocalDateTimeSecsOffset", Q_ARG(int, 3600), Q_ARG(bool, true)));
    QCOMPARE(ApplicationClock::localOffsetSecs(), 3600);
    QVERIFY(ApplicationClock::isLocalTimeValid());
    // The flag false marks the offset as not valid: 7200 must not be stored, and local time must
    // no longer count as valid.
    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "setUtcToLocalDateTimeSecsOffset", Q_ARG(int, 7200), Q_ARG(bool, false)));
    QVERIFY(ApplicationClock::localOffsetSecs() != 7200);
    QVERIFY(!ApplicationClock::isLocalTimeValid());

    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "setUtcTimeReceived", Q_ARG(int, 1)));
    QVERIFY(ApplicationClock::isUtcValid());
    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "setUtcTimeReceived", Q_ARG(int, 0)));
    QVERIFY(!ApplicationClock::isUtcValid());
}

void tst_centralbaseclass::versionCheck_data()
{
    QTest::addColumn<QString>("jbVersion");
    QTest::addColumn<QString>("warning");

    QTest::newRow("same main version, later build") << "SW-R557_1.1.0.10" << QString();
    QTest::newRow("same version") << "SW-R557_1.1.0.9" << QString();
    QTest::newRow("junction box ahead")
        << "SW-R557_1.1.1.9"
        << "Incompatible software versions! \nCU: 1.1.0  &  JB: 1.1.1 \nPlease change CU to 1.1.1 \nor JB to 1.1.0";
}

void tst_centralbaseclass::versionCheck()
{
    QFETCH(QString, jbVersion);
    QFETCH(QString, warning);

    // The control unit's own version is the same for all rows; only the other side varies.
    m_display->setSoftwareVersion(QStringLiteral("SW-R557_1.1.0.9"));
    // Said on the panel as it is laid out: the warning finds its place there.
    BaseScreen *window = m_system->mainWindow();
    window->resize(800, 480);
    window->show();
    // A failed check returns from the function at once, so the guard hides the shared window on
    // that path too.
    const auto hidden = qScopeGuard([window] { window->hide(); });
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *label = window->findChild<QLabel *>(QStringLiteral("warning_message_label"));
    QVERIFY(label);
    // Puts a warning on the panel first, so that the rows with matching versions show that the
    // check removes an old one.
    m_system->mainWindow()->showWarningMessage(QStringLiteral("earlier warning"));

    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "checkVersionCompatibility", Q_ARG(QString, jbVersion)));
    QCOMPARE(label->isHidden(), warning.isEmpty());
    if (!warning.isEmpty())
        QCOMPARE(label->text(), warning);
}

void tst_centralbaseclass::ipColour_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("colour");

    QTest::newRow("malformed") << "1.2.3" << "QPushButton{color: rgb(190, 90, 0);}";
    QTest::newRow("192.168.x, an approved range") << "192.168.1.10" << "QPushButton{color: green;}";
    QTest::newRow("172.16.x, an approved range") << "172.16.0.9" << "QPushButton{color: green;}";
    QTest::newRow("10.x, an approved range") << "10.0.0.1" << "QPushButton{color: green;}";
    QTest::newRow("outside the approved ranges") << "127.0.0.1" << "QPushButton{color: black;}";
}

// The colour joins the button's own sheet, once, however often it changes.
void tst_centralbaseclass::ipColour()
{
    QFETCH(QString, ip);
    QFETCH(QString, colour);

    ValuePropertyInfo *info = DataInfoSingleton::getInstance()->dataInfo()->setupDataInfo()->getValuePropertyInfo(
        QStringLiteral("IP"), QStringLiteral("TH35Setup"));
    QVERIFY(info);
    const QString form = QStringLiteral("QPushButton{background-color:rgb(230, 230, 230);}");
    QPushButton button;
    button.setStyleSheet(form);
    info->setButton(&button);
    for (const QString &address : {QStringLiteral("10.9.9.9"), ip}) {
        m_th35->setIP(address);
        // The new address must have reached the info object before the slot runs, because that
        // object is all the slot is given.
        QCOMPARE(info->valueText(), address);
        QVERIFY(QMetaObject::invokeMethod(m_system.get(), "ipChanged", Q_ARG(ValuePropertyInfo *, info)));
    }
    QCOMPARE(button.styleSheet(), form + QLatin1Char('\n') + colour);
    // The info object is shared and outlives this local button, so the pointer is taken back
    // before the button is destroyed.
    info->setButton(nullptr);
}

void tst_centralbaseclass::linkLostAndRestored()
{
    BaseScreen *screen = m_system->mainWindow();
    auto *noComm = screen->findChild<QLabel *>(QStringLiteral("no_comm_label"));
    auto *warning = screen->findChild<QLabel *>(QStringLiteral("warning_message_label"));
    QVERIFY(noComm);
    QVERIFY(warning);
    ES_Alerts *alerts = ESDataClass::getInstance()->esAlerts;
    // An active display error and a visible warning are set up first, because losing the link must
    // clear both.
    alerts->getAlertDisplayError()->setAlertState(AlertState::ActiveUnacknowledged);
    screen->showWarningMessage(QStringLiteral("Incompatible software versions!"));
    m_system->commsStates.clear();

    // The link supervision's own signal is what reaches the handler.
    emit SerializationController::getInstance()->commsToTH35StateChanged(false);
    // Losing the link hides the version warning, shows the label for the lost link and returns the
    // display error to normal.
    QVERIFY(warning->isHidden());
    QVERIFY(!noComm->isHidden());
    QCOMPARE(alerts->getAlertDisplayError()->getAlertState(), int(AlertState::Normal));

    emit SerializationController::getInstance()->commsToTH35StateChanged(true);
    QVERIFY(noComm->isHidden());
    // Both changes must also arrive at the product's own override, once each and in this order.
    QCOMPARE(m_system->commsStates, (QList<bool>{false, true}));
}

void tst_centralbaseclass::displayErrorAcknowledgedLocally()
{
    ES_Alerts *alerts = ESDataClass::getInstance()->esAlerts;
    SerializableAlertInfo *displayError = alerts->getAlertDisplayError();
    displayError->setAlertState(AlertState::ActiveUnacknowledged);
    // Strings meant for the junction box go out through this shared emitter, so its count tells
    // whether an acknowledgement was sent.
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    // The alert to acknowledge is named by its text. The slot takes no argument and reads this
    // value, so it must be set before the call.
    alerts->setAckFromDisplay(displayError->getAlertText());
    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "ackAlertsFromDisplay"));
    QCOMPARE(displayError->getAlertState(), int(AlertState::ActiveAcknowledged));
    // The display error is acknowledged on this side only, so nothing may go out.
    QCOMPARE(sent.count(), 0);

    // Any other alert is the junction box's to acknowledge.
    alerts->setAckFromDisplay(QStringLiteral("AlertShallow"));
    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "ackAlertsFromDisplay"));
    QCOMPARE(sent.count(), 1);
    QVERIFY(sent.first().first().toString().contains(QStringLiteral("AlertShallow")));
    // Acknowledging another alert must leave the state of the display error as it was.
    QCOMPARE(displayError->getAlertState(), int(AlertState::ActiveAcknowledged));
}

void tst_centralbaseclass::silenceAllIsSentToJunctionBox()
{
    ES_Alerts *alerts = ESDataClass::getInstance()->esAlerts;
    // Starts from false, so that setting the request is a real change and its signal can be
    // expected.
    alerts->setSilenceAllFromDisplay(false);
    QSignalSpy changed(alerts, &ES_Alerts::SilenceAllFromDisplayChanged);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "silenceAllFromDisplay"));
    QVERIFY(alerts->getSilenceAllFromDisplay());
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.last().first().toBool(), true);
    // One request, one message: the change must not be sent a second time by way of its own
    // signal.
    QCOMPARE(sent.count(), 1);
    QVERIFY(sent.first().first().toString().contains(QStringLiteral("SilenceAllFromDisplay")));
}

void tst_centralbaseclass::sfiChanges()
{
    SentenceExchange exchange;
    auto *handler = qobject_cast<HandlerPvrlSfiChange *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("SFICHANGE")));
    QVERIFY(handler);

    // Two values are set in a row so that a previous SFI is known: SD1235 becomes the old one and
    // SD1236 the current one.
    m_display->setLocalSFI(QStringLiteral("SD1235"));
    m_display->setLocalSFI(QStringLiteral("SD1236"));
    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "displayLocalSfiChanged", Q_ARG(QString, QStringLiteral("SD1236"))));
    // The new SFI comes first, then the old one. The two digits after the star are the XOR of all
    // characters between the dollar sign and the star, so any change to the text needs a new value
    // there.
    QCOMPARE(exchange.sentences(), QStringList{QStringLiteral("$PVRLSFICHANGE,SD1236,SD1235*41\r\n")});
    // The handler has a repeat timer; it is stopped so that no further copy of the sentence turns
    // up in a later case.
    handler->getRepeatTimer()->stop();

    m_display->setPairedSFI(QStringLiteral("SD0105"));
    QSignalSpy paired(m_display, &CU_R550_Setup::PairedSFIChanged);
    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "jbLocalSfiChanged", Q_ARG(QString, QStringLiteral("SD0106"))));
    // The value reported by the other side becomes the paired SFI, the one it replaces moves to
    // the previous field, and the change is signalled once.
    QCOMPARE(m_display->getPairedSFI(), QStringLiteral("SD0106"));
    QCOMPARE(m_display->getPreviousPairedSFI(), QStringLiteral("SD0105"));
    QCOMPARE(paired.count(), 1);
}

void tst_centralbaseclass::restoreClearsRequestsThenReboots()
{
    auto *reboot = qobject_cast<HandlerPvrlReboot *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("REBOOT")));
    QVERIFY(reboot);
    // Both kinds of request are set, because one timeout has to clear the two together.
    m_th35->setRestoreAllSetups(1);
    m_th35->setRestoreAllSetupsExceptIO(1);

    // 0 is the value a request has once it is cleared, so it must not start the wait again.
    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "restoreAllSetups", Q_ARG(int, 0)));
    QVERIFY(!m_system->restoreResetTimer()->isActive());

    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "restoreAllSetups", Q_ARG(int, 1)));
    QCOMPARE(m_system->restoreResetTimer()->interval(), 5000);
    // The control unit's own restore runs from the event loop.
    QCoreApplication::processEvents();
    // Set only after the restore has run, so that restored defaults cannot replace the SFI
    // expected in the reboot sentence.
    m_display->setLocalSFI(QStringLiteral("SD1235"));

    SentenceExchange exchange;
    QSignalSpy cleared(m_th35, &ESTH35Setup::RestoreAllSetupsChanged);
    QSignalSpy clearedExceptIO(m_th35, &ESTH35Setup::RestoreAllSetupsExceptIOChanged);
    // First stage: the timeout clears both requests, signals each change once and starts the
    // reboot timer. No sentence may go out yet.
    QVERIFY(TimerDriver::fire(m_system->restoreResetTimer()));
    QCOMPARE(m_th35->getRestoreAllSetups(), 0);
    QCOMPARE(m_th35->getRestoreAllSetupsExceptIO(), 0);
    QCOMPARE(cleared.count(), 1);
    QCOMPARE(clearedExceptIO.count(), 1);
    QCOMPARE(exchange.sentences(), QStringList());
    QCOMPARE(m_system->rebootTimer()->interval(), 3000);

    // Second stage: only this timeout sends the reboot sentence, which carries the local SFI set
    // above. The repeat timer is then stopped to keep later cases free of copies.
    QVERIFY(TimerDriver::fire(m_system->rebootTimer()));
    reboot->getRepeatTimer()->stop();
    QCOMPARE(exchange.sentences(), QStringList{QStringLiteral("$PVRLREBOOT,SD1235,C*48\r\n")});
}

void tst_centralbaseclass::restartFollowsAnyRestoreDone_data()
{
    // Whether the settings volume has room for each restore in turn, the
    // requests coming a moment apart; with `waitBetween`, the first one's
    // wait ends before the second comes.
    QTest::addColumn<QList<bool>>("room");
    QTest::addColumn<bool>("waitBetween");
    QTest::addColumn<bool>("restart");

    QTest::newRow("not done") << QList<bool>{false} << false << false;
    // One completed restore is enough to require the restart, whichever of the two requests it
    // was; the failed one does not cancel it.
    QTest::newRow("done, then one not done") << QList<bool>{true, false} << false << true;
    QTest::newRow("not done, then one done") << QList<bool>{false, true} << false << true;
    // The first wait has already dealt with the completed restore, so the second wait has only the
    // failed one and must not restart.
    QTest::newRow("done and waited for, then one not done") << QList<bool>{true, false} << true << false;
}

void tst_centralbaseclass::restartFollowsAnyRestoreDone()
{
    QFETCH(QList<bool>, room);
    QFETCH(bool, waitBetween);
    QFETCH(bool, restart);
    SmallVolume volume;
    // A machine that cannot provide the small volume skips the case, giving the reason, instead of
    // failing it.
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    // The volume takes the place of the settings directory, so whether a restore can write its
    // files depends on the room left there.
    QVERIFY(volume.showFolderAt(QStringLiteral("Settings"),
                                QDir::current().absoluteFilePath(SerializableClass::settingsDirectory())));

    LimitedLogClock clock;
    MessageCapture capture;
    for (int i = 0; i < room.size(); ++i) {
        if (room.at(i))
            volume.release();
        else
            QVERIFY(volume.fill());
        if (i > 0 && waitBetween) {
            // Ends the first wait before the second request. The reboot timer started by it is
            // stopped, so that the final check sees only what the second wait does.
            QVERIFY(TimerDriver::fire(m_system->restoreResetTimer()));
            m_system->rebootTimer()->stop();
        }
        // All but the I/O settings, then all: the control unit's own restore of all runs from the event loop.
        QVERIFY(QMetaObject::invokeMethod(m_system.get(), i % 2 ? "restoreAllSetups" : "restoreAllSetupsExceptIO",
                                          Q_ARG(int, 1)));
        // Without this the restore of one round would still be queued when the room on the volume
        // changes for the next.
        QCoreApplication::processEvents();
    }
    // Each restore without room logs one message, and one with room logs none, so the rows expect
    // 1.
    QCOMPARE(capture.count(QStringLiteral("Defaults not restored")), room.count(false));

    QVERIFY(TimerDriver::fire(m_system->restoreResetTimer()));
    QCOMPARE(m_system->rebootTimer()->isActive(), restart);
    // The timer is stopped so that a pending reboot does not run out during a later case.
    m_system->rebootTimer()->stop();
}

void tst_centralbaseclass::initialGroups()
{
    ESAlertSetup *alertSetup = ESDataClass::getInstance()->getESSetup()->getAlertSetup();
    alertSetup->setAlertGroup(0);
    m_th35->setGroup(3);
    MessageCapture capture;
    m_system->joinGroups();
    QCOMPARE(m_system->networkController()->getNmeaGroupAddress(), QHostAddress(QStringLiteral("239.192.0.4")));
    QCOMPARE(m_system->networkController()->getNmeaGroupPort(), quint16(60004));
    QVERIFY(capture.contains(QStringLiteral("setInitialCommunicationParameters   Add: 239.192.0.4  Port 60004")));
}

void tst_centralbaseclass::nmeaGroupFollowsJunctionBoxAfterQuiet()
{
    QTimer *timer = m_system->nmeaGroupTimer();
    QCOMPARE(timer->interval(), 10000);
    QVERIFY(timer->isSingleShot());
    QSignalSpy changed(m_system->networkController(), &Udp61162450Controller::nmeaGroupChanged);
    // Brings the controller to a known group first. The timer is stopped because this change of
    // setting may have started it.
    m_th35->setGroup(3);
    m_system->joinGroups();
    timer->stop();

    m_th35->setGroup(1);
    // The control unit's own setting follows at once; only the change of the network group waits
    // for the timer.
    QCOMPARE(m_display->getGroup(), 1);
    QVERIFY(timer->isActive());
    QCOMPARE(changed.count(), 0);
    // A second change restarts the wait.
    QTest::qWait(20);
    const int remainingBefore = timer->remainingTime();
    m_th35->setGroup(2);
    QVERIFY(timer->remainingTime() > remainingBefore);
    QCOMPARE(changed.count(), 0);

    QVERIFY(TimerDriver::fire(timer));
    QCOMPARE(m_system->networkController()->getNmeaGroupAddress(), QHostAddress(QStringLiteral("239.192.0.3")));
    QCOMPARE(m_system->networkController()->getNmeaGroupPort(), quint16(60003));
}

// Entering standby must replace the normal connections, not add to them. Mode 1 is entered twice
// because a second pass is where duplicate connections would show up as a count of 2.
void tst_centralbaseclass::standbyTwiceLeavesOneConnectionPerRoad()
{
    NmeaController *router = m_system->nmeaController();
    SignalEmitter *hub = NmeaHandler::getSignalEmitter();
    m_system->enterMode(0);
    m_system->enterMode(1);
    m_system->enterMode(1);

    // Unique connections: a road holds one at the most.
    const char *const typed = SIGNAL(signalNmeaMessageTypeAndPortAndId(QString, Port, QString));
    // These texts must match the declared signatures, since SIGNAL and SLOT connections are
    // identified by signature text.
    const char *const alerts = SIGNAL(
        signalTypeAndCompleteAlertMessageListWithCustomDestinationSFI(QString, QList<QString>, Port, QString, QString));
    NmeaInputBuffer *input = m_system->networkController()->getNmeaOverUdpController()->getNmeaInputBuffer();
    AbstractDataClass *root = ESDataClass::getInstance();

    // Each pair of checks covers one road: the standby slot is connected once and the normal slot
    // not at all. If both were connected, one message would be handled twice.
    QCOMPARE(connectionCount(hub, typed, router, SLOT(sendStandardNmeaMessageOfTypeOverPortInStandby(QString, Port, QString))), 1);
    QCOMPARE(connectionCount(hub, typed, router, SLOT(sendStandardNmeaMessageOfTypeOverPort(QString, Port, QString))), 0);
    QCOMPARE(connectionCount(hub, alerts, router,
                             SLOT(sendPreparedAlertMessageOverPortInStandby(QString, QList<QString>, Port, QString, QString))),
             1);
    QCOMPARE(connectionCount(hub, alerts, router,
                             SLOT(sendPreparedAlertMessageOverPort(QString, QList<QString>, Port, QString, QString))),
             0);
    QCOMPARE(connectionCount(input, SIGNAL(parse(NmeaGroupInfo)), router, SLOT(handleReceivedNmeaListInStandby(NmeaGroupInfo))), 1);
    QCOMPARE(connectionCount(input, SIGNAL(parse(NmeaGroupInfo)), router, SLOT(handleReceivedNmeaList(NmeaGroupInfo))), 0);
    QCOMPARE(connectionCount(root, SIGNAL(parseData(QString, QString, QStringList)), router,
                             SLOT(sendProprietaryNmeaListInStandby(QString, QString, QStringList))),
             1);
    QVERIFY(m_system->mainWindow()->isInStandby());

    // Leaving standby must swap the slots back, although it was entered twice.
    m_system->enterMode(0);
    QCOMPARE(connectionCount(hub, typed, router, SLOT(sendStandardNmeaMessageOfTypeOverPort(QString, Port, QString))), 1);
    QCOMPARE(connectionCount(hub, typed, router, SLOT(sendStandardNmeaMessageOfTypeOverPortInStandby(QString, Port, QString))), 0);
    QVERIFY(!m_system->mainWindow()->isInStandby());
}

void tst_centralbaseclass::loopTestEndWithoutTestClearsRequest()
{
    // This identity's serial controller has no loop test: a request runs
    // nothing, and its end only clears the request and saves the file.
    ESOtherLocalSettings *settings = ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings();
    settings->setNmeaPort1Status(0);
    settings->setNmeaPort2Status(0);
    settings->setNmeaPort3Status(0);
    settings->setNMEALoopTest(1);
    const QString file = settings->getDirectory() + settings->getFileName();
    // The old file is removed first, so that its existence at the end proves a new save.
    QFile::remove(file);
    QSignalSpy port3(settings, &ESOtherLocalSettings::NmeaPort3StatusChanged);
    QSignalSpy loop(settings, &ESOtherLocalSettings::NMEALoopTestChanged);

    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "loopTestChanged", Q_ARG(int, 1)));
    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "partOfSerialPortsTestingFinished"));
    // The port results keep the 0 set above and port 3 signals no change, as no test has run.
    QCOMPARE(settings->getNmeaPort1Status(), 0);
    QCOMPARE(settings->getNmeaPort3Status(), 0);
    QCOMPARE(port3.count(), 0);
    QCOMPARE(settings->getNMEALoopTest(), 0);
    // The request goes from 1 back to 0 with a single change signal.
    QCOMPARE(loop.count(), 1);
    // The file can be expected at once because initTestCase set the write interval to 0.
    QVERIFY(QFileInfo::exists(file));
}

// Widgets are created in these cases, so the main function has to provide a full QApplication.
QTEST_MAIN(tst_centralbaseclass)
#include "tst_centralbaseclass.moc"
