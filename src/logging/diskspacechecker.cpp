#include "logging/diskspacechecker.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QThread>

#include <algorithm>
#include <limits>

namespace {

const QString LogsEnding = QStringLiteral("/Logs");
const QString RawDataEnding = QStringLiteral("/Raw_Echo_Data");

const char *boolText(bool b)
{
    return b ? "true" : "false";
}

// The owner asks the thread to end: a walk or a pass under way stops at its
// next step, and nothing more is deleted on sizes it did not finish.
bool stopRequested()
{
    return QThread::currentThread()->isInterruptionRequested();
}

// The ordinal number after "_n" tells the age of a raw file; names without one
// come first.
qint64 ordinalOf(const QString &name)
{
    static const QRegularExpression number(QStringLiteral("_n([0-9]+)"));
    const QRegularExpressionMatch match = number.match(name);
    if (!match.hasMatch())
        return -1;
    bool ok = false;
    const qint64 value = match.captured(1).toLongLong(&ok);
    return ok ? value : std::numeric_limits<qint64>::max();
}

// Oldest first: by ordinal number, ties in the order the listing gave.
void sortOldestFirst(QStringList *names)
{
    std::stable_sort(names->begin(), names->end(),
                     [](const QString &a, const QString &b) { return ordinalOf(a) < ordinalOf(b); });
}

// Log folders by ordinal number, oldest first. Only names of the form the
// program gives its folders take part: one whose number does not read is not
// known to be old.
QStringList logFoldersOldestFirst(const QStringList &names, const QString &current)
{
    QList<QPair<qint64, QString>> numbered;
    for (const QString &name : names) {
        if (name == current)
            continue;
        const qint64 number = DiskSpaceChecker::logFolderNumber(name);
        if (number >= 0)
            numbered.append(qMakePair(number, name));
    }
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const QPair<qint64, QString> &a, const QPair<qint64, QString> &b) { return a.first < b.first; });
    QStringList oldestFirst;
    for (const QPair<qint64, QString> &folder : qAsConst(numbered))
        oldestFirst.append(folder.second);
    return oldestFirst;
}

} // namespace

DiskSpaceChecker::DiskSpaceChecker(QString path, bool deleteDataIfFull, qint32 freeBytesMin, QDir::Filters filters,
                                   QDir::SortFlags sortFlags, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_deleteDataIfFull(deleteDataIfFull)
    , m_freeBytesMin(freeBytesMin)
    , m_filters(filters)
    , m_sortFlags(sortFlags)
{
}

qint64 DiskSpaceChecker::usableFree(qint64 totalFree)
{
    return totalFree > FreeSpaceMargin ? totalFree - FreeSpaceMargin : 0;
}

qint64 DiskSpaceChecker::mainReservation(qint64 usableFree, qint64 usedByLogs, qint64 usedByRaw)
{
    const quint64 total = quint64(usableFree) + quint64(usedByLogs) + quint64(usedByRaw);
    if (total > 1000000000ULL)
        return 40000000;
    if (total > 20000000ULL)
        return 20000000;
    return 0;
}

qint64 DiskSpaceChecker::mainStillNeeded(qint64 mainReservation, qint64 usedByLogs)
{
    return mainReservation > usedByLogs ? mainReservation - usedByLogs : 0;
}

qint64 DiskSpaceChecker::logFolderNumber(const QString &name)
{
    static const QRegularExpression folderName(QStringLiteral("^Log_n([0-9]{1,18})_utc"));
    const QRegularExpressionMatch match = folderName.match(name);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

StorageVolume DiskSpaceChecker::systemVolume(const QString &path)
{
    // A folder not made yet lies on the volume of the nearest one that exists.
    QFileInfo existing(path);
    while (!existing.exists() && !existing.isRoot() && existing.absolutePath() != existing.absoluteFilePath())
        existing = QFileInfo(existing.absolutePath());
    QStorageInfo info(existing.absoluteFilePath());
    info.refresh();
    StorageVolume volume;
    volume.name = info.displayName();
    volume.valid = info.isValid();
    volume.ready = info.isReady();
    volume.readOnly = info.isReadOnly();
    volume.bytesAvailable = info.bytesAvailable();
    return volume;
}

void DiskSpaceChecker::setPath(QString path)
{
    m_path = std::move(path);
}

void DiskSpaceChecker::setDeleteDataIfFull(bool del)
{
    m_deleteDataIfFull = del;
}

void DiskSpaceChecker::setFreeBytesMin(qlonglong min)
{
    m_freeBytesMin = min;
}

void DiskSpaceChecker::setFilters(QDir::Filters filters)
{
    m_filters = filters;
}

void DiskSpaceChecker::setSortFlags(QDir::SortFlags sort_flags)
{
    m_sortFlags = sort_flags;
}

void DiskSpaceChecker::setRawDataReservedBytesMax(qlonglong size)
{
    m_rawDataReservedBytesMax = size;
}

void DiskSpaceChecker::setRawDataPath(QString path)
{
    m_raw_data_path = std::move(path);
}

void DiskSpaceChecker::setCurrentLogFolder(QString name)
{
    m_currentLogFolder = std::move(name);
}

// Links are neither counted nor walked: what they point at is not ours.
qlonglong DiskSpaceChecker::getFolderSize(QString path)
{
    const QDir dir(path);
    if (stopRequested() || !dir.exists())
        return 0;
    qlonglong size = 0;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &file : files)
        size += file.size();
    const QStringList folders =
        dir.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString &folder : folders) {
        if (stopRequested())
            break;
        size += getFolderSize(path + QLatin1Char('/') + folder);
    }
    return size;
}

