#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class ESHistorySetup;
class ESLoggingDeviceController;
class FileLogger;

// Files the echogram and marks PDFs of the printing side into the current log
// folder, as the HistorySetup switches ask, and removes the temporary file. A
// page that could not be filed stays where it is and is tried again at the
// next filing, or as soon as the device reports room for logging, as long as
// the pages waiting stay within their cap: past it, Loop mode gives up the
// earliest waiting, Stop mode the pages that come after.
class PdfFileLogger : public QObject
{
    Q_OBJECT

public:
    PdfFileLogger(ESLoggingDeviceController *logging_device, ESHistorySetup *history_setup,
                  QObject *parent = nullptr);

    FileLogger *getFileLogger() const { return m_fileLogger; }
    QStringList waitingFiles() const { return m_waiting; }
    // Every folder on the logging device where pages of the channel (0 or 1)
    // were filed, in all sessions.
    QStringList filedPageFolders(int channel) const;

    // A page no older than this when it is handed over is filed as it was made.
    static const int AsMadeAgeMs = 60000;
    // The pages waiting to be filed take at most this: more than the largest
    // budget of main logging could never lie in the logs together.
    static constexpr qint64 DefaultMaxWaitingBytes = 40000000;
    void setMaxWaitingBytes(qint64 bytes) { m_maxWaitingBytes = bytes; }

signals:
    // A page filed: where it now lies, its bytes, and whether it was filed as
    // it was made rather than after waiting or as left from an earlier run.
    void pageFiled(QString path, qint64 bytes, bool asMade);

public slots:
    void logFile(QString file_path);

private:
    void fileWaiting();
    void fileOne(const QString &file_path, bool handedOverNow);
    void keepWaiting(const QString &file_path, qint64 bytes);
    void giveUp(const QString &file_path, const QString &why);

    ESLoggingDeviceController *m_loggingDeviceController;
    ESHistorySetup *m_historySetup;
    FileLogger *m_fileLogger = nullptr;
    QStringList m_waiting;
    QList<qint64> m_waitingBytes;
    qint64 m_waitingTotal = 0;
    // Stop mode refused a page: the later ones are not kept either, so that
    // no page waits without its pair, until the waiting ones are filed.
    bool m_waitingClosed = false;
    qint64 m_maxWaitingBytes = DefaultMaxWaitingBytes;
};
