#include "logging/pdffilelogger.h"

#include "app/ratelimitedlog.h"
#include "instrument/eshistorysetup.h"
#include "logging/esloggingdevicecontroller.h"
#include "logging/filelogger.h"
#include "logging/pdffilecheck.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// A line a page caused: in full for a page filed as it was made, through the
// log limiter for one that waited or was left from an earlier run.
void say(bool limited, const QString &kind, const QString &path, const QString &line)
{
    if (limited)
        RateLimitedLog::instance()->report(kind, path.section(QLatin1Char('/'), 0, -2), line);
    else
        qDebug().noquote() << line;
}

// Pairs with one page filed remembered, at most: a pair's pages are filed
// one after the other, so only a page that had to wait has its other page
// filed long before it.
const int FiledHalvesKept = 256;

bool sameBytes(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    const QByteArray bytes = first.readAll();
    return first.error() == QFileDevice::NoError && bytes.size() == first.size() && second.readAll() == bytes;
}

} // namespace

PdfFileLogger::PdfFileLogger(ESLoggingDeviceController *logging_device, ESHistorySetup *history_setup,
                             QObject *parent)
    : QObject(parent)
    , m_loggingDeviceController(logging_device)
    , m_historySetup(history_setup)
{
    qDebug() << "***Memory/Logging CU:  PdfFileLogger CU constructor";
    // Nothing is filed before the device has told whether there is room: a
    // start in Stop mode at the budget would file every page left waiting.
    m_fileLogger = new FileLogger(m_loggingDeviceController->isMainLoggingPossible(),
                                  m_loggingDeviceController->getCurrentLogFolderPath(), QString(), true, true, 0,
                                  this);
    connect(m_loggingDeviceController, &ESLoggingDeviceController::deviceInfoChanged, m_fileLogger,
            &FileLogger::setDevice);
    connect(m_fileLogger, &FileLogger::fileResult, m_loggingDeviceController,
            &ESLoggingDeviceController::mainWriteResult);
    connect(this, &PdfFileLogger::pageFiled, m_loggingDeviceController, &ESLoggingDeviceController::pageFiled);
    connect(this, &PdfFileLogger::waitingPagesFiled, m_loggingDeviceController,
            &ESLoggingDeviceController::waitingPagesFiled);
    connect(m_loggingDeviceController, &ESLoggingDeviceController::logFolderRenamed, this,
            &PdfFileLogger::logFolderRenamed);
    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(0);
    connect(&m_nextSlice, &QTimer::timeout, this, [this] {
        if (m_filingUnderWay && !m_ending)
            fileSlice();
    });
    // The program ends: what waits is filed at the next start, so that the
    // end is not held up by a filing.
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { m_ending = true; });
    // Connected after the filing's own, so that it already knows the device.
    connect(m_loggingDeviceController, &ESLoggingDeviceController::deviceInfoChanged, this,
            [this](bool logging_possible, bool, const QString &) {
                m_mainRoom = m_loggingDeviceController->getMainLoggingRoom();
                if (!m_foldersToSettle.isEmpty())
                    settleLeftovers(std::exchange(m_foldersToSettle, QStringList()));
                if (logging_possible)
                    fileWaiting();
            });
}

PdfFileLogger::~PdfFileLogger()
{
    // Their files stay where they wait and are handed over again at the next start.
    if (m_waiting.isEmpty())
        return;
    qDebug().noquote() << (m_filingUnderWay ? QStringLiteral("The filing was cut short: %1 pages wait to be filed "
                                                             "at the next start")
                                            : QStringLiteral("%1 pages wait to be filed at the next start"))
                              .arg(m_waiting.size());
}