bool DiskSpaceChecker::updateDeviceInfo()
{
    m_usedForLogFiles = getFolderSize(m_path);
    m_usedForRawData = getFolderSize(m_raw_data_path);

    // The volume that holds the logs, wherever it is mounted.
    const StorageVolume volume = m_volumeProvider(m_path);
    qDebug().noquote() << QStringLiteral("updateDeviceInfo: name: ") + volume.name + QStringLiteral(", isValid: ") +
                              boolText(volume.valid) + QStringLiteral(", isReady: ") + boolText(volume.ready) +
                              QStringLiteral(", isReadOnly: ") + boolText(volume.readOnly);

    if (volume.valid && volume.ready) {
        m_totalFreeSize = volume.bytesAvailable;
        qDebug().noquote() << QStringLiteral("***DiskSpaceChecker::updateDeviceInfo***** Total free: %1, used Logs: "
                                             "%2, used Raw: %3")
                                  .arg(m_totalFreeSize)
                                  .arg(m_usedForLogFiles)
                                  .arg(m_usedForRawData);
        m_usableFreeSize = usableFree(m_totalFreeSize);
        return true;
    }
    m_totalFreeSize = 0;
    m_usableFreeSize = 0;
    qDebug().noquote() << QStringLiteral("***!!!!!!!!!! DiskSpaceChecker::updateDeviceInfo*****, media: ") + volume.name +
                              QStringLiteral(" is not ready");
    return false;
}

bool DiskSpaceChecker::reserveSpaceForMainLogging()
{
    qDebug() << "DiskSpaceChecker::reserveSpaceForMainLogging()";
    if (!updateDeviceInfo()) {
        disableAllLogging();
        return false;
    }
    m_reservedForMainLogging = mainReservation(m_usableFreeSize, m_usedForLogFiles, m_usedForRawData);
    qDebug() << "Reserved for main logging: " << m_reservedForMainLogging;
    return m_reservedForMainLogging != 0;
}

bool DiskSpaceChecker::reserveRawDataSpace()
{
    qDebug() << "DiskSpaceChecker::reserveRawDataSpace()";
    if (!updateDeviceInfo()) {
        disableAllLogging();
        return false;
    }
    const qint64 needed = mainStillNeeded(m_reservedForMainLogging, m_usedForLogFiles);
    if (quint64(needed) > quint64(m_usableFreeSize) + quint64(m_usedForRawData)) {
        qDebug() << "!!! Not enough space for raw data logging. Usable free space: " << m_usableFreeSize
                 << ", needs for main logging: " << needed;
        return false;
    }
    const qint64 reservation = m_usableFreeSize + m_usedForRawData - needed;
    if (reservation <= 9999999) {
        m_reservedForRawData = 0;
        qDebug() << "!!! Raw data reserved space is to low: " << m_reservedForRawData;
        return false;
    }
    m_reservedForRawData = std::min(reservation, RawReservationMax);
    qDebug() << "Reserved for RawData logging: " << m_reservedForRawData;
    return true;
}

