#pragma once

#include "history/basichistorypoint.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QStringList>

class ESOptionsSetup;
class HistoryLogger;

// The rows of the history table: one plain row for every sixth depth sample
// and one row for every mark, each with its time, depth and message texts
// formatted once. Plain rows are capped at a day and a minute.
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
    void appendRow(const QDateTime &time, float depth, const QString &message);
    void clear();

    int plainRowCount() const { return m_plainRowCount; }

signals:
    void aboutToInitialize();
    void finishedInitialization();

public slots:
    void initializeData();

private:
    static ESOptionsSetup *optionsSetup();

    HistoryLogger *m_logger = nullptr;
    QStringList m_times;
    QStringList m_depths;
    QStringList m_messages;
    int m_plainRowCount = 0;
    int m_sampleCounter = 0;
    QLocale m_locale{QLocale::English};
};
