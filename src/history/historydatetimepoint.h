#pragma once

#include "history/historyserializableclass.h"

#include <QString>

// Date and time stamps of one history record.
class HistoryDatetimePoint : public HistorySerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("DateStamp", "type=value name=DateStamp isNumeric=false defaultValue=00-00-0000")
    Q_PROPERTY(QString DateStamp READ getDateStamp WRITE setDateStamp)

public:
    explicit HistoryDatetimePoint(QObject *parent = nullptr);

    // "dd-MM-yyyy"
    QString getDateStamp() const { return m_dateStamp; }
    void setDateStamp(const QString &dateStamp) { m_dateStamp = dateStamp; }

private:
    QString m_dateStamp;
};
