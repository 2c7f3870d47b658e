#include "support/limitedlogclock.h"

#include "app/ratelimitedlog.h"

#include <QElapsedTimer>

namespace {

// Far past anything the log's own clock has reached since the process started.
qint64 g_ms = 1000000000;
bool g_driven = false;
QElapsedTimer g_sinceRelease;

qint64 current()
{
    return g_driven || !g_sinceRelease.isValid() ? g_ms : g_ms + g_sinceRelease.elapsed();
}

} // namespace

LimitedLogClock::LimitedLogClock()
    : m_previousPeriodMs(RateLimitedLog::instance()->summaryPeriodMs())
{
    RateLimitedLog *log = RateLimitedLog::instance();
    log->setSummaryPeriodMs(RateLimitedLog::defaultSummaryPeriodMs);
    g_ms = current() + log->summaryPeriodMs() + 1;
    g_driven = true;
    log->setClock([] { return g_ms; });
    // A summary just written starts a period of its own.
    log->writeDueSummaries();
    g_ms += log->summaryPeriodMs() + 1;
}

LimitedLogClock::~LimitedLogClock()
{
    g_driven = false;
    g_sinceRelease.start();
    RateLimitedLog::instance()->setClock([] { return current(); });
    RateLimitedLog::instance()->setSummaryPeriodMs(m_previousPeriodMs);
}

void LimitedLogClock::advance(qint64 ms)
{
    g_ms += ms;
}

void LimitedLogClock::passPeriod()
{
    RateLimitedLog *log = RateLimitedLog::instance();
    g_ms += log->summaryPeriodMs();
    log->writeDueSummaries();
}
