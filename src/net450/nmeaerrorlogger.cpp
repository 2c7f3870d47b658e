/*
 * Keeps each kind's count at index kind - 1, so kind 8 uses index 7; the range check has to come
 * before an access by kind.
 */
#include "net450/nmeaerrorlogger.h"

NmeaErrorLogger::NmeaErrorLogger(QObject *parent)
    : QObject(parent)
{
}

void NmeaErrorLogger::logError(int kind)
{
    if (isCountedKind(kind))
        ++m_counts[kind - 1];
}

int NmeaErrorLogger::getErrorCount(int kind) const
{
    return isCountedKind(kind) ? m_counts[kind - 1] : -1;
}

int NmeaErrorLogger::getTotal() const
{
    int total = 0;
    for (int count : m_counts)
        total += count;
    return total;
}

void NmeaErrorLogger::resetCounters()
{
    for (int &count : m_counts)
        count = 0;
}