// Nothing deletes logs yet: what lies there now is what the earlier run left.
// The logs of a device not there at the start are looked at as it comes,
// before a page is filed there.
void PdfFileLogger::settleLeftovers(const QStringList &pageFolders)
{
    if (!m_loggingDeviceController->isLoggingDeviceNamed() || !m_loggingDeviceController->isLoggingDevicePresent()) {
        m_foldersToSettle = pageFolders;
        return;
    }
    QStringList leftovers;
    for (const QString &folder : pageFolders) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            leftovers << QDir::cleanPath(dir.absoluteFilePath(name));
    }
    if (leftovers.isEmpty())
        return;
    // A copy is written beside its place under a name of its own and named
    // only once whole: one that kept that name was cut short.
    static const QRegularExpression cutCopy(QStringLiteral("\\.pdf\\.[A-Za-z0-9]{6}$"));
    const QString logs = m_loggingDeviceController->getLogsPath();
    QHash<QString, QString> filedByName;
    QHash<QPair<int, qint64>, QStringList> filedByPair;
    for (int channel : {0, 1}) {
        for (const QString &folder : filedPageFolders(channel)) {
            const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
            for (const QFileInfo &file : files) {
                const QPair<int, qint64> pair = pairOf(file.filePath());
                if (pair.first < 0)
                    continue;
                if (cutCopy.match(file.fileName()).hasMatch()) {
                    const bool removed = QFile::remove(file.filePath());
                    RateLimitedLog::instance()->report(
                        QStringLiteral("Copy cut short"), logs,
                        (removed ? QStringLiteral("A page's copy cut short is removed from the logs: ")
                                 : QStringLiteral("A page's copy cut short could not be removed from the logs: "))
                            + file.filePath());
                    continue;
                }
                const QString path = QDir::cleanPath(file.absoluteFilePath());
                filedByName.insert(QString::number(pair.first) + QLatin1Char('/') + file.fileName(), path);
                filedByPair[pair].append(path);
            }
        }
    }
    QStringList unfiled;
    for (const QString &leftover : qAsConst(leftovers)) {
        const QPair<int, qint64> pair = pairOf(leftover);
        const QString filed =
            pair.first < 0 ? QString()
                           : filedByName.value(QString::number(pair.first) + QLatin1Char('/')
                                               + leftover.section(QLatin1Char('/'), -1));
        if (filed.isEmpty()) {
            unfiled << leftover;
            continue;
        }
        // A whole page under its name is the page, also with other bytes: filed
        // again it would lie in the logs twice, or apart from its pair.
        const bool same = sameBytes(leftover, filed);
        QString damage;
        if (same || PdfFileCheck::isWhole(filed, &damage)) {
            m_settledLeftovers.insert(leftover);
            const bool removed = QFile::remove(leftover);
            const QString already = same ? QStringLiteral("Page left waiting is already in the logs whole")
                                         : QStringLiteral("Page left waiting is already in the logs whole under its "
                                                          "name, with other bytes");
            RateLimitedLog::instance()->report(
                QStringLiteral("Page already filed"), logs,
                already
                    + (removed ? QStringLiteral(", not filed again and removed: %1, filed as %2")
                               : QStringLiteral(", not filed again; it could not be removed: %1, filed as %2"))
                          .arg(leftover, filed));
            continue;
        }
        unfiled << leftover;
        const bool removed = QFile::remove(filed);
        if (removed)
            filedByPair[pair].removeAll(filed);
        RateLimitedLog::instance()->report(
            QStringLiteral("Copy cut short"), logs,
            (removed ? QStringLiteral("A page's copy cut short (%1) is removed from the logs and the page filed "
                                      "again: %2")
                     : QStringLiteral("A page's copy cut short (%1) could not be removed from the logs: %2"))
                .arg(damage, filed));
    }
    // The pages of a pair share their names past the kind: a page of that
    // number made at another time, the numbering begun again, is another pair's.
    static const QRegularExpression pairName(QStringLiteral("_(?:Echogram|Marks)(_n[0-9]+[_.][^/]*)$"));
    for (const QString &leftover : qAsConst(unfiled)) {
        const QPair<int, qint64> pair = pairOf(leftover);
        if (pair.first < 0 || m_filedHalves.contains(pair))
            continue;
        const QString name = pairName.match(leftover).captured(1);
        for (const QString &filed : filedByPair.value(pair)) {
            if (!name.isEmpty() && pairName.match(filed).captured(1) == name) {
                rememberFiledHalf(pair, filed);
                break;
            }
        }
    }
    // Those handed over already wait no more.
    for (int i = 0; i < m_waiting.size();) {
        if (m_settledLeftovers.remove(QDir::cleanPath(QFileInfo(m_waiting.at(i).path).absoluteFilePath()))) {
            m_waitingTotal -= m_waiting.at(i).bytes;
            m_waiting.removeAt(i);
        } else {
            ++i;
        }
    }
}

