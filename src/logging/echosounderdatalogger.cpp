#include "logging/echosounderdatalogger.h"

#include "app/applicationclock.h"
#include "app/ratelimitedlog.h"
#include "logging/diskspacechecker.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <cmath>
#include <unistd.h>
#include <utility>

namespace {

const char *boolText(bool b)
{
    return b ? "true" : "false";
}

qint64 truncated(double value)
{
    return std::isfinite(value) ? qint64(std::trunc(value)) : 0;
}

double realField(const QStringList &fields, int index)
{
    return fields.value(index).toDouble();
}

quint16 unsignedField(const QStringList &fields, int index)
{
    bool ok = false;
    const uint value = fields.value(index).toUInt(&ok);
    return ok ? quint16(value) : 0;
}

} // namespace

EchosounderDataLogger::EchosounderDataLogger(QString folder, qint64 logging_space, int file_size_factor,
                                             QObject *parent)
    : QObject(parent)
    , m_path(std::move(folder))
    , m_keepFreeBytes(DiskSpaceChecker::FreeSpaceMargin)
{
    qRegisterMetaType<RawDataNavigation>("RawDataNavigation");
    qDebug() << "Logging space: " << logging_space;
    m_loggingFileMaxSize = fileSizeLimit(file_size_factor);
    qDebug() << "m_loggingFileMaxSize: " << m_loggingFileMaxSize;
}

EchosounderDataLogger::~EchosounderDataLogger()
{
    dropHeld(QStringLiteral("the program ends"));
    closeFiles();
}

void EchosounderDataLogger::fileImportanceChanged(int) {}

void EchosounderDataLogger::setNavigationData(RawDataNavigation navigation)
{
    m_navigation = navigation;
}

void EchosounderDataLogger::receivedDataForLogging(QByteArray raw_buffer, QString info, int channel)
{
    if (!m_loggingOn || (!m_holding && (!m_loggingPossible || m_writingPaused)))
        return;
    if (channel != 0 && channel != 1) {
        qDebug() << "EchosounderDataLogger: no raw data file for channel" << channel << "; column dropped";
        return;
    }
    if (raw_buffer.size() > 0xFFFF) {
        qDebug() << "EchosounderDataLogger: column of" << raw_buffer.size()
                 << "bytes does not fit a raw data record; dropped";
        return;
    }
    // Header and navigation as the column comes, whenever it is written.
    const QByteArray record = buildRecord(raw_buffer, info);
    if (m_holding) {
        hold(record, channel);
        return;
    }
    if (!m_file1 || !m_file2) {
        qDebug() << "***Memory/Logging, receivedDataForLogging but object is null, changeFile()";
        changeFile();
    }
    writeHeld();
    if (m_held.empty())
        logSensorData(record, channel, ApplicationClock::monotonicMs());
}

void EchosounderDataLogger::hold(const QByteArray &record, int channel)
{
    m_held.push_back({record, channel, ApplicationClock::monotonicMs()});
    m_heldBytes += heldCost(record);
    while (m_heldBytes > m_heldBytesMax && m_held.size() > 1) {
        m_heldBytes -= heldCost(m_held.front().record);
        m_held.pop_front();
        // The latest go on into the columns that follow them. The path given
        // so far is a settings file's, no device that is logged to.
        RateLimitedLog::instance()->report(
            QStringLiteral("Raw data record held for the logging device dropped"),
            QStringLiteral("the logging device, not named yet"),
            QStringLiteral("Raw data held until the junction box names the logging device fill their %1 bytes of "
                           "memory: the earliest record held is dropped")
                .arg(m_heldBytesMax));
    }
}

void EchosounderDataLogger::deviceNamed()
{
    m_named = true;
}

