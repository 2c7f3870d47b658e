/*
 * Builds the running application and keeps its parts joined: hardware, network and serial
 * transport, sentence routing, main window, settings, alarm buzzer and watchdog.
 * constructWithInterface is the way in. It has the transport built first, then the window, then
 * the connections between settings and devices, and at last replays the stored setup through them.
 * From then on the work is done by slots: a mode change swaps the sentence roads, an alert change
 * sets the buzzer pattern, and a restore request runs through two timers to a reboot. The buzzer
 * methods share a count of waiting warnings, a series flag and one timer, which have to change
 * together.
 */
#include "app/centralbaseclass.h"

#include "alerts/alarmwidget.h"
#include "alerts/alertsentencelink.h"
#include "alerts/systemalerts.h"
#include "alerts/signalextender.h"
#include "app/applicationclock.h"
#include "app/beepgenerator.h"
#include "app/networkselectwidget.h"
#include "app/systemtyperestart.h"
#include "app/softwareversion.h"
#include "app/systeminformation.h"
#include "app/watchdog.h"
#include "app/watchdogsingletonwrapper.h"
#include "devices/communicationforwardingcontroller.h"
#include "devices/esstoragedevicecontroller.h"
#include "devices/ethernetinterfaces.h"
#include "devices/ethinterfacedata.h"
#include "devices/gpiocontainer.h"
#include "devices/hardware.h"
#include "devices/looptest.h"
#include "devices/nmeaportscommunicationcontroller.h"
#include "devices/serialreader.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esalertsetup.h"
#include "instrument/escommunicationssetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/esothersettings.h"
#include "instrument/esportsetup.h"
#include "instrument/remotedimmingsetup.h"
#include "instrument/tmpportssetupadapter.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "instrument/serializablealertinfo.h"
#include "net450/nmeainputbuffer.h"
#include "net450/binarytransmissioncontroller.h"
#include "net450/nmeaoutputbuffer.h"
#include "net450/nmeaoverudpcontroller.h"
#include "net450/socketinterface.h"
#include "net450/udp61162450controller.h"
#include "nmea/nmeacontroller.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeaparserclass.h"
#include "presentation/datainfosingleton.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "presentation/valuepropertyinfo.h"
#include "nmea/sentences/handlerpvrldevstart.h"
#include "nmea/sentences/handlerpvrlpair.h"
#include "nmea/sentences/handlerpvrlreboot.h"
#include "nmea/sentences/handlerpvrlsfichange.h"
#include "nmea/sentences/handlersrp.h"
#include "screens/basescreen.h"
#include "settings/abstractdataclass.h"
#include "settings/settingsfilewriter.h"
#include "widgets/communicationinformationtable.h"
#include "logging/communicationslogging.h"
#include "settings/explicitwrite.h"
#include "settings/ipvalidator.h"
#include "settings/listofsfisonnetwork.h"
#include "settings/signalemitter.h"
#include "settings/serializationcontroller.h"
#include "settings/unconfirmedchanges.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaClassInfo>
#include <QPointer>
#include <QSignalBlocker>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimer>

namespace {

// By signature, as some of the router's slots take a defaulted argument the
// signal does not carry.
struct Road
{
    // All three are SIGNAL or SLOT texts, matched by Qt when the connection is made and not by the
    // compiler. After a renamed slot or a changed argument list the code still builds, and the
    // road is reported as unconnectable at run time, so change these texts together with the
    // declarations.
    const char *signal;
    // Taken for every operating mode but 1; the standby slot serves mode 1, as
    // systemOperationModeChanged decides.
    const char *normal;
    const char *standby;
};

const Road typedSentenceRoad{
    SIGNAL(signalNmeaMessageTypeAndPortAndId(QString, Port, QString)),
    SLOT(sendStandardNmeaMessageOfTypeOverPort(QString, Port, QString)),
    SLOT(sendStandardNmeaMessageOfTypeOverPortInStandby(QString, Port, QString))};
const Road preparedSentenceRoad{
    SIGNAL(signalTypeAndCompleteNmeaMessageAndPort(QString, QString, Port, bool)),
    SLOT(sendPreparedStandardNmeaMessageOverPort(QString, QString, Port, bool)),
    SLOT(sendPreparedStandardNmeaMessageOverPortInStandby(QString, QString, Port, bool))};
// The line breaks inside the signatures do not matter: the macros turn them into single spaces,
// and Qt normalises the text before it looks for the method.
const Road sentenceListRoad{
    SIGNAL(signalTypeAndCompleteNmeaMessageListWithCustomDestinationSFI(QString, QList<QString>, Port, QString,
                                                                        QString)),
    SLOT(sendPreparedStandardNmeaListWithCustomDestinationSFI(QString, QList<QString>, Port, QString, QString)),
    SLOT(sendPreparedStandardNmeaListWithCustomDestinationSFIInStandby(QString, QList<QString>, Port, QString,
                                                                       QString))};
const Road proprietaryRoad{SIGNAL(parseData(QString, QString, QStringList)),
                           SLOT(sendProprietaryNmeaList(QString, QString, QStringList)),
                           SLOT(sendProprietaryNmeaListInStandby(QString, QString, QStringList))};
const Road networkInputRoad{SIGNAL(parse(NmeaGroupInfo)), SLOT(handleReceivedNmeaList(NmeaGroupInfo)),
                            SLOT(handleReceivedNmeaListInStandby(NmeaGroupInfo))};
// Not among the roads joined in connectSentenceRoads. Until systemOperationModeChanged has run
// once, nothing emitted on this signal reaches the router.
const Road alertRoad{
    SIGNAL(signalTypeAndCompleteAlertMessageListWithCustomDestinationSFI(QString, QList<QString>, Port, QString,
                                                                         QString)),
    SLOT(sendPreparedAlertMessageOverPort(QString, QList<QString>, Port, QString, QString)),
    SLOT(sendPreparedAlertMessageOverPortInStandby(QString, QList<QString>, Port, QString, QString))};
// Leads to the same two slots as networkInputRoad, so a group is handled alike whether it came in
// by serial line or by network.
const Road serialInputRoad{SIGNAL(receivedNmeaListFromSerial(NmeaGroupInfo)),
                           SLOT(handleReceivedNmeaList(NmeaGroupInfo)),
                           SLOT(handleReceivedNmeaListInStandby(NmeaGroupInfo))};

// Exactly one of a road's two slots stays connected, uniquely.
void switchRoad(QObject *sender, const Road &road, QObject *receiver, bool inStandby)
{
    // Callers may hand over a null sender, such as a serial controller not yet built; the road is
    // then left as it is.
    if (!sender || !receiver)
        return;
    // The old slot goes before the new one is joined, so no sentence is handled both ways. A
    // repeated call with the same mode changes nothing: there is nothing left to disconnect, and
    // the unique connection refuses a second copy, which would have each sentence handled twice.
    QObject::disconnect(sender, road.signal, receiver, inStandby ? road.normal : road.standby);
    QObject::connect(sender, road.signal, receiver, inStandby ? road.standby : road.normal, Qt::UniqueConnection);
}

// Asked both where the serial road is first connected and at each mode change. The two places have
// to agree, or a mode change would open a serial road on a unit that was built without one.
bool serialRoadApplies()
{
    const SystemInformation *identity = SystemInformation::getInstance();
    return identity->platformIsLinux && (identity->softwareIsJb || identity->displayHasOwnNetworkSetup);
}

// The text colour joins the button's own sheet, so its fill and frame stay;
// the sheet as the form gave it is kept aside so colours do not pile up.
void setTextColour(QPushButton *button, const char *colour)
{
    const char *formSheet = "styleSheetBeforeTextColour";
    // A property never set reads as an invalid variant, which marks the first call even when the
    // form's sheet is empty, as a stored empty text is still valid. A sheet put on the button
    // elsewhere after that first call is lost at the next colour change.
    if (!button->property(formSheet).isValid())
        button->setProperty(formSheet, button->styleSheet());
    const QString form = button->property(formSheet).toString();
    const QString rule = QStringLiteral("QPushButton{color: %1;}").arg(QLatin1String(colour));
    // The colour rule goes last because, of two style rules of equal weight, the later one wins.
    button->setStyleSheet(form.isEmpty() ? rule : form + QLatin1Char('\n') + rule);
}

} // namespace