QStringList PdfFileLogger::waitingFiles() const
{
    QStringList paths;
    for (const Page &page : m_waiting)
        paths.append(page.path);
    return paths;
}

QPair<int, qint64> PdfFileLogger::pairOf(const QString &path)
{
    qint64 pair = -1;
    const int channel = DiskSpaceChecker::pageChannel(path, &pair);
    return {channel, channel < 0 ? -1 : pair};
}

void PdfFileLogger::logFile(QString file_path)
{
    const QFileInfo info(file_path);
    // Its copy in the logs stands for it.
    if (!m_settledLeftovers.isEmpty() && m_settledLeftovers.remove(QDir::cleanPath(info.absoluteFilePath()))) {
        QFile::remove(file_path);
        return;
    }
    Page page;
    page.path = file_path;
    page.bytes = info.size();
    page.pair = pairOf(file_path);
    // Pages left from an earlier run come as if new: their age tells.
    const bool asMade = qAbs(info.lastModified().msecsTo(QDateTime::currentDateTime())) < AsMadeAgeMs;
    settleAwaitedPairsBut(page.pair);
    // In the order they came, ahead of anything newer: when the device
    // refused one of them, this one waits behind them untried.
    fileWaiting();
    const FileLogger::Outcome outcome = fileOne(page, asMade ? Origin::Made : Origin::LeftOver);
    if (outcome == FileLogger::Outcome::Kept || outcome == FileLogger::Outcome::Refused)
        keepWaiting(page, m_filingUnderWay);
    else
        pageDone(page);
}

// One filing of all that wait, until the device refuses one: the rest wait
// untried for the next page or the device's next report.
void PdfFileLogger::fileWaiting()
{
    if (m_ending)
        return;
    m_deviceRefused = false;
    if (!m_filingUnderWay) {
        ++m_filing;
        m_filingUnderWay = true;
        m_filedInFiling = 0;
    }
    fileSlice();
}

// Thousands of small pages take longer than the thread's watchdog waits: a
// slice files pages while it lasts, and the next goes on after the events
// that came meanwhile, a page made among them behind those waiting.
void PdfFileLogger::fileSlice()
{
    QElapsedTimer slice;
    slice.start();
    int next = 0;
    // A slice never ends between the pages of a pair.
    QPair<int, qint64> lastPair(-1, -1);
    for (int tried = 0;; ++tried) {
        while (next < m_waiting.size() && m_waiting.at(next).triedInFiling == m_filing)
            ++next;
        if (next == m_waiting.size() || m_deviceRefused || !m_fileLogger->isLoggingPossible()) {
            endFiling();
            return;
        }
        if (tried > 0 && slice.elapsed() >= m_filingSliceMs
            && (lastPair.first < 0 || m_waiting.at(next).pair != lastPair)) {
            m_nextSlice.start();
            return;
        }
        const Page page = m_waiting.at(next);
        lastPair = page.pair;
        // The pages of a pair go into the logs together or wait together.
        qint64 pairRest = 0;
        for (int rest = next + 1; page.pair.first >= 0 && rest < m_waiting.size()
                                  && m_waiting.at(rest).pair == page.pair
                                  && m_waiting.at(rest).triedInFiling != m_filing;
             ++rest)
            pairRest += m_waiting.at(rest).bytes;
        const FileLogger::Outcome outcome = fileOne(page, Origin::Waited, pairRest);
        // Where it is now: a line said on the way may have changed the list.
        const int at = next < m_waiting.size() && m_waiting.at(next).path == page.path ? next : -1;
        if (outcome == FileLogger::Outcome::Filed || outcome == FileLogger::Outcome::NotFiled) {
            if (outcome == FileLogger::Outcome::Filed)
                ++m_filedInFiling;
            pageDone(page);
            if (at >= 0) {
                m_waiting.removeAt(at);
                m_waitingTotal -= page.bytes;
            }
        } else if (at >= 0) {
            m_waiting[at].triedInFiling = m_filing;
        }
    }
}