void EchosounderDataLogger::writeHeld()
{
    if (m_held.empty() || m_holding || !m_loggingOn || !m_loggingPossible || m_writingPaused)
        return;
    if (!m_file1 || !m_file2)
        changeFile();
    int written = 0;
    while (!m_held.empty()) {
        const HeldRecord &held = m_held.front();
        if (!logSensorData(held.record, held.channel, held.receivedMs))
            break;
        m_heldBytes -= heldCost(held.record);
        m_held.pop_front();
        ++written;
    }
    if (written > 0)
        qDebug().noquote() << QStringLiteral("%1 raw data records held until the junction box named the logging "
                                             "device written to %2; %3 still held")
                                  .arg(written)
                                  .arg(m_path)
                                  .arg(qulonglong(m_held.size()));
}

void EchosounderDataLogger::dropHeld(const QString &why)
{
    if (m_held.empty())
        return;
    qint64 bytes = 0;
    for (const HeldRecord &held : m_held)
        bytes += held.record.size();
    qDebug().noquote() << QStringLiteral("%1 raw data records, %2 bytes, held for the logging device are dropped "
                                         "unwritten: %3")
                              .arg(qulonglong(m_held.size()))
                              .arg(bytes)
                              .arg(why);
    m_held.clear();
    m_heldBytes = 0;
}

QByteArray EchosounderDataLogger::buildRecordHeader(const QString &info) const
{
    // Fields a short text lacks read as empty.
    const QStringList fields = info.split(QLatin1Char(','));
    const QTime time = QTime::fromString(fields.value(1), QStringLiteral("hh-mm-ss-zzz"));

    QByteArray header;
    QDataStream stream(&header, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream << quint16(HeaderBytesAfterSize);
    stream << quint32(time.isValid() ? time.msecsSinceStartOfDay() / 1000 : 0);
    stream << quint16(truncated(realField(fields, 2) * 10.0));
    stream << unsignedField(fields, 6);
    stream << unsignedField(fields, 14);
    stream << qint16(truncated(realField(fields, 12)));
    stream << qint32(m_navigation.latitudeValid ? truncated(m_navigation.latitude * 1000.0) : 0);
    stream << qint32(m_navigation.longitudeValid ? truncated(m_navigation.longitude * 1000.0) : 0);
    stream << qint32(m_navigation.speedOverGroundValid ? truncated(m_navigation.speedOverGroundKnots * 10.0) : -20);
    stream << qint16(m_navigation.rateOfTurnValid ? truncated(m_navigation.rateOfTurn * 10.0) : 0);
    stream << quint16(m_navigation.autoFunctions == 0 ? 50 : 40);
    return header;
}

QByteArray EchosounderDataLogger::buildRecord(const QByteArray &raw, const QString &info) const
{
    QByteArray record = buildRecordHeader(info);
    // No room to spare: a record held counts as much as its array takes.
    record.reserve(record.size() + 2 + raw.size());
    const quint16 length = quint16(raw.size());
    record.append(char(length & 0xFF));
    record.append(char(length >> 8));
    record.append(raw);
    return record;
}

bool EchosounderDataLogger::logSensorData(const QByteArray &record, int channel, qint64 receivedMs)
{
    // A pair not named yet holds no record.
    const bool named = !m_file1->fileName().isEmpty();
    const qint64 size1 = named ? QFileInfo(m_file1->fileName()).size() : 0;
    const qint64 size2 = named ? QFileInfo(m_file2->fileName()).size() : 0;
    if (size1 >= m_loggingFileMaxSize || size2 >= m_loggingFileMaxSize) {
        qDebug() << "Change file (logSensorData), file1: size: " << size1 << "file2: size: " << size2
                 << ". Max size: " << m_loggingFileMaxSize;
        changeFile();
    }

    // A stick pulled leaves the unit's own flash below its mount point at
    // once; the mount table tells only at its next read.
    if (!m_mounts.reaches(m_path)) {
        pause(QStringLiteral("the logging device is not present"));
        return false;
    }
    // The margin under the budgets is not raw data's to fill, whatever rate
    // they come at between two checks.
    if (m_bytesSinceRoomCheck >= RoomCheckBytes) {
        if (!hasRoom()) {
            pause(QStringLiteral("its volume has no room beyond the %1 bytes kept free").arg(m_keepFreeBytes));
            return false;
        }
        m_bytesSinceRoomCheck = 0;
    }
    // Pairs waiting for a stick out or read-only are tried again at each time
    // the box sends and at each pair's end, not at every record.
    if (!m_renamesWaitForWrites)
        renamePairsNamedByOwnClock();
    // A record refused leaves no file: the name is that of the first one
    // written, into a folder made then, as a volume that was read-only when
    // the pair was begun may take it now.
    if (!m_pairHoldsRecord) {
        makeFolder();
        namePair(receivedMs);
    }
    QFile *file = channel == 0 ? m_file1 : m_file2;
    // The pair is kept: writing goes on in it once there is room again.
    if (!writeRecord(file, record))
        return false;
    if (!m_pairHoldsRecord && m_pairNamedByOwnClock)
        rememberOwnClockPair();
    m_pairHoldsRecord = true;
    m_bytesSinceRoomCheck += record.size();
    reportWritten();
    return true;
}

void EchosounderDataLogger::pause(const QString &reason)
{
    m_writingPaused = true;
    if (m_lastResult == Result::Failed)
        return;
    m_lastResult = Result::Failed;
    emit writeResult(false, reason);
}

void EchosounderDataLogger::reportWritten()
{
    if (m_lastResult == Result::Written)
        return;
    m_lastResult = Result::Written;
    emit writeResult(true, QString());
}

// One write per record, unbuffered so that a failure gives the system's
// reason at once: after a fault the file is cut back to the record's start, so
// a reader never meets half a record, and a file the record would have begun
// is not left behind empty.
bool EchosounderDataLogger::writeRecord(QFile *file, const QByteArray &record)
{
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        reportNotWritten(file->fileName(), file->errorString());
        pause(QStringLiteral("raw data could not be written: ") + file->errorString());
        return false;
    }
    const qint64 start = file->size();
    qint64 written = 0;
    // A short write, the disk filling up, is followed by one that says why.
    while (written < record.size()) {
        const qint64 now = file->write(record.constData() + written, record.size() - written);
        if (now <= 0)
            break;
        written += now;
    }
    if (written == record.size()) {
        file->close();
        return true;
    }
    const QString reason = file->error() != QFileDevice::NoError
                               ? file->errorString()
                               : QStringLiteral("%1 of %2 bytes written").arg(written).arg(record.size());
    file->close();
    if (start == 0)
        QFile::remove(file->fileName());
    else
        QFile::resize(file->fileName(), start);
    reportNotWritten(file->fileName(), reason);
    pause(QStringLiteral("raw data could not be written: ") + reason);
    return false;
}

