#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// Settings files, and the logging mode and rates the logging keeps, reach the
// storage through here, by the one save path
// (FileSaver): a file is written when its content changed, at once when it
// has not been written for an interval, else once at the end of that interval
// with the last content handed over by then. However often a sender changes a
// setting, its file is written at most once an interval. GUI thread; a save
// from another thread is written at once.
class SettingsFileWriter : public QObject
{
    Q_OBJECT

public:
    // A panel keeps its settings on a flash card, which wears with every
    // write. Five seconds is short enough that a change reaches the card
    // before anyone would switch the unit off after making it, and long
    // enough that a peer changing a setting as fast as the network carries
    // its texts costs one small write per file in that time, not one per text.
    static constexpr int defaultIntervalMs = 5000;
    // Saved setup sets name their folders after tags from outside: the table
    // of files remembered is bounded, the least recently used forgotten.
    static constexpr int maxRememberedFiles = 256;
    // A volume that stays full is not tried, and said, every interval: after
    // each failure in a row the next try waits twice as long, up to this.
    static constexpr int longestRetryMs = 60000;

    // While it lives, saves of these files are kept and none is written:
    // they are being replaced another way, and nothing may land between.
    class Hold
    {
    public:
        explicit Hold(const QStringList &paths, SettingsFileWriter *writer = instance());
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        SettingsFileWriter *m_writer;
        QStringList m_paths;
    };

    explicit SettingsFileWriter(QObject *parent = nullptr);
    ~SettingsFileWriter() override;

    static SettingsFileWriter *instance();

    // Hands over the content the file at `path` is to hold.
    void save(const QString &path, const QByteArray &bytes);
    // What a reader found in the file, so that saving it unchanged writes nothing.
    void noteContent(const QString &path, const QByteArray &bytes);
    // Writes what waits for the file now: before it is read.
    void flush(const QString &path);
    // Writes everything that waits now: at shutdown and before a restart.
    void flushAll();
    // The file now holds these bytes, put there another way: what waited
    // for it is dropped, and its next write is an interval away.
    void replaced(const QString &path, const QByteArray &bytes);
    bool isPending(const QString &path) const;
    // How long after its last write, or try, the file may be written next.
    int gapMs(const QString &path) const;

    void setIntervalMs(int ms);
    int intervalMs() const { return m_intervalMs; }
    // Tests drive time through this instead of waiting.
    void setClock(std::function<qint64()> nowMs);

public slots:
    // Writes every file whose interval has ended with content waiting.
    void writeDue();

private:
    struct File
    {
        QString name;
        // What the file holds, as far as known, and how the system saw it then.
        QByteArray content;
        bool known = false;
        qint64 size = -1;
        QDateTime modified;
        QByteArray pending;
        bool hasPending = false;
        bool everWritten = false;
        qint64 lastWriteMs = 0;
        // After a failed write: how long until the next try.
        int retryMs = 0;
        quint64 lastUse = 0;
    };

    qint64 now() const;
    File &fileFor(const QString &path);
    bool holds(const QString &path, const File &file, const QByteArray &bytes) const;
    int gapOf(const File &file) const { return file.retryMs > 0 ? file.retryMs : m_intervalMs; }
    void write(const QString &path, File &file, qint64 nowMs);
    void armTimer();

    QHash<QString, File> m_files;
    QSet<QString> m_held;
    quint64 m_uses = 0;
    int m_intervalMs = defaultIntervalMs;
    std::function<qint64()> m_nowMs;
    QElapsedTimer m_clock;
    QTimer m_timer;
};