void PdfFileLogger::endFiling()
{
    m_nextSlice.stop();
    m_filingUnderWay = false;
    if (m_filedInFiling > 0) {
        m_filedInFiling = 0;
        emit waitingPagesFiled();
    }
}

FileLogger::Outcome PdfFileLogger::fileOne(const Page &page, Origin origin, qint64 pairRest)
{
    const QString &file_path = page.path;
    const bool limited = origin != Origin::Made;
    QString folder;
    int switchValue = 0;
    if (file_path.contains(QLatin1String("echo"), Qt::CaseInsensitive)) {
        folder = QStringLiteral("/KVD_Echogram_Files");
        switchValue = m_historySetup->getEchogramPdfLogging();
    } else if (file_path.contains(QLatin1String("mark"), Qt::CaseInsensitive)) {
        folder = QStringLiteral("/KVD_Marks_Files");
        switchValue = m_historySetup->getMarksPdfLogging();
    } else {
        say(limited, QStringLiteral("PdfFileLogger::logFile(): Unknown File!"), file_path,
            QStringLiteral("PdfFileLogger::logFile(): Unknown File!"));
    }
    bool fileIt = switchValue != 0;
    QString subfolder;
    if (file_path.contains(QLatin1String("ch1"), Qt::CaseInsensitive)) {
        subfolder = QStringLiteral("/Ch1");
        if (switchValue == 2)
            fileIt = false;
    }
    say(limited, QStringLiteral("LOG FILE (from CU app)"), file_path,
        QStringLiteral("LOG FILE (from CU app): ") + file_path +
            (fileIt ? QStringLiteral(" true") : QStringLiteral(" false")));
    // A page the disk took only part of can never be filed whole; one that
    // waited was looked at when it came.
    QString damage;
    if (fileIt && origin != Origin::Waited && !PdfFileCheck::isWhole(file_path, &damage)) {
        say(limited, QStringLiteral("File not logged, the PDF was not written whole"), file_path,
            QStringLiteral("File not logged, the PDF was not written whole and is removed: ") + file_path +
                QStringLiteral(": ") + damage);
        QFile::remove(file_path);
        return FileLogger::Outcome::NotFiled;
    }
    // The device the start's settings named may not be the one the junction
    // box logs to: the page waits where it is, and that device is not named.
    if (fileIt && !m_loggingDeviceController->isLoggingDeviceNamed()) {
        RateLimitedLog::instance()->report(
            QStringLiteral("File not logged, the logging device not named yet"),
            QStringLiteral("the logging device, not named yet"),
            QStringLiteral("File not logged, the junction box has not named the logging device yet; kept to be tried "
                           "again: ")
                + file_path);
        return FileLogger::Outcome::Kept;
    }
    if (fileIt && m_fileLogger->isLoggingPossible()) {
        // Taken away since it last reported: the page waits for it.
        if (!m_loggingDeviceController->isLoggingDevicePresent()) {
            RateLimitedLog::instance()->report(
                QStringLiteral("File not logged"), m_loggingDeviceController->getLogsPath(),
                QStringLiteral("File not logged, the logging device is not present; kept to be tried again: ")
                    + file_path);
            m_deviceRefused = true;
            return FileLogger::Outcome::Refused;
        }
        if (m_deviceRefused) {
            RateLimitedLog::instance()->report(
                QStringLiteral("File not logged"), m_loggingDeviceController->getLogsPath(),
                QStringLiteral("File not logged, a page before it could not be filed; kept to be tried again: ")
                    + file_path);
            return FileLogger::Outcome::Kept;
        }
        if (origin != Origin::Waited && m_ending && !m_waiting.isEmpty()) {
            RateLimitedLog::instance()->report(
                QStringLiteral("File not logged yet"), m_loggingDeviceController->getLogsPath(),
                QStringLiteral("File not logged, the program ends with pages waiting before it; kept to be filed "
                               "after them at the next start: ")
                    + file_path);
            return FileLogger::Outcome::Kept;
        }
        if (origin != Origin::Waited && m_filingUnderWay) {
            RateLimitedLog::instance()->report(
                QStringLiteral("File not logged yet"), m_loggingDeviceController->getLogsPath(),
                QStringLiteral("File not logged yet, the pages waiting before it are being filed; kept to be filed "
                               "after them: ")
                    + file_path);
            return FileLogger::Outcome::Kept;
        }
        m_fileLogger->setInterDevicePath(folder + subfolder);
        if (limited && !logsHaveRoomFor(page, pairRest)) {
            RateLimitedLog::instance()->report(
                QStringLiteral("File not logged"), m_loggingDeviceController->getLogsPath(),
                QStringLiteral("File not logged, the volume of the logs keeps its %1 bytes free; kept to be tried "
                               "again: %2")
                    .arg(DiskSpaceChecker::FreeSpaceMargin)
                    .arg(file_path));
            m_deviceRefused = true;
            return FileLogger::Outcome::Refused;
        }
        // Only Loop mode makes room in the logs for what waited: otherwise
        // the pages the budget has no room left for wait, and those after them.
        const bool loop = m_loggingDeviceController->isLoggingModeKnown()
                          && m_loggingDeviceController->getLoggingMode() == enum_LoggingMode::Loop;
        if (limited && !loop && page.bytes + pairRest > m_mainRoom) {
            RateLimitedLog::instance()->report(
                QStringLiteral("File not logged"), m_loggingDeviceController->getLogsPath(),
                QStringLiteral("File not logged, the logs' budget has %1 bytes left and the logging mode is not "
                               "Loop; kept to be tried again: %2")
                    .arg(m_mainRoom)
                    .arg(file_path));
            m_deviceRefused = true;
            return FileLogger::Outcome::Refused;
        }
    } else {
        m_fileLogger->setInterDevicePath(folder + subfolder);
    }
    // The other page of its pair lies in the logs: this one goes into the same
    // session's folder. The checker deletes nothing meanwhile, so that neither
    // goes as the other comes. Once that page is gone, with older logs or with
    // a stick swapped, its folder path leads nowhere of the pair's: the page
    // goes into the session in use on the device there now. Where it is kept
    // instead, that page is still looked for: its stick may come back.
    QString half = page.pair.first >= 0 ? m_filedHalves.value(page.pair) : QString();
    const QString session = half.isEmpty() ? QString() : sessionFolderOf(half);
    QMutex *deletion = nullptr;
    QString into;
    // Why the page is filed apart from its pair, said with where it went.
    QString apart;
    if (fileIt && m_fileLogger->isLoggingPossible() && !session.isEmpty()) {
        deletion = m_loggingDeviceController->logsDeletionLock();
        if (!deletion->tryLock(DeletionWaitMs)) {
            RateLimitedLog::instance()->report(
                QStringLiteral("File not logged yet"), m_loggingDeviceController->getLogsPath(),
                QStringLiteral("File not logged yet, older logs are being deleted; kept to be tried again: ")
                    + file_path);
            m_deviceRefused = true;
            return FileLogger::Outcome::Refused;
        }
        if (QFileInfo::exists(half)) {
            into = session + folder + subfolder;
        } else {
            deletion->unlock();
            deletion = nullptr;
            apart = QStringLiteral("The other page of its pair is no longer in the logs, %1")
                        .arg(std::exchange(half, QString()));
        }
    }
    if (fileIt && m_fileLogger->isLoggingPossible() && into.isEmpty())
        into = m_loggingDeviceController->useCurrentLogFolder() + folder + subfolder;
    m_fileLogger->setFolderRoot(m_loggingDeviceController->getFolderRoot());
    FileLogger::Outcome outcome = m_fileLogger->fileSource(file_path, fileIt, limited, into);
    if (deletion) {
        // The pair keeps the time its first page was filed: a late page in an
        // older session's folder must not make the checker take it as written now.
        if (outcome == FileLogger::Outcome::Filed) {
            QFile late(into + QLatin1Char('/') + QFileInfo(file_path).fileName());
            if (late.open(QIODevice::ReadWrite))
                late.setFileTime(QFileInfo(half).lastModified(), QFileDevice::FileModificationTime);
        }
        deletion->unlock();
    }
    // Its pair's folder takes no files though the volume has room: waiting
    // for it would hold up every page after it for good. The page goes into
    // the session in use; where that is its pair's own, it waits as any page
    // its folder refuses.
    if (outcome == FileLogger::Outcome::Refused && deletion) {
        const QFileInfo there(into);
        const StorageVolume volume = m_volumeProvider(into);
        // A device taken away leaves no folder there, and the volume that
        // answers is the unit's own. A stick turned read-only takes no file
        // anywhere: the page waits for write access back.
        if ((!there.isDir() || !there.isWritable()) && volume.valid && volume.ready
            && volume.bytesAvailable - page.bytes >= DiskSpaceChecker::FreeSpaceMargin
            && m_loggingDeviceController->isLoggingDevicePresent()
            && !m_volumeProvider(m_loggingDeviceController->getLogsPath()).readOnly) {
            const QString inUse = m_loggingDeviceController->useCurrentLogFolder() + folder + subfolder;
            if (QDir::cleanPath(inUse) != QDir::cleanPath(into)) {
                apart = QStringLiteral("The folder of the other page of its pair takes no files, %1").arg(into);
                into = inUse;
                outcome = m_fileLogger->fileSource(file_path, fileIt, limited, into);
            }
        }
    }
    if (outcome == FileLogger::Outcome::Refused)
        m_deviceRefused = true;
    if (outcome == FileLogger::Outcome::Filed) {
        m_mainRoom -= page.bytes;
        const QString filed = (into.isEmpty() ? m_fileLogger->fullPath() : into) + QLatin1Char('/')
                              + QFileInfo(file_path).fileName();
        if (!half.isEmpty() || !apart.isEmpty())
            forgetFiledHalf(page.pair);
        else if (page.pair.first >= 0)
            rememberFiledHalf(page.pair, filed);
        if (page.pair.first >= 0 && QFileInfo(file_path).fileName().contains(QLatin1String("_Echogram_")))
            awaitMarksPage(page.pair, filed);
        if (!apart.isEmpty())
            say(limited, QStringLiteral("Page filed apart from its pair"), file_path,
                apart + QStringLiteral(": filed in the session in use instead, ") + filed);
        emit pageFiled(filed, page.bytes, origin == Origin::Made);
    }
    return outcome;
}

