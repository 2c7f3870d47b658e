#pragma once

#include "history/basichistorypoint.h"
#include "history/historyfileheader.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// Archives the depth history of one channel on the logging device: every
// long-term batch becomes one numbered history file in the channel's archive
// folder of the current log folder, written on the global thread pool. The
// number of the next file survives restarts on the storage root.
class LongTermLogger : public QObject
{
    Q_OBJECT

public:
    LongTermLogger(int channel, bool logging_possible, const QString &log_folder_path, bool recording_on,
                   const QString &storage_root_path, QObject *parent = nullptr);

    // Copies the last downloaded history file and its "_short" twin into the
    // archive, marked "_OL".
    void copyShortHistoryFiles(const QString &path);
    // Asked for the log folder as each archive is written: the current log
    // folder is named by the time of its first file.
    void setLogFolderSource(std::function<QString()> source) { m_logFolderSource = std::move(source); }
    // Asked first: whether the logging device is there, nothing being
    // archived while it is not, and the mount point the archive folders are
    // made below, level by level on its volume (empty: every missing level
    // may be made).
    void setDeviceSource(std::function<bool()> present, std::function<QString()> folderRoot)
    {
        m_devicePresent = std::move(present);
        m_folderRoot = std::move(folderRoot);
    }

    quint32 ordinalNumber() const { return m_ordinalNumber; }
    QString archiveDir() const { return m_archiveDir; }
    QString newestNumberFilePath() const { return m_newestNumberFilePath; }

signals:
    void newOrdinalNumber(uint num);

public slots:
    void recordToFile(QList<BasicHistoryPoint> points);
    void setDevice(bool logging_possible, bool, QString dev_path);
    void setRecordingOn(bool recording_on);

private:
    void setPaths(const QString &storage_root_path);
    void updateArchivePaths();
    void createRootFolder(const QString &storage_root_path);
    // False when it cannot be made below the folder root.
    bool createArchiveFolder(const QString &folderRoot);
    // The archive folder an archive goes into now, made; false while the
    // device is not there.
    bool prepareArchiveFolder();
    void readNewestFileNumber();
    void writeNewestFileNumber();
    QString archiveNameFor(const QString &file) const;

    bool m_loggingPossible;
    bool m_recordingOn;
    QString m_logFolderPath;
    QString m_archiveFolderName;
    QString m_channelFolderName;
    QString m_fileBasePath;
    int m_channel;
    HistoryFileHeader m_header;
    QString m_fileBaseName;
    QString m_archiveDir;
    quint32 m_ordinalNumber = 0;
    QString m_newestNumberFilePath;
    std::function<QString()> m_logFolderSource;
    std::function<bool()> m_devicePresent;
    std::function<QString()> m_folderRoot;
};
