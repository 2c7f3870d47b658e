/*
 * Copies a finished file into a folder on the logging device and then, where wanted, deletes the
 * source. The target folder is put together from a device path and a path below it, and is worked
 * out anew whenever a setter changes either. Both processFile slots end in fileSource, which
 * decides between filing, keeping and dropping, leaves the copy to copyWhole and passes changes of
 * success to reportResult. A source that is kept leaves fileSource before the removal steps, so it
 * can be offered again. Other sources go at once if they had waited, or else by a timer, with
 * m_pendingRemovals holding what is still due.
 */
#include "logging/filelogger.h"

#include "app/filesaver.h"
#include "app/ratelimitedlog.h"
#include "devices/removablemounts.h"
#include "logging/folderpermissions.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

// The kind under which the log limiter gets both refusals of a wanted file; not to be mixed up
// with Outcome::NotFiled, which stands for a file nobody wanted filed.
const QString NotFiled = QStringLiteral("File not logged");

} // namespace

FileLogger::FileLogger(bool logging_possible, const QString &dev_path, const QString &inter_device_path,
                       bool logging_on, bool delete_after_processing, int delete_delay_ms, QObject *parent)
    : QObject(parent)
    , m_devPath(dev_path)
    , m_interDevicePath(inter_device_path)
    , m_loggingOn(logging_on)
    , m_deleteAfterProcessing(delete_after_processing)
    , m_deleteDelayMs(delete_delay_ms)
{
    // Sets m_loggingPossible and the full path; m_interDevicePath must be initialised by then, as
    // updatePath reads it.
    setDevice(logging_possible, true, dev_path);
}

