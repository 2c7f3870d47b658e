/*
 * Constructs a whole central system with a buzzer on the loopback interface, notes what held when
 * construction returned, and then drives its connections in both directions. Settings changes must
 * reach the network, the window, the beeper or the clock; signals from the window and the handlers
 * must reach the settings or the multicast group. One system serves the cases in their declared
 * order, so a case that changes the group, the mode or the display's own SFI sets it back. Some
 * state is carried on deliberately: the last case expects the paired SFI that
 * localSfiChangeIsAnnounced left behind.
 */
#include "alerts/systemalerts.h"
#include "app/applicationclock.h"
#include "app/beepgenerator.h"
#include "app/centralbaseclass.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esothersettings.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "instrument/remotedimmingsetup.h"
#include "net450/udp61162450controller.h"
#include "nmea/nmeacontroller.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/sentences/handlerpvrlpair.h"
#include "nmea/sentences/handlerpvrlsfichange.h"
#include "presentation/datainfosingleton.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "presentation/valuepropertyinfo.h"
#include "screens/basescreen.h"
#include "settings/serializableclass.h"
#include "settings/serializationcontroller.h"
#include "settings/signalemitter.h"
#include "settings/settingsfilewriter.h"
#include "support/beepgeneratorsettle.h"
#include "support/machineclockafter.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/communicationinformationtable.h"

#include <QHostAddress>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {

// The address and port of group choice 3, the one in force at the start. The listener stays in
// this group throughout, so sentences are only seen while the unit sends there.
const QString Group = QStringLiteral("239.192.0.4");
const quint16 GroupPort = 60004;
// The choices the product forbids. The cases switch between 3, 5 and 7, which are not in the list.
const QList<int> InvalidGroups{0, 1, 2, 4, 6};

// An echo-sounder-like product: a buzzer, a scripted alert check, and the
// group choices a product may forbid.
class StartedSystem : public CentralBaseClass
{
public:
    // The scripted state of the alerts: a case sets it, and checkAlertsForBuzzer() reports it the
    // next time it is asked.
    bool alarm = false;
    int connectAlertsCalls = 0;
    QList<QPair<int, QString>> epvCommands;

    BaseScreen *mainWindow() const { return m_mainWindow; }
    Udp61162450Controller *networkController() const { return m_networkController; }
    NmeaController *nmeaController() const { return m_nmeaController; }
    CommunicationForwardingController *portForwarder() const { return m_portForwarder; }
    QTimer *nmeaGroupTimer() const { return m_nmeaGroupTimer; }
    BeepGenerator *generator() const { return m_beepGenerator; }
    // disconnect() returns true only if there was a connection to remove, which is how its
    // existence is proved. It is then made again, so the check leaves the system as it was; after
    // a false result there is nothing to put back.
    bool touchBeepWired()
    {
        if (!disconnect(m_mainWindow, &BaseScreen::buzzerTouchBeep, this, &StartedSystem::buzzerTouchBeep))
            return false;
        connect(m_mainWindow, &BaseScreen::buzzerTouchBeep, this, &StartedSystem::buzzerTouchBeep);
        return true;
    }

protected:
    // Mode 0 builds the buzzer, which sounderOffStopsTheAlarmRoad needs; mode 2 in the silent
    // product builds none.
    int beepGeneratorMode() override { return 0; }
    void auxiliarySystemHook(int, int, const QString &) override {}
    void connectAlerts() override { ++connectAlertsCalls; }
    // Sound, active alarm and return value all follow the one flag, and the number of warning
    // beeps is always 0, so a running generator can only come from the alarm.
    bool checkAlertsForBuzzer(bool &sound_now, bool &alarm_active, int &warning_beeps) override
    {
        sound_now = alarm;
        alarm_active = alarm;
        warning_beeps = 0;
        return alarm;
    }
    QList<int> getInvalidGroupIndexes() override { return InvalidGroups; }
    // Records the command and does nothing else, so the list shows both the number and the order
    // of arrivals.
    void epvCommandReceived(int command_id, QString value) override { epvCommands.append({command_id, value}); }
};

// Gives an invalid interface when the machine has none named lo; initTestCase tests for that
// before anything is joined or built.
QNetworkInterface loopback()
{
    return QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
}

} // namespace

