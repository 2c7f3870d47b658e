#pragma once

#include "logging/diskspacechecker.h"
#include "logging/filelogger.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

class ESHistorySetup;
class ESLoggingDeviceController;

// Files the echogram and marks PDFs of the printing side into the current log
// folder, as the HistorySetup switches ask, and removes the temporary file. A
// page that could not be filed stays where it is and is tried again, in one
// filing of all that wait, at the next page or as soon as the device reports
// room for logging; a filing ends at the first page the device refuses. A
// long filing goes in slices, between which the event loop turns.
// The pages waiting stay within their cap, the smaller of 40 MB and the room
// their volume has above what the logs keep free: past it, Loop mode gives up
// the earliest waiting, Stop mode the pages that come after. The two pages of
// a pair are kept, filed and given up together, and lie in one session's
// folder: a page whose pair's other page is in the logs goes beside it, or,
// once that one is gone or its folder takes no files, into the session in
// use. A page left from an earlier run that the logs already hold whole is
// not filed again. Nothing is filed before the junction box has named the
// logging device, where it names it.
class PdfFileLogger : public QObject
{
    Q_OBJECT

public:
    PdfFileLogger(ESLoggingDeviceController *logging_device, ESHistorySetup *history_setup,
                  QObject *parent = nullptr);
    // Says how many pages wait for the next start, when any do.
    ~PdfFileLogger() override;

    // At start, before any of the logs may be deleted, the pages left in the
    // folders where pages wait are looked for in the logs: one filed there
    // whole already is removed, a copy cut short is removed from the logs,
    // and one whose pair's other page lies there is to go into that folder.
    // With the logs' device not there, as soon as it comes.
    void settleLeftovers(const QStringList &pageFolders);

    FileLogger *getFileLogger() const { return m_fileLogger; }
    QStringList waitingFiles() const;
    // Every folder on the logging device where pages of the channel (0 or 1)
    // were filed, in all sessions.
    QStringList filedPageFolders(int channel) const;

    // A page no older than this when it is handed over is filed as it was made.
    static const int AsMadeAgeMs = 60000;
    // The pages waiting to be filed take at most this: more than the largest
    // budget of main logging could never lie in the logs together.
    static constexpr qint64 DefaultMaxWaitingBytes = 40000000;
    void setMaxWaitingBytes(qint64 bytes) { m_maxWaitingBytes = bytes; }
    // A filing files at least one page in each slice, and more while the
    // slice lasts.
    static const int DefaultFilingSliceMs = 200;
    void setFilingSliceMs(int ms) { m_filingSliceMs = ms; }
    // The second page of a pair waits at most this long for the logs'
    // deletion under way; past it, it waits for the next filing.
    static const int DeletionWaitMs = 100;
    // The volumes that hold the pages waiting and the logs; the system's own
    // unless a test gives others.
    void setVolumeProvider(StorageVolumeProvider provider) { m_volumeProvider = std::move(provider); }

signals:
    // A page filed: where it now lies, its bytes, and whether it was filed as
    // it was made rather than after waiting or as left from an earlier run.
    void pageFiled(QString path, qint64 bytes, bool asMade);
    // Pages that waited went into the logs at once: their room is to be
    // looked at now, not at the next check.
    void waitingPagesFiled();

public slots:
    void logFile(QString file_path);
    // A session folder took another name: the pages remembered in it are
    // found there under their own names.
    void logFolderRenamed(QString from, QString to);

private:
    struct Page
    {
        QString path;
        qint64 bytes = 0;
        // Channel and pair number: the pages of a pair share them; -1 for a
        // file not named as a page.
        QPair<int, qint64> pair{-1, -1};
        // The filing that tried it and kept it: it waits for the next one.
        int triedInFiling = 0;
    };
    enum class Origin { Made, LeftOver, Waited };
    static QPair<int, qint64> pairOf(const QString &path);
    // An event that may file the pages waiting: a filing begins, or the one
    // under way goes on at once.
    void fileWaiting();
    void fileSlice();
    void endFiling();
    // pairRest: the bytes of the pages of its pair waiting right behind it.
    FileLogger::Outcome fileOne(const Page &page, Origin origin, qint64 pairRest = 0);
    // behindFiling: kept only until the filing under way reaches it.
    void keepWaiting(const Page &page, bool behindFiling);
    // What the pages waiting and this one take beyond their cap.
    qint64 beyondCap(const Page &page, qint64 *cap) const;
    // Gives up the waiting pages of the pair; their bytes.
    qint64 giveUpWaitingPair(const QPair<int, qint64> &pair, const QString &why);
    void giveUp(const Page &page, const QString &why);
    // Removes the page and remembers its pair as given up.
    void drop(const Page &page, const QString &kind, const QString &line);
    // The session folder below the logs that a filed page lies in.
    QString sessionFolderOf(const QString &filedPage) const;
    void rememberFiledHalf(const QPair<int, qint64> &pair, const QString &filedPage);
    void forgetFiledHalf(const QPair<int, qint64> &pair);
    // An echogram filed is protected in the logs until its marks page, which
    // follows it, has been filed or given up.
    void awaitMarksPage(const QPair<int, qint64> &pair, const QString &filedEchogram);
    // A page filed or not, but no longer kept: its pair is settled, unless it
    // is the echogram just filed.
    void pageDone(const Page &page);
    void pairSettled(const QPair<int, qint64> &pair);
    // Those whose marks page neither came with them nor waits.
    void settleAwaitedPairsBut(const QPair<int, qint64> &pair);
    // The logs have room for a page that waited and the rest of its pair: on
    // another volume than the page, the copies must leave the room the logs
    // keep free.
    bool logsHaveRoomFor(const Page &page, qint64 pairRest) const;

    ESLoggingDeviceController *m_loggingDeviceController;
    ESHistorySetup *m_historySetup;
    FileLogger *m_fileLogger = nullptr;
    QList<Page> m_waiting;
    qint64 m_waitingTotal = 0;
    // Stop mode refused a page: the later ones are not kept either, so that
    // no page waits without its pair, until none waits.
    bool m_waitingClosed = false;
    // The device, or the logs' budget in Stop mode, refused a page in this
    // filing: the others wait untried.
    bool m_deviceRefused = false;
    // Pairs given up lately: a page of one that comes later goes too.
    QSet<QPair<int, qint64>> m_givenUpPairs;
    // Pairs one page of which lies in the logs, where, while the other may
    // still come; the latest few, in the order they were filed.
    QHash<QPair<int, qint64>, QString> m_filedHalves;
    QList<QPair<int, qint64>> m_filedHalvesOrder;
    QHash<QPair<int, qint64>, QString> m_awaitingMarks;
    // Pages left from an earlier run that the logs held whole at start.
    QSet<QString> m_settledLeftovers;
    // Where pages left from an earlier run wait, while the logs' device is not there.
    QStringList m_foldersToSettle;
    qint64 m_maxWaitingBytes = DefaultMaxWaitingBytes;
    StorageVolumeProvider m_volumeProvider = &DiskSpaceChecker::systemVolume;
    int m_filingSliceMs = DefaultFilingSliceMs;
    // The filing under way, by number, and what it has filed so far.
    int m_filing = 0;
    bool m_filingUnderWay = false;
    int m_filedInFiling = 0;
    // The event loop has ended: nothing that waits is filed any more.
    bool m_ending = false;
    // What the logs' budget has left, as the device last reported it less
    // what was filed since.
    qint64 m_mainRoom = 0;
    QTimer m_nextSlice;
};
