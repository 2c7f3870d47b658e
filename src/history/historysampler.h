#pragma once

#include <QtGlobal>

// When the depth history takes a sample: once per ten seconds of echo time,
// however many echo columns came in it. Echo time is when the columns
// arrived, on a clock no step moves, not the junction box's times in them:
// those step with its clock and start again with it, and a burst of old ones
// after a hold-up would count time twice; the echo store's repeats of a ping
// arrive with it and add none. At a column a second, pinged or the store's
// repeated and empty ones, the tenth takes the sample. The graph draws 360
// samples an hour and the long-term archive takes 8640 at once, a day.
class HistorySampler
{
public:
    static constexpr qint64 defaultPeriodMs = 10000;

    // Whether the column received at this instant (ms of a monotonic clock)
    // takes a sample.
    bool takesSample(qint64 arrivalMs);

    qint64 periodMs() const { return m_periodMs; }
    void setPeriodMs(qint64 periodMs) { m_periodMs = qMax<qint64>(1, periodMs); }

private:
    // A column a second, as the store keeps one: the first stands for the
    // second before it.
    static constexpr qint64 firstColumnMs = 1000;

    // Samples left due by a spell without columns (the program held up) are
    // made up one a column, at most this many beyond the one due: the rest of
    // a longer spell is not.
    static constexpr qint64 catchUpSamples = 2;

    qint64 m_periodMs = defaultPeriodMs;
    bool m_started = false;
    qint64 m_lastMs = 0;
    qint64 m_dueMs = 0;
};
