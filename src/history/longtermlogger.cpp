/*
 * Turns each batch of depth points into a numbered archive file and remembers the number for the
 * next one. recordToFile and copyShortHistoryFiles both go through prepareArchiveFolder first,
 * which brings the log folder up to date and makes the archive folder; then they build the name
 * from m_fileBasePath and finally store the advanced number. The number lives in m_ordinalNumber
 * and in m_header, and both must agree when either method ends, since one method counts in the
 * header and the other in the member. The pool task works on captured copies only and touches no
 * member.
 */
#include "history/longtermlogger.h"

#include "app/filesaver.h"
#include "app/ratelimitedlog.h"
#include "devices/removablemounts.h"
#include "logging/folderpermissions.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QtConcurrent>

// The steps depend on each other: setPaths supplies the names the next calls use, the root folder
// must be there before the number is written into it, and the header can take its number only
// after the stored one is read.
LongTermLogger::LongTermLogger(int channel, bool logging_possible, const QString &log_folder_path,
                               bool recording_on, const QString &storage_root_path, QObject *parent)
    : QObject(parent)
    , m_loggingPossible(logging_possible)
    , m_recordingOn(recording_on)
    , m_logFolderPath(log_folder_path)
    , m_channel(channel)
{
    setPaths(storage_root_path);
    createRootFolder(storage_root_path);
    m_ordinalNumber = 0;
    readNewestFileNumber();
    // Written back at once, so that a first start, which finds no number file, also leaves one
    // holding 0.
    writeNewestFileNumber();
    qDebug() << "ch: " << m_channel << "   ordinal Num: " << m_ordinalNumber;
    m_header = HistoryFileHeader(m_channel, m_ordinalNumber);
}

void LongTermLogger::setPaths(const QString &storage_root_path)
{
    m_archiveFolderName = QStringLiteral("/KVD_Long_Term_History");
    m_channelFolderName = QStringLiteral("/Ch") + QString::number(m_channel);
    m_fileBaseName = QStringLiteral("KVD_History");
    // Lies on the storage root and not in the log folder, so the count goes on when the log folder
    // or the device changes.
    m_newestNumberFilePath = storage_root_path + m_archiveFolderName + QStringLiteral("/Newest_File_Number_Ch") +
                             QString::number(m_channel);
    updateArchivePaths();
}

// Must run after every change of m_logFolderPath, as both paths are stored and not worked out on
// use.
void LongTermLogger::updateArchivePaths()
{
    m_archiveDir = m_logFolderPath + m_archiveFolderName + m_channelFolderName;
    m_fileBasePath = m_archiveDir + QLatin1Char('/') + m_fileBaseName;
}

void LongTermLogger::createRootFolder(const QString &storage_root_path)
{
    const QString folder = storage_root_path + m_archiveFolderName;
    QDir().mkpath(folder);
    FolderPermissions::applyLoggingFolderPermissions(folder + QLatin1Char('/'));
}

// On a removable device on its volume only: a stick pulled leaves a bare
// mount point on the unit's own flash, where nothing may be made.
bool LongTermLogger::createArchiveFolder(const QString &folderRoot)
{
    // Without a folder root there is no mount point to guard, so every missing level may be made.
    if (folderRoot.isEmpty())
        QDir().mkpath(m_archiveDir);
    else if (!RemovableMounts::makeBelow(folderRoot, m_archiveDir)) {
        RateLimitedLog::instance()->report(QStringLiteral("Long-term history not archived"), folderRoot,
                                           QStringLiteral("Long-term history not archived, its folder cannot be made "
                                                          "on the logging device mounted at %1: %2")
                                               .arg(folderRoot, m_archiveDir));
        return false;
    }
    FolderPermissions::applyLoggingFolderPermissions(m_logFolderPath + m_archiveFolderName + QLatin1Char('/'));
    FolderPermissions::applyLoggingFolderPermissions(m_archiveDir + QLatin1Char('/'));
    return true;
}

// The device is asked before anything else, so no folder is named or made while it is away. The
// paths are renewed before createArchiveFolder, which works on m_archiveDir. A source that was
// never set counts as present, keeps the folder last given and allows all levels.
bool LongTermLogger::prepareArchiveFolder()
{
    if (m_devicePresent && !m_devicePresent())
        return false;
    if (m_logFolderSource) {
        m_logFolderPath = m_logFolderSource();
        updateArchivePaths();
    }
    return createArchiveFolder(m_folderRoot ? m_folderRoot() : QString());
}

