/*
 * Holds one date-and-time record in six properties and turns them into Qt date types.
 * toLocalDateTime combines the results of toDateTime and localZoneOffsetSeconds, while isValid
 * tells whether all six fields may be used.
 */
#include "nmea/sentences/zdadata.h"

#include "nmea/nmeamessage.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"

#include <QTimeZone>

ZdaData::ZdaData(QObject *parent)
    : QObject(parent)
{
    static const NmeaFieldTable table{
        {"Utc", "type=float validityLimit=15"},
        {"Day", "type=int validityLimit=15"},
        {"Month", "type=int validityLimit=15"},
        {"Year", "type=int validityLimit=15"},
        {"LocalHoursOffset", "type=int validityLimit=15"},
        {"LocalMinutesOffset", "type=int validityLimit=15"},
    };
    const QVector<ValidatedProperty *> fields = NmeaMessage::initializeProperties(this, table);
    // The indices follow the table's rows and the casts their types; change them together.
    m_utc = static_cast<ValidatedFloatProperty *>(fields.at(0));
    m_day = static_cast<ValidatedIntProperty *>(fields.at(1));
    m_month = static_cast<ValidatedIntProperty *>(fields.at(2));
    m_year = static_cast<ValidatedIntProperty *>(fields.at(3));
    m_localHoursOffset = static_cast<ValidatedIntProperty *>(fields.at(4));
    m_localMinutesOffset = static_cast<ValidatedIntProperty *>(fields.at(5));
}

QDateTime ZdaData::toDateTime() const
{
    // The fraction is cut off: 123456.78 becomes 123456, which splits into 12, 34 and 56. A leap
    // second such as 235960 makes no valid QTime and gives a null result.
    const qint64 hhmmss = qint64(m_utc->value());
    const QDate date(m_year->value(), m_month->value(), m_day->value());
    const QTime time(int(hhmmss / 10000), int((hhmmss % 10000) / 100), int(hhmmss % 100), 0);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

int ZdaData::localZoneOffsetSeconds() const
{
    const int hours = m_localHoursOffset->value();
    // NMEA gives what to add to reach UTC, Qt what to add to UTC, so the sign turns. Hours of -5
    // with minutes of 30 give 18000 + 1800 = 19800 seconds, which is UTC+05:30.
    const int sign = hours < 0 ? 1 : -1;
    return -3600 * hours + sign * 60 * m_localMinutesOffset->value();
}

QDateTime ZdaData::toLocalDateTime() const
{
    const int offset = localZoneOffsetSeconds();
    const QTimeZone zone(offset);
    if (!zone.isValid())
        return QDateTime();
    return toDateTime().toTimeZone(zone);
}

bool ZdaData::isValid() const
{
    // The zone fields count too: a record with time and date but no zone is not valid.
    return m_utc->isValid() && m_day->isValid() && m_month->isValid() && m_year->isValid()
           && m_localHoursOffset->isValid() && m_localMinutesOffset->isValid();
}
