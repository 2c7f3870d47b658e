#pragma once

#include <QString>

// The newest entries of one text log file, held in memory and written whole.
// Each entry reads "<UTC stamp> (UTC) >> <message><<"; the ring keeps at most
// the maximum count and drops the oldest entry first.
class BufferedRecorder
{
public:
    // Takes over the first lines of an existing file, one entry per line.
    BufferedRecorder(const QString &file_name, int max_entries);
    // Saves the buffer atomically.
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

    // Replaces the file, atomically, when the buffer changed since the last write.
    bool writeToFile();
    // Saves the buffer whether or not it changed, atomically.
    bool flushToFile();

    static QString entryStamp();

private:
    void loadFromFile(const QString &file_name);
    bool saveBuffer();

    QString m_fileName;
    QString m_buffer;
    // Characters at the start of the buffer that came from the file.
    int m_loadedText = 0;
    int m_entryCount = 0;
    int m_maxEntries;
    bool m_changed = false;
};
