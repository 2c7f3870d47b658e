/*
 * Gives one access point to the communication error counters, which live in the loggers it owns:
 * one for datagram codes and one for each counted port. Totals are added up from these loggers on
 * each call. A sentence error on UDP is recorded twice, on the port and as a datagram code, so the
 * sums have to choose one of the two.
 */
#include "net450/errorlogger.h"

#include "net450/binaryoverudperrorlogger.h"
#include "net450/nmeaerrorlogger.h"
#include "net450/nmeaoverudperrorlogger.h"
#include "net450/nmeaoverudperrortype.h"
#include "net450/udperrorlogger.h"

ErrorLogger *ErrorLogger::getInstance()
{
    // The static pointer is set once. The constructor is public, so other instances can exist
    // beside this one, with counters of their own.
    static ErrorLogger *const instance = new ErrorLogger(nullptr);
    return instance;
}

ErrorLogger::ErrorLogger(QObject *parent)
    : QObject(parent),
      m_udpErrorLogger(new UdpErrorLogger(this))
{
    // The loop variable is a reference to the pointer, so the assignment fills the array itself.
    for (NmeaErrorLogger *&logger : m_portLoggers)
        logger = new NmeaErrorLogger(this);
}

void ErrorLogger::logNmeaOverUdpError(int code)
{
    m_udpErrorLogger->getNmeaOverUdpErrorLogger()->logError(code);
}

void ErrorLogger::logBinaryOverUdpError(int code, const QString &source)
{
    m_udpErrorLogger->getBinaryOverUdpErrorLogger()->logError(code, source);
}

void ErrorLogger::logNmeaError(NmeaErrorType kind, Port port)
{
    NmeaErrorLogger *logger = getNmeaErrorLogger(port);
    // A kind without a counter is no error to count, on the port nor as 76.
    if (!logger || !NmeaErrorLogger::isCountedKind(kind))
        return;
    logger->logError(kind);
    // A sentence too long on Serial_2 raises one counter; on UDP it also raises the matching
    // datagram code.
    if (port == UDP)
        logNmeaOverUdpError(kind == SentenceTooLongError ? UdpSentenceTooLongError : UdpSentenceError);
}

void ErrorLogger::resetCounters()
{
    m_udpErrorLogger->resetCounters();
    for (NmeaErrorLogger *logger : m_portLoggers)
        logger->resetCounters();
}

NmeaErrorLogger *ErrorLogger::getNmeaErrorLogger(Port port) const
{
    // The port's enum value is the array index, so counted ports need values from 0 to 3.
    const int index = int(port);
    return index >= 0 && index < CountedPorts ? m_portLoggers[index] : nullptr;
}

int ErrorLogger::getNmeaOverUdpErrorCount(int code) const
{
    return m_udpErrorLogger->getNmeaOverUdpErrorCount(code);
}

int ErrorLogger::getBinaryOverUdpErrorCount(int code) const
{
    return m_udpErrorLogger->getBinaryOverUdpErrorCount(code);
}

int ErrorLogger::getNmeaErrorCount(NmeaErrorType kind, Port port) const
{
    NmeaErrorLogger *logger = getNmeaErrorLogger(port);
    // -1 tells a port without counters from one with 0 errors.
    return logger ? logger->getErrorCount(kind) : -1;
}

int ErrorLogger::getPortErrorTotal(Port port) const
{
    NmeaErrorLogger *logger = getNmeaErrorLogger(port);
    return logger ? logger->getTotal() : -1;
}

int ErrorLogger::getSerialPortsErrorTotal() const
{
    // All three have to be counted ports, as a -1 from one would lower the sum.
    return getPortErrorTotal(Serial_1) + getPortErrorTotal(Serial_2) + getPortErrorTotal(Serial_3);
}

int ErrorLogger::getAllPortsErrorTotal() const
{
    // UDP enters here with its sentence errors alone, not with the datagram codes.
    return getSerialPortsErrorTotal() + getPortErrorTotal(UDP);
}

int ErrorLogger::getNmeaOverUdpErrorTotal() const
{
    return m_udpErrorLogger->getNmeaOverUdpErrorTotal();
}

int ErrorLogger::getBinaryOverUdpErrorTotal() const
{
    return m_udpErrorLogger->getBinaryOverUdpErrorTotal();
}

int ErrorLogger::getUdpErrorTotal() const
{
    return getNmeaOverUdpErrorTotal() + getBinaryOverUdpErrorTotal();
}

int ErrorLogger::getErrorTotal() const
{
    // The UDP port total is left out because its errors are already among the datagram codes. Two
    // serial errors, one UDP sentence error and one image error give 2 + 1 + 1 = 4; adding the
    // port total would make 5.
    return getSerialPortsErrorTotal() + getUdpErrorTotal();
}
