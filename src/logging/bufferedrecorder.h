#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The newest entries of one text log file, held in memory. Each entry reads
// "<UTC stamp> (UTC) >> <message><<"; the ring keeps at most the maximum count
// and drops the oldest entry first. Before the junction box's time is known
// in a run the stamp is the unit's own clock and says so, "<stamp> (unit
// clock) >> "; when the time comes, the entries of the run not yet written
// for good (all of a rewritten file's, the waiting ones of an appended file)
// take the box's time of their instant and "(UTC)".
//
// The file is kept in one of two ways. Rewritten: the ring is written whole.
// Appended (an append cap given): each write adds only the entries that are
// new since the last one, so a write costs what came, and nothing is written
// when nothing came. When the file would pass half the cap it becomes the one
// older file (its name with "_older" before ".txt", replacing the previous
// older file) and a new file begins: the two hold the newest whole entries and
// never more than the cap, however often the program starts, since the file's
// size is read from the disk at every write.
class BufferedRecorder
{
public:
    // Rewritten: takes over the first lines of an existing file, one entry
    // per line. Appended: the file stays as it is and takes the new entries.
    BufferedRecorder(const QString &file_name, int max_entries, qint64 append_cap_bytes = 0);
    // Saves what the file does not hold yet.
    virtual ~BufferedRecorder();

    BufferedRecorder(const BufferedRecorder &) = delete;
    BufferedRecorder &operator=(const BufferedRecorder &) = delete;

    void addMessage(const QString &message);
    void addError(int code, const QString &text);

    QString getFileName() const { return m_fileName; }
    void setFileName(const QString &file_name) { m_fileName = file_name; }
    QString getBuffer() const { return m_buffer; }
    int getEntryCount() const { return m_entryCount; }
    bool isChanged() const { return m_changed; }
    qint64 getAppendCap() const { return m_appendCap; }

    // Rewritten: replaces the file, atomically, when the buffer changed since
    // the last write. Appended: adds the new entries.
    bool writeToFile();
    // Rewritten: saves the buffer whether or not it changed, atomically.
    // Appended: as writeToFile; a file is never rewritten.
    bool flushToFile();

    // The stamp an entry made now takes.
    static QString entryStamp();
    // Where an appended file goes when it is full.
    static QString olderFileName(const QString &file_name);

private:
    void loadFromFile(const QString &file_name);
    bool saveBuffer();
    bool appendNewEntries();
    // Makes the full file the older one; false when it could not.
    bool retireFile(qint64 size);
    // Entries stamped by the unit's own clock take the box's time once it is known.
    void restampOwnClockEntries();

    struct OwnClockStamp
    {
        // The instant of ApplicationClock::monotonicMs() the entry was made at.
        qint64 madeMs = -1;
        // Where the entry begins, counted from the first character the buffer
        // ever held.
        qint64 position = 0;
        int length = 0;
    };

    QString m_fileName;
    QString m_buffer;
    // Characters at the start of the buffer that came from the file.
    int m_loadedText = 0;
    int m_entryCount = 0;
    int m_maxEntries;
    bool m_changed = false;
    qint64 m_appendCap = 0;
    // Appended: entries not in the file yet, oldest first, and their size.
    QStringList m_newEntries;
    qint64 m_newBytes = 0;
    // Characters cut from the front of the buffer so far.
    qint64 m_removedChars = 0;
    // The entries of the buffer stamped by the unit's own clock, oldest first,
    // and the same of the waiting entries (madeMs -1: stamped by the box's time).
    QList<OwnClockStamp> m_ownClockStamps;
    QList<OwnClockStamp> m_newEntryStamps;
    bool m_ownClockWaiting = false;
};