// The whole construction on "lo", before any event loop has run, and the
// roads it wires as the operator and the junction box then use them.
class tst_centralbaseclassstartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void startUpBeforeTheEventLoop();
    void invalidGroupChoicesUnavailable();
    void junctionBoxGroupReachesNetworkAfterQuiet();
    void storedModeConnectedTheAlertRoad();
    void localSfiChangeIsAnnounced();
    void junctionBoxVersionChecked();
    void ipColouredOnChange();
    void sounderOffStopsTheAlarmRoad();
    void alertCoreOnlyOnJunctionBox();
    void alarmBrightnessStored();
    void wakeUpReturnsToNormal();
    void runtimeTimeSetsTheClockLater();
    void linkLossKeepsTheBoxCorrection();
    void epvCommandsReachTheSystem();
    void lostLinkAsksToPair();

private:
    // Every datagram the unit has sent to its group since the last call.
    QString sentToGroup();

    // cleanupTestCase destroys the system explicitly while the directory, the listener and the
    // capture still exist.
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<QUdpSocket> m_listener;
    std::unique_ptr<StartedSystem> m_system;
    std::unique_ptr<MessageCapture> m_capture;
    // What was true when constructWithInterface returned.
    QString m_titleAtStart;
    // Kept from the start, because by the time a case runs the event loop or an earlier case may
    // have changed the window.
    bool m_shownAtStart = false;
    QString m_threadNameAtStart;
    CU_R550_Setup *m_display = nullptr;
    ESTH35Setup *m_th35 = nullptr;
};

// The listener joins before the system is constructed, because the start sentence is sent during
// construction and a later join would miss it. If the interface or the group is not available, the
// cases are skipped and m_system stays null.
void tst_centralbaseclassstartup::initTestCase()
{
    // Each case reads the files it has just saved.
    SettingsFileWriter::instance()->setIntervalMs(0);
    if (!loopback().isValid())
        QSKIP("No loopback interface named lo on this machine");
    m_dir = std::make_unique<TestWorkDir>();
    m_listener = std::make_unique<QUdpSocket>();
    if (!m_listener->bind(QHostAddress::AnyIPv4, GroupPort,
                          QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)
        || !m_listener->joinMulticastGroup(QHostAddress(Group), loopback()))
        QSKIP("Cannot join the unit's multicast group on lo");

    // A member rather than a local: startUpBeforeTheEventLoop later searches the messages logged
    // during construction.
    m_capture = std::make_unique<MessageCapture>();
    m_system = std::make_unique<StartedSystem>();
    m_system->constructWithInterface(QStringLiteral("lo"), false, false);
    m_titleAtStart = m_system->mainWindow()->windowTitle();
    m_shownAtStart = m_system->mainWindow()->isVisible();
    m_threadNameAtStart = QThread::currentThread()->objectName();

    m_display = ESDataClass::getInstance()->getESLocalSetup()->getDisplaySetup();
    m_th35 = ESDataClass::getInstance()->getESSetup()->getTH35Setup();
}

void tst_centralbaseclassstartup::cleanupTestCase()
{
    // Qt Test calls this function also after a skipped start, when there is no system to take
    // down.
    if (!m_system)
        return;
    // A capture of its own, in place before the reset, so that it catches what the destructors
    // log. The two messages looked for would mean that a thread was still running when the system
    // went away.
    MessageCapture capture;
    m_system.reset();
    QVERIFY(!capture.contains(QStringLiteral("QThread: Destroyed while thread is still running")));
    QVERIFY(!capture.contains(QStringLiteral("Thread did not stop in time")));
}

// Takes what is already waiting and never waits itself. A caller that expects a sentence still to
// come therefore polls with QTRY_VERIFY and adds up the results, because a datagram is returned
// only once. NULs become spaces, as a conversion that stops at the first NUL would lose the
// sentence after it.
QString tst_centralbaseclassstartup::sentToGroup()
{
    QString text;
    while (m_listener->hasPendingDatagrams()) {
        QByteArray datagram(int(m_listener->pendingDatagramSize()), '\0');
        m_listener->readDatagram(datagram.data(), datagram.size());
        text += QString::fromLatin1(datagram.replace('\0', ' '));
    }
    return text;
}

