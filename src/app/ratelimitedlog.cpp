#include "app/ratelimitedlog.h"

#include <QDebug>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

namespace {

const QString overflowSource = QStringLiteral("(other sources)");

QString named(const QString &source)
{
    return source.isEmpty() ? QLatin1String(RateLimitedLog::UnknownSource) : source;
}

QString keyOf(const QString &kind, const QString &source)
{
    return kind + QChar(0) + named(source);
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
    m_summaryPeriodMs = qMax(0, ms);
}

void RateLimitedLog::setClock(std::function<qint64()> nowMs)
{
    QMutexLocker lock(&m_mutex);
    m_nowMs = std::move(nowMs);
}

qint64 RateLimitedLog::now() const
{
    return m_nowMs ? m_nowMs() : m_clock.elapsed();
}

bool RateLimitedLog::report(const QString &kind, const QString &source, const QString &line)
{
    QMutexLocker lock(&m_mutex);
    const qint64 nowMs = now();
    QString tracked = named(source);
    QString key = keyOf(kind, tracked);
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        if (m_entries.size() >= maxTrackedKeys)
            dropQuietEntries(nowMs);
        if (m_entries.size() >= maxTrackedKeys) {
            tracked = overflowSource;
            key = keyOf(kind, tracked);
            it = m_entries.find(key);
        }
    }
    if (it == m_entries.end()) {
        Entry entry;
        entry.kind = kind;
        entry.source = tracked;
        entry.lastWrittenMs = nowMs;
        m_entries.insert(key, entry);
        qDebug().noquote() << line;
        return true;
    }
    Entry &entry = it.value();
    if (nowMs - entry.lastWrittenMs >= m_summaryPeriodMs) {
        if (entry.pending > 0)
            writeSummary(entry, nowMs);
        entry.lastWrittenMs = nowMs;
        qDebug().noquote() << line;
        return true;
    }
    ++entry.pending;
    entry.latest = line;
    const qint64 dueInMs = entry.lastWrittenMs + m_summaryPeriodMs - nowMs;
    lock.unlock();
    armTimer(dueInMs);
    return false;
}

int RateLimitedLog::pendingCount(const QString &kind, const QString &source) const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.value(keyOf(kind, source)).pending;
}

void RateLimitedLog::writeDueSummaries()
{
    QMutexLocker lock(&m_mutex);
    const qint64 nowMs = now();
    qint64 nextDueInMs = -1;
    for (Entry &entry : m_entries) {
        if (entry.pending == 0)
            continue;
        const qint64 dueInMs = entry.lastWrittenMs + m_summaryPeriodMs - nowMs;
        if (dueInMs <= 0)
            writeSummary(entry, nowMs);
        else if (nextDueInMs < 0 || dueInMs < nextDueInMs)
            nextDueInMs = dueInMs;
    }
    lock.unlock();
    if (nextDueInMs >= 0)
        armTimer(nextDueInMs);
}

void RateLimitedLog::writeSummary(Entry &entry, qint64 nowMs)
{
    const qint64 seconds = (nowMs - entry.lastWrittenMs + 999) / 1000;
    qDebug().noquote() << QStringLiteral("%1 more of \"%2\" from %3 in the last %4 s, the latest: %5")
                              .arg(entry.pending)
                              .arg(entry.kind, entry.source)
                              .arg(seconds)
                              .arg(entry.latest);
    entry.pending = 0;
    entry.latest.clear();
    entry.lastWrittenMs = nowMs;
}

void RateLimitedLog::dropQuietEntries(qint64 nowMs)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->pending == 0 && nowMs - it->lastWrittenMs >= m_summaryPeriodMs)
            it = m_entries.erase(it);
        else
            ++it;
    }
}

void RateLimitedLog::armTimer(qint64 dueInMs)
{
    const int delayMs = int(qBound<qint64>(0, dueInMs, m_summaryPeriodMs));
    // The timer belongs to this object's thread; from any other thread it is
    // started there, through the event loop.
    const auto startBy = [this](int ms) {
        if (!m_summaryTimer.isActive() || m_summaryTimer.remainingTime() > ms)
            m_summaryTimer.start(ms);
    };
    if (QThread::currentThread() == thread()) {
        startBy(delayMs);
        return;
    }
    QMetaObject::invokeMethod(this, [startBy, delayMs] { startBy(delayMs); }, Qt::QueuedConnection);
}
