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
// next filing, or as soon as the device reports room for logging.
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

signals:
    // A page filed: where it now lies, its bytes, and whether it was filed as
    // it was made rather than after waiting or as left from an earlier run.
    void pageFiled(QString path, qint64 bytes, bool asMade);

public slots:
    void logFile(QString file_path);

private:
    void fileWaiting();
    void fileOne(const QString &file_path, bool handedOverNow);

    ESLoggingDeviceController *m_loggingDeviceController;
    ESHistorySetup *m_historySetup;
    FileLogger *m_fileLogger = nullptr;
    QStringList m_waiting;
};
