#include "app/centralbaseclass.h"

#include "alerts/alarmwidget.h"
#include "alerts/signalextender.h"
#include "app/applicationclock.h"
#include "app/beepgenerator.h"
#include "app/networkselectwidget.h"
#include "app/softwareversion.h"
#include "app/systeminformation.h"
#include "app/watchdog.h"
#include "app/watchdogsingletonwrapper.h"
#include "devices/communicationforwardingcontroller.h"
#include "devices/gpiocontainer.h"
#include "devices/hardware.h"
#include "devices/looptest.h"
#include "devices/nmeaportscommunicationcontroller.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esalertsetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "instrument/serializablealertinfo.h"
#include "net450/nmeainputbuffer.h"
#include "net450/nmeaoverudpcontroller.h"
#include "net450/socketinterface.h"
#include "net450/udp61162450controller.h"
#include "nmea/nmeacontroller.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeahandlercontainer.h"
#include "presentation/datainfosingleton.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "presentation/valuepropertyinfo.h"
#include "nmea/sentences/handlerpvrlreboot.h"
#include "nmea/sentences/handlerpvrlsfichange.h"
#include "screens/basescreen.h"
#include "settings/abstractdataclass.h"
#include "settings/ipvalidator.h"
#include "settings/signalemitter.h"
#include "settings/serializationcontroller.h"

#include <QDebug>
#include <QPushButton>
#include <QThread>
#include <QTimer>

const QList<int> &CentralBaseClass::alarmPattern()
{
    static const QList<int> pattern{400, 400, 400, 400, 400, 8000};
    return pattern;
}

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

CentralBaseClass::~CentralBaseClass()
{
    // A thread that does not end in time is left running rather than deleted
    // under it, which would abort the process on the way out.
    const auto endThread = [](QThread *thread, const char *name) {
        if (!thread)
            return;
        thread->quit();
        if (!thread->wait(1000)) {
            qWarning() << "Thread did not stop in time, left running:" << name;
            thread->setParent(nullptr);
        }
    };

    if (m_watchdog)
        QMetaObject::invokeMethod(m_watchdog, "deleteLater", Qt::QueuedConnection);
    endThread(m_watchdogThread, "watchdog");
    endThread(m_beepThread, "beep generator");

    delete m_networkController;
    delete m_socketInterface;
    delete m_hardware;
    delete m_nmeaController;
    delete m_mainWindow;
}

void CentralBaseClass::startWatchdogThread()
{
    m_watchdogThread = new QThread(this);
    m_watchdog = new Watchdog();
    static const int threadPointerType = qRegisterMetaType<QThread *>("QThread *");
    Q_UNUSED(threadPointerType)
    if (CU_R550_Setup *display = displaySetup())
        m_watchdog->setSoftwareVersion(display->getSoftwareVersion());
    m_watchdog->moveToThread(m_watchdogThread);
    m_watchdogThread->start(QThread::InheritPriority);
    WatchdogSingletonWrapper::getInstance()->setWatchdog(m_watchdog);
}

void CentralBaseClass::startBeepGeneratorThread(int mode)
{
    if (mode == 2)
        return;

    if (!m_alertBeepTimer) {
        m_alertBeepTimer = new QTimer(this);
        m_alertBeepTimer->setSingleShot(true);
        m_alertBeepTimer->setInterval(m_alertBeepPeriodMs);
        connect(m_alertBeepTimer, &QTimer::timeout, this, &CentralBaseClass::generateAlertBeep);
    }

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
    connect(SerializationController::getInstance(), &SerializationController::commsToTH35StateChanged, this,
            &CentralBaseClass::jbCommsStateChanged);
}

void CentralBaseClass::jbCommunicationStateChanged(bool comms_ok)
{
    Q_UNUSED(comms_ok)
}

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

ES_Alerts *CentralBaseClass::alertMirror()
{
    if (!m_alertMirror)
        m_alertMirror = ESDataClass::getInstance()->esAlerts;
    return m_alertMirror;
}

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

void CentralBaseClass::stopGenerator()
{
    if (m_beepGenerator)
        m_beepGenerator->stopBeep();
}

