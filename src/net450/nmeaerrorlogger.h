#pragma once

#include "nmea/nmeaerrortype.h"

#include <QObject>

// The sentence error counters of one NMEA port, one per error kind 1 to 8.
class NmeaErrorLogger : public QObject
{
    Q_OBJECT

public:
    explicit NmeaErrorLogger(QObject *parent = nullptr);

    // Counts nothing for a kind outside 1 to 8.
    void logError(int kind);
    // -1 for a kind outside 1 to 8.
    int getErrorCount(int kind) const;
    int getTotal() const;
    void resetCounters();

    static bool isCountedKind(int kind) { return kind >= 1 && kind <= 8; }

private:
    int m_counts[8] = {};
};
