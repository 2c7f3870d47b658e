#pragma once

#include "nmea/nmeaerrortype.h"
#include "nmea/port.h"

#include <QObject>
#include <QString>

class NmeaErrorLogger;
class UdpErrorLogger;

// The unit's communication error counters: datagram error codes 70 to 84 and
// sentence errors by kind on the ports Serial_1 to Serial_3 and UDP. They live
// as long as the process and are not stored. GUI thread only.
class ErrorLogger : public QObject
{
    Q_OBJECT

public:
    // Created on the first call, without parent, and never destroyed.
    static ErrorLogger *getInstance();

    explicit ErrorLogger(QObject *parent = nullptr);

    void logNmeaOverUdpError(int code);
    // source names the sender in the debug line, which is limited per code and source.
    void logBinaryOverUdpError(int code, const QString &source = QString());
    // Counts on the port's logger; on UDP also code 74 for a sentence too
    // long and 76 for any other kind. The additional serial ports count nothing.
    void logNmeaError(NmeaErrorType kind, Port port);
    // Every counter becomes 0; the last codes stay.
    void resetCounters();

    UdpErrorLogger *getUdpErrorLogger() const { return m_udpErrorLogger; }
    // Null for a port other than Serial_1 to Serial_3 and UDP.
    NmeaErrorLogger *getNmeaErrorLogger(Port port) const;

    int getNmeaOverUdpErrorCount(int code) const;
    int getBinaryOverUdpErrorCount(int code) const;
    // -1 for a port without counters or a kind outside 1 to 8.
    int getNmeaErrorCount(NmeaErrorType kind, Port port) const;
    // -1 for a port without counters.
    int getPortErrorTotal(Port port) const;
    int getSerialPortsErrorTotal() const;
    int getAllPortsErrorTotal() const;
    int getNmeaOverUdpErrorTotal() const;
    int getBinaryOverUdpErrorTotal() const;
    int getUdpErrorTotal() const;
    // The serial ports and both datagram totals.
    int getErrorTotal() const;

private:
    static const int CountedPorts = 4;

    UdpErrorLogger *m_udpErrorLogger;
    NmeaErrorLogger *m_portLoggers[CountedPorts];
};
