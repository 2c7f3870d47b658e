#pragma once

#include "logging/enum_loggingmode.h"
#include "logging/enum_logtodevice.h"
#include "logging/diskspacechecker.h"
#include "logging/logfilestates.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>

#include <functional>

class ESStorageDeviceController;
class GpioPin;
class OwnClockLogFolders;

// Owner of the logging device state: the selected device, the log folder tree
// on it, the ordinal number that names the current log folder (kept across
// restarts) and whether main and raw data logging may go on. The disk-space
// checker answers in a thread of its own; every answer is announced with
// deviceInfoChanged.
class ESLoggingDeviceController : public QObject
{
    Q_OBJECT

public:
    static const int LedBlinkIntervalMs = 500;
    static const int RecheckIntervalMs = 60000;
    // While a kind of logging is off, the checker looks this often whether
    // room has come back.
    static const int LookAgainIntervalMs = 5000;
    // A mode or device the junction box changes again within this gets its
    // check at the gap's end, together with every other change in it.
    static const int TextCheckGapMs = 5000;
    static const int OrdinalFileSize = 4;
    // A kept rate beyond this is no rate the unit writes at.
    static constexpr qint64 MaxKeptBytesPerSecond = 1000000000;

    ESLoggingDeviceController(ESStorageDeviceController *storage, enum_LogToDevice device, enum_LoggingMode mode,
                              QObject *parent = nullptr);
    // In the logging mode last received from the junction box and kept
    // across restarts; until one is known, nothing is deleted. Where the box
    // names the device and the devices lie apart, the device given is a
    // settings file's, stale maybe: nothing goes to any device until the box
    // has named one.
    ESLoggingDeviceController(ESStorageDeviceController *storage, enum_LogToDevice device,
                              QObject *parent = nullptr);
    ~ESLoggingDeviceController() override;

    void checkDiskSpaceAvailability();
    QString getStorageRootPath() const;
    // The folder the logging folders are made below, level by level; empty
    // where every missing level may be made.
    QString getFolderRoot() const;
    QString getLogsPath() const;
    // Where the logs lie on that device.
    QString getLogsPath(enum_LogToDevice device) const;
    // The input-error logs on the logging device, which count with the logs.
    QString getInputErrorLogPath() const;
    QString getRawDataPath() const;
    // The current log folder. Its name takes the time of its first file:
    // until one goes in, the name it would take now.
    QString getCurrentLogFolderPath() const;
    // The current log folder for a file that goes into it now: named by the
    // application clock when its first file comes. The writer makes it.
    QString useCurrentLogFolder();
    bool isLoggingDevicePresent() const;
    // False until the junction box has named the device, where it names it.
    bool isLoggingDeviceNamed() const { return m_deviceNamed; }
    int getRawFileSizeFactor() const { return 1800; }
    void setStatusLed(GpioPin *led) { m_statusLed = led; }

