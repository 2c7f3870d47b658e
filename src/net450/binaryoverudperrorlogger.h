#pragma once

#include <QList>
#include <QObject>
#include <QString>

// Counters of the binary-image datagram error codes 80 to 83, with the last
// code given to it. 84 reads as the total of the others.
class BinaryOverUdpErrorLogger : public QObject
{
    Q_OBJECT

public:
    explicit BinaryOverUdpErrorLogger(QObject *parent = nullptr);

    // Any code becomes the last code and is written to the debug log, limited
    // per code and source (the sender that caused it); only codes with a
    // counter are counted, each one of them.
    void logError(int code, const QString &source = QString());
    // -1 for a code that is not one of 80 to 84.
    int getErrorCount(int code) const;
    int getTotal() const;
    // 15 entries: ten -1, then 80 to 84.
    QList<int> getErrorCodes() const { return m_codes; }
    QList<int> getErrorCounts() const;
    int getLastErrorCode() const { return m_lastErrorCode; }
    int getLastErrorCount() const { return getErrorCount(m_lastErrorCode); }
    void resetCounters();

private:
    int m_counts[4] = {};
    QList<int> m_codes;
    int m_lastErrorCode = 0;
};
