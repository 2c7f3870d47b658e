/*
 * Decides for each reported line whether it is written now or only counted, so that repeats cost
 * one summary per period. A report finds its kind's entry in a bounded table, then its source's
 * slot in that entry; without a slot it goes to the count that the kind's other sources share.
 * Counts leave as summaries, either with a later report or through one single-shot timer, which is
 * armed for the nearest due time and armed again while counts wait. One mutex guards the tables,
 * and the private helpers that touch them expect the caller to hold it.
 */
#include "app/ratelimitedlog.h"

#include "net450/receivedtext.h"

#include <QDebug>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>

namespace {

// The result is the table key as well as the text shown, so names that come out alike share one
// count.
QString printableName(const QString &name)
{
    return ReceivedText::printableLine(name, RateLimitedLog::MaxNameLength);
}

QString named(const QString &source)
{
    return source.isEmpty() ? QLatin1String(RateLimitedLog::UnknownSource) : printableName(source);
}

// Runs with m_mutex held, which is not recursive: a message handler that called report() from here
// would block for ever.
void writeLine(const QString &line)
{
    qDebug().noquote() << ReceivedText::printableLine(line, RateLimitedLog::MaxLineLength);
}

} // namespace

RateLimitedLog::RateLimitedLog(QObject *parent)
    : QObject(parent)
{
    m_clock.start();
    m_summaryTimer.setSingleShot(true);
    // A coarse timer may fire early, which would put a summary off by a period.
    m_summaryTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_summaryTimer, &QTimer::timeout, this, &RateLimitedLog::writeDueSummaries);
}

RateLimitedLog::~RateLimitedLog() = default;

RateLimitedLog *RateLimitedLog::instance()
{
    static RateLimitedLog *log = new RateLimitedLog;
    return log;
}

void RateLimitedLog::setSummaryPeriodMs(int ms)
{
    QMutexLocker lock(&m_mutex);
    // A negative period becomes 0, with which a source that has a slot gets each line written.
    m_summaryPeriodMs = qMax(0, ms);
}

void RateLimitedLog::setClock(std::function<qint64()> nowMs)
{
    QMutexLocker lock(&m_mutex);
    m_nowMs = std::move(nowMs);
}

qint64 RateLimitedLog::now() const
{
    // Called with the lock held, so a clock given to setClock must not call back into this object.
    return m_nowMs ? m_nowMs() : m_clock.elapsed();
}

// With a period of 10000 ms, a line at 0 is written, one at 4000 is counted and arms the timer for
// 6000, and the summary comes at 10000. A line at 12000 is counted again, because the summary
// counts as the last line written.
bool RateLimitedLog::report(const QString &kind, const QString &source, const QString &line)
{
    QMutexLocker lock(&m_mutex);
    const qint64 nowMs = now();
    const QString shownKind = printableName(kind);
    Kind *entry = kindFor(shownKind, nowMs);
    const QString tracked = named(source);
    // These differ when the table was full and kindFor gave the OtherKinds entry, where no source
    // gets a slot.
    if (entry->shown == shownKind) {
        // Slots are cleared only when a newcomer finds none free. Only quiet sources go, and those
        // have nothing pending, so no count is lost.
        if (!entry->sources.contains(tracked) && entry->sources.size() >= sourcesInFullPerKind) {
            for (auto each = entry->sources.begin(); each != entry->sources.end();) {
                if (isQuiet(*each, nowMs))
                    each = entry->sources.erase(each);
                else
                    ++each;
            }
        }
        auto it = entry->sources.find(tracked);
        if (it == entry->sources.end() && entry->sources.size() < sourcesInFullPerKind) {
            Source fresh;
            fresh.lastWrittenMs = nowMs;
            entry->sources.insert(tracked, fresh);
            writeLine(line);
            return true;
        }
        if (it != entry->sources.end()) {
            Source &known = it.value();
            if (nowMs - known.lastWrittenMs >= m_summaryPeriodMs) {
                if (known.pending > 0)
                    writeSummary(*entry, tracked, known, nowMs);
                known.lastWrittenMs = nowMs;
                writeLine(line);
                return true;
            }
            ++known.pending;
            // Kept only as long as it can be written.
            known.latest = line.left(MaxLineLength + 1);
            const qint64 dueInMs = known.lastWrittenMs + m_summaryPeriodMs - nowMs;
            lock.unlock();
            armTimer(dueInMs);
            return false;
        }
    }
    // A source beyond the kind's few, or a kind beyond the table: one shared count.
    if (entry->othersPending > 0 && nowMs - entry->othersSinceMs >= m_summaryPeriodMs)
        writeOthersSummary(*entry, nowMs);
    // The shared period starts with the first line counted, not with a line written: a first line
    // at 3000 makes the summary due at 13000.
    if (entry->othersPending == 0)
        entry->othersSinceMs = nowMs;
    ++entry->othersPending;
    if (entry->otherSources.size() < maxCountedOtherSources)
        entry->otherSources.insert(qHash(tracked));
    entry->othersLatest = line.left(MaxLineLength + 1);
    const qint64 dueInMs = entry->othersSinceMs + m_summaryPeriodMs - nowMs;
    lock.unlock();
    armTimer(dueInMs);
    return false;
}

