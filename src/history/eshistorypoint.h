#pragma once

#include "history/historydatetimepoint.h"
#include "history/historyserializableclass.h"

// One per-ping history record.
class ESHistoryPoint : public HistorySerializableClass
{
    Q_OBJECT
    Q_PROPERTY(HistoryDatetimePoint *timestamp READ getTimestamp)

public:
    explicit ESHistoryPoint(QObject *parent = nullptr);

    HistoryDatetimePoint *getTimestamp() const { return m_timestamp; }

private:
    HistoryDatetimePoint *m_timestamp;
};
