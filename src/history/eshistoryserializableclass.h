/*
 * Declares a record that owns up to 1500 per-ping records and can be filled from one text or
 * record by record.
 */
#pragma once

#include "history/eshistorypoint.h"
#include "history/historyserializableclass.h"

#include <QList>

// A record holding a bounded list of per-ping records, oldest first.
class EsHistorySerializableClass : public HistorySerializableClass
{
    Q_OBJECT
    Q_PROPERTY(QList<ESHistoryPoint *> historyPointsList READ getHistoryPointsList)

public:
    static constexpr int maxHistoryPoints = 1500;

    explicit EsHistorySerializableClass(QObject *parent = nullptr);

    // The list is a copy, but the pointers in it still belong to this object: they dangle after
    // clearHistoryPoints, after a new text is read, or when a full list drops its oldest record.
    QList<ESHistoryPoint *> getHistoryPointsList() const { return m_historyPointsList; }
    bool getDropOldestWhenFull() const { return m_dropOldestWhenFull; }
    void setDropOldestWhenFull(bool drop) { m_dropOldestWhenFull = drop; }

    QString toStringWithItemSeparator() override;
    QString toStringWithoutItemSeparator() override;
    bool fromString(QString &text) override;
    bool replaceFromString(QString &text);
    void appendFromString(QString &text);
    void clearHistoryPoints();

private:
    bool fillFromString(QString &text, bool emptyIsDone);

    QList<ESHistoryPoint *> m_historyPointsList;
    bool m_dropOldestWhenFull = false;
};
