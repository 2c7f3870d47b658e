#pragma once

#include "history/basichistorypoint.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class ESOptionsSetup;
class HistoryLogger;

// The rows of the history table: one plain row for every sixth depth sample
// and one row for every mark, each with its time, depth and message texts
// formatted once, the depths again when the depth unit changes. Plain rows
// are capped at a day and a minute.
class ESHistoryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int maxPlainRows = 1441;

    explicit ESHistoryModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void setHistoryLogger(HistoryLogger *logger);
    void addHistoryPoint(const BasicHistoryPoint &point);
    void addMarkPoint(const BasicHistoryPoint &point);
    // ownClock: the time is the unit's own clock, the box's not known yet.
    void appendRow(const QDateTime &time, float depth, const QString &message, bool ownClock = false);
    void clear();

    int plainRowCount() const { return m_plainRowCount; }

    // The time format of the first column: dates with English month names;
    // a time of the unit's own clock without its date, saying whose it is.
    static QString timeText(const QDateTime &time, bool ownClock = false);
    // The depth column's text of a depth in metres in the given depth unit;
    // "-" for a depth not known.
    static QString depthText(float meters, int unit);

signals:
    void aboutToInitialize();
    void finishedInitialization();

public slots:
    void initializeData();

private:
    static ESOptionsSetup *optionsSetup();
    static int depthUnitInForce();
    void changeDepthUnit();

    HistoryLogger *m_logger = nullptr;
    QStringList m_times;
    QStringList m_depths;
    QStringList m_messages;
    // The depths as they came, in metres, so that a new unit rewrites the texts.
    QList<float> m_depthMeters;
    int m_depthUnit = 0;
    int m_plainRowCount = 0;
    int m_sampleCounter = 0;
};