// A file that cannot be opened leaves m_ordinalNumber as it is, which is 0 from the constructor;
// one that is too short gives 0 as well.
void LongTermLogger::readNewestFileNumber()
{
    FileSaver::removeCopiesCutShort(m_newestNumberFilePath);
    QFile file(m_newestNumberFilePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDataStream stream(&file);
    qint32 number = 0;
    stream >> number;
    m_ordinalNumber = quint32(number);
}

void LongTermLogger::writeNewestFileNumber()
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Four bytes, the same type that readNewestFileNumber takes; 12 is stored as 00 00 00 0C.
    // Changing the type on one side alone would misread numbers already stored.
    stream << qint32(m_ordinalNumber);
    FileSaver::save(m_newestNumberFilePath, bytes);
}

// The path given here holds only until the next archive if a log folder source is set, because
// prepareArchiveFolder then asks that source again.
void LongTermLogger::setDevice(bool logging_possible, bool, QString dev_path)
{
    qDebug().noquote() << QStringLiteral("setDevice: ") +
                              (logging_possible ? QStringLiteral("true") : QStringLiteral("false")) +
                              QStringLiteral(", path: ") + dev_path;
    m_loggingPossible = logging_possible;
    m_logFolderPath = dev_path;
    updateArchivePaths();
    qDebug().noquote() << QStringLiteral("LongTermLogger, full dir path: ") + m_archiveDir;
}

void LongTermLogger::setRecordingOn(bool recording_on)
{
    m_recordingOn = recording_on;
    qDebug() << "recordingOn: " << (recording_on ? "true" : "false");
}

void LongTermLogger::recordToFile(QList<BasicHistoryPoint> points)
{
    if (!m_loggingPossible || !m_recordingOn || !prepareArchiveFolder())
        return;
    // An empty batch still becomes a file and uses up a number; its header then carries null
    // times.
    if (points.isEmpty())
        m_header.setTimes(QDateTime(), QDateTime());
    else
        m_header.setTimes(points.first().dateTime.toUTC(), points.last().dateTime.toUTC());
    const QString path = m_fileBasePath + m_header.fileNameSuffix();
    // Copied before the number moves on below, so the task writes the header that matches the file
    // name already chosen.
    const HistoryFileHeader header = m_header;

    // The file appears whole or not at all, even on a full device.
    QtConcurrent::run([points, path, header] {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << header << points;
        FileSaver::save(path, bytes);
    });

    qDebug().noquote() << QStringLiteral("recordToFile: ") + path;
    // The number advances without waiting for the pool task, so the next batch gets a new name
    // even while this one is still being written.
    m_header.incrementOrdinalNumber();
    m_ordinalNumber = m_header.ordinalNumber();
    emit newOrdinalNumber(m_ordinalNumber);
    writeNewestFileNumber();
}

QString LongTermLogger::archiveNameFor(const QString &file) const
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return QString();
    QDataStream stream(&source);
    HistoryFileHeader header;
    stream >> header;
    // Raises a number that is behind the archive's count and keeps one that is ahead: with the
    // count at 12, a file headed 5 is named as 12, one headed 40 stays 40. Only the name changes,
    // not the header inside the copied file.
    if (header.ordinalNumber() < m_ordinalNumber)
        header.setOrdinalNumber(m_ordinalNumber);
    return header.fileNameSuffix();
}

void LongTermLogger::copyShortHistoryFiles(const QString &path)
{
    qDebug().noquote() << QStringLiteral("1 copyShortHistoryFiles: ") + path;
    if (path.isEmpty() || !m_loggingPossible)
        return;
    if (QFile::exists(path)) {
        if (!prepareArchiveFolder())
            return;
        qDebug().noquote() << QStringLiteral("2 copyShortHistoryFiles: ") + m_fileBasePath;
        const QString shortPath = path + QStringLiteral("_short");
        const QString fullTarget = m_fileBasePath + archiveNameFor(path) + QStringLiteral("_OL");
        // Raised between the two names so that the twin gets its own number: from 12, older files
        // are named 12 and 13, and the next batch gets 14.
        ++m_ordinalNumber;
        const QString shortTarget = m_fileBasePath + archiveNameFor(shortPath) + QStringLiteral("_OL");
        ++m_ordinalNumber;
        qDebug().noquote() << QStringLiteral("3 copyShortHistoryFiles: ") + fullTarget + QStringLiteral(" \n") +
                                  shortTarget;
        // QFile::copy does not overwrite, so a target that already exists is kept and the call
        // returns false.
        if (QFile::copy(path, fullTarget))
            qDebug() << "12h file ch: " << m_channel;
        if (QFile::copy(shortPath, shortTarget))
            qDebug() << "10min file ch: " << m_channel;
    }
    // Brings the header level with the count, as recordToFile takes its next number from the
    // header.
    m_header.setOrdinalNumber(m_ordinalNumber);
    writeNewestFileNumber();
}