void DiskSpaceChecker::removeRawData_WrongNamedFiles()
{
    qDebug() << "DiskSpaceChecker::removeRawData_WrongNamedFiles()";
    updateDeviceInfo();
    if (!QFileInfo::exists(m_raw_data_path) || !isDeletionAllowed(m_raw_data_path, RawDataEnding))
        return;

    const QRegularExpression rightName(
        m_rawFileNamePattern.arg(QStringLiteral(".*"), QStringLiteral("[0-9]{7}"), QStringLiteral(".*")));
    QDir dir(m_raw_data_path);
    const QStringList files = dir.entryList(QDir::Files | QDir::NoSymLinks);
    for (const QString &name : files) {
        if (stopRequested())
            return;
        if (rightName.match(name).hasMatch())
            continue;
        qDebug().noquote() << QStringLiteral("!!!! Wrong RawData file name: ") + name + QStringLiteral(". Delete");
        if (!dir.remove(name))
            qDebug().noquote() << QStringLiteral("Can't delete file: ") + dir.filePath(name);
    }
}

bool DiskSpaceChecker::isDeletionAllowed(const QString &folder, const QString &ending) const
{
    const QFileInfo info(folder);
    QString reason;
    if (stopRequested())
        reason = QStringLiteral("the checker is ending");
    else if (!info.isAbsolute())
        reason = QStringLiteral("the path is not absolute");
    else if (!folder.endsWith(ending) || folder.size() == ending.size())
        reason = QStringLiteral("the path does not end in %1 below a root folder").arg(ending);
    else if (info.isSymLink())
        reason = QStringLiteral("the folder is a symbolic link");
    else if (!info.isDir())
        reason = QStringLiteral("the folder does not exist");
    if (reason.isEmpty())
        return true;
    qDebug().noquote() << QStringLiteral("DiskSpaceChecker: nothing deleted in ") + folder + QStringLiteral(": ") +
                              reason;
    return false;
}

bool DiskSpaceChecker::deleteOldestFolder(const QString &path)
{
    if (!isDeletionAllowed(path, LogsEnding))
        return false;
    const QStringList folders =
        logFoldersOldestFirst(QDir(path).entryList(m_filters | QDir::NoSymLinks, m_sortFlags), m_currentLogFolder);
    QString listing = QStringLiteral("folder list: ");
    for (const QString &name : folders)
        listing += QLatin1Char('\n') + name;
    qDebug().noquote() << listing;
    if (folders.isEmpty()) {
        qDebug() << "nothing to delete";
        return false;
    }
    const QString oldest = path + QLatin1Char('/') + folders.first();
    qDebug().noquote() << QStringLiteral("Deleting folder: ") + oldest;
    const QFileInfo info(oldest);
    const bool deleted = info.isDir() ? QDir(oldest).removeRecursively() : QFile::remove(oldest);
    if (!deleted)
        qDebug().noquote() << QStringLiteral("Can't delete folder: ") + oldest;
    return deleted;
}

bool DiskSpaceChecker::deleteOldestFile(const QString &folder, const QStringList &nameFilters)
{
    if (!isDeletionAllowed(folder, RawDataEnding))
        return false;
    QDir dir(folder);
    QStringList files = dir.entryList(nameFilters, QDir::Files | QDir::NoSymLinks);
    sortOldestFirst(&files);
    if (files.isEmpty()) {
        qDebug() << "***Memory/Logging nothing to delete";
        return false;
    }
    qDebug().noquote() << QStringLiteral("***Memory/Logging, deleting from: ") + folder +
                              QStringLiteral(" oldest file: ") + files.first();
    const bool deleted = dir.remove(files.first());
    if (deleted)
        qDebug() << "***Memory/Logging deleted";
    else
        qDebug().noquote() << QStringLiteral("Can't delete file: ") + dir.filePath(files.first());
    return deleted;
}

bool DiskSpaceChecker::cleanMainLoggingSpace()
{
    qDebug() << "DiskSpaceChecker::cleanMainLoggingSpace()";
    // No room at all: deleting every log folder would not make any.
    if (m_reservedForMainLogging == 0) {
        qDebug() << "!!!cleanMainLoggingSpace: no space reserved for main logging";
        disableMainLogging();
        return false;
    }
    if (!m_deleteDataIfFull && quint64(m_usedForLogFiles) >= quint64(m_reservedForMainLogging)) {
        qDebug() << "!!!cleanMainLoggingSpace: Loop is off and not enough space";
        disableMainLogging();
        return false;
    }
    while (quint64(m_usedForLogFiles) >= quint64(m_reservedForMainLogging)) {
        qDebug() << "To much used for main logging. Used: " << m_usedForLogFiles
                 << ", Reserved: " << m_reservedForMainLogging << ". Delete oldest folder";
        if (!deleteOldestFolder(m_path) || !updateDeviceInfo()) {
            disableMainLogging();
            return false;
        }
    }
    m_mainLogSpaceAvailable = true;
    return true;
}

