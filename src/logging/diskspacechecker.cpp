#include "logging/diskspacechecker.h"

#include <QDateTime>
#include <QDebug>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QThread>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <limits>

namespace {

const QString LogsEnding = QStringLiteral("/Logs");
const QString RawDataEnding = QStringLiteral("/Raw_Echo_Data");

// Free space that other files took by less than this is measuring noise
// (blocks, folders), not another writer.
const qint64 OtherFilesNoise = 1024 * 1024;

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

// Log folders by ordinal number, oldest first.
QStringList logFoldersOldestFirst(const QStringList &names)
{
    QList<QPair<qint64, QString>> numbered;
    for (const QString &name : names)
        numbered.append(qMakePair(DiskSpaceChecker::logFolderNumber(name), name));
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const QPair<qint64, QString> &a, const QPair<qint64, QString> &b) { return a.first < b.first; });
    QStringList oldestFirst;
    for (const QPair<qint64, QString> &folder : qAsConst(numbered))
        oldestFirst.append(folder.second);
    return oldestFirst;
}

// Which of two files was last written earlier; a file that is not there
// never is.
bool isOlder(const QFileInfo &file, const QFileInfo &than)
{
    if (!file.exists())
        return false;
    if (!than.exists())
        return true;
    const QDateTime a = file.lastModified().toUTC();
    const QDateTime b = than.lastModified().toUTC();
    return a < b || (a == b && file.filePath() < than.filePath());
}

QString modeText(bool loop, bool known)
{
    if (!known)
        return QStringLiteral("logging mode not known yet");
    return loop ? QStringLiteral("Loop mode") : QStringLiteral("Stop mode");
}

// Below the folder, names go as the system spells them: one planted in
// bytes that are no text in the file-name encoding would not survive a trip
// through QString. Links are removed, never followed.
bool removeTree(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat status;
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    std::error_code error;
    std::filesystem::remove_all(std::filesystem::path(native.toStdString()), error);
    return !error && ::lstat(native.constData(), &status) != 0;
}

