#pragma once

#include "devices/removablemounts.h"
#include "logging/logfilestates.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMutex;

// What the checker needs to know of a storage volume.
struct StorageVolume
{
    QString name;
    // Two paths whose ids are equal lie on one filesystem.
    QString id;
    bool valid = false;
    bool ready = false;
    bool readOnly = false;
    qint64 bytesAvailable = 0;
};

// Answers the volume that holds a path; QStorageInfo unless a test gives a
// volume of its own. Called in the checker's thread.
using StorageVolumeProvider = std::function<StorageVolume(const QString &path)>;

// Keeps the logging device within two budgets, one for the program's log
// folders and one for the raw echo data, each measured on the volume that
// holds it, and tells whether each kind of logging may go on. The budgets
// follow the volume at every pass. In Loop mode the oldest logged data make
// room for what the coming check period will bring, down to the oldest
// finished files of the folder in use, as the log file states tell which may
// give way; in Stop mode, and while no mode is known, nothing is deleted and
// the logging that is over its budget is switched off. Room that other files
// take is never bought with the program's logs. What the coming period needs
// is the steady rate the unit's own writers write at, as last seen while the
// kind was on, and never more than half a kind's budget. Lives in a thread of
// its own and is driven by queued invocations only.
class DiskSpaceChecker : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 FreeSpaceMargin = 30000000;
    static constexpr qint64 RawReservationMax = 4000000000LL;
    static constexpr int DefaultCheckPeriodMs = 60000;
    // Shorter gaps between passes add to the next sample instead.
    static constexpr int MinRateSampleMs = 10000;
    static constexpr int RateSamplesKept = 3;
    // What main logging off for want of room makes at least, knowing no
    // page of this run: a pair of pages.
    static constexpr qint64 DefaultPagePairBytes = 1000000;
    // Pages filed as made lately that are remembered, at most.
    static constexpr int RecentPagesKept = 4096;

    DiskSpaceChecker(QString path, bool deleteDataIfFull, qint32 freeBytesMin, QDir::Filters filters,
                     QDir::SortFlags sortFlags, QObject *parent = nullptr);

    // Budget rules, in bytes.
    static qint64 usableFree(qint64 totalFree);
    static qint64 mainReservation(qint64 usableFree, qint64 usedByLogs, qint64 usedByRaw);
    static qint64 mainStillNeeded(qint64 mainReservation, qint64 usedByLogs);
    // What a kind will write in the coming check period: the fastest rate of
    // the last samples, twice over, so that a late check or a faster feed
    // still finds its room.
    static qint64 neededForPeriod(const QList<double> &bytesPerMs, int checkPeriodMs);

    // The number of a log folder named "Log_n<number>_utc...", or -1.
    static qint64 logFolderNumber(const QString &name);
    // The number of a raw data file named as the raw data writer names its
    // files, or -1 for any other name.
    static qint64 rawFileNumber(const QString &name);
    // The volume that holds `path`, or would hold it once it is made.
    static StorageVolume systemVolume(const QString &path);
    // The channel of an echogram or marks page, 0 in the folder "Ch1" and 1
    // otherwise, with its pair number, which each channel counts up in the
    // order its pairs are made; -1 for any other file.
    static int pageChannel(const QString &path, qint64 *pair);
    // Only before the checker is moved into its thread, or from inside it.
    void setVolumeProvider(StorageVolumeProvider provider) { m_volumeProvider = std::move(provider); }
    // Where removable devices are mounted: a pass, a look or a write refused
    // finds the device gone as soon as its mount point is bare, not at the
    // next read of the mount table. Only before it is moved into its thread,
    // or from inside it.
    void setRemovableMounts(const RemovableMounts &mounts) { m_mounts = mounts; }
    // Which files may give way: the owner's, shared with the writers and the
    // filing, or the checker's own. Only before it is moved into its thread.
    void setFileStates(LogFileStates *states) { m_states = states; }
    LogFileStates *fileStates() const { return m_states; }
    // The run's start keeps its distance on the new clock.
    void setClock(MonotonicClock clock);
    // The clock files are stamped with; the system's unless a test sets it.
    void setWallClock(WallClock clock) { m_states->setWallClock(std::move(clock)); }
    void setRunStartedAt(const QDateTime &utc) { m_states->setRunStartedAt(utc); }
    // Held while logs are deleted, so that the filing never puts a page beside
    // its pair's other page as that one goes; none by default.
    void setDeletionLock(QMutex *lock) { m_deletionLock = lock; }
    void setCheckPeriodMs(int ms) { m_checkPeriodMs = ms; }
    // The raw data writer's file size limit: what raw logging off for want of
    // room makes at least.
    void setRawFileBytes(qint64 bytes) { m_rawFileBytes = bytes; }
    // The rates each kind was last written at while on, in bytes per
    // millisecond, as kept from an earlier run; 0 for none.
    void setKeptRates(double mainBytesPerMs, double rawBytesPerMs);
    double keptMainRate() const { return keptRate(m_main); }
    double keptRawRate() const { return keptRate(m_raw); }

    // Readings of the last pass; read them only while the checker is idle.
    qint64 getTotalFreeSize() const { return m_totalFreeSize; }
    qint64 getUsableFreeSize() const { return m_usableFreeSize; }
    qint64 getRawTotalFreeSize() const { return m_rawTotalFreeSize; }
    qint64 getUsedForLogFiles() const { return m_main.used; }
    qint64 getUsedForRawData() const { return m_raw.used; }
    qint64 getReservedForMainLogging() const { return m_main.budget; }
    qint64 getReservedForRawData() const { return m_raw.budget; }
    qint64 getNeededForMainLogging() const { return m_main.needed; }
    qint64 getNeededForRawData() const { return m_raw.needed; }
    bool isMainLogSpaceAvailable() const { return m_main.possible; }
    bool isRawDataSpaceAvailable() const { return m_raw.possible; }
    bool isLoggingModeKnown() const { return m_modeKnown; }

