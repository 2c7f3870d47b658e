#include "logging/filelogger.h"

#include "logging/folderpermissions.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTimer>

FileLogger::FileLogger(bool logging_possible, const QString &dev_path, const QString &inter_device_path,
                       bool logging_on, bool delete_after_processing, int delete_delay_ms, QObject *parent)
    : QObject(parent)
    , m_devPath(dev_path)
    , m_interDevicePath(inter_device_path)
    , m_loggingOn(logging_on)
    , m_deleteAfterProcessing(delete_after_processing)
    , m_deleteDelayMs(delete_delay_ms)
{
    setDevice(logging_possible, true, dev_path);
}

FileLogger::~FileLogger()
{
    // A file handed over while the program shuts down arrives after the event
    // loop has ended, so its removal timer never fires: remove it here.
    const QStringList pending = m_pendingRemovals;
    for (const QString &path : pending)
        removeSource(path);
}

void FileLogger::setDevice(bool logging_space_available, bool, QString dev_path)
{
    qDebug().noquote() << QStringLiteral("***Memory/Logging  FileLogger::setDevice. Logging possible: ") +
                              (logging_space_available ? QStringLiteral("true") : QStringLiteral("false")) +
                              QStringLiteral(", device path: ") + dev_path;
    m_devPath = dev_path;
    m_loggingPossible = logging_space_available;
    updatePath();
}

void FileLogger::setInterDevicePath(QString path)
{
    m_interDevicePath = path;
    updatePath();
}

void FileLogger::setLoggingOn(bool logging_on)
{
    m_loggingOn = logging_on;
    updatePath();
}

void FileLogger::updatePath()
{
    m_fullPath = m_devPath + m_interDevicePath;
    if (!m_loggingPossible)
        return;
    if (!QDir().mkpath(m_fullPath))
        qDebug().noquote() << QStringLiteral("Can't create folder: ") + m_fullPath;
    FolderPermissions::applyLoggingFolderPermissions(m_fullPath + QLatin1Char('/'));
}

void FileLogger::processFile(QString src_path)
{
    processFile(src_path, true);
}

void FileLogger::processFile(QString src_path, bool log_file)
{
    qDebug() << "***Memory/Logging CU: processFile (copy to Logs)";
    bool keepSource = false;
    if (m_loggingPossible && log_file && m_loggingOn) {
        const QString destination = m_fullPath + QLatin1Char('/') + src_path.section(QLatin1Char('/'), -1);
        // QFile::copy goes through a temporary file: a failed copy leaves no part behind.
        if (QFile::copy(src_path, destination)) {
            qDebug().noquote() << QStringLiteral("***OK: File logged! Source path: ") + src_path +
                                      QStringLiteral("    Destination path: ") + destination;
        } else {
            qDebug().noquote() << QStringLiteral("File not logged! Source path: ") + src_path +
                                      QStringLiteral("    Destination path: ") + destination;
            keepSource = true;
        }
    }
    if (!m_deleteAfterProcessing || keepSource)
        return;
    m_pendingRemovals.append(src_path);
    QTimer::singleShot(m_deleteDelayMs, m_deleteDelayMs < 2000 ? Qt::PreciseTimer : Qt::CoarseTimer, this,
                       [this, src_path] { removeSource(src_path); });
}

void FileLogger::removeSource(const QString &src_path)
{
    if (!m_pendingRemovals.removeOne(src_path))
        return;
    qDebug().noquote() << QStringLiteral("Deleted after processFile: ") + src_path;
    if (!QFile::remove(src_path))
        qDebug().noquote() << QStringLiteral("Can't delete file: ") + src_path;
}
