#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class BaseScreen;
class BeepGenerator;
class CommunicationForwardingController;
class CU_R550_Setup;
class ES_Alerts;
class ESRuntime;
class ESTH35Setup;
class Hardware;
class NetworkSelectWidget;
class NmeaInputBuffer;
class NmeaController;
class NmeaPortsCommunicationController;
class AlertSentenceLink;
class SystemAlerts;
class TmpPortsSetupAdapter;
class Udp61162450Controller;
class socketInterface;
class QThread;
class ValuePropertyInfo;
class QTimer;
class Watchdog;

// The spine of the program: owns the controllers of every subsystem, builds
// them once the network interface is known and wires them together. A
// product's system class derives from it and adds the product's own wiring.
class CentralBaseClass : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultNmeaGroupDelayMs = 10000;
    static constexpr int defaultAlertBeepPeriodMs = 13500;
    static constexpr int defaultRestoreResetDelayMs = 5000;
    static constexpr int defaultRebootDelayMs = 3000;
    static constexpr uint mainThreadKickIntervalMs = 1000;
    static constexpr uint mainThreadTimeoutMs = 15000;

    static const QList<int> &alarmPattern();
    static const QList<int> &warningPattern();

    explicit CentralBaseClass(QObject *parent = nullptr);
    ~CentralBaseClass() override;

    // Builds, wires and shows the system on the chosen interface; called once.
    void constructWithInterface(const QString &interface_name, bool maximise, bool frameless);

    // Periods of the central object's timers.
    int nmeaGroupDelayMs() const { return m_nmeaGroupDelayMs; }
    int alertBeepPeriodMs() const { return m_alertBeepPeriodMs; }
    int restoreResetDelayMs() const { return m_restoreResetDelayMs; }
    int rebootDelayMs() const { return m_rebootDelayMs; }

protected:
    virtual void parseAdditionalArgument(const QString &argument);
    virtual void connectHistoryScreen();
    virtual void connectScope();

    void constructAndShow(const QString &interface_name, bool frameless);
    void startWatchdogThread();
    void startBeepGeneratorThread(int mode);

    // The serial devices of the board's NMEA ports, in place of the identity's.
    void setSerialDeviceNames(const QStringList &names) { m_serialDeviceNames = names; }
    // Board services, communications logging, port forwarder, serial port
    // controller, ports adapter, network controller, socket interface and
    // sentence router, in building order.
    void createTransport(const QString &interface_name);
    // The main window over the board's dimming, its screens initialised.
    void createMainWindow();
    // Operating-mode and restore requests, a junction box's alert core, and
    // the sentence, datagram and serial roads between the transport parts.
    void connectOperatingRoads();

    void connectGroupAndSfiSignals();

    virtual int beepGeneratorMode() = 0;
    virtual void auxiliarySystemHook(int kind, int value, const QString &text) = 0;
    virtual void connectAlerts() = 0;
    virtual bool checkAlertsForBuzzer(bool &sound_now, bool &alarm_active, int &warning_beeps) = 0;
    virtual void jbCommunicationStateChanged(bool comms_ok);

    CU_R550_Setup *displaySetup() const;
    ESTH35Setup *th35Setup() const;
    ES_Alerts *alertMirror();

    BeepGenerator *m_beepGenerator = nullptr;
    QThread *m_beepThread = nullptr;
    QTimer *m_alertBeepTimer = nullptr;
    // The restore sequence's waits: request flags cleared, then the reboot.
    QTimer *m_restoreResetTimer = nullptr;
    QTimer *m_rebootTimer = nullptr;
    BaseScreen *m_mainWindow = nullptr;
    Udp61162450Controller *m_networkController = nullptr;
    socketInterface *m_socketInterface = nullptr;
    NmeaController *m_nmeaController = nullptr;
    CommunicationForwardingController *m_portForwarder = nullptr;
    NmeaPortsCommunicationController *m_serialPortController = nullptr;
    TmpPortsSetupAdapter *m_portsAdapter = nullptr;
    // Only a junction box runs the alert core.
    SystemAlerts *m_systemAlerts = nullptr;
    AlertSentenceLink *m_alertSentenceLink = nullptr;
    QTimer *m_nmeaGroupTimer = nullptr;
    Hardware *m_hardware = nullptr;
    NetworkSelectWidget *m_chooser = nullptr;
    Watchdog *m_watchdog = nullptr;
    QThread *m_watchdogThread = nullptr;
    QString m_interfaceName;
    QStringList m_serialDeviceNames;

    int m_pendingWarningBeeps = 0;
    bool m_warningSeriesRunning = false;
    bool m_alarmPatternActive = false;

