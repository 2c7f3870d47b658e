/*
 * Counts errors by code in a fixed array and adds up the total whenever it is read, so the total
 * cannot drift from the counters. The lists of codes and counts match index for index.
 */
#include "net450/nmeaoverudperrorlogger.h"

namespace {

const int CountedCodes[] = {70, 71, 72, 73, 74, 75, 76, 77, 79};
const int TotalCode = 78;

} // namespace

NmeaOverUdpErrorLogger::NmeaOverUdpErrorLogger(QObject *parent)
    : QObject(parent)
{
    for (int code = 70; code <= 79; ++code)
        m_codes.append(code);
    for (int i = 0; i < 5; ++i)
        m_codes.append(-1);
}

// The position in CountedCodes is the slot in m_counts: 70 has slot 0, 77 slot 7 and 79 slot 8.
// Both arrays must keep the same length and order.
int NmeaOverUdpErrorLogger::counterIndex(int code)
{
    for (int i = 0; i < int(sizeof(CountedCodes) / sizeof(CountedCodes[0])); ++i) {
        if (CountedCodes[i] == code)
            return i;
    }
    return -1;
}

void NmeaOverUdpErrorLogger::logError(int code)
{
    m_lastErrorCode = code;
    const int index = counterIndex(code);
    if (index >= 0)
        ++m_counts[index];
}

int NmeaOverUdpErrorLogger::getErrorCount(int code) const
{
    if (code == TotalCode)
        return getTotal();
    const int index = counterIndex(code);
    return index >= 0 ? m_counts[index] : -1;
}

int NmeaOverUdpErrorLogger::getTotal() const
{
    int total = 0;
    for (int count : m_counts)
        total += count;
    return total;
}

QList<int> NmeaOverUdpErrorLogger::getErrorCounts() const
{
    QList<int> counts;
    for (int code : m_codes)
        counts.append(code < 0 ? -1 : getErrorCount(code));
    return counts;
}

// The last error code is kept; its count then reads as 0 if it has a counter.
void NmeaOverUdpErrorLogger::resetCounters()
{
    for (int &count : m_counts)
        count = 0;
}
