#pragma once

#include "history/generalhistorydatapoint.h"
#include "history/historydatetimepoint.h"
#include "history/historyserializableclass.h"

#include <QDateTime>

// One per-ping record: the text that every echo column carries, read into a
// date/time child and a values child.
class ESHistoryPoint : public HistorySerializableClass
{
    Q_OBJECT
    Q_PROPERTY(HistoryDatetimePoint *timestamp READ getTimestamp CONSTANT)
    Q_PROPERTY(GeneralHistoryDataPoint *generalData READ getGeneralData CONSTANT)

public:
    // Children carry their class-info defaults, all 17 values flagged invalid.
    explicit ESHistoryPoint(QObject *parent = nullptr);
    ESHistoryPoint(const ESHistoryPoint &other);

    HistoryDatetimePoint *getTimestamp() const { return m_timestamp; }
    GeneralHistoryDataPoint *getGeneralData() const { return m_generalData; }

    QString toStringWithItemSeparator() override;
    QString toStringWithoutItemSeparator() override;

    // Local time from DateStamp "dd-MM-yyyy" and TimeStamp "hh-mm-ss-zzz".
    QDateTime timestampToDateTime() const;

private:
    void registerChildTypes();

    HistoryDatetimePoint *m_timestamp;
    GeneralHistoryDataPoint *m_generalData;
};

Q_DECLARE_METATYPE(ESHistoryPoint)