// Has to stay the first case: it looks for the start sentence in a socket that nobody has emptied
// yet, and a call of sentToGroup() before it would take the sentence away.
void tst_centralbaseclassstartup::startUpBeforeTheEventLoop()
{
    QCOMPARE(m_titleAtStart, QStringLiteral("Vorlund Tarn Series - KVD 410"));
    QVERIFY(m_shownAtStart);
    QCOMPARE(m_threadNameAtStart, QStringLiteral("Main thread"));

    // Written before constructWithInterface returned: on lo every datagram
    // sent so far is already waiting in the socket.
    QVERIFY(m_listener->hasPendingDatagrams());
    // The count of 1 also rules out a repeated announcement. 31 is the hexadecimal XOR of the
    // characters between $ and *, so it changes with the SFI.
    QCOMPARE(sentToGroup().count(QStringLiteral("$PVRLDEVSTART,SD1235*31")), 1);

    // A touch asks the central object for the button beep; the board's output
    // itself has no effect to observe here.
    QVERIFY(m_system->touchBeepWired());

    // The setup menu's traffic monitor watches the ports.
    CommunicationInformationTable *table = m_system->mainWindow()->getCommunicationInformationTable();
    QVERIFY(table);
    QCOMPARE(table->source(), m_system->portForwarder());

    // The first check here that needs the event loop, which QTRY_VERIFY runs while it waits.
    QTRY_VERIFY(m_capture->contains(QStringLiteral("Watchdog register thread: Main thread")));
    QVERIFY(m_capture->contains(QStringLiteral("Initialize signal extender: ")));
    QCOMPARE(m_system->connectAlertsCalls, 1);
}

// The forbidden choices must be disabled in two places, in the junction box's setup and in the
// display's local setup. Each list has to match exactly, so an additional disabled choice fails as
// well.
void tst_centralbaseclassstartup::invalidGroupChoicesUnavailable()
{
    ESDataInfoClass *info = DataInfoSingleton::getInstance()->dataInfo();
    EnumPropertyInfo *junctionBox =
        info->setupDataInfo()->getEnumPropertyInfo(QStringLiteral("Group"), QStringLiteral("TH35Setup"));
    EnumPropertyInfo *display =
        info->localSetupDataInfo()->getEnumPropertyInfo(QStringLiteral("Group"), QStringLiteral("DisplaySetup"));
    QVERIFY(junctionBox);
    QVERIFY(display);
    QCOMPARE(junctionBox->disabledIndexes(), InvalidGroups);
    QCOMPARE(display->disabledIndexes(), InvalidGroups);
    // NAVD is allowed and stays chosen.
    QCOMPARE(m_th35->getGroup(), 3);
}

// A group change restarts a timer, and only its timeout moves the network. Two quick changes, to 5
// and then 7, must therefore cause a single move straight to the last one.
void tst_centralbaseclassstartup::junctionBoxGroupReachesNetworkAfterQuiet()
{
    QTimer *timer = m_system->nmeaGroupTimer();
    QSignalSpy changed(m_system->networkController(), &Udp61162450Controller::nmeaGroupChanged);

    m_th35->setGroup(5);
    // The display's own setting follows at once; only the network waits for the timer.
    QCOMPARE(m_display->getGroup(), 5);
    QVERIFY(timer->isActive());
    // Lets the remaining time fall before the second change. If the timer is restarted, the time
    // goes up again; if it just ran on, it could only be lower than before.
    QTest::qWait(20);
    const int remainingBefore = timer->remainingTime();
    m_th35->setGroup(7);
    QVERIFY(timer->remainingTime() > remainingBefore);
    QCOMPARE(changed.count(), 0);

    QVERIFY(TimerDriver::fire(timer));
    QCOMPARE(m_system->networkController()->getNmeaGroupAddress(), QHostAddress(QStringLiteral("239.192.0.8")));
    QCOMPARE(m_system->networkController()->getNmeaGroupPort(), quint16(60008));

    // Back to choice 3, since the listener is joined to that group only and later cases read from
    // it.
    m_th35->setGroup(3);
    QVERIFY(TimerDriver::fire(timer));
    QCOMPARE(m_system->networkController()->getNmeaGroupAddress(), QHostAddress(Group));
}