    int getOrdinalNumber() const { return m_ordinalNumber; }
    QString getOrdinalFilePath() const;
    // Where the logging mode received last is kept, beside the ordinal number.
    QString getKeptModeFilePath() const;
    // Where the rates each kind was last written at are kept, beside it.
    QString getKeptRatesFilePath() const;
    // Where renames of log folders named by the unit's own clock are written
    // down until done, beside it.
    QString getFolderRenamesFilePath() const;
    // Later loads and saves of the ordinal number use this folder.
    void setOrdinalFolder(const QString &folder) { m_ordinalFolder = folder; }
    enum_LogToDevice getLoggingDevice() const { return m_device; }
    enum_LoggingMode getLoggingMode() const { return m_loggingMode; }
    bool isLoggingModeKnown() const { return m_loggingModeKnown; }
    bool isMainLoggingPossible() const { return m_logMainLog_possible; }
    bool isRawDataLoggingPossible() const { return m_logRawData_possible; }
    // What main logging's budget had left at the last answer of the checker.
    qint64 getMainLoggingRoom() const { return m_mainLoggingRoom; }
    QTimer *getLedTimer() { return &m_ledTimer; }
    QTimer *getRecheckTimer() { return m_recheckTimer; }
    QTimer *getLookAgainTimer() { return &m_lookAgainTimer; }
    QTimer *getTextCheckGapTimer() { return &m_textCheckGap; }
    // Logging_Mode and Logging_Rates are written at most once a gap.
    // Reached only through queued invocations: it lives in its own thread.
    DiskSpaceChecker *getDiskSpaceChecker() const { return m_diskSpaceChecker; }
    // Where pages wait to be filed: the room they take is the unit's own.
    void setWaitingPagesFolders(const QStringList &folders);
    // Hands the checker the volume figures to use from its next pass on.
    void setVolumeProvider(const StorageVolumeProvider &provider);
    // Held by the checker while it deletes logs.
    QMutex *logsDeletionLock() { return &m_logsDeletionLock; }
    // Which logged files may give way: the raw data writer and the filing
    // tell it what they have open, from their own threads.
    LogFileStates *fileStates() { return &m_fileStates; }

signals:
    void deviceInfoChanged(bool logging_space_available, bool reserved_space_available, QString dev_path);
    void availableBytesCalculatedSig(QMap<enum_LogToDevice, qint64> available_bytes_map);
    // A session folder named by the unit's own clock took the junction box's time.
    void logFolderRenamed(QString from, QString to);

private slots:
    void diskInfoChanged(bool mainLogSpaceAvaiable, bool rawDataSpaceAvaiable);
    void availableBytesCalculatedSlot(QList<qint64> bytes_list);
    void changeStatusLed();
    void recheckAvailableDiskSpace();

public slots:
    void incrementOrdinalNumber();
    // Received from the junction box: checked as its mode is, at most once
    // a gap. The first one received names the device.
    void setLoggingDevice(enum_LogToDevice dev, bool received = false);
    // The mode the junction box answered: kept, and in force from now on.
    void setLoggingMode(enum_LoggingMode mode);
    // What the writers of each kind met, for the checker's on and off lines.
    void mainWriteResult(bool written, QString reason);
    void rawWriteResult(bool written, QString reason);
    // A page filed: where, its bytes, and whether it was filed as it was made.
    void pageFiled(QString path, qint64 bytes, bool asMade);
    // Pages that waited went into the logs at once: a pass looks at their
    // room now, so that every kind of logging hears at once what room is left.
    void waitingPagesFiled();
    // The junction box's time came: session folders named before it take it.
    void renameLogFoldersNamedByOwnClock();

private:
    void construct(bool modeKnown);
    bool loadKeptLoggingMode();
    void saveKeptLoggingMode();
    void loadKeptRates();
    void saveKeptRates(double mainBytesPerMs, double rawBytesPerMs);
    void loadCurrentOrdinalNumber();
    // The number of the newest log folder on the device, 0 when there is none;
    // a folder of the name given is not counted.
    qint32 highestLogFolderNumber(const QString &except = QString()) const;
    // The device came or another one was chosen: the session goes on above
    // every session folder on it.
    void numberAboveTheDevicesSessions();
    // The device came, or came back: numbered above and its space reserved anew.
    void deviceCame();
    void saveCurrentOrdinalNumber();
    void createOrdinalNumberFolder();
    void updateSubfolderName();
    // "Log_n" and the ordinal number, then "_utc", to which the time is added.
    QString subfolderPrefix() const;
    // "/", the prefix and the time now: the current folder's name were its first file to come now.
    QString subfolderNamedNow() const;
    QString subfolderNamedAt(const QDateTime &utc) const;
    void followRename(const QString &from, const QString &to);
    enum class TextCheck { None, Refresh, Reserve };
    // A check the junction box's texts ask for: at once, or at the end of
    // the gap when one ran lately.
    void checkForTexts(TextCheck check);
    // Work for the checker's thread that is not queued there already: it
    // runs with what is latest when its turn comes.
    void queueOnce(QAtomicInt *queued, const std::function<void()> &work);
    // Looks again while a kind is off, at every tick of the timer; stops it
    // once every kind is on.
    void followOffKinds();
    // Hands the checker the mode and device received last; at most one
    // hand-over waits.
    void handOverToChecker();
    // In the checker's thread.
    void applyLatest();

    ESStorageDeviceController *m_storage;
    const QString m_logsFolder = QStringLiteral("/Logs");
    // With its leading "/"; empty until its first file names it.
    QString m_currentSubfolder;
    qint32 m_ordinalNumber = 0;
    enum_LogToDevice m_device;
    QString m_ordinalFolder;
    const QString m_ordinalFileName = QStringLiteral("Current_Ordinal_Number");
    enum_LoggingMode m_loggingMode;
    bool m_loggingModeKnown = true;
    bool m_deviceNamed = true;
    const QString m_keptModeFileName = QStringLiteral("Logging_Mode");
    const QString m_keptRatesFileName = QStringLiteral("Logging_Rates");
    const QString m_folderRenamesFileName = QStringLiteral("Log_Folder_Renames");
    const QString m_rawDataFolder = QStringLiteral("/Raw_Echo_Data");
    QList<enum_LogToDevice> m_availableBytesKeys;
    GpioPin *m_statusLed = nullptr;
    QTimer m_ledTimer;
    DiskSpaceChecker *m_diskSpaceChecker = nullptr;
    bool m_logMainLog_possible = false;
    bool m_logRawData_possible = false;
    qint64 m_mainLoggingRoom = 0;
    QThread m_checkerThread;
    QTimer *m_recheckTimer = nullptr;
    QTimer m_lookAgainTimer;
    LogFileStates m_fileStates;
    // Whose writer last failed to write: off, whatever the checks allow.
    bool m_mainWriteFailed = false;
    bool m_rawWriteFailed = false;
    // Set while a pass, a reservation or a hand-over waits in the checker's
    // queue: a box that changes the mode or device on and on queues no more.
    QAtomicInt m_passQueued = 0;
    QAtomicInt m_lookQueued = 0;
    QAtomicInt m_reserveQueued = 0;
    QAtomicInt m_handOverQueued = 0;
    // For the checker: the mode received last, -1 none, else Loop or Stop;
    // the device's presence; the paths of a device not yet handed over.
    QAtomicInt m_modeForChecker = -1;
    QAtomicInt m_presentForChecker = 0;
    QMutex m_pathsMutex;
    QMutex m_logsDeletionLock;
    QStringList m_pathsForChecker;
    QTimer m_textCheckGap;
    TextCheck m_textCheckDue = TextCheck::None;
    // Found gone since it came: a look that finds it there again before the
    // mount table has told anything takes it as come, another stick maybe.
    bool m_deviceGone = false;
    OwnClockLogFolders *m_ownClockFolders = nullptr;
    // The logs the session in use last had a file in.
    QString m_currentSubfolderLogs;
};
