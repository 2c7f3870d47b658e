#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Files finished documents into a folder below a device path: copies the
// source there when logging is possible and wanted, then removes the source.
// A source whose copy failed is kept, so nothing is lost.
class FileLogger : public QObject
{
    Q_OBJECT

public:
    FileLogger(bool logging_possible, const QString &dev_path, const QString &inter_device_path, bool logging_on,
               bool delete_after_processing, int delete_delay_ms, QObject *parent = nullptr);
    ~FileLogger() override;

    QString fullPath() const { return m_fullPath; }
    bool isLoggingPossible() const { return m_loggingPossible; }

public slots:
    void processFile(QString src_path, bool log_file);
    void processFile(QString src_path);
    void setDevice(bool logging_space_available, bool, QString dev_path);
    void setInterDevicePath(QString path);
    void setLoggingOn(bool logging_on);

private:
    void updatePath();
    void removeSource(const QString &src_path);

    bool m_loggingPossible = false;
    QString m_devPath;
    QString m_interDevicePath;
    QString m_fullPath;
    bool m_loggingOn;
    bool m_deleteAfterProcessing;
    int m_deleteDelayMs;
    // Sources whose removal timer has not fired yet.
    QStringList m_pendingRemovals;
};