// On and off times in turn: three beeps of 400 ms with 400 ms between them, then 8000 ms of
// silence. With repeat on, a round takes 5 x 400 + 8000 = 10000 ms. The even number of entries
// makes each round end in an off time, so the last beep of one does not run into the first of the
// next.
const QList<int> &CentralBaseClass::alarmPattern()
{
    static const QList<int> pattern{400, 400, 400, 400, 400, 8000};
    return pattern;
}

// Two beeps of 500 ms with 500 ms between them, 1500 ms in all. It is used with repeat off and
// started anew by generateAlertBeep for each waiting warning.
const QList<int> &CentralBaseClass::warningPattern()
{
    static const QList<int> pattern{500, 500, 500};
    return pattern;
}

CentralBaseClass::CentralBaseClass(QObject *parent)
    : QObject(parent)
{
    m_chooser = new NetworkSelectWidget();
    m_chooser->hide();

    // First of two timers that follow a restore request. When it runs out,
    // resetSetupRestoreSettings clears the request and, if a restore was done, starts the reboot
    // timer, which leads to rebootSystemAfterRestore.
    m_restoreResetTimer = new QTimer(this);
    m_restoreResetTimer->setSingleShot(true);
    m_restoreResetTimer->setInterval(m_restoreResetDelayMs);
    connect(m_restoreResetTimer, &QTimer::timeout, this, &CentralBaseClass::resetSetupRestoreSettings);
    m_rebootTimer = new QTimer(this);
    m_rebootTimer->setSingleShot(true);
    m_rebootTimer->setInterval(m_rebootDelayMs);
    connect(m_rebootTimer, &QTimer::timeout, this, &CentralBaseClass::rebootSystemAfterRestore);

    startWatchdogThread();
}

// The threads are ended first, then the logs and settings are written, and only then are the
// objects deleted that the threads and the writing make use of. The beep thread in particular
// switches its output through m_hardware.
CentralBaseClass::~CentralBaseClass()
{
    // A thread that does not end in time is left running rather than deleted
    // under it, which would abort the process on the way out.
    const auto endThread = [](QThread *thread, const char *name) {
        if (!thread)
            return;
        thread->quit();
        // Waits at most one second for each thread, so a thread that hangs delays the exit but
        // cannot block it.
        if (!thread->wait(1000)) {
            qWarning() << "Thread did not stop in time, left running:" << name;
            // The thread object is a child of this one, and the QObject destructor deletes
            // children. Without its parent it stays out of that deletion.
            thread->setParent(nullptr);
        }
    };

    // The watchdog lives in its own thread and has to be deleted there. The request is posted
    // before endThread asks the loop to quit, while the thread can still take it up.
    if (m_watchdog)
        QMetaObject::invokeMethod(m_watchdog, "deleteLater", Qt::QueuedConnection);
    endThread(m_watchdogThread, "watchdog");
    endThread(m_beepThread, "beep generator");

    // What the communication logs hold since their last write is kept, while
    // the storage they write to still exists.
    if (CommunicationsLogging *logs = CommunicationsLogging::getInstance())
        logs->flushLogsToFiles();
    SettingsFileWriter::instance()->flushAll();
    // Deleting a child by hand takes it off its parent's list, so the members that have this
    // object as parent are not deleted a second time afterwards.
    delete m_networkController;
    delete m_socketInterface;
    delete m_hardware;
    delete m_nmeaController;
    delete m_mainWindow;
}

void CentralBaseClass::startWatchdogThread()
{
    m_watchdogThread = new QThread(this);
    // Created without a parent, because Qt does not move an object that has one to another thread.
    m_watchdog = new Watchdog();
    // The static local makes the registration run once, however often this method is called. Qt
    // has to know the type by this name before a thread pointer can be passed in a queued call.
    static const int threadPointerType = qRegisterMetaType<QThread *>("QThread *");
    Q_UNUSED(threadPointerType)
    if (CU_R550_Setup *display = displaySetup())
        m_watchdog->setSoftwareVersion(display->getSoftwareVersion());
    // Moved after the software version is set: up to here the object belongs to the calling thread
    // and can be called directly.
    m_watchdog->moveToThread(m_watchdogThread);
    m_watchdogThread->start(QThread::InheritPriority);
    // Handed out last, so whoever asks the wrapper for the watchdog gets one that already has its
    // thread. constructWithInterface relies on it when it registers the main thread.
    WatchdogSingletonWrapper::getInstance()->setWatchdog(m_watchdog);
}

// In mode 2 nothing here is built or connected: the generator pointer stays null, which the buzzer
// methods check, and the alert, acknowledge and link state signals are not joined to this object
// either. A new connection that a unit needs without a buzzer does not belong below the first
// return.
void CentralBaseClass::startBeepGeneratorThread(int mode)
{
    if (mode == 2)
        return;

    // Needed before the alerts are connected, as setAlarmBuzzerRequiredState uses the timer
    // without checking it. Where the timer exists already the call does nothing.
    createAlertBeepTimer();

    m_beepThread = new QThread(this);
    m_beepGenerator = new BeepGenerator();
    m_beepGenerator->moveToThread(m_beepThread);
    m_beepThread->start(QThread::InheritPriority);

    // Runs in the beep thread, so the output follows the pattern's own timing.
    connect(m_beepGenerator, &BeepGenerator::beepStateChanged, m_beepGenerator,
            [this](bool new_state) { switchAlarmOutput(new_state); }, Qt::DirectConnection);

    connectAlerts();

    if (m_mainWindow && m_mainWindow->getAlarmWidget()) {
        connect(m_mainWindow->getAlarmWidget(), &AlarmWidget::ackAlerts, this, &CentralBaseClass::ackAlertsFromDisplay);
        connect(m_mainWindow->getAlarmWidget(), &AlarmWidget::silenceAlerts, this,
                &CentralBaseClass::silenceAllFromDisplay);
    }
    if (CU_R550_Setup *display = displaySetup())
        connect(display, &CU_R550_Setup::AlarmSounderChanged, this, &CentralBaseClass::setAlarmBuzzerRequiredState);
    if (ES_Alerts *alerts = alertMirror())
        connect(alerts, &ES_Alerts::dataReceivedFromCommunication, this,
                &CentralBaseClass::setAlarmBuzzerRequiredState);
    // Joined here and not in wireSettings, so a unit in mode 2 does not get its window told of
    // link changes by this route.
    connect(SerializationController::getInstance(), &SerializationController::commsToTH35StateChanged, this,
            &CentralBaseClass::jbCommsStateChanged);
}

void CentralBaseClass::createAlertBeepTimer()
{
    if (m_alertBeepTimer)
        return;
    m_alertBeepTimer = new QTimer(this);
    // Single shot, because generateAlertBeep starts it again for each further beep; a series ends
    // simply by not starting it.
    m_alertBeepTimer->setSingleShot(true);
    m_alertBeepTimer->setInterval(m_alertBeepPeriodMs);
    connect(m_alertBeepTimer, &QTimer::timeout, this, &CentralBaseClass::generateAlertBeep);
}

void CentralBaseClass::jbCommunicationStateChanged(bool comms_ok)
{
    Q_UNUSED(comms_ok)
}

// Looked up afresh on each call and null when there is no local setup. Most slots here check for
// that, while wireSettings uses the result unchecked and so has to run with the setup tree in
// place.
CU_R550_Setup *CentralBaseClass::displaySetup() const
{
    ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
    return local ? local->getDisplaySetup() : nullptr;
}

ESTH35Setup *CentralBaseClass::th35Setup() const
{
    ESSetup *setup = ESDataClass::getInstance()->getESSetup();
    return setup ? setup->getTH35Setup() : nullptr;
}

// The first pointer found is kept for good, while a null is asked for again next time. The alerts
// object of the data root must therefore not be replaced once it has been handed out.
ES_Alerts *CentralBaseClass::alertMirror()
{
    if (!m_alertMirror)
        m_alertMirror = ESDataClass::getInstance()->esAlerts;
    return m_alertMirror;
}

