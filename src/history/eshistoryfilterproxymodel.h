#pragma once

#include <QRegularExpression>
#include <QSortFilterProxyModel>

// Shows the history rows whose message fits the mark type chosen on the
// history screen: mode 0 every row, mode 1 rows that match the include
// expression or miss the exclude one, mode 2 rows that do both.
class ESHistoryFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ESHistoryFilterProxyModel(QObject *parent = nullptr);

    void setFilters(const QRegularExpression &include, const QRegularExpression &exclude, int mode);

    int filterMode() const { return m_mode; }

protected:
    bool filterAcceptsRow(int source_row, const QModelIndex &source_parent) const override;

private:
    QRegularExpression m_include;
    QRegularExpression m_exclude;
    int m_mode = 0;
};