QString PdfFileLogger::sessionFolderOf(const QString &filedPage) const
{
    const QString logs = QDir::cleanPath(m_loggingDeviceController->getLogsPath()) + QLatin1Char('/');
    const QString page = QDir::cleanPath(filedPage);
    if (!page.startsWith(logs))
        return QString();
    const QString session = page.mid(logs.size()).section(QLatin1Char('/'), 0, 0);
    return session.isEmpty() ? QString() : logs + session;
}

void PdfFileLogger::rememberFiledHalf(const QPair<int, qint64> &pair, const QString &filedPage)
{
    if (!m_filedHalves.contains(pair))
        m_filedHalvesOrder.append(pair);
    m_filedHalves.insert(pair, filedPage);
    while (m_filedHalvesOrder.size() > FiledHalvesKept)
        m_filedHalves.remove(m_filedHalvesOrder.takeFirst());
}

void PdfFileLogger::forgetFiledHalf(const QPair<int, qint64> &pair)
{
    if (m_filedHalves.remove(pair) > 0)
        m_filedHalvesOrder.removeOne(pair);
}

void PdfFileLogger::awaitMarksPage(const QPair<int, qint64> &pair, const QString &filedEchogram)
{
    pairSettled(pair);
    m_awaitingMarks.insert(pair, filedEchogram);
    m_loggingDeviceController->fileStates()->setAwaitingItsPair(filedEchogram, true);
}