// Called from two threads: from the beep thread for each change of the pattern, and from the
// caller's thread when setAlarmBuzzerRequiredState silences the unit. Nothing in here may count on
// being in the GUI thread. Without hardware it does nothing.
void CentralBaseClass::switchAlarmOutput(bool on)
{
    GpioContainer *gpio = m_hardware ? m_hardware->getGpioContainer() : nullptr;
    if (!gpio)
        return;
    if (on)
        gpio->switchOnAlarmOutput();
    else
        gpio->switchOffAlarmOutput();
}

// The stop is queued into the generator's thread, so isRunning can still read true for a moment
// after this returns.
void CentralBaseClass::stopGenerator()
{
    if (m_beepGenerator)
        m_beepGenerator->stopBeep();
}

// Works out the buzzer anew whenever an alert or the sounder setting changes. An alarm takes the
// repeating pattern and drops waiting warnings; without an alarm, warnings are counted and played
// one after another; with nothing to sound, generator, timer, count and series flag are all put
// back to rest.
void CentralBaseClass::setAlarmBuzzerRequiredState()
{
    if (!m_beepGenerator)
        return;

    CU_R550_Setup *display = displaySetup();
    if (display && display->getAlarmSounder() == 1) {
        stopGenerator();
        return;
    }

    // The three values are filled in by checkAlertsForBuzzer by reference; its return value alone
    // says whether there is anything to sound at all.
    bool sound_now = false;
    bool alarm_active = false;
    int warning_beeps = 0;
    if (!checkAlertsForBuzzer(sound_now, alarm_active, warning_beeps)) {
        // The output is switched off directly as well, since the generator's own stop waits its
        // turn in the beep thread.
        switchAlarmOutput(false);
        stopGenerator();
        m_alertBeepTimer->stop();
        m_pendingWarningBeeps = 0;
        m_warningSeriesRunning = false;
        return;
    }

    if (alarm_active) {
        m_beepGenerator->setBeepSegments(alarmPattern());
        m_beepGenerator->setRepeat(true);
        // Zeroed before the choice below. With nothing waiting, generateAlertBeep takes its
        // stopping branch, so an alarm that is active but not to be sounded now silences the
        // generator instead of playing a warning beep.
        m_pendingWarningBeeps = 0;
        if (sound_now)
            m_beepGenerator->startBeepFuction(true);
        else
            generateAlertBeep();
        // The stopped timer ends any warning series: left marked as running,
        // warnings after this alarm would be counted but never sounded.
        m_alertBeepTimer->stop();
        m_warningSeriesRunning = false;
        // Remembers that the generator was last given the repeating alarm pattern. The next pass
        // without an alarm needs this to know that it has something to stop.
        m_alarmPatternActive = true;
        return;
    }

    // The alarm pattern repeats and would not end by itself, so it is stopped here once no alarm
    // is left. The timer check spares a warning series that is under way, since the generator is
    // then running on its behalf.
    if (!sound_now && m_beepGenerator->isRunning() && !m_alertBeepTimer->isActive() && m_alarmPatternActive) {
        stopGenerator();
        m_alarmPatternActive = false;
    }
    m_beepGenerator->setBeepSegments(warningPattern());
    m_beepGenerator->setRepeat(false);
    // Adds to the count instead of replacing it, so warnings that come in during a series are
    // sounded after those already waiting.
    if (warning_beeps > 0)
        m_pendingWarningBeeps += warning_beeps;
    // A series is started only if none is running. During one, the raised count is enough: the
    // next timeout picks it up, while a direct call would cut into the beep being played.
    if (m_pendingWarningBeeps > 0 && !m_warningSeriesRunning) {
        m_warningSeriesRunning = true;
        generateAlertBeep();
    }
}

// Plays one waiting warning per timer period. With two waiting, the first call leaves one and
// beeps, the first timeout leaves none and beeps, and the second timeout finds nothing and ends
// the series.
void CentralBaseClass::generateAlertBeep()
{
    if (!m_beepGenerator)
        return;
    // Reached one full period after the last beep. A warning that comes in during that period
    // finds the series still marked as running and is sounded at this timeout, so the beeps keep
    // their distance.
    if (m_pendingWarningBeeps <= 0) {
        stopGenerator();
        m_alertBeepTimer->stop();
        m_warningSeriesRunning = false;
        return;
    }
    --m_pendingWarningBeeps;
    m_alertBeepTimer->start(m_alertBeepPeriodMs);
    m_beepGenerator->startBeepFuction(true);
}

void CentralBaseClass::buzzerTouchBeep()
{
    CU_R550_Setup *display = displaySetup();
    GpioContainer *gpio = m_hardware ? m_hardware->getGpioContainer() : nullptr;
    // The touch beep sounds at the setting 0; any other value keeps it quiet.
    if (display && gpio && display->getButtonBeep() == 0)
        gpio->buttonBeep();
}

void CentralBaseClass::ackAlertsFromDisplay()
{
    ES_Alerts *alerts = alertMirror();
    if (!alerts)
        return;
    SerializableAlertInfo *displayError = alerts->getAlertDisplayError();
    // The display's own error is recognised by its alert text and acknowledged here, with nothing
    // sent. Every other acknowledgement goes out as a property, to be dealt with by whoever
    // receives it.
    if (displayError && alerts->getAckFromDisplay() == displayError->getAlertText()) {
        alerts->acknowledgeDisplayError();
        return;
    }
    alerts->serializeSingleProperty(QStringLiteral("AckFromDisplay"), alerts->getAckFromDisplay());
}

void CentralBaseClass::silenceAllFromDisplay()
{
    ES_Alerts *alerts = alertMirror();
    if (!alerts)
        return;
    alerts->setSilenceAllFromDisplay(true);
    // Emitted by hand so that listeners hear every press, whatever the setter does about a value
    // that is already true.
    emit alerts->SilenceAllFromDisplayChanged(true);
    alerts->serializeSingleProperty(QStringLiteral("SilenceAllFromDisplay"), true);
}

void CentralBaseClass::checkVersionCompatibility(QString jb_sw_ver)
{
    if (!m_mainWindow)
        return;
    CU_R550_Setup *display = displaySetup();
    // A display setup that is not there counts as an empty version. Only what getMainVersion
    // returns is compared, so versions that differ in some other part raise no warning.
    const QString cu = SoftwareVersion(display ? display->getSoftwareVersion() : QString()).getMainVersion();
    const QString jb = SoftwareVersion(jb_sw_ver).getMainVersion();
    if (cu == jb) {
        // Also takes away the message of an earlier mismatch, once a box with a matching version
        // reports itself.
        m_mainWindow->hideWarningMessage();
        return;
    }
    // Both versions are given in a single arg call, which fills every occurrence of a marker. That
    // is why %1 and %2 can each stand in the text twice.
    m_mainWindow->showWarningMessage(
        QStringLiteral("Incompatible software versions! \nCU: %1  &  JB: %2 \nPlease change CU to %2 \nor JB to %1")
            .arg(cu, jb));
}

void CentralBaseClass::ipChanged(ValuePropertyInfo *ip_info)
{
    if (!ip_info)
        return;
    // A setting with another kind of validator, or with no button yet, keeps its colour: there is
    // either no range to judge by or nothing to paint.
    auto *validator = dynamic_cast<IpValidator *>(ip_info->validator());
    QPushButton *button = ip_info->button();
    if (!validator || !button)
        return;
    // A darker orange than the bright one, which the light fill would swallow.
    if (!validator->validate(ip_info->valueText()))
        setTextColour(button, "rgb(190, 90, 0)");
    else if (validator->isInApprovedRange())
        setTextColour(button, "green");
    else
        setTextColour(button, "black");
}

