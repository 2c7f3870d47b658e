#pragma once

#include <QAtomicInt>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include <functional>

// Milliseconds on a clock that never goes back.
using MonotonicClock = std::function<qint64()>;
// The time of day files are stamped with, which can be set back or on.
using WallClock = std::function<QDateTime()>;

// Says of each of the program's logged files whether it may give way to make
// room: still being written, protected, or finished. A file no writer has
// open is finished however new it is. The writers and the filing tell it
// what they have open, each from its own thread; the disk-space checker's
// pass asks it before it deletes anything.
class LogFileStates
{
public:
    enum class State { BeingWritten, Protected, Finished };

    // A file none of the program's writers accounts for, changed this run
    // more recently than this, may be another writer's still being written.
    static constexpr int DefaultInUseAgeMs = 60000;
    // Pages filed are remembered while their files are new; those no longer
    // new are forgotten each time the number reaches this or twice what the
    // last look kept.
    static constexpr int FiledPagesKept = 4096;

    LogFileStates();

    // The default monotonic clock, shared by the program's logging.
    static qint64 steadyMs();

    // Set before the states are asked, from one thread.
    void setClock(MonotonicClock clock);
    void setWallClock(WallClock clock) { m_wallClock = std::move(clock); }
    // What changed before the run began an earlier run wrote: finished. Kept
    // on the monotonic clock too, so that a clock set back since does not end
    // the protection of this run's files.
    void setRunStartedAt(const QDateTime &utc);
    void setInUseAgeMs(int ms) { m_inUseAgeMs = ms; }
    int inUseAgeMs() const { return m_inUseAgeMs; }

    // The raw data writer, in its thread: the pair it opens, told before the
    // pair's first file exists; -1 once it has none open.
    void setRawPairInUse(int number);
    int rawPairInUse() const { return m_rawPairInUse.loadAcquire(); }
    // Raw data files named as the writer names them: only the pair it has
    // open is being written.
    State rawFileState(const QString &name) const;
    // Oldest first: in the order their pairs were begun while a pair is open,
    // whatever the clock said then; else by the time last written.
    void sortRawFilesOldestFirst(QList<QFileInfo> *files) const;

    // A page the filing put among the logs: finished however new its file.
    void pageFiled(const QString &path);
    void pageGone(const QString &path);
    // A page whose pair's other page is still to come is protected until the
    // filing says otherwise.
    void setAwaitingItsPair(const QString &path, bool awaiting);
    // A folder of the logs took another name: its pages keep their states.
    void logFolderRenamed(const QString &from, const QString &to);

    // How often a raw pair, or a page awaiting its pair, was let go: each
    // time, files that could not give way may now.
    int rawPairsLetGo() const { return m_rawPairsLetGo.loadAcquire(); }
    int pagesLetGo() const { return m_pagesLetGo.loadAcquire(); }

    // A file among the logs.
    State logFileState(const QFileInfo &file) const;
    // When, on the monotonic clock, the first file answered as still being
    // written for its age alone no longer is: it may give way from then on.
    // -1 for none since the last forget.
    qint64 soonestAgeingOutMs() const { return m_soonestAgeingOutMs.loadAcquire(); }
    void forgetAgeingOut() { m_soonestAgeingOutMs.storeRelease(-1); }
    // Whether any file below the folder may not give way yet.
    bool holdsUnfinished(const QString &folder) const;

private:
    bool changedLately(const QFileInfo &file) const { return heldForMs(file) > 0; }
    // How much longer a file this run changed lately counts as being written.
    qint64 heldForMs(const QFileInfo &file) const;

    MonotonicClock m_clock;
    WallClock m_wallClock = &QDateTime::currentDateTimeUtc;
    QDateTime m_runStartedUtc = QDateTime::currentDateTimeUtc();
    qint64 m_runStartedMs = 0;
    int m_inUseAgeMs = DefaultInUseAgeMs;
    QAtomicInt m_rawPairInUse = -1;
    QAtomicInt m_rawPairsLetGo = 0;
    QAtomicInt m_pagesLetGo = 0;
    mutable QAtomicInteger<qint64> m_soonestAgeingOutMs = -1;
    mutable QMutex m_pagesMutex;
    // By clean path.
    QSet<QString> m_filedPages;
    int m_filedPagesPruneAt = FiledPagesKept;
    QSet<QString> m_awaitingPair;
};