void tst_centralbaseclassstartup::storedModeConnectedTheAlertRoad()
{
    // Only the start-up re-emission of the stored mode connects this road.
    SignalEmitter *hub = NmeaHandler::getSignalEmitter();
    const char *const alerts = SIGNAL(
        signalTypeAndCompleteAlertMessageListWithCustomDestinationSFI(QString, QList<QString>, Port, QString, QString));
    const char *const normal = SLOT(sendPreparedAlertMessageOverPort(QString, QList<QString>, Port, QString, QString));
    QCOMPARE(m_th35->getSystemInNormalOrStandbyMode(), 0);
    // The first disconnect must find the connection and the second must find nothing more. The
    // road is then connected again, because the system is shared; with Qt::UniqueConnection that
    // succeeds only if no equal connection is left.
    QVERIFY(QObject::disconnect(hub, alerts, m_system->nmeaController(), normal));
    QVERIFY(!QObject::disconnect(hub, alerts, m_system->nmeaController(), normal));
    QVERIFY(QObject::connect(hub, alerts, m_system->nmeaController(), normal, Qt::UniqueConnection));

    // The setting itself switches the main window to standby and back.
    m_th35->setSystemInNormalOrStandbyMode(1);
    QVERIFY(m_system->mainWindow()->isInStandby());
    m_th35->setSystemInNormalOrStandbyMode(0);
    QVERIFY(!m_system->mainWindow()->isInStandby());
}

// Covers two directions: a new SFI of the display is announced to the group, and a new SFI of the
// junction box is stored as the display's paired one.
void tst_centralbaseclassstartup::localSfiChangeIsAnnounced()
{
    auto *handler = qobject_cast<HandlerPvrlSfiChange *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("SFICHANGE")));
    QVERIFY(handler);
    sentToGroup();

    m_display->setLocalSFI(QStringLiteral("SD1236"));
    // Stopped right after the change, so that the announcement isn't repeated while QTRY_VERIFY
    // runs the event loop.
    handler->getRepeatTimer()->stop();
    QString sent;
    // The new SFI comes first, then the old one. The checksum is the XOR of the characters between
    // $ and *, hexadecimal 41 for this pair.
    QTRY_VERIFY((sent += sentToGroup()).contains(QStringLiteral("$PVRLSFICHANGE,SD1236,SD1235*41")));
    m_display->setLocalSFI(QStringLiteral("SD1235"));
    handler->getRepeatTimer()->stop();

    // The junction box's new SFI becomes the display's paired one.
    m_th35->setLocalSFI(QStringLiteral("SD0106"));
    QCOMPARE(m_display->getPairedSFI(), QStringLiteral("SD0106"));
    // Pairing with it repeats by itself; not part of what is tested here.
    auto *pair = qobject_cast<HandlerPvrlPair *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("PAIR")));
    QVERIFY(pair);
    pair->getPairTimer()->stop();
    pair->getUnpairTimer()->stop();
}

void tst_centralbaseclassstartup::junctionBoxVersionChecked()
{
    auto *label = m_system->mainWindow()->findChild<QLabel *>(QStringLiteral("warning_message_label"));
    QVERIFY(label);
    m_display->setSoftwareVersion(QStringLiteral("SW-R557_1.1.0.9"));

    m_th35->setSoftwareVersion(QStringLiteral("SW-R557_1.1.1.9"));
    // isHidden() asks about the label itself, so the answer doesn't depend on whether its parent
    // widgets are shown.
    QVERIFY(!label->isHidden());
    QCOMPARE(label->text(), QStringLiteral("Incompatible software versions! \nCU: 1.1.0  &  JB: 1.1.1 \n"
                                           "Please change CU to 1.1.1 \nor JB to 1.1.0"));
    m_th35->setSoftwareVersion(QStringLiteral("SW-R557_1.1.0.10"));
    QVERIFY(label->isHidden());
}

// An address with three parts turns the button orange, a complete one turns it green, both within
// the setter call.
void tst_centralbaseclassstartup::ipColouredOnChange()
{
    ValuePropertyInfo *info = DataInfoSingleton::getInstance()->dataInfo()->setupDataInfo()->getValuePropertyInfo(
        QStringLiteral("IP"), QStringLiteral("TH35Setup"));
    QVERIFY(info);
    QPushButton button;
    info->setButton(&button);

    m_th35->setIP(QStringLiteral("1.2.3"));
    QCOMPARE(button.styleSheet(), QStringLiteral("QPushButton{color: rgb(190, 90, 0);}"));
    m_th35->setIP(QStringLiteral("192.168.1.10"));
    QCOMPARE(button.styleSheet(), QStringLiteral("QPushButton{color: green;}"));
    // The button lives on this function's stack, so the shared property info must let go of it
    // before the function ends.
    info->setButton(nullptr);
}