void CentralBaseClass::displayLocalSfiChanged(QString new_sfi)
{
    // The cast gives null both for a handler that is not registered and for one of another class,
    // so the check below covers the two cases.
    auto *handler = qobject_cast<HandlerPvrlSfiChange *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("SFICHANGE")));
    CU_R550_Setup *display = displaySetup();
    if (!handler || !display) {
        qWarning() << "SFICHANGE handler not found, SFI change not announced:" << new_sfi;
        return;
    }
    // The former SFI is read here and not carried by the signal, so the display setup has to have
    // stored it before it emits LocalSFIChanged.
    handler->sendSfiChange(new_sfi, display->getPreviousLocalSFI());
}

void CentralBaseClass::jbLocalSfiChanged(QString new_sfi)
{
    // Through the value info, so the screens see it and the local file is saved;
    // the setter keeps the previous paired SFI.
    ESDataInfoClass *info = DataInfoSingleton::getInstance()->dataInfo();
    SetupDataInfo *local = info ? info->localSetupDataInfo() : nullptr;
    if (ValuePropertyInfo *paired = local ? local->getValuePropertyInfo(QStringLiteral("PairedSFI"),
                                                                         QStringLiteral("DisplaySetup"))
                                          : nullptr) {
        paired->setValue(new_sfi);
        return;
    }
    // Taken where the value info cannot be found: the pairing is then at least written into the
    // setup itself.
    if (CU_R550_Setup *display = displaySetup())
        display->setPairedSFI(new_sfi);
}

void CentralBaseClass::jbCommsStateChanged(bool comms_ok)
{
    if (m_mainWindow) {
        if (comms_ok) {
            m_mainWindow->setNoCommunication(false);
        } else {
            // The version message and the mirrored alerts both rest on what the box last sent.
            // They are cleared before the window is told that the link is gone, so it does not go
            // on showing them as present.
            m_mainWindow->hideWarningMessage();
            if (ES_Alerts *alerts = alertMirror())
                alerts->setAllAlertsNormal();
            m_mainWindow->setNoCommunication(true);
        }
    }
    // Called last and for both states, with the window already brought up to date.
    jbCommunicationStateChanged(comms_ok);
}

void CentralBaseClass::setCurrentUtcDateTime(QString date_time)
{
    QDateTime utc = QDateTime::fromString(date_time, Qt::ISODate);
    // ISO text without a zone is parsed as local time. This relabels the reading as UTC without
    // shifting it: 12:00 stays 12:00. The validity check comes after it, and a text that does not
    // parse leaves clock and validity as they were.
    utc.setTimeSpec(Qt::UTC);
    if (!utc.isValid())
        return;
    // At a link loss the time stored is told again: it is no time the box
    // gives now, and the correction it gave last stays in force.
    if (date_time != m_utcTextTaken) {
        // Besides recognising a repeated text, this tells boxZoneChanged that a time has been
        // taken at all: it stays empty until the first valid one.
        m_utcTextTaken = date_time;
        ApplicationClock::setUtc(utc, true);
    }
    if (!m_runtimeRoot)
        m_runtimeRoot = ESDataClass::getInstance()->getESRuntime();
    if (!m_runtimeRoot)
        return;
    takeBoxZone();
    // Done for a repeated text too, so a link loss withdraws the validity while the clock itself
    // runs on from its last correction.
    ApplicationClock::setUtcValid(m_runtimeRoot->isPropertyValid(QStringLiteral("UtcDateTime")));
}

// Uses m_runtimeRoot unchecked; both callers make sure of it first.
void CentralBaseClass::takeBoxZone()
{
    // Whether the box gave an offset is read from the property's validity and not from its value,
    // because 0 is a real offset, that of UTC.
    const bool offsetValid = m_runtimeRoot->isPropertyValid(QStringLiteral("UtcToLocalDateTimeSecsOffset"));
    if (offsetValid)
        ApplicationClock::setLocalOffsetSecs(m_runtimeRoot->getUtcToLocalDateTimeSecsOffset());
    ApplicationClock::setLocalTimeValid(offsetValid);
    // A box that names no zone has times shown in UTC; a link lost leaves
    // them in the zone it named last.
    if (!offsetValid && SerializationController::getInstance()->isCommsToTH35Ok())
        ApplicationClock::forgetNamedZone();
}

void CentralBaseClass::boxZoneChanged()
{
    // Before the box's time has been taken its zone names no time shown.
    if (m_utcTextTaken.isEmpty() || !m_runtimeRoot)
        return;
    takeBoxZone();
}

// An invalid report does not touch the offset: the last good one stays set, and local time is only
// marked as not valid.
void CentralBaseClass::setUtcToLocalDateTimeSecsOffset(int offset, bool is_valid)
{
    if (is_valid)
        ApplicationClock::setLocalOffsetSecs(offset);
    ApplicationClock::setLocalTimeValid(is_valid);
}

void CentralBaseClass::setUtcTimeReceived(int v)
{
    // Only 1 counts as a time received; any other value marks UTC as not valid.
    ApplicationClock::setUtcValid(v == 1);
}

void CentralBaseClass::startRestoreResetWait()
{
    // Starting a running timer begins the wait anew, so it is counted from the latest request. The
    // wait is started even when the restore failed, as the request still has to be put back to 0.
    m_restoreResetTimer->start(m_restoreResetDelayMs);
}

// The scoped value puts m_restoring back however the restore ends. The order in the last
// expression matters: with m_restoreDone on the left, a true value from an earlier restore would
// keep the new one from running at all. One done and then one not done still gives true, and the
// reboot follows.
void CentralBaseClass::runRestore(const std::function<bool()> &restore)
{
    // The restore's own writes of a request, under the request's write, are no new one.
    const QScopedValueRollback<bool> running(m_restoring, true);
    // One not done after one done leaves the defaults of that one in force.
    m_restoreDone = restore() || m_restoreDone;
}

void CentralBaseClass::restoreAllSetups(int v)
{
    // resetSetupRestoreSettings writes 0 into the same setting, and that change has to pass
    // without effect. Only 1 is a request, and not while a restore is running.
    if (v != 1 || m_restoring)
        return;
    ESDataClass *root = ESDataClass::getInstance();
    if (SystemInformation::getInstance()->softwareIsJb)
        runRestore([root] { return root->restoreSetupDefaults(); });
    else
        QTimer::singleShot(0, this, [this, root] { runRestore([root] { return root->restoreLocalSetupDefaults(); }); });
    // On the display side the restore is only posted at this point and runs in a later pass of the
    // event loop. The delay has to leave time for it, since resetSetupRestoreSettings reads
    // m_restoreDone when the wait ends.
    startRestoreResetWait();
}

// Follows the course of restoreAllSetups, except that the display's restore runs within this call
// and not in a later pass of the event loop.
void CentralBaseClass::restoreAllSetupsExceptIO(int v)
{
    if (v != 1 || m_restoring)
        return;
    ESDataClass *root = ESDataClass::getInstance();
    if (SystemInformation::getInstance()->softwareIsJb)
        runRestore([root] { return root->restoreSetupDefaultsExceptIO(); });
    else
        runRestore([root] { return root->restoreLocalSetupDefaultsExceptIO(); });
    startRestoreResetWait();
}

void CentralBaseClass::resetSetupRestoreSettings()
{
    // Both requests are cleared, whichever was made. A request left at 1 could not be made again
    // as a change.
    if (ESTH35Setup *th35 = th35Setup()) {
        th35->setRestoreAllSetups(0);
        th35->setRestoreAllSetupsExceptIO(0);
    }
    // A restore that could not be done changed nothing to restart for.
    if (m_restoreDone)
        m_rebootTimer->start(m_rebootDelayMs);
    // Cleared for the next request: left at true, it would bring about a reboot after a restore
    // that failed.
    m_restoreDone = false;
}

void CentralBaseClass::rebootSystemAfterRestore()
{
    auto *handler = qobject_cast<HandlerPvrlReboot *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("REBOOT")));
    if (!handler) {
        qWarning() << "REBOOT handler not found, no reboot after restore";
        return;
    }
    handler->sendReboot(QStringLiteral("C"));
}

