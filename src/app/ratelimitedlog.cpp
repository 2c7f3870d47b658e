#include "app/ratelimitedlog.h"

#include "net450/receivedtext.h"

#include <QDebug>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

namespace {

const QString overflowSource = QStringLiteral("(other sources)");

QString printableName(const QString &name)
{
    return ReceivedText::printableLine(name, RateLimitedLog::MaxNameLength);
}

QString named(const QString &source)
{
    return source.isEmpty() ? QLatin1String(RateLimitedLog::UnknownSource) : printableName(source);
}

QString keyOf(const QString &kind, const QString &source)
{
    return kind + QChar(0) + source;
}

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
    const QString shownKind = printableName(kind);
    QString tracked = named(source);
    QString key = keyOf(shownKind, tracked);
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        if (m_entries.size() >= maxTrackedKeys)
            dropQuietEntries(nowMs);
        if (m_entries.size() >= maxTrackedKeys) {
            tracked = overflowSource;
            key = keyOf(shownKind, tracked);
            it = m_entries.find(key);
        }
    }
    if (it == m_entries.end()) {
        Entry entry;
        entry.kind = shownKind;
        entry.source = tracked;
        entry.lastWrittenMs = nowMs;
        m_entries.insert(key, entry);
        writeLine(line);
        return true;
    }
    Entry &entry = it.value();
    if (nowMs - entry.lastWrittenMs >= m_summaryPeriodMs) {
        if (entry.pending > 0)
            writeSummary(entry, nowMs);
        entry.lastWrittenMs = nowMs;
        writeLine(line);
        return true;
    }
    ++entry.pending;
    // Kept only as long as it can be written.
    entry.latest = line.left(MaxLineLength + 1);
    const qint64 dueInMs = entry.lastWrittenMs + m_summaryPeriodMs - nowMs;
    lock.unlock();
    armTimer(dueInMs);
    return false;
}

int RateLimitedLog::pendingCount(const QString &kind, const QString &source) const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.value(keyOf(printableName(kind), named(source))).pending;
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
    // One pass over the pattern: a kind or source holding "%3" stays as it is.
    qDebug().noquote() << QStringLiteral("%1 more of \"%2\" from %3 in the last %4 s, the latest: %5")
                              .arg(QString::number(entry.pending), entry.kind, entry.source, QString::number(seconds),
                                   ReceivedText::printableLine(entry.latest, MaxLineLength));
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
