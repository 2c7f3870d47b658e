#pragma once

#include <QFutureWatcher>
#include <QMap>
#include <QObject>
#include <QString>

// Keeps the newest lines of a text log in memory and rewrites the whole file
// from them on a thread-pool task, so the GUI thread never waits for the
// storage device. Used from one thread only; a write task works on its own
// copies and replaces the file atomically.
class ThreadedFileWriter : public QObject
{
    Q_OBJECT
public:
    explicit ThreadedFileWriter(QObject *parent = nullptr);
    ~ThreadedFileWriter() override;

    void setFilePath(const QString &path);
    void setMaxNumberOfLines(int maxLines);
    void setDropOldestLines(bool drop);
    bool dropOldestLines() const;
    int numberOfLines() const;
    bool isBufferFull() const;
    bool isBufferEmpty() const;
    void clearBuffer();

    // Adds one line; carriage returns and line feeds inside it are written
    // out as "<CR>" and "<LF>". False when the buffer is full and the oldest
    // lines are kept.
    bool addLine(const QString &line);
    void writeToFile();
    void readFromFile();

    // The writes waiting for the running task, the latest text per path.
    const QMap<QString, QString> &pendingWrites() const { return m_pendingWrites; }

private slots:
    void writingToFileFinished();

private:
    void writeToFilePrivate(const QString &path, const QString &text);

    QString m_filePath;
    int m_maxNumberOfLines = 0;
    int m_numberOfLines = 0;
    QString m_buffer;
    bool m_dropOldestLines = false;
    QMap<QString, QString> m_pendingWrites;
    QFutureWatcher<void> m_watcher;
};
