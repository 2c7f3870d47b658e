#pragma once

#include <QList>
#include <QObject>

// Counters of the sentence-datagram error codes 70 to 77 and 79, with the
// last code given to it. 78 reads as the total of the others.
class NmeaOverUdpErrorLogger : public QObject
{
    Q_OBJECT

public:
    explicit NmeaOverUdpErrorLogger(QObject *parent = nullptr);

    // Any code becomes the last code; only codes with a counter are counted.
    void logError(int code);
    // -1 for a code that is not one of 70 to 79.
    int getErrorCount(int code) const;
    int getTotal() const;
    // 15 entries: 70 to 79, then five -1.
    QList<int> getErrorCodes() const { return m_codes; }
    QList<int> getErrorCounts() const;
    int getLastErrorCode() const { return m_lastErrorCode; }
    int getLastErrorCount() const { return getErrorCount(m_lastErrorCode); }
    void resetCounters();

private:
    // Index of the code's counter, -1 when it has none.
    static int counterIndex(int code);

    int m_counts[9] = {};
    QList<int> m_codes;
    int m_lastErrorCode = 0;
};