void EchosounderDataLogger::reportNotWritten(const QString &fileName, const QString &reason) const
{
    RateLimitedLog::instance()->report(QStringLiteral("Raw data not written"), m_path,
                                       QStringLiteral("Raw data not written to ") + fileName + QStringLiteral(": ") +
                                           reason);
}

bool EchosounderDataLogger::hasRoom() const
{
    const StorageVolume volume = DiskSpaceChecker::systemVolume(m_path);
    return volume.valid && volume.ready && volume.bytesAvailable > m_keepFreeBytes;
}

bool EchosounderDataLogger::makeFolder() const
{
    return m_mounts.makePath(m_path);
}

void EchosounderDataLogger::changeFile()
{
    qDebug() << "Change file";
    closeFiles();
    createNewFiles();
}

void EchosounderDataLogger::closeFiles()
{
    // The box's time may have come after the pair's last record.
    renamePairsNamedByOwnClock();
    if (m_file1 || m_file2)
        emit pairInUse(-1);
    for (QFile **file : {&m_file1, &m_file2}) {
        if (*file) {
            (*file)->close();
            delete *file;
            *file = nullptr;
        }
    }
}

void EchosounderDataLogger::createNewFiles()
{
    if (!makeFolder())
        qDebug().noquote() << QStringLiteral("Can't create raw data folder: ") + m_path;
    m_fileNumber = m_fileNumber >= MaxFileNumber || m_fileNumber < -1 ? 0 : m_fileNumber + 1;
    qDebug() << "creating new files, new file No.: " << m_fileNumber;
    m_file1 = new QFile(this);
    m_file2 = new QFile(this);
    m_pairHoldsRecord = false;
    emit pairInUse(m_fileNumber);
}