void PdfFileLogger::pageDone(const Page &page)
{
    if (!m_awaitingMarks.value(page.pair).endsWith(QLatin1Char('/') + QFileInfo(page.path).fileName()))
        pairSettled(page.pair);
}

void PdfFileLogger::pairSettled(const QPair<int, qint64> &pair)
{
    const auto it = m_awaitingMarks.find(pair);
    if (it == m_awaitingMarks.end())
        return;
    m_loggingDeviceController->fileStates()->setAwaitingItsPair(it.value(), false);
    m_awaitingMarks.erase(it);
}

// The pages of a pair come one after the other: a marks page that is not the
// next page and does not wait is not coming.
void PdfFileLogger::settleAwaitedPairsBut(const QPair<int, qint64> &pair)
{
    const QList<QPair<int, qint64>> awaited = m_awaitingMarks.keys();
    for (const QPair<int, qint64> &other : awaited) {
        if (other == pair)
            continue;
        const bool waits = std::any_of(m_waiting.cbegin(), m_waiting.cend(),
                                       [&other](const Page &page) { return page.pair == other; });
        if (!waits)
            pairSettled(other);
    }
}

bool PdfFileLogger::logsHaveRoomFor(const Page &page, qint64 pairRest) const
{
    const StorageVolume logs = m_volumeProvider(m_fileLogger->fullPath());
    if (!logs.valid || !logs.ready)
        return true;
    // On the page's own volume the room comes back as the page leaves it.
    if (logs.id == m_volumeProvider(page.path).id)
        return true;
    return logs.bytesAvailable - page.bytes - pairRest >= DiskSpaceChecker::FreeSpaceMargin;
}

