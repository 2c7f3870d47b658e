#pragma once

#include "devices/removablemounts.h"
#include "logging/rawdatanavigation.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>

class QFile;

// Writes every raw echo column into binary raw data files on the logging
// device, one record per column: a 30-byte little-endian header with the
// column's time, depth and signal values and the ship's position, speed and
// rate of turn, then the column's bytes. Channel 1 and channel 2 columns go to
// the two files of a numbered pair, which is replaced by the next number when
// a file reaches its size limit. Lives in the "Raw data logging thread" and is
// reached by queued calls only.
class EchosounderDataLogger : public QObject
{
    Q_OBJECT

public:
    static const int HeaderBytesAfterSize = 28;
    static const int MaxFileNumber = 9999998;
    // Free space is looked at again after this many bytes written.
    static const int RoomCheckBytes = 1024 * 1024;
    // Pairs named by the unit's own clock that wait for the junction box's
    // time, at most: more than the raw data budget's 4 GB holds of full pairs
    // (438). Past it the oldest, which Loop mode deletes first, keeps its name.
    static const int OwnClockPairsKept = 512;
    // Memory the records held until the junction box names the logging
    // device take, at most: some seconds at the fastest pings, the box's
    // setup comes within one or two. Past it the earliest go.
    static const int DefaultHeldBytesMax = 8 * 1024 * 1024;
    // What a held record takes beyond the bytes of its array: its place in
    // the queue, the array's header and what the allocator adds to its
    // block. Counted with it, empty columns cannot outgrow the bound.
    static const int HeldRecordOverheadBytes = 128;

    EchosounderDataLogger(QString folder, qint64 logging_space, int file_size_factor, QObject *parent = nullptr);
    ~EchosounderDataLogger() override;

    // A file of a pair is replaced once it reaches this size.
    static qint64 fileSizeLimit(int file_size_factor) { return qint64(qint32(file_size_factor * 5069)); }

    // Highest pair number among the raw files of either channel, or -1.
    int getLatestFileIndex(int channel) const;
    qint64 getLoggingFileMaxSize() const { return m_loggingFileMaxSize; }
    bool isWritingPaused() const { return m_writingPaused; }
    // What the volume keeps free for the other logs: raw data never write into it.
    void setKeepFreeBytes(qint64 bytes) { m_keepFreeBytes = bytes; }
    // Where removable devices are mounted: nothing is written once the
    // device's mount point is bare. Only before it is moved into its thread.
    void setRemovableMounts(const RemovableMounts &mounts) { m_mounts = mounts; }
    // The 30 bytes ahead of the column's length, built from the information text.
    QByteArray buildRecordHeader(const QString &info) const;
    // Columns are held in memory, whole records as they come, until
    // deviceNamed. Only before it is moved into its thread.
    void holdUntilDeviceNamed() { m_holding = true; }
    void setHeldBytesMax(qint64 bytes) { m_heldBytesMax = bytes; }
    int heldRecords() const { return int(m_held.size()); }
    // The memory counted against the bound for what is held.
    qint64 heldBytes() const { return m_heldBytes; }

signals:
    // A write succeeded after none or after a failure, or failed after
    // succeeding: said once per change, not per record.
    void writeResult(bool written, QString reason);
    // The number of the pair now open for writing, or -1 once none is.
    void pairInUse(int number);

public slots:
    void receivedDataForLogging(QByteArray raw_buffer, QString info, int channel);
    void startStopLogging(bool logging_on);
    void setDeviceInfo(bool bLoggingPossible, QString path);
    void fileImportanceChanged(int v);
    void setNavigationData(RawDataNavigation navigation);
    // Once the junction box's time is known, every pair of this run named by
    // the unit's own clock takes the name that time gives its first record.
    void renamePairsNamedByOwnClock();
    // The junction box has named the logging device: columns are held until
    // the device's first answer, and what was held goes there, ahead of any
    // later column, once raw data may be logged there.
    void deviceNamed();

private:
    struct OwnClockPair
    {
        int number;
        // Channel 1's file, then channel 2's, as named.
        QString files[2];
        qint64 firstRecordMs;
        QDateTime namedUtc;
    };
    enum class Renaming { Done, Gone, Later };

    struct HeldRecord
    {
        QByteArray record;
        int channel;
        // When it came, on the clock no step moves: a pair begun by it is
        // named by that instant.
        qint64 receivedMs;
    };

    QByteArray buildRecord(const QByteArray &raw, const QString &info) const;
    // False when the record could not be written: writing pauses.
    bool logSensorData(const QByteArray &record, int channel, qint64 receivedMs);
    void hold(const QByteArray &record, int channel);
    static qint64 heldCost(const QByteArray &record) { return record.capacity() + HeldRecordOverheadBytes; }
    // Writes what was held while raw logging is on and possible.
    void writeHeld();
    void dropHeld(const QString &why);
    void changeFile();
    void closeFiles();
    void createNewFiles();
    void namePair(qint64 firstRecordMs);
    QString pairFileName(int channelDigit, int number, const QDateTime &utc) const;
    void setPairNames(const QDateTime &utc);
    void rememberOwnClockPair();
    // Known by its first record: a try cut short may have renamed channel
    // 1's file already.
    bool isOpenPair(const OwnClockPair &pair) const;
    // Later: its folder takes no rename now, a stick pulled or read-only.
    Renaming renameOwnClockPair(const OwnClockPair &pair, const QDateTime &utc);
    // On its volume, and that volume takes writes.
    bool takesRenames(const QString &folder) const;
    void settleCutPairs();
    bool writeRecord(QFile *file, const QByteArray &record);
    void reportNotWritten(const QString &fileName, const QString &reason) const;
    bool hasRoom() const;
    // The raw data folder; on a removable device on the volume mounted there
    // only.
    bool makeFolder() const;
    void pause(const QString &reason);
    void reportWritten();

    QString m_path;
    QFile *m_file1 = nullptr;
    QFile *m_file2 = nullptr;
    qint64 m_loggingFileMaxSize = 0;
    const QString m_fileNamePattern = QStringLiteral("EchoData_ch%1_n%2_utc%3.bin");
    int m_fileNumber = -1;
    bool m_loggingOn = false;
    bool m_loggingPossible = false;
    // Set by a failed write or a volume without room; lifted by the next
    // report allowing raw logging, once the volume has room.
    bool m_writingPaused = false;
    qint64 m_keepFreeBytes;
    qint64 m_bytesSinceRoomCheck = RoomCheckBytes;
    enum class Result { None, Written, Failed };
    Result m_lastResult = Result::None;
    RawDataNavigation m_navigation;
    RemovableMounts m_mounts;
    // When the open pair's first record was written, on the clock no step
    // moves, what the unit's own clock said then, and whether the pair was
    // named by it, before the unit had a network time.
    qint64 m_pairFirstRecordMs = 0;
    QDateTime m_pairNamedUtc;
    bool m_pairNamedByOwnClock = false;
    // Oldest first; the open pair among them once its first record is in.
    QList<OwnClockPair> m_ownClockPairs;
    // The last try left pairs whose folder took no rename.
    bool m_renamesWaitForWrites = false;
    // A record of the open pair is written: its name stays, bar the box's time.
    bool m_pairHoldsRecord = false;
    bool m_holding = false;
    bool m_named = false;
    // In place, in blocks: no node and no slack of a list's array per record.
    std::deque<HeldRecord> m_held;
    qint64 m_heldBytes = 0;
    qint64 m_heldBytesMax = DefaultHeldBytesMax;
};
