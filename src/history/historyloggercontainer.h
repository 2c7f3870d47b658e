#pragma once

#include "history/basichistorypoint.h"
#include "history/signalproperties.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class ESLoggingDeviceController;
class ESRuntime;
class HistoryFileController;
class HistoryLogger;
class LongTermLogger;

// The depth history's single entry point: turns every history trigger and
// mark into a sample of the current runtime values, decides when the peer's
// history file is fetched and read, archives long-term batches where the unit
// keeps them and opens a new log folder after each batch. Serves one channel.
class HistoryLoggerContainer : public QObject
{
    Q_OBJECT

public:
    static const int ScheduledDownloadDelayMs = 5000;
    static const int NewLogFolderDelayMs = 20000;

    HistoryLoggerContainer(bool recording_on, ESRuntime *runtime, const QList<bool> &channels,
                           ESLoggingDeviceController *logging_device, QObject *parent = nullptr);

    void setRecordingOn(bool recording_on);
    void setPeerIpAddress(const QString &ip) { m_peerIp = ip; }
    // Failed history downloads are retried only while the junction box is paired.
    void setPeerPaired(bool paired);
    HistoryLogger *getLogger(int index) const { return m_loggers.value(index); }
    int loggerCount() const { return m_loggers.size(); }
    BasicHistoryPoint makeHistoryPoint(int channel, const QString &mark) const;

    HistoryFileController *getFileController() const { return m_fileController; }
    QList<LongTermLogger *> getLongTermLoggers() const { return m_longTermLoggers; }
    QTimer *getDownloadTimer() { return &m_downloadTimer; }
    QTimer *getNewLogFolderTimer() { return &m_newLogFolderTimer; }

signals:
    void fileReadyForDownload(int channel);
    void requestSignalProperties(int channel);

public slots:
    void logHistoryDataSlot(QString data, int channel);
    void logMarkDataSlot(int channel, QString mark_data, QDateTime, QString);
    void setTimeReceivedCounter(int counter);
    void disableFileDownload();
    void enableFileDownload();
    void scheduleFilesDownload();
    void downloadFile(int channel, int file_id);
    void recordEntireHistoryToFile_forNext10Secs();
    void setLongTermLogging(int v);
    void setSignalProperties(int channel, SignalProperties sig_props);

private slots:
    void readFromFile(int channel);
    void setOrdinalNumber(int channel, int num);

private:
    void createLongTermLoggers(const QList<bool> &channels);
    void createLoggers(bool recording_on);
    float runtimeValue(const char *name) const;
    float runtimePosition(const char *name) const;

    ESRuntime *m_runtime;
    int m_channelCount = 1;
    HistoryFileController *m_fileController = nullptr;
    QList<HistoryLogger *> m_loggers;
    QList<LongTermLogger *> m_longTermLoggers;
    QString m_peerIp;
    bool m_downloadDisabled = true;
    QList<int> m_currentFileIds;
    ESLoggingDeviceController *m_loggingDevice;
    bool m_downloadScheduled = false;
    QList<SignalProperties> m_signalProperties;
    QTimer m_downloadTimer;
    QTimer m_newLogFolderTimer;
};