void CentralBaseClass::setAlarmBuzzerRequiredState()
{
    if (!m_beepGenerator)
        return;

    CU_R550_Setup *display = displaySetup();
    if (display && display->getAlarmSounder() == 1) {
        stopGenerator();
        return;
    }

    bool sound_now = false;
    bool alarm_active = false;
    int warning_beeps = 0;
    if (!checkAlertsForBuzzer(sound_now, alarm_active, warning_beeps)) {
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
        m_pendingWarningBeeps = 0;
        if (sound_now)
            m_beepGenerator->startBeepFuction(true);
        else
            generateAlertBeep();
        // The stopped timer ends any warning series: left marked as running,
        // warnings after this alarm would be counted but never sounded.
        m_alertBeepTimer->stop();
        m_warningSeriesRunning = false;
        m_alarmPatternActive = true;
        return;
    }

    if (!sound_now && m_beepGenerator->isRunning() && !m_alertBeepTimer->isActive() && m_alarmPatternActive) {
        stopGenerator();
        m_alarmPatternActive = false;
    }
    m_beepGenerator->setBeepSegments(warningPattern());
    m_beepGenerator->setRepeat(false);
    if (warning_beeps > 0)
        m_pendingWarningBeeps += warning_beeps;
    if (m_pendingWarningBeeps > 0 && !m_warningSeriesRunning) {
        m_warningSeriesRunning = true;
        generateAlertBeep();
    }
}

void CentralBaseClass::generateAlertBeep()
{
    if (!m_beepGenerator)
        return;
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
    if (display && gpio && display->getButtonBeep() == 0)
        gpio->buttonBeep();
}

void CentralBaseClass::ackAlertsFromDisplay()
{
    ES_Alerts *alerts = alertMirror();
    if (!alerts)
        return;
    SerializableAlertInfo *displayError = alerts->getAlertDisplayError();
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
    emit alerts->SilenceAllFromDisplayChanged(true);
    alerts->serializeSingleProperty(QStringLiteral("SilenceAllFromDisplay"), true);
}

void CentralBaseClass::checkVersionCompatibility(QString jb_sw_ver)
{
    if (!m_mainWindow)
        return;
    CU_R550_Setup *display = displaySetup();
    const QString cu = SoftwareVersion(display ? display->getSoftwareVersion() : QString()).getMainVersion();
    const QString jb = SoftwareVersion(jb_sw_ver).getMainVersion();
    if (cu == jb) {
        m_mainWindow->hideWarningMessage();
        return;
    }
    m_mainWindow->showWarningMessage(
        QStringLiteral("Incompatible software versions! \nCU: %1  &  JB: %2 \nPlease change CU to %2 \nor JB to %1")
            .arg(cu, jb));
}

void CentralBaseClass::ipChanged(ValuePropertyInfo *ip_info)
{
    if (!ip_info)
        return;
    auto *validator = dynamic_cast<IpValidator *>(ip_info->validator());
    QPushButton *button = ip_info->button();
    if (!validator || !button)
        return;
    if (!validator->validate(ip_info->valueText()))
        button->setStyleSheet(QStringLiteral("color: rgb(255, 128, 0);"));
    else if (validator->isInPreferredRange())
        button->setStyleSheet(QStringLiteral("color: green;"));
    else
        button->setStyleSheet(QStringLiteral("color: black;"));
}

void CentralBaseClass::displayLocalSfiChanged(QString new_sfi)
{
    auto *handler = qobject_cast<HandlerPvrlSfiChange *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("SFICHANGE")));
    CU_R550_Setup *display = displaySetup();
    if (!handler || !display) {
        qWarning() << "SFICHANGE handler not found, SFI change not announced:" << new_sfi;
        return;
    }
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
    if (CU_R550_Setup *display = displaySetup())
        display->setPairedSFI(new_sfi);
}

void CentralBaseClass::jbCommsStateChanged(bool comms_ok)
{
    if (m_mainWindow) {
        if (comms_ok) {
            m_mainWindow->setNoCommunication(false);
        } else {
            m_mainWindow->hideWarningMessage();
            if (ES_Alerts *alerts = alertMirror())
                alerts->setAllAlertsNormal();
            m_mainWindow->setNoCommunication(true);
        }
    }
    jbCommunicationStateChanged(comms_ok);
}

void CentralBaseClass::setCurrentUtcDateTime(QString date_time)
{
    QDateTime utc = QDateTime::fromString(date_time, Qt::ISODate);
    utc.setTimeSpec(Qt::UTC);
    if (!utc.isValid())
        return;
    ApplicationClock::setUtc(utc, true);
    if (!m_runtimeRoot)
        m_runtimeRoot = ESDataClass::getInstance()->getESRuntime();
    if (!m_runtimeRoot)
        return;
    const bool offsetValid = m_runtimeRoot->isPropertyValid(QStringLiteral("UtcToLocalDateTimeSecsOffset"));
    if (offsetValid)
        ApplicationClock::setLocalOffsetSecs(m_runtimeRoot->getUtcToLocalDateTimeSecsOffset());
    ApplicationClock::setLocalTimeValid(offsetValid);
    ApplicationClock::setUtcValid(m_runtimeRoot->isPropertyValid(QStringLiteral("UtcDateTime")));
}

