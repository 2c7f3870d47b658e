/*
 * Counts the codes 80 to 83 in an array indexed by code minus 80. The total is summed whenever it
 * is read, so it cannot drift from its parts.
 */
#include "net450/binaryoverudperrorlogger.h"

#include "app/ratelimitedlog.h"

namespace {

const int FirstCode = 80;
const int LastCountedCode = 83;
const int TotalCode = 84;

} // namespace

BinaryOverUdpErrorLogger::BinaryOverUdpErrorLogger(QObject *parent)
    : QObject(parent)
{
    // The ten leading entries put code 80 at index 10.
    for (int i = 0; i < 10; ++i)
        m_codes.append(-1);
    for (int code = FirstCode; code <= TotalCode; ++code)
        m_codes.append(code);
}

void BinaryOverUdpErrorLogger::logError(int code, const QString &source)
{
    const QString line = QStringLiteral("Binary over udp error type: ") + QString::number(code);
    RateLimitedLog::instance()->report(line, source, line);
    m_lastErrorCode = code;
    // Code 82 raises m_counts[2]; 84 has no counter of its own and is only logged and remembered.
    if (code >= FirstCode && code <= LastCountedCode)
        ++m_counts[code - FirstCode];
}

int BinaryOverUdpErrorLogger::getErrorCount(int code) const
{
    if (code == TotalCode)
        return getTotal();
    if (code >= FirstCode && code <= LastCountedCode)
        return m_counts[code - FirstCode];
    return -1;
}

int BinaryOverUdpErrorLogger::getTotal() const
{
    int total = 0;
    for (int count : m_counts)
        total += count;
    return total;
}

QList<int> BinaryOverUdpErrorLogger::getErrorCounts() const
{
    QList<int> counts;
    // Placeholders stay -1, so each count sits at the index of its code in m_codes.
    for (int code : m_codes)
        counts.append(code < 0 ? -1 : getErrorCount(code));
    return counts;
}

void BinaryOverUdpErrorLogger::resetCounters()
{
    // m_lastErrorCode is left as it is.
    for (int &count : m_counts)
        count = 0;
}
