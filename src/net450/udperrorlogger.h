#pragma once

#include <QList>
#include <QObject>

class BinaryOverUdpErrorLogger;
class NmeaOverUdpErrorLogger;

// The datagram error counters: sentence datagrams (70 to 79) and binary-image
// datagrams (80 to 84), reported together in the order 70 to 84.
class UdpErrorLogger : public QObject
{
    Q_OBJECT

public:
    explicit UdpErrorLogger(QObject *parent = nullptr);

    NmeaOverUdpErrorLogger *getNmeaOverUdpErrorLogger() const { return m_nmeaOverUdpErrorLogger; }
    BinaryOverUdpErrorLogger *getBinaryOverUdpErrorLogger() const { return m_binaryOverUdpErrorLogger; }

    int getNmeaOverUdpErrorCount(int code) const;
    int getBinaryOverUdpErrorCount(int code) const;
    int getNmeaOverUdpErrorTotal() const;
    int getBinaryOverUdpErrorTotal() const;

    // The codes 70 to 84, and their counts read now (78 and 84 as totals).
    QList<int> getErrorCodes() const;
    QList<int> getErrorCounts() const;

    void resetCounters();

private:
    NmeaOverUdpErrorLogger *m_nmeaOverUdpErrorLogger;
    BinaryOverUdpErrorLogger *m_binaryOverUdpErrorLogger;
};