void CentralBaseClass::setUtcToLocalDateTimeSecsOffset(int offset, bool is_valid)
{
    if (is_valid)
        ApplicationClock::setLocalOffsetSecs(offset);
    ApplicationClock::setLocalTimeValid(is_valid);
}

void CentralBaseClass::setUtcTimeReceived(int v)
{
    ApplicationClock::setUtcValid(v == 1);
}

void CentralBaseClass::startRestoreResetWait()
{
    m_restoreResetTimer->start(m_restoreResetDelayMs);
}

void CentralBaseClass::restoreAllSetups(int v)
{
    if (v != 1)
        return;
    ESDataClass *root = ESDataClass::getInstance();
    if (SystemInformation::getInstance()->softwareIsJb)
        root->restoreSetupDefaults();
    else
        QTimer::singleShot(0, root, [root] { root->restoreLocalSetupDefaults(); });
    startRestoreResetWait();
}

void CentralBaseClass::restoreAllSetupsExceptIO(int v)
{
    if (v != 1)
        return;
    ESDataClass *root = ESDataClass::getInstance();
    if (SystemInformation::getInstance()->softwareIsJb)
        root->restoreSetupDefaultsExceptIO();
    else
        root->restoreLocalSetupDefaultsExceptIO();
    startRestoreResetWait();
}

