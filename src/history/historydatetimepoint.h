/*
 * Carries the two stamps as plain text, reachable by direct call or by property name, and neither
 * parses nor checks them.
 */
#pragma once

#include "history/historyserializableclass.h"

#include <QString>

// Date and time stamps of one per-ping record.
class HistoryDatetimePoint : public HistorySerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("DateStamp", "type=value name=DateStamp isNumeric=false defaultValue=00-00-0000")
    Q_CLASSINFO("TimeStamp", "type=value name=TimeStamp isNumeric=false defaultValue=00-00-00-000")
    Q_PROPERTY(QString DateStamp READ getDateStamp WRITE setDateStamp)
    Q_PROPERTY(QString TimeStamp READ getTimeStamp WRITE setTimeStamp)

public:
    explicit HistoryDatetimePoint(QObject *parent = nullptr);
    // The stamps are constructed empty before this body runs, so copyPropertiesFrom has to be
    // called here and not in the base constructor.
    HistoryDatetimePoint(const HistoryDatetimePoint &other) : HistorySerializableClass(other) { copyPropertiesFrom(other); }

    // "dd-MM-yyyy"
    QString getDateStamp() const { return m_dateStamp; }
    void setDateStamp(const QString &dateStamp) { m_dateStamp = dateStamp; }
    // "hh-mm-ss-zzz"
    QString getTimeStamp() const { return m_timeStamp; }
    void setTimeStamp(const QString &timeStamp) { m_timeStamp = timeStamp; }

private:
    // Null until set; the class info defaults are only descriptive text.
    QString m_dateStamp;
    QString m_timeStamp;
};

Q_DECLARE_METATYPE(HistoryDatetimePoint)