// The pointer given back holds only until m_kinds is next changed, so it must not outlive the
// caller's lock.
RateLimitedLog::Kind *RateLimitedLog::kindFor(const QString &shownKind, qint64 nowMs)
{
    auto it = m_kinds.find(shownKind);
    if (it != m_kinds.end())
        return &it.value();
    const QString otherKinds = QLatin1String(OtherKinds);
    // The OtherKinds entry is left out of the count, so the table holds up to 64 kinds and that
    // one more.
    const auto tracked = [&] { return m_kinds.size() - (m_kinds.contains(otherKinds) ? 1 : 0); };
    if (tracked() >= maxTrackedKinds) {
        for (auto each = m_kinds.begin(); each != m_kinds.end();) {
            // A kind with a count waiting, or with a line written within the period, stays;
            // without its entry the next line would be written in full too soon.
            const bool quiet = each->othersPending == 0
                               && std::all_of(each->sources.cbegin(), each->sources.cend(),
                                              [&](const Source &source) { return isQuiet(source, nowMs); });
            if (quiet && each.key() != otherKinds)
                each = m_kinds.erase(each);
            else
                ++each;
        }
    }
    const QString key = tracked() < maxTrackedKinds ? shownKind : otherKinds;
    Kind &entry = m_kinds[key];
    entry.shown = key;
    return &entry;
}

bool RateLimitedLog::isQuiet(const Source &source, qint64 nowMs) const
{
    return source.pending == 0 && nowMs - source.lastWrittenMs >= m_summaryPeriodMs;
}

int RateLimitedLog::pendingCount(const QString &kind, const QString &source) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_kinds.constFind(printableName(kind));
    return it == m_kinds.cend() ? 0 : it->sources.value(named(source)).pending;
}

int RateLimitedLog::otherSourcesCount(const QString &kind) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_kinds.constFind(printableName(kind));
    return it == m_kinds.cend() ? 0 : it->othersPending;
}

void RateLimitedLog::writeDueSummaries()
{
    writeSummaries(true);
}

void RateLimitedLog::writeAllSummaries()
{
    writeSummaries(false);
}

void RateLimitedLog::writeSummaries(bool dueOnly)
{
    QMutexLocker lock(&m_mutex);
    const qint64 nowMs = now();
    // -1 means that no count is waiting. Counts due in 7000 and 3000 ms leave 3000, the one time
    // the timer is armed for.
    qint64 nextDueInMs = -1;
    const auto noteDue = [&nextDueInMs](qint64 dueInMs) {
        if (nextDueInMs < 0 || dueInMs < nextDueInMs)
            nextDueInMs = dueInMs;
    };
    for (Kind &kind : m_kinds) {
        for (auto it = kind.sources.begin(); it != kind.sources.end(); ++it) {
            if (it->pending == 0)
                continue;
            const qint64 dueInMs = it->lastWrittenMs + m_summaryPeriodMs - nowMs;
            if (dueInMs <= 0 || !dueOnly)
                writeSummary(kind, it.key(), it.value(), nowMs);
            else
                noteDue(dueInMs);
        }
        if (kind.othersPending == 0)
            continue;
        const qint64 dueInMs = kind.othersSinceMs + m_summaryPeriodMs - nowMs;
        if (dueInMs <= 0 || !dueOnly)
            writeOthersSummary(kind, nowMs);
        else
            noteDue(dueInMs);
    }
    lock.unlock();
    if (nextDueInMs >= 0)
        armTimer(nextDueInMs);
}

void RateLimitedLog::writeSummary(const Kind &kind, const QString &sourceName, Source &source, qint64 nowMs)
{
    // Rounded up to whole seconds: 10001 ms is said as 11 s, and 1 ms as 1 s, not 0.
    const qint64 seconds = (nowMs - source.lastWrittenMs + 999) / 1000;
    // One pass over the pattern: a kind or source holding "%3" stays as it is.
    qDebug().noquote() << QStringLiteral("%1 more of \"%2\" from %3 in the last %4 s, the latest: %5")
                              .arg(QString::number(source.pending), kind.shown, sourceName,
                                   QString::number(seconds), ReceivedText::printableLine(source.latest, MaxLineLength));
    source.pending = 0;
    source.latest.clear();
    source.lastWrittenMs = nowMs;
}

void RateLimitedLog::writeOthersSummary(Kind &kind, qint64 nowMs)
{
    const qint64 seconds = (nowMs - kind.othersSinceMs + 999) / 1000;
    const int sources = int(kind.otherSources.size());
    // The set stops growing at the limit, so exactly 1024 is also said as "1024 or more".
    const QString counted = QString::number(sources)
                            + (sources >= maxCountedOtherSources ? QStringLiteral(" or more") : QString());
    qDebug().noquote() << QStringLiteral("%1 more of \"%2\" from %3 other %4 in the last %5 s, the latest: %6")
                              .arg(QString::number(kind.othersPending), kind.shown, counted,
                                   sources == 1 ? QStringLiteral("source") : QStringLiteral("sources"),
                                   QString::number(seconds),
                                   ReceivedText::printableLine(kind.othersLatest, MaxLineLength));
    kind.othersPending = 0;
    kind.otherSources.clear();
    kind.othersLatest.clear();
}

void RateLimitedLog::armTimer(qint64 dueInMs)
{
    const int delayMs = int(qBound<qint64>(0, dueInMs, m_summaryPeriodMs));
    // The timer belongs to this object's thread; from any other thread it is
    // started there, through the event loop.
    const auto startBy = [this](int ms) {
        // A running timer is only brought forward. A later due time needs no start of its own:
        // writeSummaries arms the timer for it when the earlier one has fired.
        if (!m_summaryTimer.isActive() || m_summaryTimer.remainingTime() > ms)
            m_summaryTimer.start(ms);
    };
    if (QThread::currentThread() == thread()) {
        startBy(delayMs);
        return;
    }
    QMetaObject::invokeMethod(this, [startBy, delayMs] { startBy(delayMs); }, Qt::QueuedConnection);
}