// Each step hands its result to the next: the hardware gives the storage device, the ports and the
// network interfaces, and the forwarder is needed by the serial controller, the socket and the
// router. It has to run before createMainWindow and wireSettings, which take from it as well.
void CentralBaseClass::createTransport(const QString &interface_name)
{
    // Gathers quick changes of the group into one. Stepping from 2 to 5 restarts the wait each
    // time, and changeNmeaGroup then runs once, for group 5.
    m_nmeaGroupTimer = new QTimer(this);
    m_nmeaGroupTimer->setSingleShot(true);
    // Restarted on every change: the wait must be measured from the last one.
    m_nmeaGroupTimer->setTimerType(Qt::PreciseTimer);
    m_nmeaGroupTimer->setInterval(m_nmeaGroupDelayMs);
    connect(m_nmeaGroupTimer, &QTimer::timeout, this, &CentralBaseClass::changeNmeaGroup);

    m_hardware = new Hardware(this, nullptr, m_serialDeviceNames);
    m_hardware->init(interface_name);

    ESDataClass *root = ESDataClass::getInstance();
    ESStorageDeviceController *storage = m_hardware->getStorageDeviceController();
    if (storage)
        storage->setProductSerialNumber(int(th35Setup()->getTH35SerialNumber()));
    // The logs are created even when there is no storage device; the null pointer is then passed
    // on to them.
    CommunicationsLogging::createInstance(root->getESSetup()->getCommunicationsLoggingSetup(), storage, true);

    m_portForwarder = new CommunicationForwardingController(this);
    m_portForwarder->setSource(root->communicationInformation);
    m_portForwarder->setCommunicationsSetup(root->getESSetup()->getCommunicationsSetup());

    m_serialPortController = new NmeaPortsCommunicationController(m_hardware->getNmeaPorts(), this);
    m_serialPortController->setForwarder(m_portForwarder);

    // Lives as long as the process: every handler asks it on each send.
    m_portsAdapter = new TmpPortsSetupAdapter(root->getESSetup()->getCommunicationsSetup());
    NmeaHandler::setPortSentenceSetup(m_portsAdapter);

    m_networkController = new Udp61162450Controller(m_hardware->getEthernetInterfaces());
    m_socketInterface = new socketInterface(m_networkController);
    m_socketInterface->setCommunicationForwardingController(m_portForwarder);
    m_nmeaController = new NmeaController(this);
    m_nmeaController->setCommunicationForwardingController(m_portForwarder);
}

// Runs after createTransport, as the window takes its dimming controller and the source of its
// communication table from there. The table gets its source before the screens are initialised.
void CentralBaseClass::createMainWindow()
{
    m_mainWindow = new BaseScreen(alertMirror(), m_hardware ? m_hardware->getDimmingController() : nullptr);
    if (CommunicationInformationTable *table = m_mainWindow->getCommunicationInformationTable())
        table->setSource(m_portForwarder);
    m_mainWindow->initializeScreens();
}

void CentralBaseClass::parseAdditionalArgument(const QString &argument)
{
    Q_UNUSED(argument)
}

void CentralBaseClass::connectHistoryScreen()
{
}

void CentralBaseClass::connectScope()
{
}

void CentralBaseClass::constructWithInterface(const QString &interface_name, bool maximise, bool frameless)
{
    m_interfaceName = interface_name;
    // The function returns a reference, so this writes the shared name itself. It is set before
    // anything is built, so whatever asks for it during construction finds it.
    currentNetworkInterfaceName() = interface_name;

    takePaletteInForce();
    constructAndShow(interface_name, frameless);
    connectHistoryScreen();
    // Among them the stored operating mode, which makes the first connection
    // of the alert road.
    ESDataClass::getInstance()->getESSetup()->emitAllPropertyNotifySignals();
    // Joined after the replay of the stored setup, so the stored group and SFI values are not
    // taken for changes made by the operator or the box.
    connectGroupAndSfiSignals();
    connectScope();
    if (maximise && m_mainWindow)
        m_mainWindow->showMaximized();

    // The thread that runs this call is the one to be watched. It is registered at the very end,
    // so the time spent on building the application does not count against its timeout.
    QThread *mainThread = QThread::currentThread();
    mainThread->setObjectName(QStringLiteral("Main thread"));
    WatchdogSingletonWrapper::getInstance()->registerThread(mainThread, mainThreadKickIntervalMs,
                                                            mainThreadTimeoutMs, QStringLiteral("Main thread"));
}

// From construction to the announcement the order is fixed: the roads are built, the groups are
// set, the window is shown, reception is opened, and only then is DEVSTART sent to the other
// units.
void CentralBaseClass::constructAndShow(const QString &interface_name, bool frameless)
{
    constructCentralBaseClass(interface_name);

    ListOfSfisOnNetwork::getInstance()->initialize();
    SerializationController::getInstance()->startLinkTimer();
    // Needs the network controller made by constructCentralBaseClass; without it the method
    // returns and no group is set.
    setInitialCommunicationParameters();

    m_mainWindow->setWindowTitle(QStringLiteral("Vorlund Tarn Series - ")
                                 + SystemInformation::getInstance()->getDisplayName());
    if (frameless)
        m_mainWindow->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The dimming and palette in force are taken up before the window is
    // shown: its first frame is already in them, never in the day's look.
    ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
    if (RemoteDimmingSetup *dimming = local->getDimmingSetup()) {
        emit dimming->DimmingPresetChanged(dimming->getDimmingPreset());
        emit dimming->ColorPaletteChanged(dimming->getColorPalette());
    }
    m_mainWindow->show();
    // Opened once the groups, the roads and the window exist to take what comes in, and before
    // DEVSTART goes out, so that answers to it can be heard.
    m_socketInterface->setReceptionEnabled(true);
    // Lets waiting events, the window's first painting among them, run before the announcement.
    QCoreApplication::processEvents();

    connect(m_mainWindow, &BaseScreen::buzzerTouchBeep, this, &CentralBaseClass::buzzerTouchBeep);

    // Connected this late so that SFI values set while the application was being built are not
    // announced as changes.
    connect(displaySetup(), &CU_R550_Setup::LocalSFIChanged, this, &CentralBaseClass::displayLocalSfiChanged);

    NmeaHandlerContainer *handlers = NmeaHandlerContainer::getInstance();
    if (NmeaHandler *devStart = handlers->getHandler(QStringLiteral("PVRL"), QStringLiteral("DEVSTART")))
        devStart->sendMessageOfTypeOverEnabledPorts();
    else
        qWarning() << "DEVSTART handler not found, the unit is not announced";

    const SystemInformation *identity = SystemInformation::getInstance();
    // Only a unit with both flags keeps the startup flag of its SRP handler; with either one
    // missing, it is cleared here.
    if (!(identity->isTarnScreen && identity->softwareIsCu)) {
        if (auto *srp = qobject_cast<HandlerSrp *>(handlers->getHandler(identity->talker, QStringLiteral("SRP"))))
            srp->clearStartupFlag();
    }
}

void CentralBaseClass::constructCentralBaseClass()
{
    constructCentralBaseClass(QString());
}

// Builds everything up to the buzzer, without showing the window or opening reception. The
// handlers come before the transport, and the transport before the window, the settings and the
// roads that join them.
void CentralBaseClass::constructCentralBaseClass(QString intrfaceName)
{
    // Asking for the instance is what creates it, so the line is more than a log message and has
    // to stay if the output is dropped.
    SignalExtender *extender = SignalExtender::getInstance();
    qDebug().noquote() << QStringLiteral("Initialize signal extender: ") + QString::number(extender->getConnectedCount());

    ESDataClass *root = ESDataClass::getInstance();
    // Building the registry registers every sentence handler; those whose set
    // row names the runtime root take it as it builds them.
    NmeaHandlerContainer::setRuntimeData(root->getESRuntime());
    NmeaHandlerContainer::getInstance();

    createTransport(intrfaceName);

    // Queued, so the slot runs after the code that set the time has returned. The validity and the
    // offset it reads next to the text are then not those of an update still in progress.
    connect(root->getESRuntime(), &ESRuntime::UtcDateTimeChanged, this, &CentralBaseClass::setCurrentUtcDateTime,
            Qt::QueuedConnection);
    // A zone the box names alone is shown at once, not only with its next time.
    connect(root->getESRuntime(), &ESRuntime::UtcToLocalDateTimeSecsOffsetChanged, this,
            &CentralBaseClass::boxZoneChanged, Qt::QueuedConnection);
    connect(root->getESSetup()->getOtherSettings(), &ESOtherSettings::TimeReceivedChanged, this,
            &CentralBaseClass::setUtcTimeReceived);

    createMainWindow();
    // Needs both the window and the hardware, which it uses without checking, and so comes after
    // createTransport and createMainWindow.
    wireSettings();

    // Count, flag and timer are put in order before startBeepGeneratorThread connects the alerts,
    // since from then on any alert can call setAlarmBuzzerRequiredState.
    m_pendingWarningBeeps = 0;
    m_warningSeriesRunning = false;
    createAlertBeepTimer();

    connectOperatingRoads();
    startBeepGeneratorThread(beepGeneratorMode());
}

