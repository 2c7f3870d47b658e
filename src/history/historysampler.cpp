#include "history/historysampler.h"

bool HistorySampler::takesSample(qint64 arrivalMs)
{
    if (!m_started) {
        m_started = true;
        m_dueMs = arrivalMs + m_periodMs - qMin(firstColumnMs, m_periodMs);
    } else if (arrivalMs < m_lastMs) {
        // A clock put back leaves the wait as it was, not longer by the step.
        m_dueMs -= m_lastMs - arrivalMs;
    }
    m_lastMs = arrivalMs;
    if (arrivalMs < m_dueMs)
        return false;
    m_dueMs = qMax(m_dueMs, arrivalMs - catchUpSamples * m_periodMs) + m_periodMs;
    return true;
}