// A record holds only the second of the day: a replay dates it by its file's
// name, which is therefore the time of the pair's first record, not of the
// moment raw logging became possible, and by the clock in force then.
void EchosounderDataLogger::namePair(qint64 firstRecordMs)
{
    m_pairFirstRecordMs = firstRecordMs;
    const QDateTime boxTime = ApplicationClock::utcAtMonotonic(m_pairFirstRecordMs);
    m_pairNamedByOwnClock = !boxTime.isValid();
    m_pairNamedUtc = m_pairNamedByOwnClock ? ApplicationClock::systemUtc() : boxTime;
    setPairNames(m_pairNamedUtc);
}

QString EchosounderDataLogger::pairFileName(int channelDigit, int number, const QDateTime &utc) const
{
    return m_fileNamePattern.arg(channelDigit)
        .arg(QStringLiteral("%1").arg(number, 7, 10, QLatin1Char('0')),
             ApplicationClock::utcToString(utc, QStringLiteral("yyyy_MMM_dd-hh_mm_ss")));
}

void EchosounderDataLogger::setPairNames(const QDateTime &utc)
{
    m_file1->setFileName(m_path + QLatin1Char('/') + pairFileName(1, m_fileNumber, utc));
    m_file2->setFileName(m_path + QLatin1Char('/') + pairFileName(2, m_fileNumber, utc));
}

// Raw columns come from the start on, the junction box's time only once the
// unit is paired, minutes later maybe: pairs begun before it carry the unit's
// own clock, days off their records maybe, however a step has put that clock
// right since. Each is remembered with its first record's instant on the
// clock no step moves.
void EchosounderDataLogger::rememberOwnClockPair()
{
    if (m_ownClockPairs.size() >= OwnClockPairsKept) {
        const OwnClockPair oldest = m_ownClockPairs.takeFirst();
        RateLimitedLog::instance()->report(
            QStringLiteral("Raw data pair named by the unit's own clock forgotten"), m_path,
            QStringLiteral("More than %1 raw data pairs named by the unit's own clock wait for the junction box's "
                           "time: the oldest keeps its name: %2")
                .arg(OwnClockPairsKept)
                .arg(oldest.files[0]));
    }
    m_ownClockPairs.append({m_fileNumber, {m_file1->fileName(), m_file2->fileName()}, m_pairFirstRecordMs,
                            m_pairNamedUtc});
}

bool EchosounderDataLogger::isOpenPair(const OwnClockPair &pair) const
{
    return m_file1 && m_file2 && m_pairHoldsRecord && m_pairNamedByOwnClock && pair.number == m_fileNumber
           && pair.firstRecordMs == m_pairFirstRecordMs;
}

bool EchosounderDataLogger::takesRenames(const QString &folder) const
{
    return m_mounts.reaches(folder) && ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}

void EchosounderDataLogger::renamePairsNamedByOwnClock()
{
    if (m_ownClockPairs.isEmpty() || !ApplicationClock::utcAtMonotonic(0).isValid())
        return;
    // Each is tried once: what cannot be renamed now is said once and keeps
    // its name. A stick pulled or read-only keeps its pairs for when it
    // takes renames again; each folder is looked at once a try.
    const QList<OwnClockPair> pairs = std::exchange(m_ownClockPairs, {});
    QHash<QString, bool> takingRenames;
    int gone = 0;
    for (const OwnClockPair &pair : pairs) {
        const QString folder = QFileInfo(pair.files[0]).path();
        auto taking = takingRenames.find(folder);
        if (taking == takingRenames.end())
            taking = takingRenames.insert(folder, takesRenames(folder));
        const Renaming renaming = taking.value()
                                      ? renameOwnClockPair(pair, ApplicationClock::utcAtMonotonic(pair.firstRecordMs))
                                      : Renaming::Later;
        if (renaming == Renaming::Later) {
            taking.value() = false;
            m_ownClockPairs.append(pair);
        } else if (renaming == Renaming::Gone) {
            ++gone;
        }
    }
    m_renamesWaitForWrites = !m_ownClockPairs.isEmpty();
    // Loop mode deletes the oldest pairs first: one line for all of them.
    if (gone > 0)
        qDebug().noquote() << QStringLiteral("%1 raw data pairs named by the unit's own clock were gone when the "
                                             "junction box's time came")
                                  .arg(gone);
}