void CentralBaseClass::connectOperatingRoads()
{
    ESTH35Setup *th35 = th35Setup();
    connect(th35, &ESTH35Setup::SystemInNormalOrStandbyModeChanged, this,
            &CentralBaseClass::systemOperationModeChanged);
    // A restore ends in a reboot: a complete setup sent while the junction
    // box still holds the request must not start another one.
    ExplicitWrite::connectCommand(th35, &ESTH35Setup::RestoreAllSetupsChanged, this,
                                  [this](int v) { restoreAllSetups(v); });
    ExplicitWrite::connectCommand(th35, &ESTH35Setup::RestoreAllSetupsExceptIOChanged, this,
                                  [this](int v) { restoreAllSetupsExceptIO(v); });

    if (SystemInformation::getInstance()->softwareIsJb)
        createJunctionBoxAlerts();
    connectSentenceRoads();
    connectDatagramRoads();
}

void CentralBaseClass::wireSettings()
{
    const SystemInformation *identity = SystemInformation::getInstance();
    ESDataClass *root = ESDataClass::getInstance();
    ESTH35Setup *th35 = th35Setup();
    CU_R550_Setup *display = displaySetup();
    RemoteDimmingSetup *dimming = root->getESLocalSetup()->getDimmingSetup();
    ESDataInfoClass *info = DataInfoSingleton::getInstance()->dataInfo();
    SetupDataInfo *setupInfo = info->setupDataInfo();
    SetupDataInfo *localInfo = info->localSetupDataInfo();

    // Box and display get the same list. A changed box group is copied into the display setup by
    // connectGroupAndSfiSignals, so the two settings should not differ in the groups they rule
    // out.
    const QList<int> invalidGroups = getInvalidGroupIndexes();
    if (EnumPropertyInfo *group = setupInfo->getEnumPropertyInfo(QStringLiteral("Group"), QStringLiteral("TH35Setup")))
        group->setEnumList(invalidGroups, true);
    if (EnumPropertyInfo *group = localInfo->getEnumPropertyInfo(QStringLiteral("Group"), QStringLiteral("DisplaySetup")))
        group->setEnumList(invalidGroups, true);

    // The lambda drops the signal's own argument and passes the info itself, as ipChanged needs
    // its validator and its button besides the value.
    const auto watchIp = [this](ValuePropertyInfo *ip) {
        if (ip)
            connect(ip, &PropertyInfo::valueChanged, this, [this, ip] { ipChanged(ip); });
    };
    watchIp(setupInfo->getValuePropertyInfo(QStringLiteral("IP"), QStringLiteral("TH35Setup")));
    if (identity->displayHasOwnNetworkSetup)
        watchIp(localInfo->getValuePropertyInfo(QStringLiteral("IP"), QStringLiteral("DisplaySetup")));

    connect(th35, &ESTH35Setup::SoftwareVersionChanged, this, &CentralBaseClass::checkVersionCompatibility);

    // A value already in force is not set again, which spares the save to disk that a change of
    // the current brightness sets off below.
    connect(m_mainWindow, &BaseScreen::brightnessManuallyChangedToAlarmLevel, dimming, [dimming](int brightness) {
        if (brightness != dimming->getCurrentBrightnessPercentage())
            dimming->setCurrentBrightnessPercentage(brightness);
    });
    // Direct: the stored brightness must be on disk before anything else reacts.
    connect(dimming, &RemoteDimmingSetup::CurrentBrightnessPercentageChanged, dimming,
            [dimming](int value) {
                {
                    // The stored brightness is written with signals blocked, so this does not
                    // count as a further change. The inner block ends the silence before
                    // saveToFile, whose signals are to be heard.
                    const QSignalBlocker quiet(dimming);
                    dimming->setBrightnessPercentage(value);
                }
                dimming->saveToFile();
            },
            Qt::DirectConnection);

    // The connections made so far get the stored values by this replay. Those made further down,
    // such as the sounder test, come too late for it, so moving a connection across this point
    // changes what happens at startup.
    setupInfo->updateGUIRecursively();
    localInfo->updateGUIRecursively();
    root->getESLocalSetup()->emitAllPropertyNotifySignals();

    // Set to 0 before the signal is connected, so a test left on in the stored settings does not
    // sound at startup.
    display->setSounderTest(0);
    // Any value but 0 starts the test. A 0 goes through switchOffAlarmOutput, which the buzzer
    // pattern uses too, so ending a test also cuts short a beep that is just sounding.
    connect(display, &CU_R550_Setup::SounderTestChanged, this, [this](int value) {
        GpioContainer *gpio = m_hardware ? m_hardware->getGpioContainer() : nullptr;
        if (!gpio)
            return;
        if (value != 0)
            gpio->switchOnSounderTestOutput();
        else
            gpio->switchOffAlarmOutput();
    });

    SerializationController *dispatcher = SerializationController::getInstance();
    // The dispatcher gets a way to find the handler and a way to use it, both in terms of a plain
    // QObject. The second function casts back and does nothing for null or for a handler of
    // another class. Both have to be in place before connectToPairHandler is called.
    dispatcher->setPairHandler(
        [] {
            return static_cast<QObject *>(
                NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("PAIR")));
        },
        [](QObject *handler) {
            if (auto *pair = qobject_cast<HandlerPvrlPair *>(handler))
                pair->sendPairRequest();
        });
    dispatcher->setPeerSfiLookup([] { return ListOfSfisOnNetwork::getInstance()->firstConnectedSfi(); });
    dispatcher->connectToPairHandler();

    EthInterfaceData *external = m_hardware->getEthernetInterfaces()
        ? m_hardware->getEthernetInterfaces()->getExternalInterface()
        : nullptr;
    // Later edits go from the settings to the interface. After the connections are made, the
    // addresses the interface has now are written into the display setup, so the screens start
    // from what is in force.
    if (identity->displayHasOwnNetworkSetup && external) {
        if (ValuePropertyInfo *ip = localInfo->getValuePropertyInfo(QStringLiteral("IP"), QStringLiteral("DisplaySetup")))
            connect(ip, &PropertyInfo::valueChanged, external, &EthInterfaceData::setIP);
        if (ValuePropertyInfo *mac =
                localInfo->getValuePropertyInfo(QStringLiteral("MacAddress"), QStringLiteral("DisplaySetup")))
            connect(mac, &PropertyInfo::valueChanged, external, &EthInterfaceData::setMAC);
        // The setters emit even an unchanged value.
        display->setIP(external->getIP());
        display->setMacAddress(external->getMAC());
    }

    if (identity->softwareIsCu) {
        ESCommunicationsSetup *comms = root->getESSetup()->getCommunicationsSetup();
        const QList<QPair<ESPortSetup *, SerialReader *>> ports{
            {comms->getNmeaPort1Setup(), m_hardware->getNmeaPort1()},
            {comms->getNmeaPort2Setup(), m_hardware->getNmeaPort2()},
            {comms->getNmeaPort3Setup(), m_hardware->getNmeaPort3()}};
        for (const auto &port : ports) {
            SerialReader *reader = port.second;
            // Either side can be missing. The reader is also the context of the connection, which
            // therefore ends with it and cannot call a deleted reader.
            if (port.first && reader)
                connect(port.first, &ESPortSetup::BaudChanged, reader,
                        [reader](int index) { reader->setBaudRateIndex(index); });
        }
    }

    connect(m_mainWindow, &BaseScreen::systemWakeUpSignal, th35, [th35] {
        // A wake the box does not hear would leave the screen live over a box
        // still in standby: it is the operator's change as any other.
        const QString description = QStringLiteral("STANDBY off");
        const QString name = QStringLiteral("SystemInNormalOrStandbyMode");
        // Asked before anything is changed or sent, so a refused wake leaves both the screen and
        // the box in standby.
        if (UnconfirmedChanges::instance()->refuses(th35, description))
            return;
        if (SystemInformation::getInstance()->softwareIsCu) {
            // The cover stays, saying that it waits, until the junction box
            // has taken the wake: its acknowledgement writes it here.
            const UnconfirmedChanges::OperatorChange change(description, UnconfirmedChanges::AwaitedSetting);
            // The change object above works by its lifetime alone, so this call has to stay within
            // its scope. The new value is sent but not set here, and the early return keeps the
            // direct change below for the other kind of unit.
            th35->serializeSingleProperty(name, 0);
            return;
        }
        if (th35->getSystemInNormalOrStandbyMode() != 0)
            th35->setSystemInNormalOrStandbyMode(0);
        // Sent even where the setting was 0 already, so that other units hear of the wake in any
        // case.
        th35->serializeSingleProperty(name);
    });
}

