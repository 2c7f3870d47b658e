/*
 * Presents two child loggers as one set of datagram error counters: a query goes to the logger for
 * that kind of datagram, and a reset clears both. The combined code and count lists are cut and
 * joined at the same position, so an entry of one list belongs to the entry at the same index of
 * the other.
 */
#include "net450/udperrorlogger.h"

#include "net450/binaryoverudperrorlogger.h"
#include "net450/nmeaoverudperrorlogger.h"

namespace {

const int NmeaOverUdpEntries = 10;

// The first ten entries of the sentence-datagram list, then the rest of the binary list.
QList<int> merged(const QList<int> &nmeaOverUdp, const QList<int> &binary)
{
    // The binary list has its own entries from position ten on, so its first ten are dropped:
    // lists of ten and fifteen entries give fifteen.
    return nmeaOverUdp.mid(0, NmeaOverUdpEntries) + binary.mid(NmeaOverUdpEntries);
}

} // namespace

UdpErrorLogger::UdpErrorLogger(QObject *parent)
    : QObject(parent),
      m_nmeaOverUdpErrorLogger(new NmeaOverUdpErrorLogger(this)),
      m_binaryOverUdpErrorLogger(new BinaryOverUdpErrorLogger(this))
{
}

int UdpErrorLogger::getNmeaOverUdpErrorCount(int code) const
{
    return m_nmeaOverUdpErrorLogger->getErrorCount(code);
}

int UdpErrorLogger::getBinaryOverUdpErrorCount(int code) const
{
    return m_binaryOverUdpErrorLogger->getErrorCount(code);
}

int UdpErrorLogger::getNmeaOverUdpErrorTotal() const
{
    return m_nmeaOverUdpErrorLogger->getTotal();
}

int UdpErrorLogger::getBinaryOverUdpErrorTotal() const
{
    return m_binaryOverUdpErrorLogger->getTotal();
}

QList<int> UdpErrorLogger::getErrorCodes() const
{
    return merged(m_nmeaOverUdpErrorLogger->getErrorCodes(), m_binaryOverUdpErrorLogger->getErrorCodes());
}

QList<int> UdpErrorLogger::getErrorCounts() const
{
    return merged(m_nmeaOverUdpErrorLogger->getErrorCounts(), m_binaryOverUdpErrorLogger->getErrorCounts());
}

void UdpErrorLogger::resetCounters()
{
    m_nmeaOverUdpErrorLogger->resetCounters();
    m_binaryOverUdpErrorLogger->resetCounters();
}