// Channel 1's file first: a rename cut short between the two is finished by
// the next start (see settleCutPairs), or by the next try here.
EchosounderDataLogger::Renaming EchosounderDataLogger::renameOwnClockPair(const OwnClockPair &pair,
                                                                          const QDateTime &utc)
{
    // The box's time comes in whole seconds and is taken late on a busy unit:
    // a name nearer than it tells is right as it stands.
    if (!ApplicationClock::keptTimeShowsWrong(pair.namedUtc, utc))
        return Renaming::Done;
    const bool open = isOpenPair(pair);
    QFile *openFiles[2] = {m_file1, m_file2};
    const QString folder = QFileInfo(pair.files[0]).path();
    bool found = false;
    for (int i = 0; i < 2; ++i) {
        const QString to = folder + QLatin1Char('/') + pairFileName(i + 1, pair.number, utc);
        if (QFile::exists(pair.files[i])) {
            found = true;
            if (!QFile::rename(pair.files[i], to)) {
                if (!takesRenames(folder))
                    return Renaming::Later;
                RateLimitedLog::instance()->report(
                    QStringLiteral("Raw data file named by the unit's own clock not renamed"), pair.files[i],
                    QStringLiteral("Raw data file named by the unit's own clock could not be renamed: %1 as %2")
                        .arg(pair.files[i], to));
                // An open pair writes on under the names its files have.
                return Renaming::Done;
            }
            qDebug().noquote() << QStringLiteral("Raw data file named by the unit's own clock renamed by the "
                                                 "junction box's time: %1 as %2")
                                      .arg(pair.files[i], to);
        }
        if (open)
            openFiles[i]->setFileName(to);
    }
    if (!found)
        return takesRenames(folder) ? Renaming::Gone : Renaming::Later;
    return Renaming::Done;
}

// What a write or a rename cut short left: a file begun but never written,
// empty, holds nothing and would only take a number; a pair whose channel 2
// file kept its old name takes channel 1's, which is renamed first.
void EchosounderDataLogger::settleCutPairs()
{
    const QDir dir(m_path);
    const QStringList filters = {m_fileNamePattern.arg(1).arg(QStringLiteral("*"), QStringLiteral("*")),
                                 m_fileNamePattern.arg(2).arg(QStringLiteral("*"), QStringLiteral("*"))};
    // By name: every channel 1 file before any of channel 2.
    const QFileInfoList files = dir.entryInfoList(filters, QDir::Files | QDir::NoSymLinks, QDir::Name);
    QHash<qint64, QString> firstTimes;
    for (const QFileInfo &file : files) {
        if (file.size() == 0) {
            if (QFile::remove(file.filePath()))
                qDebug().noquote() << QStringLiteral("Empty raw data file left by a write cut short removed: ")
                                          + file.filePath();
            else
                qDebug().noquote() << QStringLiteral("Empty raw data file left by a write cut short could not be "
                                                     "removed: ")
                                          + file.filePath();
            continue;
        }
        const qint64 number = DiskSpaceChecker::rawFileNumber(file.fileName());
        if (number < 0)
            continue;
        const QString time = file.fileName().section(QStringLiteral("_utc"), 1);
        if (file.fileName().startsWith(QLatin1String("EchoData_ch1_"))) {
            firstTimes.insert(number, time);
            continue;
        }
        const QString first = firstTimes.value(number);
        if (first.isEmpty() || first == time)
            continue;
        const QString renamed = dir.filePath(file.fileName().section(QStringLiteral("_utc"), 0, 0)
                                             + QStringLiteral("_utc") + first);
        if (QFile::rename(file.filePath(), renamed))
            qDebug().noquote() << QStringLiteral("Raw data file left with its pair's old name by a rename cut "
                                                 "short renamed: %1 as %2")
                                      .arg(file.filePath(), renamed);
    }
}