void CentralBaseClass::createJunctionBoxAlerts()
{
    const QMetaObject &meta = ES_Alerts::staticMetaObject;
    // The alert table is a text attached to the ES_Alerts class, with one entry per line. It is
    // found by name at run time, so renaming the class info on one side only goes unnoticed by the
    // compiler.
    const QString table = QString::fromLatin1(meta.classInfo(meta.indexOfClassInfo("AlertsDescriptor")).value());
    m_systemAlerts = new SystemAlerts(table.split(QLatin1Char('\n')), this);
    m_alertSentenceLink = new AlertSentenceLink(m_systemAlerts, NmeaHandlerContainer::getInstance(),
                                                ESDataClass::getInstance()->getESSetup()->getAlertSetup(), this);
}

void CentralBaseClass::connectSentenceRoads()
{
    SignalEmitter *hub = NmeaHandler::getSignalEmitter();
    // These roads start in their normal form. The first report of the operating mode moves them to
    // the standby slots where that applies.
    for (const Road *road : {&typedSentenceRoad, &preparedSentenceRoad, &sentenceListRoad})
        connect(hub, road->signal, m_nmeaController, road->normal, Qt::UniqueConnection);
    connect(hub, &SignalEmitter::signalForwardEpvCommand, this, &CentralBaseClass::epvCommandReceived);
}

// Joins the two ways through the unit. Outgoing, the router's groups are packed by the sentence
// controller, and its datagrams go to the socket; incoming, the socket's messages go to the
// controller, whose input buffer passes finished groups to the router.
void CentralBaseClass::connectDatagramRoads()
{
    NmeaOverUdpController *sentences = m_networkController->getNmeaOverUdpController();
    BinaryTransmissionController *binary = m_networkController->getBinaryTransmissionController();
    connect(sentences, &NmeaOverUdpController::sendDatagrams, m_socketInterface, &socketInterface::sendNmeaDatagrams);
    connect(sentences, &NmeaOverUdpController::sendNetworkAdministrationDatagrams, m_socketInterface,
            &socketInterface::sendNetworkAdministrationDatagrams);
    connect(sentences, &NmeaOverUdpController::sendAlertDatagrams, m_socketInterface,
            &socketInterface::slotSendAlertDatagrams);
    connect(binary, &BinaryTransmissionController::sendDatagrams, m_socketInterface,
            &socketInterface::sendBinaryDatagrams);
    // A repeated datagram leaves by the same slot as one sent for the first time.
    connect(sentences->getNmeaOutputBuffer(), &NmeaOutputBuffer::resendDatagram, m_socketInterface,
            &socketInterface::sendNmeaDatagrams);
    connect(sentences->getNmeaInputBuffer(), networkInputRoad.signal, m_nmeaController, networkInputRoad.normal,
            Qt::UniqueConnection);
    connectPeerStarts(sentences->getNmeaInputBuffer());
    m_nmeaController->connectSettingsDispatcher(SerializationController::getInstance());
    // A control unit asks its junction box for the setup again. Queued: the
    // datagrams already read are taken up before the PAIR goes out.
    if (SystemInformation::getInstance()->softwareIsCu) {
        connect(sentences->getNmeaInputBuffer(), &NmeaInputBuffer::acknowledgedTextLost,
                SerializationController::getInstance(), &SerializationController::acknowledgedTextLost,
                Qt::QueuedConnection);
        // What the junction box never confirmed is said, and its setup shows what is in force.
        connect(sentences->getNmeaOutputBuffer(), &NmeaOutputBuffer::lostCommunicationWithSfi,
                SerializationController::getInstance(), &SerializationController::sentTextNotAcknowledged);
        // This unit's change takes its place in the box's order where the box acknowledged it.
        connect(sentences->getNmeaOutputBuffer(), &NmeaOutputBuffer::textAcknowledged,
                SerializationController::getInstance(), &SerializationController::sentTextAcknowledged);
        connect(sentences->getNmeaOutputBuffer(), &NmeaOutputBuffer::textSent, SerializationController::getInstance(),
                &SerializationController::textSent);
        // A text the box must not take after a later one is resent no more.
        connect(SerializationController::getInstance(), &SerializationController::ownTextWithdrawn,
                sentences->getNmeaOutputBuffer(), &NmeaOutputBuffer::withdraw);
        // No more texts wait for their answer than have group ids of their
        // own: the operator's change is refused at the tap, or where it went
        // out anyway, said not made.
        connect(sentences, &NmeaOverUdpController::heldTextRefused, SerializationController::getInstance(),
                &SerializationController::sentTextRefused);
        // The lookup is kept by a singleton that can outlive the controller. The guarded pointer
        // turns null when the controller is deleted, and the lookup then answers that there is
        // room, so no change is refused on that account.
        QPointer<NmeaOverUdpController> transfer(sentences);
        UnconfirmedChanges::instance()->setRoomLookup(
            [transfer] { return !transfer || transfer->hasRoomForHeldText(); });
    }
    connect(ESDataClass::getInstance(), proprietaryRoad.signal, m_nmeaController, proprietaryRoad.normal,
            Qt::UniqueConnection);
    connect(m_nmeaController, SIGNAL(nmeaGroupReadyToBeSentOverUdp(NmeaGroupInfo, bool, QStringList)), sentences,
            SLOT(packSerializedString(NmeaGroupInfo, bool, QStringList)));
    // Received datagrams are taken up in a later pass of the event loop.
    connect(m_socketInterface, &socketInterface::recievedMessage, sentences,
            &NmeaOverUdpController::processReceivedDatagram, Qt::QueuedConnection);
    // Another panel's mark order to the box, heard in turn with what the box sends.
    connect(m_socketInterface, &socketInterface::textForAnotherUnitHeard, SerializationController::getInstance(),
            &SerializationController::textForAnotherUnitHeard, Qt::QueuedConnection);
    connect(m_socketInterface, &socketInterface::recievedBinaryMessage, binary,
            &BinaryTransmissionController::processRecievedBinaryDatagram, Qt::QueuedConnection);
    if (EthernetInterfaces *interfaces = m_hardware->getEthernetInterfaces()) {
        // A new address on the external interface has the multicast interfaces set again, as group
        // membership is bound to an interface.
        if (EthInterfaceData *external = interfaces->getExternalInterface())
            connect(external, &EthInterfaceData::changedIP, m_networkController,
                    &Udp61162450Controller::setMulticastInterfaces);
    }

    if (serialRoadApplies()) {
        connect(m_serialPortController, serialInputRoad.signal, m_nmeaController, serialInputRoad.normal,
                Qt::UniqueConnection);
        connect(m_nmeaController, &NmeaController::nmeaGroupReadyToBeSentOverSerialPort, m_serialPortController,
                &NmeaPortsCommunicationController::sendNmeaGroupOverSerialPort);
    }
}