bool DiskSpaceChecker::cleanRawDataSpace()
{
    qDebug() << "DiskSpaceChecker::cleanRawDataSpace()";
    if (m_reservedForRawData == 0) {
        qDebug() << "!!!cleanRawDataSpace: no space reserved for raw data";
        disableRawLogging();
        return false;
    }
    if (!m_deleteDataIfFull && quint64(m_usedForRawData) >= quint64(m_reservedForRawData)) {
        disableRawLogging();
        qDebug() << "!!!cleanRawDataSpace: Loop is off and not enough space";
        return false;
    }
    // Both channels take part, the lowest number going first.
    const QStringList channelFiles = {QStringLiteral("EchoData_ch1_n*"), QStringLiteral("EchoData_ch2_n*")};
    while (quint64(m_usedForRawData) >= quint64(m_reservedForRawData)) {
        if (!deleteOldestFile(m_raw_data_path, channelFiles) || !updateDeviceInfo()) {
            disableRawLogging();
            return false;
        }
    }
    m_rawDataSpaceAvailable = true;
    return true;
}

void DiskSpaceChecker::disableAllLogging()
{
    qDebug() << "!!! DISABLE ALL LOGGING";
    m_mainLogSpaceAvailable = false;
    m_rawDataSpaceAvailable = false;
}

void DiskSpaceChecker::disableRawLogging()
{
    qDebug() << "!!! DISABLE RAW LOGGING";
    m_rawDataSpaceAvailable = false;
}

void DiskSpaceChecker::disableMainLogging()
{
    qDebug() << "!!! DISABLE MAIN LOGGING";
    m_mainLogSpaceAvailable = false;
}

void DiskSpaceChecker::reserveSpace(bool bDevicePresent)
{
    qDebug().noquote() << QStringLiteral("***Memory/Logging CU: DiskSpaceChecker::reserveSpace(), m_path: ") + m_path +
                              QStringLiteral(", m_raw_data_path: ") + m_raw_data_path;
    m_devicePresent = bDevicePresent;
    if (m_devicePresent) {
        removeRawData_WrongNamedFiles();
        reserveSpaceForMainLogging();
        cleanMainLoggingSpace();
        reserveRawDataSpace();
        cleanRawDataSpace();
        refreshSpaceInfo();
        return;
    }
    qDebug() << "!!!! DiskSpaceChecker::reserveSpace: !!! Logging device is not present, disable logging";
    disableAllLogging();
    emit sigDiskInfoChanged(false, false);
}

void DiskSpaceChecker::refreshSpaceInfo()
{
    qDebug().noquote() << QStringLiteral("***Memory/Logging CU: DiskSpaceChecker::refreshSpaceInfo(), m_path: ") +
                              m_path + QStringLiteral(", m_raw_data_path: ") + m_raw_data_path;
    if (m_devicePresent) {
        if (!updateDeviceInfo())
            disableAllLogging();
        else if (!cleanMainLoggingSpace())
            disableAllLogging();
        else if (!cleanRawDataSpace())
            disableRawLogging();
    } else {
        qDebug() << "!!!! DiskSpaceChecker::refreshSpaceInfo: !!! Logging device is not present, disable logging";
        disableAllLogging();
    }
    emit sigDiskInfoChanged(m_mainLogSpaceAvailable, m_rawDataSpaceAvailable);
}

void DiskSpaceChecker::calculateAvailableBytes(QStringList paths, QStringList raw_data_paths)
{
    QList<qint64> available;
    for (int i = 0; i < paths.size(); ++i) {
        qDebug().noquote() << QStringLiteral("****PATH: ") + paths.at(i);
        const StorageVolume volume = m_volumeProvider(paths.at(i));
        if (volume.valid && volume.ready) {
            qDebug() << "PATH IS VALID";
            const qint64 rawSize = i < raw_data_paths.size() ? getFolderSize(raw_data_paths.at(i)) : 0;
            available.append(volume.bytesAvailable - m_freeBytesMin - m_rawDataReservedBytesMax + rawSize);
        } else {
            available.append(-1);
        }
    }
    emit availableBytesCalculated(available);
}