signals:
    void sigDiskInfoChanged(bool mainLogSpaceAvaiable, bool rawDataSpaceAvaiable);
    void availableBytesCalculated(QList<qint64> disks_space);
    // The rates last written at while on changed: to be kept for the next run.
    void ratesKept(double mainBytesPerMs, double rawBytesPerMs);
    // What main logging's budget has left after a pass, 0 while it is off;
    // sent just before sigDiskInfoChanged.
    void mainRoomLeft(qint64 bytes);

public slots:
    void setPath(QString path);
    // Makes the logging mode known.
    void setDeleteDataIfFull(bool del);
    // Until a mode is known, nothing is deleted.
    void setLoggingModeKnown(bool known);
    void setFreeBytesMin(qlonglong min);
    void setFilters(QDir::Filters filters);
    void setSortFlags(QDir::SortFlags sort_flags);
    void setRawDataReservedBytesMax(qlonglong size);
    void setRawDataPath(QString path);
    // The log folder in use, by name: never deleted to make room. A name that
    // ends at "_utc", of a folder its first file has not named yet, stands for
    // every folder of that number.
    void setCurrentLogFolder(QString name);
    // The raw pair the writer has open, or -1: never deleted, and the others
    // go in the order they were begun, whatever the clock said then. The
    // writer tells the file states itself, before it makes the pair's files.
    void setRawPairInUse(int number) { m_states->setRawPairInUse(number); }
    // The input-error logs' folder: counted with the log folders, never deleted
    // (its logs keep within their own cap).
    void setInputErrorLogPath(QString path);
    void reserveSpace(bool bDevicePresent);
    void calculateAvailableBytes(QStringList paths, QStringList raw_data_paths);
    qlonglong getFolderSize(QString path);
    void refreshSpaceInfo();
    // While a kind of logging is off: a pass when room may have come since
    // the last one, or in Loop mode files that could not give way then may
    // now, so that it comes back within seconds; nothing otherwise.
    void lookAgain();
    // What the writers of each kind met: a kind said off is said on again
    // only once a write has succeeded. A write refused in Loop mode makes
    // room at once.
    void mainWriteResult(bool written, QString reason);
    void rawWriteResult(bool written, QString reason);
    // A page the unit filed: where, its bytes, and whether it was filed as it
    // was made (not one that waited, or one left from an earlier run). Main
    // logging's rate is that of the pages filed as made; the pages filed
    // within the rate's reach go last from the folder in use. Every page
    // filed is finished however new its file; one that waited goes with the
    // older pages, by its pair's number.
    void pageFiled(QString path, qint64 bytes, bool asMade);
    // Folders where the unit's pages wait to be filed: the unit's own, not
    // another writer's, when they share the volume of the logs.
    void setWaitingPagesPaths(QStringList paths);