FileLogger::~FileLogger()
{
    // A file handed over while the program shuts down arrives after the event
    // loop has ended, so its removal timer never fires: remove it here.
    const QStringList pending = m_pendingRemovals;
    // Walks a copy, because removeSource takes each path out of m_pendingRemovals.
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
    // The first filing once allowed again is the one that tells.
    if (!m_loggingPossible)
        m_lastResult = Result::None;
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

// The folder is made by the first file that goes into it.
void FileLogger::updatePath()
{
    // No separator is added, so the parts must bring it: "/mnt/usb" and "/Logs" give
    // "/mnt/usb/Logs".
    m_fullPath = m_devPath + m_interDevicePath;
}

bool FileLogger::processFile(QString src_path)
{
    return processFile(src_path, true);
}

bool FileLogger::processFile(QString src_path, bool log_file)
{
    const Outcome outcome = fileSource(src_path, log_file, false);
    // True only for the two outcomes that leave the source for another try. With
    // m_deleteAfterProcessing off, a filed source stays as well, yet the answer is false.
    return outcome == Outcome::Kept || outcome == Outcome::Refused;
}

// A waiting file's lines are limited per kind and the folder it waits in.
FileLogger::Outcome FileLogger::fileSource(const QString &src_path, bool log_file, bool waited, const QString &into)
{
    // All but the last part: "/data/wait/p1.pdf" gives "/data/wait".
    const QString waitingIn = src_path.section(QLatin1Char('/'), 0, -2);
    const auto say = [waited, &waitingIn](const QString &kind, const QString &line) {
        if (waited)
            RateLimitedLog::instance()->report(kind, waitingIn, line);
        else
            qDebug().noquote() << line;
    };
    const QString processing = QStringLiteral("***Memory/Logging CU: processFile (copy to Logs)");
    say(processing, processing);
    Outcome outcome = Outcome::NotFiled;
    // A file not wanted, by the caller or by m_loggingOn, skips the copy and goes on to the
    // removal below as NotFiled.
    if (log_file && m_loggingOn) {
        if (!m_loggingPossible) {
            RateLimitedLog::instance()->report(
                NotFiled, m_devPath,
                QStringLiteral("File not logged, logging is not possible now; kept to be tried again: ") + src_path);
            // Leaves without reportResult: nothing was tried, so fileResult stays silent.
            return Outcome::Kept;
        }
        const QString folder = into.isEmpty() ? m_fullPath : into;
        // A failure here is only reported; the outcome is decided by copyWhole.
        if (!RemovableMounts::makeBelow(m_folderRoot, folder))
            RateLimitedLog::instance()->report(QStringLiteral("Can't create folder"), m_devPath,
                                               QStringLiteral("Can't create folder: ") + folder);
        FolderPermissions::applyLoggingFolderPermissions(folder + QLatin1Char('/'));
        const QString destination = folder + QLatin1Char('/') + src_path.section(QLatin1Char('/'), -1);
        QString reason;
        bool refused = false;
        if (!copyWhole(src_path, destination, &reason, &refused)) {
            RateLimitedLog::instance()->report(NotFiled, m_devPath,
                                               QStringLiteral("File not logged! Source path: ") + src_path +
                                                   QStringLiteral("    Destination path: ") + destination +
                                                   QStringLiteral(": ") + reason);
            reportResult(false, QStringLiteral("a file could not be filed: ") + reason);
            return refused ? Outcome::Refused : Outcome::Kept;
        }
        say(QStringLiteral("***OK: File logged!"), QStringLiteral("***OK: File logged! Source path: ") + src_path +
                                                       QStringLiteral("    Destination path: ") + destination);
        reportResult(true, QString());
        outcome = Outcome::Filed;
    }
    if (!m_deleteAfterProcessing)
        return outcome;
    if (waited) {
        say(QStringLiteral("Deleted after processFile"), QStringLiteral("Deleted after processFile: ") + src_path);
        if (!QFile::remove(src_path))
            say(QStringLiteral("Can't delete file"), QStringLiteral("Can't delete file: ") + src_path);
        return outcome;
    }
    m_pendingRemovals.append(src_path);
    // A coarse timer may be off by about 5 percent, so delays under 2000 ms take a precise one.
    // With this as context, the timer can't fire once the object is gone.
    QTimer::singleShot(m_deleteDelayMs, m_deleteDelayMs < 2000 ? Qt::PreciseTimer : Qt::CoarseTimer, this,
                       [this, src_path] { removeSource(src_path); });
    return outcome;
}

// The copy counts only when every byte reached the device: it is written
// beside its place, checked and only then named; a failure leaves nothing.
// Refused: the device did not take it, as opposed to a fault of the file.
bool FileLogger::copyWhole(const QString &src_path, const QString &destination, QString *reason, bool *refused)
{
    QFile source(src_path);
    if (!source.open(QIODevice::ReadOnly)) {
        *reason = source.errorString();
        return false;
    }
    const QByteArray bytes = source.readAll();
    // The size check also catches a source whose length no longer matches what was read.
    if (source.error() != QFileDevice::NoError || bytes.size() != source.size()) {
        *reason = source.errorString();
        return false;
    }
    if (QFileInfo::exists(destination)) {
        // Filed before, when the source could not be removed.
        QFile there(destination);
        if (there.open(QIODevice::ReadOnly) && there.readAll() == bytes)
            return true;
        *reason = QStringLiteral("another file of that name is already there");
        return false;
    }

    *refused = true;
    // From here a failure is put down to the device, so refused is already set and is cleared only
    // once the copy has its full length.
    if (!FileSaver::saveQuietly(destination, bytes, reason))
        return false;
    if (QFileInfo(destination).size() != bytes.size()) {
        *reason = QStringLiteral("the copy is not as long as the file");
        return false;
    }
    *refused = false;
    return true;
}

void FileLogger::reportResult(bool filed, const QString &reason)
{
    const Result result = filed ? Result::Filed : Result::Failed;
    // Failed, Failed, Filed, Filed emits twice: at the first failure and at the first success.
    // After None, either result is news.
    if (result == m_lastResult)
        return;
    m_lastResult = result;
    emit fileResult(filed, reason);
}

void FileLogger::removeSource(const QString &src_path)
{
    // Only a path still listed is deleted, and it is struck off first, so one entry leads to one
    // attempt even if the deletion fails.
    if (!m_pendingRemovals.removeOne(src_path))
        return;
    qDebug().noquote() << QStringLiteral("Deleted after processFile: ") + src_path;
    if (!QFile::remove(src_path))
        qDebug().noquote() << QStringLiteral("Can't delete file: ") + src_path;
}