// The nearest of the folder and those above it that is there, when it is no
// folder: nothing can be made below it. Empty otherwise.
QString fileInTheWay(const QString &folder)
{
    QFileInfo level(folder);
    while (!level.exists() && !level.isRoot() && level.absolutePath() != level.absoluteFilePath())
        level = QFileInfo(level.absolutePath());
    return level.exists() && !level.isDir() ? level.absoluteFilePath() : QString();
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
    , m_ownStates(new LogFileStates)
    , m_states(m_ownStates.get())
{
}

void DiskSpaceChecker::setClock(MonotonicClock clock)
{
    m_clock = clock;
    m_states->setClock(std::move(clock));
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

qint64 DiskSpaceChecker::neededForPeriod(const QList<double> &bytesPerMs, int checkPeriodMs)
{
    double fastest = 0;
    for (double rate : bytesPerMs)
        fastest = std::max(fastest, rate);
    return qint64(std::ceil(2.0 * fastest * checkPeriodMs));
}

qint64 DiskSpaceChecker::logFolderNumber(const QString &name)
{
    static const QRegularExpression folderName(QStringLiteral("^Log_n([0-9]{1,18})_utc"));
    const QRegularExpressionMatch match = folderName.match(name);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

qint64 DiskSpaceChecker::rawFileNumber(const QString &name)
{
    static const QRegularExpression fileName(
        QStringLiteral("^EchoData_ch[12]_n([0-9]{7})_utc[0-9]{4}_[A-Za-z]{3}_[0-9]{2}-[0-9]{2}_[0-9]{2}_[0-9]{2}\\.bin$"));
    const QRegularExpressionMatch match = fileName.match(name);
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
    // The filesystem's device number: one volume shown at two folders, or
    // reached through a link, is still one.
    struct stat status;
    if (::stat(QFile::encodeName(existing.absoluteFilePath()).constData(), &status) == 0)
        volume.id = QString::number(quint64(status.st_dev));
    else
        volume.id = QString::fromLocal8Bit(info.device()) + QLatin1Char(':') + info.rootPath();
    return volume;
}

// Pages of the printing side are filed in "Ch1" or "Ch2"; the pair number
// counts up whatever the clock says.
int DiskSpaceChecker::pageChannel(const QString &path, qint64 *pair)
{
    static const QRegularExpression pageName(QStringLiteral("^[A-Za-z0-9]+_(Echogram|Marks)_n([0-9]{6,10})[_.]"));
    const QRegularExpressionMatch match = pageName.match(path.section(QLatin1Char('/'), -1));
    if (!match.hasMatch())
        return -1;
    *pair = match.captured(2).toLongLong();
    return path.section(QLatin1Char('/'), -2, -2) == QLatin1String("Ch1") ? 0 : 1;
}

void DiskSpaceChecker::setPath(QString path)
{
    m_path = std::move(path);
}

void DiskSpaceChecker::setDeleteDataIfFull(bool del)
{
    // Loop mode come: a kind that stays off says so once.
    const bool loopCame = del && !canDelete();
    m_deleteDataIfFull = del;
    m_modeKnown = true;
    for (Kind *kind : {&m_main, &m_raw}) {
        kind->sayIfStillOff = del && (loopCame || kind->sayIfStillOff);
        if (loopCame)
            kind->failedSinceLoopCame = false;
    }
}

void DiskSpaceChecker::setLoggingModeKnown(bool known)
{
    m_modeKnown = known;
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

void DiskSpaceChecker::setInputErrorLogPath(QString path)
{
    m_inputErrorLogPath = std::move(path);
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

// The one place that says which log folders are the program's own.
QStringList DiskSpaceChecker::logFolders() const
{
    QStringList own;
    const QFileInfoList entries = QDir(m_path).entryInfoList(m_filters | QDir::NoSymLinks, m_sortFlags);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && !entry.isSymLink() && logFolderNumber(entry.fileName()) >= 0)
            own.append(entry.fileName());
    }
    return own;
}

qint64 DiskSpaceChecker::logFoldersSize()
{
    qint64 size = 0;
    for (const QString &name : logFolders())
        size += getFolderSize(m_path + QLatin1Char('/') + name);
    if (!m_inputErrorLogPath.isEmpty())
        size += getFolderSize(m_inputErrorLogPath);
    return size;
}

// The raw data folder may be a link to another volume: its files are the
// ones the writer writes there.
QString DiskSpaceChecker::rawFolder() const
{
    const QString canonical = QFileInfo(m_raw_data_path).canonicalFilePath();
    return canonical.isEmpty() ? m_raw_data_path : canonical;
}

// The one place that says which raw data files are the program's own.
QStringList DiskSpaceChecker::rawFiles() const
{
    QStringList own;
    if (m_raw_data_path.isEmpty())
        return own;
    const QStringList files = QDir(rawFolder()).entryList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QString &name : files) {
        if (rawFileNumber(name) >= 0)
            own.append(name);
    }
    return own;
}

qint64 DiskSpaceChecker::rawFilesSize()
{
    qint64 size = 0;
    const QString folder = rawFolder();
    for (const QString &name : rawFiles())
        size += QFileInfo(folder + QLatin1Char('/') + name).size();
    return size;
}

bool DiskSpaceChecker::updateDeviceInfo()
{
    m_main.used = logFoldersSize();
    m_raw.used = rawFilesSize();

    // Each kind on the volume that holds it, wherever it is mounted or linked.
    const StorageVolume volume = m_volumeProvider(m_path);
    const StorageVolume rawVolume = m_raw_data_path.isEmpty() ? volume : m_volumeProvider(rawFolder());
    m_logsVolumeId = volume.id;
    m_rawVolumeId = rawVolume.id;
    m_sameVolume = volume.id == rawVolume.id;
    qDebug().noquote() << QStringLiteral("updateDeviceInfo: name: ") + volume.name + QStringLiteral(", isValid: ") +
                              boolText(volume.valid) + QStringLiteral(", isReady: ") + boolText(volume.ready) +
                              QStringLiteral(", isReadOnly: ") + boolText(volume.readOnly);

    m_rawVolumeReady = rawVolume.valid && rawVolume.ready;
    m_logsVolumeReadOnly = volume.readOnly;
    m_rawVolumeReadOnly = rawVolume.readOnly;
    m_rawTotalFreeSize = m_rawVolumeReady ? rawVolume.bytesAvailable : 0;
    m_rawUsableFreeSize = usableFree(m_rawTotalFreeSize);
    m_logsVolumeReady = volume.valid && volume.ready;
    if (m_logsVolumeReady) {
        m_totalFreeSize = volume.bytesAvailable;
        qDebug().noquote() << QStringLiteral("***DiskSpaceChecker::updateDeviceInfo***** Total free: %1, used Logs: "
                                             "%2, used Raw: %3")
                                  .arg(m_totalFreeSize)
                                  .arg(m_main.used)
                                  .arg(m_raw.used);
        if (!m_sameVolume)
            qDebug().noquote() << QStringLiteral("Raw data on a volume of their own: ") + rawVolume.name +
                                      QStringLiteral(", isReady: ") + boolText(rawVolume.ready) +
                                      QStringLiteral(", free: ") + QString::number(m_rawTotalFreeSize);
        m_usableFreeSize = usableFree(m_totalFreeSize);
        return true;
    }
    m_totalFreeSize = 0;
    m_usableFreeSize = 0;
    qDebug().noquote() << QStringLiteral("***!!!!!!!!!! DiskSpaceChecker::updateDeviceInfo*****, media: ") + volume.name +
                              QStringLiteral(" is not ready");
    return false;
}

bool DiskSpaceChecker::deviceReached() const
{
    return m_mounts.reaches(m_path) && (m_raw_data_path.isEmpty() || m_mounts.reaches(m_raw_data_path));
}

// Not there, or only its bare mount point, below which lies the unit's own
// flash: nothing measured there is the device's.
void DiskSpaceChecker::deviceGone()
{
    qDebug() << "!!!! DiskSpaceChecker: !!! Logging device is not present, disable logging";
    disableAllLogging(Cause::NotPresent, QStringLiteral("the logging device is not present"));
    m_totalFreeSize = m_rawTotalFreeSize = 0;
}

// What each kind wrote since the last pass, sampled over at least
// MinRateSampleMs while it was on, gives the room the coming period needs.
// Main logging counts the pages filed as they were made: a burst of pages that
// waited, or files another writer put there, is no rate. The raw data writer
// writes every column as it comes, so the raw files' growth is its rate.
void DiskSpaceChecker::followRates()
{
    const qint64 now = m_clock();
    for (Kind *kind : {&m_main, &m_raw}) {
        qint64 grown = 0;
        if (kind == &m_main)
            grown = kind->reportedBytes;
        else if (kind->usedAfterLastPass >= 0)
            grown = std::max<qint64>(0, kind->used - kind->usedAfterLastPass);
        kind->reportedBytes = 0;
        if (kind->sampleStartMs < 0 || kind->offInSample) {
            // What a kind writes while off is no rate: the samples taken while
            // it was on stand until it has been on for a whole sample again.
            kind->sampleStartMs = now;
            kind->grownInSample = 0;
            kind->offInSample = false;
            // Nothing measured yet, as after a restart: the raw data go on at
            // the rate they were last written at, not at none.
            if (kind == &m_raw && kind->rates.isEmpty()) {
                const double left = rawRateLeftInFiles();
                if (left > 0)
                    kind->rates.append(left);
            }
        } else {
            kind->grownInSample += grown;
            if (now - kind->sampleStartMs >= MinRateSampleMs) {
                kind->rates.append(double(kind->grownInSample) / double(now - kind->sampleStartMs));
                while (kind->rates.size() > RateSamplesKept)
                    kind->rates.removeFirst();
                kind->grownInSample = 0;
                kind->sampleStartMs = now;
            }
        }
        kind->rateNeeded = neededForPeriod(kind->rates, m_checkPeriodMs);
    }
    // Kept for the next run when either moved by a tenth: not every sample
    // is worth a write.
    const double main = keptRate(m_main);
    const double raw = keptRate(m_raw);
    const auto moved = [](double now, double kept) { return std::fabs(now - kept) > 0.1 * std::max(now, kept); };
    if (moved(main, m_keptMainRate) || moved(raw, m_keptRawRate)) {
        m_keptMainRate = main;
        m_keptRawRate = raw;
        emit ratesKept(main, raw);
    }
}

double DiskSpaceChecker::keptRate(const Kind &kind)
{
    double fastest = 0;
    for (double rate : kind.rates)
        fastest = std::max(fastest, rate);
    return fastest;
}

void DiskSpaceChecker::setKeptRates(double mainBytesPerMs, double rawBytesPerMs)
{
    for (Kind *kind : {&m_main, &m_raw}) {
        const double rate = kind == &m_main ? mainBytesPerMs : rawBytesPerMs;
        kind->rates.clear();
        if (std::isfinite(rate) && rate > 0)
            kind->rates.append(rate);
    }
    m_keptMainRate = keptRate(m_main);
    m_keptRawRate = keptRate(m_raw);
}

// A kind off for want of room gets at least what one more of its files takes;
// a burst or a rate gone wild never takes the newest half of a budget.
qint64 DiskSpaceChecker::neededNext(const Kind &kind, qint64 oneFile) const
{
    qint64 needed = kind.rateNeeded;
    if (kind.wantsRoom && canDelete())
        needed = std::max(needed, oneFile);
    return std::min(needed, kind.budget / 2);
}

// From the newest pairs back until they span a sample: the bytes of the
// newer pairs over the time between their last writes. Pairs the writer left
// a while ago still tell the rate it is fed at.
double DiskSpaceChecker::rawRateLeftInFiles() const
{
    struct Pair
    {
        qint64 lastChangedMs = std::numeric_limits<qint64>::min();
        qint64 bytes = 0;
    };
    QHash<qint64, Pair> pairs;
    const QString folder = rawFolder();
    for (const QString &name : rawFiles()) {
        if (stopRequested())
            return 0;
        const QFileInfo file(folder + QLatin1Char('/') + name);
        Pair &pair = pairs[rawFileNumber(name)];
        pair.lastChangedMs = std::max(pair.lastChangedMs, file.lastModified().toMSecsSinceEpoch());
        pair.bytes += file.size();
    }
    QList<Pair> newestFirst = pairs.values();
    std::sort(newestFirst.begin(), newestFirst.end(),
              [](const Pair &a, const Pair &b) { return a.lastChangedMs > b.lastChangedMs; });
    qint64 bytes = 0;
    for (int i = 1; i < newestFirst.size(); ++i) {
        bytes += newestFirst.at(i - 1).bytes;
        const qint64 spanMs = newestFirst.first().lastChangedMs - newestFirst.at(i).lastChangedMs;
        if (spanMs >= MinRateSampleMs)
            return double(bytes) / double(spanMs);
    }
    return 0;
}

qint64 DiskSpaceChecker::waitingPagesSize()
{
    qint64 size = 0;
    for (const QString &path : qAsConst(m_waitingPagesPaths)) {
        if (m_volumeProvider(path).id == m_logsVolumeId)
            size += getFolderSize(path);
    }
    return size;
}

// Pages waiting to be filed are the unit's own: the room they take is made
// back as they are filed.
void DiskSpaceChecker::followOtherFiles()
{
    followOtherFilesOn(&m_logsRoom, m_logsVolumeId, m_totalFreeSize,
                       m_main.used + waitingPagesSize() + (m_sameVolume ? m_raw.used : 0));
    if (m_sameVolume)
        m_rawRoom = m_logsRoom;
    else if (m_rawVolumeReady)
        followOtherFilesOn(&m_rawRoom, m_rawVolumeId, m_rawTotalFreeSize, m_raw.used);
}

// Free plus the program's own files is the room the program has; whatever
// shrinks it since it was largest, other files took.
void DiskSpaceChecker::followOtherFilesOn(VolumeRoom *room, const QString &id, qint64 freeBytes, qint64 ownBytes)
{
    const qint64 programRoom = freeBytes + ownBytes;
    if (!room->known || room->id != id) {
        room->id = id;
        room->known = true;
        room->largest = programRoom;
    }
    room->largest = std::max(room->largest, programRoom);
    room->takenByOthers = room->largest - programRoom;
}

// From the sizes last measured, with the room other files took still the
// program's: its budgets do not shrink for them.
void DiskSpaceChecker::reserveSpaceForMainLogging()
{
    qDebug() << "DiskSpaceChecker::reserveSpaceForMainLogging()";
    m_main.budget = mainReservation(m_usableFreeSize + m_logsRoom.takenByOthers, m_main.used,
                                    m_sameVolume ? m_raw.used : 0);
    qDebug() << "Reserved for main logging: " << m_main.budget;
}

// A main budget it cannot leave room for keeps the raw budget as it was.
void DiskSpaceChecker::reserveRawDataSpace()
{
    qDebug() << "DiskSpaceChecker::reserveRawDataSpace()";
    const qint64 needed = m_sameVolume ? mainStillNeeded(m_main.budget, m_main.used) : 0;
    const qint64 room = m_rawUsableFreeSize + m_rawRoom.takenByOthers;
    if (quint64(needed) > quint64(room) + quint64(m_raw.used)) {
        qDebug() << "!!! Not enough space for raw data logging. Usable free space: " << m_rawUsableFreeSize
                 << ", needs for main logging: " << needed;
        return;
    }
    const qint64 reservation = room + m_raw.used - needed;
    if (reservation <= 9999999) {
        m_raw.budget = 0;
        qDebug() << "!!! Raw data reserved space is to low: " << m_raw.budget;
        return;
    }
    m_raw.budget = std::min(reservation, RawReservationMax);
    qDebug() << "Reserved for RawData logging: " << m_raw.budget;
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
    else if (!info.isDir())
        reason = QStringLiteral("the folder does not exist");
    if (reason.isEmpty())
        return true;
    qDebug().noquote() << QStringLiteral("DiskSpaceChecker: nothing deleted in ") + folder + QStringLiteral(": ") +
                              reason;
    return false;
}

// Named by its first file: the folder made for it may be there a moment
// before the name is.
bool DiskSpaceChecker::isCurrentLogFolder(const QString &name) const
{
    if (m_currentLogFolder.endsWith(QLatin1String("_utc")))
        return name.startsWith(m_currentLogFolder);
    return name == m_currentLogFolder;
}

// An older folder that something still writes into waits for a later pass.
DiskSpaceChecker::Deletion DiskSpaceChecker::deleteOldestFolder(const QString &path)
{
    if (!isDeletionAllowed(path, LogsEnding))
        return Deletion::Failed;
    QStringList older = logFolders();
    older.erase(std::remove_if(older.begin(), older.end(),
                               [this](const QString &name) { return isCurrentLogFolder(name); }),
                older.end());
    const QStringList folders = logFoldersOldestFirst(older);
    QString listing = QStringLiteral("folder list: ");
    for (const QString &name : folders)
        listing += QLatin1Char('\n') + name;
    qDebug().noquote() << listing;
    bool failed = false;
    for (const QString &name : folders) {
        if (stopRequested())
            return Deletion::Failed;
        const QString oldest = path + QLatin1Char('/') + name;
        if (m_states->holdsUnfinished(oldest)) {
            qDebug().noquote() << QStringLiteral("A file in ") + oldest + QStringLiteral(" is still being written");
            continue;
        }
        qDebug().noquote() << QStringLiteral("Deleting folder: ") + oldest;
        if (removeTree(oldest))
            return Deletion::Deleted;
        // What is left of it waits; logging goes on with the next oldest.
        qDebug().noquote() << QStringLiteral("Can't delete folder: ") + oldest;
        failed = true;
    }
    if (failed)
        return Deletion::Failed;
    qDebug() << "nothing to delete";
    return Deletion::NothingToDelete;
}

// Once the older sessions are gone, the session in use gives up its oldest
// finished files, so that logging never stops for want of older folders. The
// pages it filed lately go last: files put there at once by another writer
// are not bought with them. Pages that waited and were filed at once are
// finished, however new their files: they go with the older pages, by their
// pairs' numbers. The pages of a pair go together or not at all. One walk
// orders them all: a folder of thousands of small files costs one walk a
// pass, not one a file.
DiskSpaceChecker::Deletion DiskSpaceChecker::deleteOldestFilesOfFolderInUse(qint64 bytes)
{
    if (logFolderNumber(m_currentLogFolder) < 0 || m_currentLogFolder.contains(QLatin1Char('/')))
        return Deletion::NothingToDelete;
    if (!isDeletionAllowed(m_path, LogsEnding))
        return Deletion::Failed;
    const QString folder = m_path + QLatin1Char('/') + m_currentLogFolder;
    const QFileInfo folderInfo(folder);
    if (folderInfo.isSymLink() || !folderInfo.isDir())
        return Deletion::NothingToDelete;
    forgetPagesFiledBefore(m_clock() - recentPagesReachMs());
    // What goes at once: one file, or the pages of one pair of a channel.
    struct Unit
    {
        QFileInfoList files;
        qint64 pair = -1;
        bool recent = false;
        // A page of it may still be being written.
        bool held = false;
    };
    QList<Unit> units;
    QHash<QPair<int, qint64>, int> unitOfPair;
    bool otherInUse = false;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (stopRequested())
            return Deletion::Failed;
        it.next();
        const QFileInfo file = it.fileInfo();
        const bool recent = m_recentPages.contains(QDir::cleanPath(file.filePath()));
        const LogFileStates::State state = m_states->logFileState(file);
        const bool inUse = state != LogFileStates::State::Finished;
        otherInUse = otherInUse || state == LogFileStates::State::BeingWritten;
        qint64 pair = 0;
        const int channel = pageChannel(file.filePath(), &pair);
        if (channel < 0) {
            if (inUse)
                continue;
            Unit unit;
            unit.files.append(file);
            unit.recent = recent;
            units.append(unit);
            continue;
        }
        const QPair<int, qint64> key(channel, pair);
        int index = unitOfPair.value(key, -1);
        if (index < 0) {
            index = units.size();
            unitOfPair.insert(key, index);
            Unit unit;
            unit.pair = pair;
            units.append(unit);
        }
        Unit &unit = units[index];
        unit.recent = unit.recent || recent;
        unit.held = unit.held || inUse;
        if (!inUse)
            unit.files.append(file);
    }
    // Oldest first: each time the oldest by time of the oldest other file and
    // of each channel's oldest pair.
    const auto oldestFirst = [&units, &unitOfPair](bool recent) {
        QList<const Unit *> other;
        QList<const Unit *> pages[2];
        for (Unit &unit : units) {
            if (unit.recent != recent || unit.held || unit.files.isEmpty())
                continue;
            std::sort(unit.files.begin(), unit.files.end(), isOlder);
            if (unit.pair < 0)
                other.append(&unit);
        }
        for (auto pair = unitOfPair.cbegin(); pair != unitOfPair.cend(); ++pair) {
            const Unit &unit = units.at(pair.value());
            if (unit.recent == recent && !unit.held && !unit.files.isEmpty())
                pages[pair.key().first].append(&unit);
        }
        const auto byTime = [](const Unit *a, const Unit *b) { return isOlder(a->files.first(), b->files.first()); };
        std::sort(other.begin(), other.end(), byTime);
        for (auto &channel : pages) {
            std::sort(channel.begin(), channel.end(), [&byTime](const Unit *a, const Unit *b) {
                return a->pair < b->pair || (a->pair == b->pair && byTime(a, b));
            });
        }
        QList<const Unit *> ordered;
        int next[3] = {0, 0, 0};
        const QList<const Unit *> *lists[3] = {&other, &pages[0], &pages[1]};
        for (;;) {
            int first = -1;
            for (int i = 0; i < 3; ++i) {
                if (next[i] < lists[i]->size()
                    && (first < 0 || byTime(lists[i]->at(next[i]), lists[first]->at(next[first]))))
                    first = i;
            }
            if (first < 0)
                return ordered;
            ordered.append(lists[first]->at(next[first]++));
        }
    };
    QList<const Unit *> ordered = oldestFirst(false);
    // Files just put there go first once they are finished.
    if (!otherInUse)
        ordered += oldestFirst(true);
    if (ordered.isEmpty()) {
        qDebug().noquote() << QStringLiteral("nothing to delete in the log folder in use, ") + folder;
        return Deletion::NothingToDelete;
    }
    qint64 freed = 0;
    int deleted = 0;
    QString newest;
    for (const Unit *unit : qAsConst(ordered)) {
        if (freed >= bytes)
            break;
        for (const QFileInfo &file : unit->files) {
            if (stopRequested())
                return Deletion::Failed;
            if (deleted == 0)
                qDebug().noquote() << QStringLiteral("Deleting the oldest file of the log folder in use: ")
                                          + file.filePath();
            // Read before it goes: a file the walk has not looked at yet
            // would count as nothing freed, and every later one would go too.
            const qint64 size = file.size();
            if (!QFile::remove(file.filePath())) {
                qDebug().noquote() << QStringLiteral("Can't delete file: ") + file.filePath();
                return Deletion::Failed;
            }
            m_states->pageGone(file.filePath());
            freed += size;
            ++deleted;
            newest = file.filePath();
        }
    }
    if (deleted > 1)
        qDebug().noquote() << QStringLiteral("Deleted the %1 oldest files of the log folder in use, %2 bytes, the "
                                             "newest of them: %3")
                                  .arg(deleted)
                                  .arg(freed)
                                  .arg(newest);
    return Deletion::Deleted;
}

// Oldest first, of either channel; never the pair the writer has open.
DiskSpaceChecker::Deletion DiskSpaceChecker::deleteOldestRawFile()
{
    if (!isDeletionAllowed(m_raw_data_path, RawDataEnding))
        return Deletion::Failed;
    const QString folder = rawFolder();
    QFileInfoList files;
    for (const QString &name : rawFiles())
        files.append(QFileInfo(folder + QLatin1Char('/') + name));
    // Asked after the listing: a pair the writer began meanwhile is its pair in use.
    m_states->sortRawFilesOldestFirst(&files);
    for (const QFileInfo &file : qAsConst(files)) {
        if (m_states->rawFileState(file.fileName()) != LogFileStates::State::Finished)
            continue;
        qDebug().noquote() << QStringLiteral("***Memory/Logging, deleting from: ") + folder +
                                  QStringLiteral(" oldest file: ") + file.fileName();
        if (QFile::remove(file.filePath())) {
            qDebug() << "***Memory/Logging deleted";
            return Deletion::Deleted;
        }
        qDebug().noquote() << QStringLiteral("Can't delete file: ") + file.filePath();
        return Deletion::Failed;
    }
    qDebug() << "***Memory/Logging nothing to delete";
    return Deletion::NothingToDelete;
}

QString DiskSpaceChecker::overBudget(const QString &what) const
{
    return m_modeKnown ? what : what + QStringLiteral(" and the logging mode is not known yet");
}

// In Loop mode the logs give up their oldest until what the coming period
// needs fits the budget; when nothing more may go, logging goes on as long
// as the logs are still within it.
bool DiskSpaceChecker::cleanMainLoggingSpace()
{
    qDebug() << "DiskSpaceChecker::cleanMainLoggingSpace()";
    // No room at all: deleting every log folder would not make any.
    if (m_main.budget == 0) {
        qDebug() << "!!!cleanMainLoggingSpace: no space reserved for main logging";
        offForWantOfRoom(&m_main, QStringLiteral("the volume has no room for its budget"));
        return false;
    }
    if (!canDelete()) {
        if (quint64(m_main.used) >= quint64(m_main.budget)) {
            qDebug() << "!!!cleanMainLoggingSpace: Loop is off and not enough space";
            offForWantOfRoom(&m_main, overBudget(QStringLiteral("the logs fill their budget")));
            return false;
        }
        m_main.possible = true;
        return true;
    }
    while (quint64(m_main.used) + quint64(m_main.needed) >= quint64(m_main.budget)) {
        qDebug() << "To much used for main logging. Used: " << m_main.used << ", needed next: " << m_main.needed
                 << ", Reserved: " << m_main.budget << ". Delete oldest folder";
        Deletion deletion;
        {
            QMutexLocker deleting(m_deletionLock);
            deletion = deleteOldestFolder(m_path);
            if (deletion == Deletion::NothingToDelete)
                deletion = deleteOldestFilesOfFolderInUse(m_main.used + m_main.needed - m_main.budget + 1);
        }
        if (deletion != Deletion::Deleted) {
            if (deletion == Deletion::NothingToDelete && quint64(m_main.used) < quint64(m_main.budget))
                break;
            offForWantOfRoom(&m_main, deletion == Deletion::NothingToDelete
                                          ? QStringLiteral("the logs fill their budget and nothing more may be deleted")
                                          : QStringLiteral("the oldest logs could not be deleted"));
            return false;
        }
        if (!updateDeviceInfo()) {
            disableMainLogging(Cause::NotReady, QStringLiteral("the volume is not ready"));
            return false;
        }
    }
    m_main.possible = true;
    return true;
}

bool DiskSpaceChecker::cleanRawDataSpace()
{
    qDebug() << "DiskSpaceChecker::cleanRawDataSpace()";
    if (!m_rawVolumeReady) {
        disableRawLogging(Cause::NotReady, QStringLiteral("its volume is not ready"));
        return false;
    }
    if (m_raw.budget == 0) {
        qDebug() << "!!!cleanRawDataSpace: no space reserved for raw data";
        offForWantOfRoom(&m_raw, QStringLiteral("the volume has no room for its budget"));
        return false;
    }
    if (!canDelete()) {
        if (quint64(m_raw.used) >= quint64(m_raw.budget)) {
            offForWantOfRoom(&m_raw, overBudget(QStringLiteral("the raw data fill their budget")));
            qDebug() << "!!!cleanRawDataSpace: Loop is off and not enough space";
            return false;
        }
        m_raw.possible = true;
        return true;
    }
    while (quint64(m_raw.used) + quint64(m_raw.needed) >= quint64(m_raw.budget)) {
        const Deletion deletion = deleteOldestRawFile();
        if (deletion == Deletion::NothingToDelete && quint64(m_raw.used) < quint64(m_raw.budget))
            break;
        if (deletion != Deletion::Deleted) {
            offForWantOfRoom(&m_raw, deletion == Deletion::NothingToDelete
                                         ? QStringLiteral("the raw data fill their budget and nothing more could "
                                                          "be deleted")
                                         : QStringLiteral("the oldest raw data could not be deleted"));
            return false;
        }
        if (!updateDeviceInfo()) {
            disableRawLogging(Cause::NotReady, QStringLiteral("the volume is not ready"));
            return false;
        }
    }
    m_raw.possible = true;
    return true;
}

// Within its budget a kind still needs free room on the volume; what other
// files took is not made back from its logs. What the coming period needs
// only tells how much to delete: where even that cannot make it, logging
// goes on in the room there is, and the raw data writer stops at the margin.
bool DiskSpaceChecker::checkRoom(Kind *kind, qint64 room, qint64 takenByOthers)
{
    if (room > 0)
        return true;
    offForWantOfRoom(kind, takenByOthers >= OtherFilesNoise ? QStringLiteral("the volume is full of other files")
                                                             : QStringLiteral("the volume has no room left for it"));
    return false;
}

void DiskSpaceChecker::disableAllLogging(Cause cause, const QString &reason)
{
    qDebug() << "!!! DISABLE ALL LOGGING";
    for (Kind *kind : {&m_main, &m_raw}) {
        kind->offReason = reason;
        kind->offCause = cause;
        kind->possible = false;
    }
}

void DiskSpaceChecker::disableRawLogging(Cause cause, const QString &reason)
{
    qDebug() << "!!! DISABLE RAW LOGGING";
    m_raw.offReason = reason;
    m_raw.offCause = cause;
    m_raw.possible = false;
}

void DiskSpaceChecker::disableMainLogging(Cause cause, const QString &reason)
{
    qDebug() << "!!! DISABLE MAIN LOGGING";
    m_main.offReason = reason;
    m_main.offCause = cause;
    m_main.possible = false;
}

void DiskSpaceChecker::rawOffWithMainLogging()
{
    disableRawLogging(Cause::MainOff, QStringLiteral("main logging is off"));
}

void DiskSpaceChecker::offForWantOfRoom(Kind *kind, const QString &reason)
{
    if (kind == &m_main)
        disableMainLogging(Cause::NoRoom, reason);
    else
        disableRawLogging(Cause::NoRoom, reason);
    kind->wantsRoom = true;
}

bool DiskSpaceChecker::takesFiles(Kind *kind, const QString &folder, bool readOnly)
{
    Cause cause = Cause::None;
    QString reason;
    const QString file = fileInTheWay(folder);
    if (readOnly) {
        cause = Cause::ReadOnly;
        reason = QStringLiteral("the logging device is read-only");
    } else if (!file.isEmpty()) {
        cause = Cause::NotAFolder;
        reason = QStringLiteral("%1 on the logging device is a file, not a folder").arg(file);
    } else {
        return true;
    }
    if (kind == &m_main)
        disableMainLogging(cause, reason);
    else
        disableRawLogging(cause, reason);
    return false;
}

void DiskSpaceChecker::reserveSpace(bool bDevicePresent)
{
    qDebug().noquote() << QStringLiteral("***Memory/Logging CU: DiskSpaceChecker::reserveSpace(), m_path: ") + m_path +
                              QStringLiteral(", m_raw_data_path: ") + m_raw_data_path;
    m_devicePresent = bDevicePresent;
    m_deviceKnown = true;
    // Another device, or the same one again: what was written before and the
    // room of other files are followed from here on. The rates the unit writes
    // at stay.
    for (Kind *kind : {&m_main, &m_raw}) {
        kind->usedAfterLastPass = -1;
        kind->grownInSample = 0;
        kind->sampleStartMs = -1;
        kind->reportedBytes = 0;
    }
    m_logsRoom = VolumeRoom();
    m_rawRoom = VolumeRoom();
    if (m_devicePresent) {
        refreshSpaceInfo();
        return;
    }
    qDebug() << "!!!! DiskSpaceChecker::reserveSpace: !!! Logging device is not present, disable logging";
    disableAllLogging(Cause::NotPresent, QStringLiteral("the logging device is not present"));
    m_totalFreeSize = m_rawTotalFreeSize = 0;
    reportChanges();
    emit mainRoomLeft(0);
    emit sigDiskInfoChanged(false, false);
}

// The budgets are worked out anew at every pass, so that logging comes back
// as soon as the volume has room again.
void DiskSpaceChecker::refreshSpaceInfo()
{
    qDebug().noquote() << QStringLiteral("***Memory/Logging CU: DiskSpaceChecker::refreshSpaceInfo(), m_path: ") +
                              m_path + QStringLiteral(", m_raw_data_path: ") + m_raw_data_path;
    m_rawPairsLetGoSeen = m_states->rawPairsLetGo();
    m_pagesLetGoSeen = m_states->pagesLetGo();
    m_states->forgetAgeingOut();
    if (!m_devicePresent || !deviceReached()) {
        deviceGone();
    } else if (!updateDeviceInfo()) {
        disableAllLogging(Cause::NotReady, QStringLiteral("the volume is not ready"));
    } else {
        followRates();
        followOtherFiles();
        reserveSpaceForMainLogging();
        m_main.needed = neededNext(m_main, std::max(DefaultPagePairBytes, 2 * m_largestPage));
        // A folder that takes no file has nothing deleted for it.
        const bool mainPossible = takesFiles(&m_main, m_path, m_logsVolumeReadOnly) && cleanMainLoggingSpace();
        reserveRawDataSpace();
        m_raw.needed = neededNext(m_raw, m_rawFileBytes);
        if (!mainPossible)
            rawOffWithMainLogging();
        else if (takesFiles(&m_raw, m_raw_data_path.isEmpty() ? m_path : rawFolder(), m_rawVolumeReadOnly))
            cleanRawDataSpace();

        const qint64 mainStill = mainStillNeeded(m_main.budget, m_main.used);
        if (m_main.possible && !checkRoom(&m_main, m_usableFreeSize, m_logsRoom.takenByOthers))
            rawOffWithMainLogging();
        if (m_raw.possible)
            checkRoom(&m_raw, m_rawUsableFreeSize - (m_sameVolume ? mainStill : 0), m_rawRoom.takenByOthers);
        m_main.usedAfterLastPass = m_main.used;
        m_raw.usedAfterLastPass = m_raw.used;
        // Taken away during the pass: what it measured was not the device.
        if (!deviceReached())
            deviceGone();
    }
    m_reachedAtLastPass = m_devicePresent && deviceReached();
    for (Kind *kind : {&m_main, &m_raw}) {
        if (isOn(*kind))
            kind->wantsRoom = false;
        else
            kind->offInSample = true;
    }
    reportChanges();
    emit mainRoomLeft(m_main.possible ? std::max<qint64>(0, m_main.budget - m_main.used) : 0);
    emit sigDiskInfoChanged(m_main.possible, m_raw.possible);
}

void DiskSpaceChecker::mainWriteResult(bool written, QString reason)
{
    writeResult(&m_main, written, reason);
}

void DiskSpaceChecker::rawWriteResult(bool written, QString reason)
{
    writeResult(&m_raw, written, reason);
}

void DiskSpaceChecker::writeResult(Kind *kind, bool written, const QString &reason)
{
    if (written) {
        kind->writeFailure.clear();
        // A write that comes from before the kind went off says nothing of now.
        if (kind->possible)
            kind->awaitingWrite = false;
    } else {
        kind->writeFailure = reason.isEmpty() ? QStringLiteral("a write failed") : reason;
        // A write in flight as the kind went off for another cause tells
        // nothing new.
        kind->writeFailureUnsaid = kind->possible;
        kind->failedSinceLoopCame = true;
        // Its writers stop at a failure, mostly a full volume.
        kind->offInSample = true;
        kind->wantsRoom = true;
    }
    // Refused below a bare mount point: the device is gone, and said so. One
    // written just before the pull says nothing of what is there now.
    if (m_devicePresent && !deviceReached()) {
        refreshSpaceInfo();
        return;
    }
    // Said with the figures of this moment, not of the last pass.
    if (m_devicePresent)
        updateDeviceInfo();
    reportChanges();
    // The writer stops at the margin: in Loop mode room is made at once, not
    // at the next check, and what it would drop meanwhile is kept.
    if (!written && m_devicePresent && canDelete())
        refreshSpaceInfo();
}

void DiskSpaceChecker::lookAgain()
{
    if (!m_devicePresent || (isOn(m_main) && isOn(m_raw)))
        return;
    const bool reached = deviceReached();
    if (reached != m_reachedAtLastPass) {
        refreshSpaceInfo();
        return;
    }
    if (!reached)
        return;
    // Room may have come where the volume has more free space, is another
    // one, is ready or not as it was not, or takes writes again. Space the
    // other kind's writer takes brings none back: a pass for each megabyte it
    // writes would walk the volume every few seconds while a kind stays off.
    const auto roomMayHaveCome = [](const StorageVolume &volume, const QString &wasId, bool wasReady,
                                    bool wasReadOnly, qint64 wasFree) {
        const bool ready = volume.valid && volume.ready;
        return ready != wasReady || volume.id != wasId || (ready && wasReadOnly && !volume.readOnly)
               || (ready && volume.bytesAvailable - wasFree >= OtherFilesNoise);
    };
    // Files let go since, or past the age that held them, can make room
    // where deleting is allowed.
    const qint64 ageingOut = m_states->soonestAgeingOutMs();
    const bool letGo = canDelete()
                       && ((!isOn(m_raw) && m_states->rawPairsLetGo() != m_rawPairsLetGoSeen)
                           || (!isOn(m_main)
                               && (m_states->pagesLetGo() != m_pagesLetGoSeen
                                   || (ageingOut >= 0 && m_clock() >= ageingOut))));
    // A file where a folder goes, taken away.
    const auto wayCleared = [](const Kind &kind, const QString &folder) {
        return !kind.possible && kind.offCause == Cause::NotAFolder && fileInTheWay(folder).isEmpty();
    };
    const StorageVolume logs = m_volumeProvider(m_path);
    const StorageVolume raw = m_raw_data_path.isEmpty() ? logs : m_volumeProvider(rawFolder());
    if (letGo || roomMayHaveCome(logs, m_logsVolumeId, m_logsVolumeReady, m_logsVolumeReadOnly, m_totalFreeSize)
        || roomMayHaveCome(raw, m_rawVolumeId, m_rawVolumeReady, m_rawVolumeReadOnly, m_rawTotalFreeSize)
        || wayCleared(m_main, m_path) || wayCleared(m_raw, m_raw_data_path.isEmpty() ? m_path : rawFolder()))
        refreshSpaceInfo();
}

void DiskSpaceChecker::pageFiled(QString path, qint64 bytes, bool asMade)
{
    if (bytes <= 0)
        return;
    m_largestPage = std::max(m_largestPage, bytes);
    const QString page = QDir::cleanPath(path);
    if (!page.isEmpty())
        m_states->pageFiled(page);
    if (!asMade) {
        m_recentPages.remove(page);
        return;
    }
    m_main.reportedBytes += bytes;
    if (m_recentPages.size() >= RecentPagesKept)
        forgetPagesFiledBefore(m_clock() - recentPagesReachMs());
    if (m_recentPages.size() < RecentPagesKept)
        m_recentPages.insert(page, m_clock());
}

void DiskSpaceChecker::forgetPagesFiledBefore(qint64 ms)
{
    for (auto it = m_recentPages.begin(); it != m_recentPages.end();) {
        if (it.value() < ms)
            it = m_recentPages.erase(it);
        else
            ++it;
    }
}

void DiskSpaceChecker::setWaitingPagesPaths(QStringList paths)
{
    m_waitingPagesPaths = std::move(paths);
}

void DiskSpaceChecker::reportChanges()
{
    if (!m_deviceKnown)
        return;
    reportChange(&m_main, m_totalFreeSize);
    reportChange(&m_raw, m_rawTotalFreeSize);
}

void DiskSpaceChecker::reportChange(Kind *kind, qint64 freeBytes)
{
    const bool on = kind->possible && kind->writeFailure.isEmpty() && !kind->awaitingWrite;
    const Reported now = on ? Reported::On : Reported::Off;
    // Off, and not only waiting for a write to tell: with a reason.
    const bool offForAReason = !kind->possible || (kind->failedSinceLoopCame && !kind->writeFailure.isEmpty());
    const bool stillOff = now == Reported::Off && kind->reported == Reported::Off && kind->sayIfStillOff
                          && offForAReason && canDelete();
    // Still off, for another cause: a device not present found there but
    // full, say, is not left said to be away.
    Cause cause = Cause::None;
    if (!kind->possible)
        cause = kind->offCause;
    else if (!kind->writeFailure.isEmpty() && kind->writeFailureUnsaid)
        cause = Cause::WriteFailed;
    else if (!on)
        cause = kind->reportedCause;
    if (now == kind->reported && !stillOff && cause == kind->reportedCause) {
        if (on)
            kind->sayIfStillOff = false;
        return;
    }
    kind->sayIfStillOff = false;
    kind->writeFailureUnsaid = false;
    kind->reportedCause = cause;
    const QString figures = QStringLiteral("%1 bytes free on the volume, %2 of a budget of %3 bytes used, %4")
                                .arg(freeBytes)
                                .arg(kind->used)
                                .arg(kind->budget)
                                .arg(modeText(m_deleteDataIfFull, m_modeKnown));
    QString state;
    if (on)
        state = kind->reported == Reported::Off ? QStringLiteral(" is on again: ") : QStringLiteral(" is on: ");
    else
        state = (stillOff ? QStringLiteral(" is still off, ") : QStringLiteral(" is off, ")) +
                (kind->possible ? kind->writeFailure : kind->offReason) + QStringLiteral(": ");
    qDebug().noquote() << QLatin1String(kind->name) + state + figures;
    kind->reported = now;
    if (!on)
        kind->awaitingWrite = true;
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
