#include "logging/logfilestates.h"

#include "logging/diskspacechecker.h"
#include "logging/echosounderdatalogger.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMutexLocker>

#include <algorithm>

namespace {

// Raw files by the time they were last written, then by number: numbers
// start again at 0 after the largest, and a stray high number must not make
// the newest files look oldest.
bool rawFileIsOlder(const QFileInfo &a, const QFileInfo &b)
{
    const QDateTime ta = a.lastModified().toUTC();
    const QDateTime tb = b.lastModified().toUTC();
    if (ta != tb)
        return ta < tb;
    const qint64 na = DiskSpaceChecker::rawFileNumber(a.fileName());
    const qint64 nb = DiskSpaceChecker::rawFileNumber(b.fileName());
    if (na != nb)
        return na < nb;
    return a.fileName() < b.fileName();
}

} // namespace

LogFileStates::LogFileStates()
    : m_clock(&LogFileStates::steadyMs)
    , m_runStartedMs(steadyMs())
{
}

qint64 LogFileStates::steadyMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

void LogFileStates::setClock(MonotonicClock clock)
{
    const qint64 sinceStart = m_clock() - m_runStartedMs;
    m_clock = std::move(clock);
    m_runStartedMs = m_clock() - sinceStart;
}

void LogFileStates::setRunStartedAt(const QDateTime &utc)
{
    m_runStartedUtc = utc;
    m_runStartedMs = m_clock() - utc.msecsTo(m_wallClock());
}

void LogFileStates::setRawPairInUse(int number)
{
    const int was = m_rawPairInUse.fetchAndStoreOrdered(number);
    if (was >= 0 && was != number)
        m_rawPairsLetGo.fetchAndAddOrdered(1);
}

LogFileStates::State LogFileStates::rawFileState(const QString &name) const
{
    const int inUse = rawPairInUse();
    return inUse >= 0 && DiskSpaceChecker::rawFileNumber(name) == inUse ? State::BeingWritten : State::Finished;
}

void LogFileStates::sortRawFilesOldestFirst(QList<QFileInfo> *files) const
{
    std::sort(files->begin(), files->end(), rawFileIsOlder);
    const int inUse = rawPairInUse();
    if (inUse < 0)
        return;
    // Pairs are numbered in the order they are begun, again from 0 after the
    // largest: a clock set back or on cannot reorder them.
    const qint64 numbers = qint64(EchosounderDataLogger::MaxFileNumber) + 1;
    const auto pairsBehind = [inUse, numbers](const QFileInfo &file) {
        const qint64 number = DiskSpaceChecker::rawFileNumber(file.fileName());
        return number >= numbers ? numbers : (inUse - number + numbers) % numbers;
    };
    std::stable_sort(files->begin(), files->end(), [&pairsBehind](const QFileInfo &a, const QFileInfo &b) {
        return pairsBehind(a) > pairsBehind(b);
    });
}

// Every page of a filing of thousands is remembered while its file is new;
// those gone or no longer new are forgotten once the set has doubled, so a
// filing costs a look at each page once, not at all of them for each.
void LogFileStates::pageFiled(const QString &path)
{
    QMutexLocker lock(&m_pagesMutex);
    if (m_filedPages.size() >= m_filedPagesPruneAt) {
        for (auto it = m_filedPages.begin(); it != m_filedPages.end();) {
            const QFileInfo file(*it);
            it = file.exists() && changedLately(file) ? std::next(it) : m_filedPages.erase(it);
        }
        m_filedPagesPruneAt = std::max(FiledPagesKept, 2 * int(m_filedPages.size()));
    }
    m_filedPages.insert(QDir::cleanPath(path));
}

void LogFileStates::pageGone(const QString &path)
{
    const QString page = QDir::cleanPath(path);
    QMutexLocker lock(&m_pagesMutex);
    m_filedPages.remove(page);
    m_awaitingPair.remove(page);
}

void LogFileStates::logFolderRenamed(const QString &from, const QString &to)
{
    const QString below = QDir::cleanPath(from) + QLatin1Char('/');
    const QString into = QDir::cleanPath(to) + QLatin1Char('/');
    const auto follow = [&below, &into](QSet<QString> *pages) {
        QSet<QString> moved;
        for (auto it = pages->begin(); it != pages->end();) {
            if (it->startsWith(below)) {
                moved.insert(into + it->mid(below.size()));
                it = pages->erase(it);
            } else {
                ++it;
            }
        }
        pages->unite(moved);
    };
    QMutexLocker lock(&m_pagesMutex);
    follow(&m_filedPages);
    follow(&m_awaitingPair);
}

void LogFileStates::setAwaitingItsPair(const QString &path, bool awaiting)
{
    const QString page = QDir::cleanPath(path);
    QMutexLocker lock(&m_pagesMutex);
    if (awaiting)
        m_awaitingPair.insert(page);
    else if (m_awaitingPair.remove(page))
        m_pagesLetGo.fetchAndAddOrdered(1);
}

// What the filing told of is known; what no writer of the program accounts
// for is still being written while this run changed it lately, and finished
// once it is older or an earlier run's.
LogFileStates::State LogFileStates::logFileState(const QFileInfo &file) const
{
    const QString path = QDir::cleanPath(file.filePath());
    {
        QMutexLocker lock(&m_pagesMutex);
        if (m_awaitingPair.contains(path))
            return State::Protected;
        if (m_filedPages.contains(path))
            return State::Finished;
    }
    const qint64 held = heldForMs(file);
    if (held <= 0)
        return State::Finished;
    const qint64 ageingOut = m_clock() + held;
    for (qint64 soonest = m_soonestAgeingOutMs.loadAcquire(); soonest < 0 || ageingOut < soonest;
         soonest = m_soonestAgeingOutMs.loadAcquire()) {
        if (m_soonestAgeingOutMs.testAndSetOrdered(soonest, ageingOut))
            break;
    }
    return State::BeingWritten;
}

bool LogFileStates::holdsUnfinished(const QString &folder) const
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (logFileState(it.fileInfo()) != State::Finished)
            return true;
    }
    return false;
}

qint64 LogFileStates::heldForMs(const QFileInfo &file) const
{
    const QDateTime changed = file.lastModified().toUTC();
    const QDateTime now = m_wallClock();
    const QDateTime began = std::min(m_runStartedUtc, now.addMSecs(m_runStartedMs - m_clock()));
    const qint64 age = changed.msecsTo(now);
    return changed >= began && qAbs(age) < m_inUseAgeMs ? m_inUseAgeMs - age : 0;
}