protected slots:
    void setAlarmBuzzerRequiredState();
    void buzzerTouchBeep();
    void ackAlertsFromDisplay();
    void silenceAllFromDisplay();
    void checkVersionCompatibility(QString jb_sw_ver);
    void ipChanged(ValuePropertyInfo *ip_info);
    void generateAlertBeep();
    virtual void setInitialCommunicationParameters();
    virtual void constructCentralBaseClass(QString intrfaceName);
    void constructCentralBaseClass();
    virtual void systemOperationModeChanged(int mode);
    virtual void setCurrentUtcDateTime(QString date_time);
    virtual QList<int> getInvalidGroupIndexes() = 0;

private slots:
    void setUtcToLocalDateTimeSecsOffset(int offset, bool is_valid);
    // The box's zone, named or given up without a new time of its own.
    void boxZoneChanged();
    void setUtcTimeReceived(int v);
    void restoreAllSetups(int v);
    void restoreAllSetupsExceptIO(int v);
    void resetSetupRestoreSettings();
    void rebootSystemAfterRestore();
    void changeNmeaGroup();
    void changeAlertGroup();
    void loopTestChanged(int v);
    void testSerialPorts();
    void partOfSerialPortsTestingFinished();
    void displayLocalSfiChanged(QString new_sfi);
    void jbLocalSfiChanged(QString new_sfi);
    virtual void epvCommandReceived(int command_id, QString value) = 0;
    void jbCommsStateChanged(bool comms_ok);

private:
    void createAlertBeepTimer();
    void wireSettings();
    void createJunctionBoxAlerts();
    void connectSentenceRoads();
    void connectDatagramRoads();
    void connectPeerStarts(NmeaInputBuffer *input);
    void switchAlarmOutput(bool on);
    void startRestoreResetWait();
    void runRestore(const std::function<bool()> &restore);
    void stopGenerator();
    // The box's zone, or none, as the clock's zone from now on.
    void takeBoxZone();

    ES_Alerts *m_alertMirror = nullptr;
    ESRuntime *m_runtimeRoot = nullptr;
    // The junction box's time text last taken.
    QString m_utcTextTaken;
    int m_nmeaGroupDelayMs = defaultNmeaGroupDelayMs;
    int m_alertBeepPeriodMs = defaultAlertBeepPeriodMs;
    // Whether a restore was done since the last wait ended: only then comes the reboot.
    bool m_restoreDone = false;
    bool m_restoring = false;
    int m_restoreResetDelayMs = defaultRestoreResetDelayMs;
    int m_rebootDelayMs = defaultRebootDelayMs;

    // command line and network interface
public:
    struct CommandLineOptions
    {
        QString interfaceName;
        QString message;
        bool save = false;
        bool load = false;
        bool maximise = false;
        bool frameless = false;
    };

    // The file that keeps the chosen interface's name, in the working directory.
    static QString networkInterfaceFileName() { return QStringLiteral("net_interface"); }
    // The options found in arguments (index 0 is the program); every argument
    // no option claims is added to unclaimed, in order.
    static CommandLineOptions readCommandLine(const QStringList &arguments, QStringList *unclaimed);

    void parseCommandLine(int argc, char *argv[]);
    void selectNetworkInterface(QString interface_name, QString message, bool save, bool load, bool maximise,
                                bool frameless);
    NetworkSelectWidget *networkChooser() const { return m_chooser; }

private:
    void networkChosen(const QString &interface_name, bool save, bool maximise, bool frameless);
    // The interface named at the start has come up while the chooser waited.
    void namedInterfaceUp(const QString &interface_name, qint64 waited_ms, bool maximise, bool frameless);
    void constructInEventLoop(const QString &interface_name, bool maximise, bool frameless);
    // The palette the saved dimming puts in force, taken before any window
    // shows or is built: each is styled in it from the start.
    void takePaletteInForce();
};