// In this setting 0 means sounder on and 1 means sounder off. Switching it off must stop a running
// generator, and new alert data must not start it again although the alarm is still active.
void tst_centralbaseclassstartup::sounderOffStopsTheAlarmRoad()
{
    ES_Alerts *alerts = ESDataClass::getInstance()->esAlerts;
    m_display->setAlarmSounder(0);
    m_system->alarm = true;
    emit alerts->dataReceivedFromCommunication();
    // Polled, as the generator need not be running yet when the signal returns.
    QTRY_VERIFY(m_system->generator()->isRunning());

    m_display->setAlarmSounder(1);
    settleBeepGenerator(m_system->generator());
    QVERIFY(!m_system->generator()->isRunning());
    emit alerts->dataReceivedFromCommunication();
    settleBeepGenerator(m_system->generator());
    QVERIFY(!m_system->generator()->isRunning());

    // The alarm is withdrawn before the sounder is switched on again; otherwise the beeper could
    // start once more and sound on into the next cases.
    m_system->alarm = false;
    m_display->setAlarmSounder(0);
    settleBeepGenerator(m_system->generator());
    QVERIFY(!m_system->generator()->isRunning());
}

void tst_centralbaseclassstartup::alertCoreOnlyOnJunctionBox()
{
    QVERIFY(!m_system->findChild<SystemAlerts *>());
}

// A brightness chosen for the alarm level becomes both the current and the stored percentage and
// is saved, but without BrightnessPercentageChanged being emitted. The file is removed first, so
// that finding it proves a write made by this case.
void tst_centralbaseclassstartup::alarmBrightnessStored()
{
    RemoteDimmingSetup *dimming = ESDataClass::getInstance()->getESLocalSetup()->getDimmingSetup();
    const QString file = dimming->getDirectory() + dimming->getFileName();
    QFile::remove(file);
    QSignalSpy stored(dimming, &RemoteDimmingSetup::BrightnessPercentageChanged);
    // Picks a level that differs from the current one, 78 if that is 77 and otherwise 77, so the
    // comparison below can't pass without a change.
    const int level = dimming->getCurrentBrightnessPercentage() == 77 ? 78 : 77;

    emit m_system->mainWindow()->brightnessManuallyChangedToAlarmLevel(level);
    QCOMPARE(dimming->getCurrentBrightnessPercentage(), level);
    QCOMPARE(dimming->getBrightnessPercentage(), level);
    QCOMPARE(stored.count(), 0);
    QVERIFY(QFileInfo::exists(file));
}

void tst_centralbaseclassstartup::wakeUpReturnsToNormal()
{
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    m_th35->setSystemInNormalOrStandbyMode(1);
    QVERIFY(m_system->mainWindow()->isInStandby());

    emit m_system->mainWindow()->systemWakeUpSignal();
    // A count of 1 shows that the wake-up sent a message and that setting the mode to 1 above sent
    // none.
    QCOMPARE(sent.count(), 1);
    QVERIFY(sent.first().first().toString().contains(QStringLiteral("SystemInNormalOrStandbyMode=0")));
    // The cover stays until the junction box has taken the wake.
    QCOMPARE(m_th35->getSystemInNormalOrStandbyMode(), 1);
    QVERIFY(m_system->mainWindow()->isInStandby());

    // Already normal: the junction box is told all the same.
    m_th35->setSystemInNormalOrStandbyMode(0);
    QVERIFY(!m_system->mainWindow()->isInStandby());
    emit m_system->mainWindow()->systemWakeUpSignal();
    QCOMPARE(sent.count(), 2);
    QVERIFY(sent.last().first().toString().contains(QStringLiteral("SystemInNormalOrStandbyMode=0")));
}