void CentralBaseClass::resetSetupRestoreSettings()
{
    if (ESTH35Setup *th35 = th35Setup()) {
        th35->setRestoreAllSetups(0);
        th35->setRestoreAllSetupsExceptIO(0);
    }
    m_rebootTimer->start(m_rebootDelayMs);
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

void CentralBaseClass::createTransport(const QString &interface_name)
{
    m_nmeaGroupTimer = new QTimer(this);
    m_nmeaGroupTimer->setSingleShot(true);
    // Restarted on every change: the wait must be measured from the last one.
    m_nmeaGroupTimer->setTimerType(Qt::PreciseTimer);
    m_nmeaGroupTimer->setInterval(m_nmeaGroupDelayMs);
    connect(m_nmeaGroupTimer, &QTimer::timeout, this, &CentralBaseClass::changeNmeaGroup);

    m_hardware = new Hardware(this);
    m_hardware->init(interface_name);

    ESDataClass *root = ESDataClass::getInstance();
    m_portForwarder = new CommunicationForwardingController(this);
    m_portForwarder->setSource(root->communicationInformation);
    m_portForwarder->setCommunicationsSetup(root->getESSetup()->getCommunicationsSetup());

    m_serialPortController = new NmeaPortsCommunicationController(m_hardware->getNmeaPorts(), this);
    m_serialPortController->setForwarder(m_portForwarder);

    m_networkController = new Udp61162450Controller(m_hardware->getEthernetInterfaces());
    m_socketInterface = new socketInterface(m_networkController);
    m_socketInterface->setCommunicationForwardingController(m_portForwarder);
    m_nmeaController = new NmeaController(this);
    m_nmeaController->setCommunicationForwardingController(m_portForwarder);
}

void CentralBaseClass::testSerialPorts()
{
    if (m_serialPortController && m_serialPortController->getLoopTest())
        m_serialPortController->getLoopTest()->runTest();
}

void CentralBaseClass::loopTestChanged(int v)
{
    if (v == 1)
        testSerialPorts();
}

void CentralBaseClass::partOfSerialPortsTestingFinished()
{
    ESOtherLocalSettings *settings = ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings();
    LoopTest *test = m_serialPortController ? m_serialPortController->getLoopTest() : nullptr;
    if (!settings)
        return;
    const auto status = [](bool ok) { return ok ? 1 : 2; };
    if (test && !test->isTestRunning()) {
        settings->setNmeaPort1Status(status(test->isPort1Ok()));
        settings->setNmeaPort2Status(status(test->isPort2Ok()));
        settings->serializeSingleProperty(QStringLiteral("NmeaPort1Status"));
        settings->serializeSingleProperty(QStringLiteral("NmeaPort2Status"));
        settings->setNmeaPort3Status(status(test->isPort3Ok()));
        settings->serializeSingleProperty(QStringLiteral("NmeaPort3Status"));
    }
    settings->setNMEALoopTest(0);
    settings->serializeSingleProperty(QStringLiteral("NMEALoopTest"));
    settings->saveToFile();
}

namespace {

// Each road has a normal slot and a standby twin; exactly one of them stays
// connected, uniquely. By signature, as some slots take a defaulted argument
// the signal does not carry.
void switchRoad(QObject *sender, const char *signal, QObject *receiver, const char *normal, const char *standby,
                bool inStandby)
{
    if (!sender)
        return;
    QObject::disconnect(sender, signal, receiver, inStandby ? normal : standby);
    QObject::connect(sender, signal, receiver, inStandby ? standby : normal, Qt::UniqueConnection);
}

} // namespace

void CentralBaseClass::systemOperationModeChanged(int mode)
{
    const bool standby = mode == 1;
    if (m_nmeaController) {
        SignalEmitter *hub = NmeaHandler::getSignalEmitter();
        switchRoad(hub, SIGNAL(signalNmeaMessageTypeAndPortAndId(QString, Port, QString)), m_nmeaController,
                   SLOT(sendStandardNmeaMessageOfTypeOverPort(QString, Port, QString)),
                   SLOT(sendStandardNmeaMessageOfTypeOverPortInStandby(QString, Port, QString)), standby);
        switchRoad(hub, SIGNAL(signalTypeAndCompleteNmeaMessageAndPort(QString, QString, Port, bool)),
                   m_nmeaController, SLOT(sendPreparedStandardNmeaMessageOverPort(QString, QString, Port, bool)),
                   SLOT(sendPreparedStandardNmeaMessageOverPortInStandby(QString, QString, Port, bool)), standby);
        switchRoad(hub,
                   SIGNAL(signalTypeAndCompleteNmeaMessageListWithCustomDestinationSFI(QString, QList<QString>, Port,
                                                                                       QString, QString)),
                   m_nmeaController,
                   SLOT(sendPreparedStandardNmeaListWithCustomDestinationSFI(QString, QList<QString>, Port, QString,
                                                                             QString)),
                   SLOT(sendPreparedStandardNmeaListWithCustomDestinationSFIInStandby(QString, QList<QString>, Port,
                                                                                      QString, QString)),
                   standby);
        switchRoad(ESDataClass::getInstance(), SIGNAL(parseData(QString, QString, QStringList)), m_nmeaController,
                   SLOT(sendProprietaryNmeaList(QString, QString, QStringList)),
                   SLOT(sendProprietaryNmeaListInStandby(QString, QString, QStringList)), standby);
        if (m_networkController && m_networkController->getNmeaOverUdpController())
            switchRoad(m_networkController->getNmeaOverUdpController()->getNmeaInputBuffer(),
                       SIGNAL(parse(NmeaGroupInfo)), m_nmeaController, SLOT(handleReceivedNmeaList(NmeaGroupInfo)),
                       SLOT(handleReceivedNmeaListInStandby(NmeaGroupInfo)), standby);
        switchRoad(hub,
                   SIGNAL(signalTypeAndCompleteAlertMessageListWithCustomDestinationSFI(QString, QList<QString>, Port,
                                                                                        QString, QString)),
                   m_nmeaController,
                   SLOT(sendPreparedAlertMessageOverPort(QString, QList<QString>, Port, QString, QString)),
                   SLOT(sendPreparedAlertMessageOverPortInStandby(QString, QList<QString>, Port, QString, QString)),
                   standby);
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

    const int group = identity->softwareIsCu && identity->displayHasOwnNetworkSetup ? display->getGroup()
                                                                                     : th35->getGroup();
    const QString nmeaAddress = QStringLiteral("239.192.0.%1").arg(group + 1);
    const int nmeaPort = 60001 + group;

    const int alertGroup = alertSetup->getAlertGroup();
    QString alertAddress = nmeaAddress;
    int alertPort = nmeaPort;
    if (alertGroup >= 1 && alertGroup <= 4) {
        alertAddress = QStringLiteral("239.192.0.%1").arg(alertGroup + 16);
        alertPort = 60016 + alertGroup;
    } else {
        qDebug().noquote() << "setInitialCommunicationParameters   Add: " + alertAddress + "  Port "
                                  + QString::number(alertPort);
    }

    m_networkController->setMulticastGroups(nmeaAddress, nmeaPort);
    m_networkController->setAlertGroup(alertAddress, alertPort);
    if (m_socketInterface)
        m_socketInterface->init();
}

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
    if (m_nmeaGroupTimer)
        connect(display, &CU_R550_Setup::GroupChanged, m_nmeaGroupTimer, QOverload<>::of(&QTimer::start));
    connect(th35, &ESTH35Setup::GroupChanged, display, &CU_R550_Setup::setGroup);
    // Nothing else applies a changed alert group to the network.
    if (ESAlertSetup *alertSetup = ESDataClass::getInstance()->getESSetup()->getAlertSetup())
        connect(alertSetup, &ESAlertSetup::AlertGroupChanged, this, &CentralBaseClass::changeAlertGroup);
    display->saveToFile();
}