void CentralBaseClass::connectPeerStarts(NmeaInputBuffer *input)
{
    // A peer that starts anew numbers its datagrams from the beginning again.
    // This unit's own pairing only begins the peer's order afresh, in case it
    // started anew unseen: a peer that lives on resends what it sent.
    NmeaHandlerContainer *handlers = NmeaHandlerContainer::getInstance();
    const QString proprietary = QStringLiteral("PVRL");
    if (auto *start = qobject_cast<HandlerPvrlDevStart *>(handlers->getHandler(proprietary, QStringLiteral("DEVSTART"))))
        connect(start, &HandlerPvrlDevStart::unitStarted, input, &NmeaInputBuffer::forgetDeliveredFrom);
    if (auto *pair = qobject_cast<HandlerPvrlPair *>(handlers->getHandler(proprietary, QStringLiteral("PAIR"))))
        connect(pair, &HandlerPvrlPair::connectionStarting, input, &NmeaInputBuffer::startOrderAfresh);
}

void CentralBaseClass::testSerialPorts()
{
    if (m_serialPortController && m_serialPortController->getLoopTest())
        m_serialPortController->getLoopTest()->runTest();
}

void CentralBaseClass::loopTestChanged(int v)
{
    // partOfSerialPortsTestingFinished sets the value back to 0, and that must not start another
    // run.
    if (v == 1)
        testSerialPorts();
}

void CentralBaseClass::partOfSerialPortsTestingFinished()
{
    ESOtherLocalSettings *settings = ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings();
    LoopTest *test = m_serialPortController ? m_serialPortController->getLoopTest() : nullptr;
    if (!settings)
        return;
    // The status settings take 1 for a port that passed and 2 for one that did not.
    const auto status = [](bool ok) { return ok ? 1 : 2; };
    // Results are taken over only once the test no longer runs; until then the ports keep the
    // status they had.
    if (test && !test->isTestRunning()) {
        settings->setNmeaPort1Status(status(test->isPort1Ok()));
        settings->setNmeaPort2Status(status(test->isPort2Ok()));
        settings->serializeSingleProperty(QStringLiteral("NmeaPort1Status"));
        settings->serializeSingleProperty(QStringLiteral("NmeaPort2Status"));
        settings->setNmeaPort3Status(status(test->isPort3Ok()));
        settings->serializeSingleProperty(QStringLiteral("NmeaPort3Status"));
    }
    // Done with or without results, so the request falls back to 0 and a later 1 is a change
    // again.
    settings->setNMEALoopTest(0);
    settings->serializeSingleProperty(QStringLiteral("NMEALoopTest"));
    settings->saveToFile();
}

void CentralBaseClass::systemOperationModeChanged(int mode)
{
    // Mode 1 alone is standby; every other value is treated as normal operation.
    const bool standby = mode == 1;
    // The mode can be reported before the transport is built. The roads are then left alone, and
    // the window, if there is one, is still told.
    if (m_nmeaController) {
        SignalEmitter *hub = NmeaHandler::getSignalEmitter();
        switchRoad(hub, typedSentenceRoad, m_nmeaController, standby);
        switchRoad(hub, preparedSentenceRoad, m_nmeaController, standby);
        switchRoad(hub, sentenceListRoad, m_nmeaController, standby);
        switchRoad(ESDataClass::getInstance(), proprietaryRoad, m_nmeaController, standby);
        if (m_networkController && m_networkController->getNmeaOverUdpController())
            switchRoad(m_networkController->getNmeaOverUdpController()->getNmeaInputBuffer(), networkInputRoad,
                       m_nmeaController, standby);
        switchRoad(hub, alertRoad, m_nmeaController, standby);
        if (serialRoadApplies())
            switchRoad(m_serialPortController, serialInputRoad, m_nmeaController, standby);
    }
    if (m_mainWindow)
        m_mainWindow->setStandbyMode(standby);
}

void CentralBaseClass::setInitialCommunicationParameters()
{
    const SystemInformation *identity = SystemInformation::getInstance();
    CU_R550_Setup *display = displaySetup();
    ESTH35Setup *th35 = th35Setup();
    ESAlertSetup *alertSetup = ESDataClass::getInstance()->getESSetup()->getAlertSetup();
    if (!m_networkController || !display || !th35 || !alertSetup)
        return;

    // A control unit with a network setup of its own follows its display group; every other unit
    // follows the group of the TH35 setup.
    const int group = identity->softwareIsCu && identity->displayHasOwnNetworkSetup ? display->getGroup()
                                                                                     : th35->getGroup();
    const QString nmeaAddress = QStringLiteral("239.192.0.%1").arg(group + 1);
    // Groups count from 0, the last part of the address and the port from 1: group 3 gives a last
    // part of 4 and port 60004.
    const int nmeaPort = 60001 + group;

    const int alertGroup = alertSetup->getAlertGroup();
    QString alertAddress = nmeaAddress;
    int alertPort = nmeaPort;
    // Alert groups 1 to 4 have addresses of their own: group 2 gives a last part of 18 and port
    // 60018. For any other value, 0 included, alerts share the address and port of the ordinary
    // sentences.
    if (alertGroup >= 1 && alertGroup <= 4) {
        alertAddress = QStringLiteral("239.192.0.%1").arg(alertGroup + 16);
        alertPort = 60016 + alertGroup;
    } else {
        qDebug().noquote() << "setInitialCommunicationParameters   Add: " + alertAddress + "  Port "
                                  + QString::number(alertPort);
    }

    // Both groups are set before the socket is initialised, so that it starts out with the right
    // ones.
    m_networkController->setMulticastGroups(nmeaAddress, nmeaPort);
    m_networkController->setAlertGroup(alertAddress, alertPort);
    if (m_socketInterface)
        m_socketInterface->init();
}

// Reads the group when the wait ends and not when it changed, so values passed over on the way are
// never applied. The display's group also stands for a change made in the TH35 setup, which is
// copied into it.
void CentralBaseClass::changeNmeaGroup()
{
    CU_R550_Setup *display = displaySetup();
    if (m_networkController && display)
        m_networkController->updateNmeaGroup(display->getGroup());
}

void CentralBaseClass::changeAlertGroup()
{
    ESAlertSetup *alertSetup = ESDataClass::getInstance()->getESSetup()->getAlertSetup();
    if (!m_networkController || !alertSetup)
        return;
    // 0 stands for no alert group of its own and returns alerts to the default, in line with
    // setInitialCommunicationParameters.
    if (alertSetup->getAlertGroup() == 0)
        m_networkController->setAlertGroupToDefault();
    else
        m_networkController->updateAlertGroup(alertSetup->getAlertGroup());
}

void CentralBaseClass::connectGroupAndSfiSignals()
{
    SignalExtender::getInstance()->makeConnections();

    CU_R550_Setup *display = displaySetup();
    ESTH35Setup *th35 = th35Setup();
    if (!display || !th35)
        return;
    connect(th35, &ESTH35Setup::LocalSFIChanged, this, &CentralBaseClass::jbLocalSfiChanged);
    // The overload without arguments has to be named: with the other one, the new group number
    // would be taken as the waiting time in milliseconds.
    if (m_nmeaGroupTimer)
        connect(display, &CU_R550_Setup::GroupChanged, m_nmeaGroupTimer, QOverload<>::of(&QTimer::start));
    // A group changed in the box's setup takes the same path as one changed here: setGroup raises
    // GroupChanged, which starts the timer, which applies the group to the network.
    connect(th35, &ESTH35Setup::GroupChanged, display, &CU_R550_Setup::setGroup);
    // Nothing else applies a changed alert group to the network.
    if (ESAlertSetup *alertSetup = ESDataClass::getInstance()->getESSetup()->getAlertSetup())
        connect(alertSetup, &ESAlertSetup::AlertGroupChanged, this, &CentralBaseClass::changeAlertGroup);
    // Keeps on disk what was written into the display setup while the application was built, such
    // as the addresses taken from the interface.
    display->saveToFile();
}