void EchosounderDataLogger::startStopLogging(bool logging_on)
{
    // Every setup the junction box sends switches it again, mostly to what it is.
    const QString change = QStringLiteral("(old):  %1 , (new):  %2").arg(QLatin1String(boolText(m_loggingOn)),
                                                                       QLatin1String(boolText(logging_on)));
    RateLimitedLog::instance()->report(QStringLiteral("Raw data logging switched ") + change, m_path,
                                       QStringLiteral("startStopLogging: ") + change);
    if (logging_on == m_loggingOn)
        return;
    m_loggingOn = logging_on;
    if (!m_loggingOn) {
        dropHeld(QStringLiteral("raw data logging is switched off"));
        closeFiles();
    }
}

void EchosounderDataLogger::setDeviceInfo(bool bLoggingPossible, QString path)
{
    // The named device's first answer: what is held waits for it to take
    // raw data, later columns go as it allows.
    m_holding = m_holding && !m_named;
    const bool changed = bLoggingPossible != m_loggingPossible || path != m_path;
    if (!changed && !(m_writingPaused && bLoggingPossible)) {
        writeHeld();
        return;
    }
    if (changed) {
        m_loggingPossible = bLoggingPossible;
        qDebug() << "EchosounderDataLogger closing old rawdata files";
        closeFiles();
        m_path = path;
    }
    if (!m_loggingPossible) {
        // The first write once allowed again is the one that tells.
        m_lastResult = Result::None;
        return;
    }
    // After a failed write no pair is begun or continued until the volume has
    // room again: every try on a full disk would leave an empty file. Whether
    // writing goes on, the next write tells.
    if (m_writingPaused) {
        if (!hasRoom())
            return;
        m_writingPaused = false;
        m_bytesSinceRoomCheck = 0;
        if (m_file1 && m_file2) {
            makeFolder();
            writeHeld();
            return;
        }
    }
    settleCutPairs();
    qDebug() << "getLatestFileIndex";
    m_fileNumber = getLatestFileIndex(0);
    qDebug() << "NEWEST RAW DATA FILE No.: " << m_fileNumber;
    if (m_loggingOn)
        changeFile();
    writeHeld();
}

int EchosounderDataLogger::getLatestFileIndex(int channel) const
{
    const QDir dir(m_path);
    const int count = int(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
    qDebug() << "Dir. count: " << count;
    static const QRegularExpression number(QStringLiteral("_n([0-9]+)_"));
    int latest = -1;
    if (count > 0) {
        const QStringList filters = {QStringLiteral("*") + m_fileNamePattern.arg(1).arg(QStringLiteral("*"), QStringLiteral("*")),
                                     QStringLiteral("*") + m_fileNamePattern.arg(2).arg(QStringLiteral("*"), QStringLiteral("*"))};
        const QStringList files = dir.entryList(filters, QDir::Files, QDir::Name);
        for (const QString &name : files) {
            const QRegularExpressionMatch match = number.match(name);
            if (!match.hasMatch())
                continue;
            bool ok = false;
            const int value = match.captured(1).toInt(&ok);
            if (ok && value > latest)
                latest = value;
        }
    }
    if (latest >= 0) {
        qDebug() << "lates RawData, for CH: " << channel + 1 << ", file index: " << latest;
        return latest;
    }
    qDebug().noquote() << QStringLiteral("getLatestFileIndex failed, not found latest index for CH: %1. Directory: ")
                              .arg(channel + 1) +
                              m_path;
    return -1;
}