private:
    enum class Deletion { Deleted, NothingToDelete, Failed };
    enum class Reported { Nothing, On, Off };
    // Why a kind is off, as the crew is told: a kind still off is said again
    // only when the cause changes, not for each wording of it.
    enum class Cause { None, NotPresent, NotReady, ReadOnly, NotAFolder, NoRoom, WriteFailed, MainOff };

    // One kind of logging: its budget, what it uses and will need, and what
    // was last said of it.
    struct Kind
    {
        explicit Kind(const char *kindName) : name(kindName) {}
        const char *name;
        qint64 used = 0;
        qint64 budget = 0;
        qint64 needed = 0;
        bool possible = false;
        QString offReason;
        Cause offCause = Cause::None;
        Cause reportedCause = Cause::None;
        // Set by a failed write, cleared by a write that succeeds.
        QString writeFailure;
        // A failed write that tells what is not said yet. One said before a
        // pass found another cause, or met while off for one, is no cause of
        // now once that one is gone.
        bool writeFailureUnsaid = false;
        // Said off: said on again only after a write succeeded since.
        bool awaitingWrite = false;
        Reported reported = Reported::Nothing;
        // The observed rate: bytes grown since the sample began, and the
        // last samples in bytes per millisecond, each taken while the kind
        // was on; off periods keep them.
        qint64 usedAfterLastPass = -1;
        qint64 grownInSample = 0;
        qint64 sampleStartMs = -1;
        QList<double> rates;
        // Off at some time since the sample began: what it wrote says
        // nothing of its rate.
        bool offInSample = false;
        // Bytes reported by its writers since the last pass.
        qint64 reportedBytes = 0;
        // What the rate alone asks for the coming period.
        qint64 rateNeeded = 0;
        // Off for want of room: in Loop mode the next pass makes room for at
        // least one more file of it.
        bool wantsRoom = false;
        // Loop mode came: if the kind stays off, one line says so and why; a
        // write failure counts from then on only.
        bool sayIfStillOff = false;
        bool failedSinceLoopCame = false;
    };

    // The room other files take on one volume, followed from pass to pass:
    // free space lost that the program's own files did not take.
    struct VolumeRoom
    {
        QString id;
        bool known = false;
        // Free plus the program's own files, at its largest so far.
        qint64 largest = 0;
        qint64 takenByOthers = 0;
    };

    bool updateDeviceInfo();
    // The logs and the raw data can be reached: their device is mounted.
    bool deviceReached() const;
    void deviceGone();
    void followRates();
    static double keptRate(const Kind &kind);
    // What the coming period needs, from the rate, what a kind off for want of
    // room needs to write again, and half the budget at most.
    qint64 neededNext(const Kind &kind, qint64 oneFile) const;
    // The waiting pages on the logs' volume.
    qint64 waitingPagesSize();
    // As far back as the rate samples reach.
    qint64 recentPagesReachMs() const { return qint64(RateSamplesKept) * m_checkPeriodMs; }
    void forgetPagesFiledBefore(qint64 ms);
    double rawRateLeftInFiles() const;
    void followOtherFiles();
    void followOtherFilesOn(VolumeRoom *room, const QString &id, qint64 freeBytes, qint64 ownBytes);
    void reserveSpaceForMainLogging();
    void reserveRawDataSpace();
    bool cleanMainLoggingSpace();
    bool cleanRawDataSpace();
    bool checkRoom(Kind *kind, qint64 room, qint64 takenByOthers);
    // Off, with why, where the kind's folder can take no file: its volume
    // is read-only, or a file lies where a folder of it goes.
    bool takesFiles(Kind *kind, const QString &folder, bool readOnly);
    bool canDelete() const { return m_deleteDataIfFull && m_modeKnown; }
    QString overBudget(const QString &what) const;
    // The program's own logs: log folders under the logs path and raw data
    // files in the raw data folder. What else lies there is neither counted
    // nor deleted.
    QStringList logFolders() const;
    qint64 logFoldersSize();
    QStringList rawFiles() const;
    qint64 rawFilesSize();
    QString rawFolder() const;
    bool isCurrentLogFolder(const QString &name) const;
    Deletion deleteOldestFolder(const QString &path);
    // Deletes the oldest finished files of the folder in use, oldest first,
    // until at least `bytes` are freed.
    Deletion deleteOldestFilesOfFolderInUse(qint64 bytes);
    Deletion deleteOldestRawFile();
    void disableAllLogging(Cause cause, const QString &reason);
    void disableRawLogging(Cause cause, const QString &reason);
    void disableMainLogging(Cause cause, const QString &reason);
    // Raw data go only where main logging goes, whose line says why.
    void rawOffWithMainLogging();
    // Off because its budget or the volume has no room for it.
    void offForWantOfRoom(Kind *kind, const QString &reason);
    bool isOn(const Kind &kind) const { return kind.possible && kind.writeFailure.isEmpty(); }
    bool isDeletionAllowed(const QString &folder, const QString &ending) const;
    void writeResult(Kind *kind, bool written, const QString &reason);
    // One line whenever a kind of logging goes off or comes back.
    void reportChanges();
    void reportChange(Kind *kind, qint64 freeBytes);

    QString m_path;
    bool m_deleteDataIfFull;
    bool m_modeKnown = true;
    qint64 m_freeBytesMin;
    QDir::Filters m_filters;
    QDir::SortFlags m_sortFlags;
    qint64 m_rawDataReservedBytesMax = 0;
    QString m_raw_data_path;
    QString m_currentLogFolder;
    QString m_inputErrorLogPath;
    qint64 m_totalFreeSize = 0;
    qint64 m_usableFreeSize = 0;
    qint64 m_rawTotalFreeSize = 0;
    qint64 m_rawUsableFreeSize = 0;
    bool m_logsVolumeReady = false;
    bool m_rawVolumeReady = false;
    bool m_sameVolume = true;
    bool m_logsVolumeReadOnly = false;
    bool m_rawVolumeReadOnly = false;
    QString m_logsVolumeId;
    QString m_rawVolumeId;
    Kind m_main{"Main logging"};
    Kind m_raw{"Raw data logging"};
    VolumeRoom m_logsRoom;
    VolumeRoom m_rawRoom;
    bool m_devicePresent = false;
    // Set by the first reserveSpace: passes before it know nothing of the device.
    bool m_deviceKnown = false;
    RemovableMounts m_mounts;
    // Whether the last pass reached the device.
    bool m_reachedAtLastPass = true;
    StorageVolumeProvider m_volumeProvider = &DiskSpaceChecker::systemVolume;
    std::unique_ptr<LogFileStates> m_ownStates;
    LogFileStates *m_states;
    MonotonicClock m_clock = &LogFileStates::steadyMs;
    // What the file states had let go when the last pass began.
    int m_rawPairsLetGoSeen = 0;
    int m_pagesLetGoSeen = 0;
    QMutex *m_deletionLock = nullptr;
    int m_checkPeriodMs = DefaultCheckPeriodMs;
    qint64 m_rawFileBytes = 0;
    qint64 m_largestPage = 0;
    QStringList m_waitingPagesPaths;
    // Pages filed as made lately, by clean path, with the time they were filed.
    QHash<QString, qint64> m_recentPages;
    // The fastest rates last reported to be kept.
    double m_keptMainRate = 0;
    double m_keptRawRate = 0;
};
