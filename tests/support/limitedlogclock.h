#pragma once

#include <QtGlobal>

// Drives the time of the process-wide RateLimitedLog while alive, so that a
// test can pass a summary period at once. Each one starts a period after all
// earlier use (every kind and source writes its next line in full, and what
// an earlier test left counted is summed up at once); afterwards time goes on
// from where the test left it, never back. While alive the log has its own
// summary period, whatever the test set for its other cases.
class LimitedLogClock
{
public:
    LimitedLogClock();
    ~LimitedLogClock();
    LimitedLogClock(const LimitedLogClock &) = delete;
    LimitedLogClock &operator=(const LimitedLogClock &) = delete;

    void advance(qint64 ms);
    // One summary period on, with the summaries then due written.
    void passPeriod();

private:
    int m_previousPeriodMs;
};