qint64 PdfFileLogger::beyondCap(const Page &page, qint64 *cap) const
{
    const qint64 total = m_waitingTotal + page.bytes;
    *cap = m_maxWaitingBytes;
    // The page and those waiting lie on the volume already: what it has
    // beyond the room the logs keep free is theirs to take.
    const StorageVolume volume = m_volumeProvider(page.path);
    if (volume.valid && volume.ready)
        *cap = std::min(*cap, std::max<qint64>(0, total + volume.bytesAvailable - DiskSpaceChecker::FreeSpaceMargin));
    return total - *cap;
}

void PdfFileLogger::keepWaiting(const Page &page, bool behindFiling)
{
    if (page.pair.first >= 0 && m_givenUpPairs.contains(page.pair)) {
        giveUp(page, QStringLiteral("the other page of its pair was not kept"));
        return;
    }
    // With none waiting there are no earlier pages to keep the room for.
    if (m_waiting.isEmpty())
        m_waitingClosed = false;
    const bool loop = m_loggingDeviceController->isLoggingModeKnown()
                      && m_loggingDeviceController->getLoggingMode() == enum_LoggingMode::Loop;
    qint64 cap = 0;
    qint64 beyond = beyondCap(page, &cap);
    if (loop) {
        m_waitingClosed = false;
        while (beyond > 0) {
            // The earliest pair, never the page's own, nor one whose other
            // page is in the logs already: that one goes with its pair.
            int earliest = 0;
            while (earliest < m_waiting.size()
                   && ((page.pair.first >= 0 && m_waiting.at(earliest).pair == page.pair)
                       || m_filedHalves.contains(m_waiting.at(earliest).pair)))
                ++earliest;
            if (earliest == m_waiting.size())
                break;
            const QString why = QStringLiteral("in Loop mode the earliest waiting gives way");
            if (m_waiting.at(earliest).pair.first < 0) {
                const Page alone = m_waiting.takeAt(earliest);
                m_waitingTotal -= alone.bytes;
                giveUp(alone, why);
            } else {
                giveUpWaitingPair(m_waiting.at(earliest).pair, why);
            }
            beyond = beyondCap(page, &cap);
        }
    }
    // A page that only waits for the filing under way is kept within the cap.
    if ((m_waitingClosed && !behindFiling) || beyond > 0) {
        m_waitingClosed = !loop;
        const QString why = loop ? QStringLiteral("the page alone is larger than that")
                                 : QStringLiteral("the logging mode is not Loop: the earliest waiting stay");
        // Its pair goes with it.
        if (page.pair.first >= 0)
            giveUpWaitingPair(page.pair, why);
        giveUp(page, why);
        return;
    }
    m_waiting.append(page);
    m_waitingTotal += page.bytes;
}