// The text carries no zone and is taken as UTC. The tolerance of 5 seconds allows for the clock
// running on between setting and reading.
void tst_centralbaseclassstartup::runtimeTimeSetsTheClockLater()
{
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    const QDateTime expected(QDate(2031, 5, 6), QTime(7, 8, 9), Qt::UTC);
    runtime->setUtcDateTime(QStringLiteral("2031-05-06T07:08:09"));
    // Queued: the clock moves in a later pass of the event loop.
    QVERIFY(qAbs(ApplicationClock::currentUtcWithOffset().secsTo(expected)) > 5);
    QTRY_VERIFY(qAbs(ApplicationClock::currentUtcWithOffset().secsTo(expected)) < 5);

    ESOtherSettings *other = ESDataClass::getInstance()->getESSetup()->getOtherSettings();
    // TimeReceived alone switches the validity, at once and without the event loop.
    other->setTimeReceived(1);
    QVERIFY(ApplicationClock::isUtcValid());
    other->setTimeReceived(0);
    QVERIFY(!ApplicationClock::isUtcValid());
}

// At a link loss the runtime values are marked invalid and told again, the
// box's time among them: UTC is no longer shown as in force, but what the
// unit writes keeps the correction the box gave, also where the unit's own
// clock was stepped since.
void tst_centralbaseclassstartup::linkLossKeepsTheBoxCorrection()
{
    MachineClockAfter machineClock;
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    // The box is given the machine's present time, so the correction starts near zero and any
    // later error must come from the simulated step.
    QVERIFY(runtime->deserializeSingleProperty(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,UtcDateTime=")
                                               + QDateTime::currentDateTimeUtc().toString(Qt::ISODate)));
    QTRY_VERIFY(ApplicationClock::isUtcValid());
    QVERIFY(qAbs(ApplicationClock::recordUtc().msecsTo(QDateTime::currentDateTimeUtc())) < 2000);

    // The step is 20 seconds, ten times the tolerance of 2000 ms, so a record time that took it
    // over would clearly fail.
    ApplicationClock::setSystemClockStepForTests(20000);
    // Marked invalid before the signals are emitted, so that a receiver reading the value on
    // notification already finds it invalid.
    runtime->setAllPropertiesValid(false);
    runtime->emitAllPropertyNotifySignals();
    QTRY_VERIFY(!ApplicationClock::isUtcValid());
    QVERIFY2(qAbs(ApplicationClock::recordUtc().msecsTo(QDateTime::currentDateTimeUtc())) < 2000,
             qPrintable(ApplicationClock::recordUtc().toString(Qt::ISODate)));
}

void tst_centralbaseclassstartup::epvCommandsReachTheSystem()
{
    emit NmeaHandler::getSignalEmitter()->signalForwardEpvCommand(2, QStringLiteral("1"));
    // Compared directly after the emit, so the command must arrive within the call, and exactly
    // once.
    QCOMPARE(m_system->epvCommands, (QList<QPair<int, QString>>{{2, QStringLiteral("1")}}));
}

// Silence on the link must be reported once and lead to one pairing request that names the
// display's own SFI and the stored paired one.
void tst_centralbaseclassstartup::lostLinkAsksToPair()
{
    SerializationController *dispatcher = SerializationController::getInstance();
    auto *pair = NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("PAIR"));
    // The string form looks the signal up in the handler's runtime type, so no cast to the pairing
    // handler is needed.
    QSignalSpy aboutToPair(pair, SIGNAL(aboutToSendPairMsg()));
    QSignalSpy link(dispatcher, &SerializationController::commsToTH35StateChanged);
    sentToGroup();

    // Goes one tick beyond SilentTickLimit. The counts of 1 below show that the additional tick
    // doesn't report the loss or ask for pairing again.
    QVERIFY(TimerDriver::fire(dispatcher->getLinkTimer(), SerializationController::SilentTickLimit + 1));
    QCOMPARE(link.count(), 1);
    QCOMPARE(aboutToPair.count(), 1);
    QString sent;
    // The expected text ends at the asterisk, so the checksum is not part of the comparison.
    QTRY_VERIFY((sent += sentToGroup()).contains(QStringLiteral("$PVRLPAIR,SD1235,SD0106,P*")));
    QCOMPARE(sent.count(QStringLiteral("$PVRLPAIR,")), 1);
}

QTEST_MAIN(tst_centralbaseclassstartup)
#include "tst_centralbaseclassstartup.moc"
