#pragma once

#include <QDateTime>
#include <QObject>

class ValidatedFloatProperty;
class ValidatedIntProperty;

// One received date-and-time record: UTC time of day as hhmmss.ss, the date and
// the local zone as NMEA gives it (what to add to local time to get UTC).
// The fields are properties of the object under their names.
class ZdaData : public QObject
{
    Q_OBJECT

public:
    explicit ZdaData(QObject *parent);

    ValidatedFloatProperty *getUtc() const { return m_utc; }
    ValidatedIntProperty *getDay() const { return m_day; }
    ValidatedIntProperty *getMonth() const { return m_month; }
    ValidatedIntProperty *getYear() const { return m_year; }
    ValidatedIntProperty *getLocalHoursOffset() const { return m_localHoursOffset; }
    ValidatedIntProperty *getLocalMinutesOffset() const { return m_localMinutesOffset; }

    // None of these looks at validity; callers test the fields first.
    QDateTime toDateTime() const;
    int localZoneOffsetSeconds() const;
    // Null when the offset makes no zone.
    QDateTime toLocalDateTime() const;
    bool isValid() const;

signals:
    void signalDateTimeUpdated();

private:
    ValidatedFloatProperty *m_utc = nullptr;
    ValidatedIntProperty *m_day = nullptr;
    ValidatedIntProperty *m_month = nullptr;
    ValidatedIntProperty *m_year = nullptr;
    ValidatedIntProperty *m_localHoursOffset = nullptr;
    ValidatedIntProperty *m_localMinutesOffset = nullptr;
};
