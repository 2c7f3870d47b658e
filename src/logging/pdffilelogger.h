#pragma once

#include <QObject>
#include <QString>

class ESHistorySetup;
class ESLoggingDeviceController;
class FileLogger;

// Files the echogram and marks PDFs of the printing side into the current log
// folder, as the HistorySetup switches ask, and removes the temporary file.
class PdfFileLogger : public QObject
{
    Q_OBJECT

public:
    PdfFileLogger(ESLoggingDeviceController *logging_device, ESHistorySetup *history_setup,
                  QObject *parent = nullptr);

    FileLogger *getFileLogger() const { return m_fileLogger; }

public slots:
    void logFile(QString file_path);

private:
    ESLoggingDeviceController *m_loggingDeviceController;
    ESHistorySetup *m_historySetup;
    FileLogger *m_fileLogger = nullptr;
};