qint64 PdfFileLogger::giveUpWaitingPair(const QPair<int, qint64> &pair, const QString &why)
{
    qint64 bytes = 0;
    for (int i = 0; i < m_waiting.size();) {
        if (m_waiting.at(i).pair != pair) {
            ++i;
            continue;
        }
        const Page page = m_waiting.takeAt(i);
        m_waitingTotal -= page.bytes;
        bytes += page.bytes;
        giveUp(page, why);
    }
    return bytes;
}

void PdfFileLogger::giveUp(const Page &page, const QString &why)
{
    qint64 cap = 0;
    beyondCap(page, &cap);
    const QString limit = cap < m_maxWaitingBytes
                              ? QStringLiteral("%1 bytes, all their volume has beyond the %2 bytes kept free")
                                    .arg(cap)
                                    .arg(DiskSpaceChecker::FreeSpaceMargin)
                              : QStringLiteral("%1 bytes").arg(cap);
    drop(page, QStringLiteral("Page not kept to be filed"),
         QStringLiteral("File not logged and not kept, the pages waiting to be filed take their %1, %2: %3")
             .arg(limit, why, page.path));
}

void PdfFileLogger::drop(const Page &page, const QString &kind, const QString &line)
{
    RateLimitedLog::instance()->report(kind, m_loggingDeviceController->getLogsPath(), line);
    QFile::remove(page.path);
    pairSettled(page.pair);
    if (page.pair.first >= 0) {
        // Only lately given up pairs can still have a page to come.
        if (m_givenUpPairs.size() >= 64)
            m_givenUpPairs.clear();
        m_givenUpPairs.insert(page.pair);
    }
}

QStringList PdfFileLogger::filedPageFolders(int channel) const
{
    const QString logs = m_loggingDeviceController->getLogsPath();
    const QString subfolder = channel == 0 ? QStringLiteral("/Ch1") : QString();
    QStringList folders;
    const QStringList sessions = QDir(logs).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &session : sessions) {
        for (const QString &kind : {QStringLiteral("/KVD_Echogram_Files"), QStringLiteral("/KVD_Marks_Files")})
            folders.append(logs + QLatin1Char('/') + session + kind + subfolder);
    }
    return folders;
}

void PdfFileLogger::logFolderRenamed(QString from, QString to)
{
    const QString below = QDir::cleanPath(from) + QLatin1Char('/');
    const auto follow = [&below, &to](QHash<QPair<int, qint64>, QString> *pages) {
        for (QString &page : *pages) {
            const QString clean = QDir::cleanPath(page);
            if (clean.startsWith(below))
                page = QDir::cleanPath(to) + QLatin1Char('/') + clean.mid(below.size());
        }
    };
    follow(&m_filedHalves);
    follow(&m_awaitingMarks);
}
