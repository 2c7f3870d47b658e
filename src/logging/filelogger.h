#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Files finished documents into a folder below a device path: copies the
// source there when logging is wanted, then removes the source. A source that
// could not be filed whole (logging not possible, the copy failed) is kept,
// so that it can be tried again and nothing is lost.
class FileLogger : public QObject
{
    Q_OBJECT

public:
    FileLogger(bool logging_possible, const QString &dev_path, const QString &inter_device_path, bool logging_on,
               bool delete_after_processing, int delete_delay_ms, QObject *parent = nullptr);
    ~FileLogger() override;

    QString fullPath() const { return m_fullPath; }
    // Folders are made level by level below this mount point, on the volume
    // mounted there: a device taken away leaves nothing made below its bare
    // mount point. Empty: made with every missing level.
    void setFolderRoot(const QString &root) { m_folderRoot = root; }
    bool isLoggingPossible() const { return m_loggingPossible; }

    enum class Outcome {
        Filed,
        // Not to be filed: the source is removed all the same.
        NotFiled,
        // Kept to be tried again: logging is not possible now, or the file
        // itself could not be filed (unreadable, its name taken).
        Kept,
        // Kept to be tried again: the device refused the copy.
        Refused
    };
    // As processFile, and a source that waited to be filed, or was left from
    // an earlier run: its lines go through the log limiter, and once filed it
    // is removed at once, so that many of them never take their room twice.
    // into: a folder to file it in instead of the full path, made when missing.
    Outcome fileSource(const QString &src_path, bool log_file, bool waited, const QString &into = QString());

signals:
    // A file filed after none or after a failure, or a failure after filing:
    // said once per change.
    void fileResult(bool filed, QString reason);

public slots:
    // True when the source was kept to be tried again.
    bool processFile(QString src_path, bool log_file);
    bool processFile(QString src_path);
    void setDevice(bool logging_space_available, bool, QString dev_path);
    void setInterDevicePath(QString path);
    void setLoggingOn(bool logging_on);

private:
    void updatePath();
    void removeSource(const QString &src_path);
    static bool copyWhole(const QString &src_path, const QString &destination, QString *reason, bool *refused);
    void reportResult(bool filed, const QString &reason);

    bool m_loggingPossible = false;
    QString m_devPath;
    QString m_interDevicePath;
    QString m_fullPath;
    QString m_folderRoot;
    bool m_loggingOn;
    bool m_deleteAfterProcessing;
    int m_deleteDelayMs;
    // Sources whose removal timer has not fired yet.
    QStringList m_pendingRemovals;
    enum class Result { None, Filed, Failed };
    Result m_lastResult = Result::None;
};
