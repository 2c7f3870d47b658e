/*
 * Serves a fixed grid of labels and live property texts to a view. The constructor ties each
 * info's signals to its cell, and data() reads the info afresh on each request, so no text is
 * stored here.
 */
#include "widgets/informationtablemodel.h"

#include "presentation/propertyinfo.h"

#include <QBrush>
#include <QColor>

InformationTableModel::InformationTableModel(const QList<QList<PropertyInfo *>> &infos,
                                             const QList<QStringList> &labels, QObject *parent)
    : QAbstractTableModel(parent), m_infos(infos), m_labels(labels)
{
    m_rowCount = m_infos.size();
    // The first row sets the width for the table: 3 infos give 6 columns. A shorter row leaves its
    // last cells empty.
    m_columnCount = m_infos.isEmpty() ? 0 : 2 * m_infos.first().size();
    for (int r = 0; r < m_infos.size(); ++r) {
        for (int i = 0; i < m_infos.at(r).size(); ++i) {
            PropertyInfo *info = m_infos.at(r).at(i);
            if (!info)
                continue;
            // Row and position can be captured because the lists do not change after construction.
            // Info 1 of a row reports column 2 * 1 + 1 = 3.
            connect(info, &PropertyInfo::textChanged, this, [this, r, i] {
                const QModelIndex cell = index(r, 2 * i + 1);
                emit dataChanged(cell, cell, {Qt::DisplayRole});
            });
            connect(info, &PropertyInfo::valueOkChanged, this, [this, r, i] {
                const QModelIndex cell = index(r, 2 * i + 1);
                emit dataChanged(cell, cell, {Qt::ForegroundRole});
            });
        }
    }
}

int InformationTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int InformationTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columnCount;
}

PropertyInfo *InformationTableModel::infoAt(int row, int column) const
{
    // Label and value share one index: columns 4 and 5 both give 2.
    const int i = column / 2;
    if (row < 0 || row >= m_infos.size() || i >= m_infos.at(row).size())
        return nullptr;
    return m_infos.at(row).at(i);
}

QVariant InformationTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int r = index.row();
    const int c = index.column();
    const bool valueColumn = c % 2 == 1;
    if (role == Qt::DisplayRole) {
        if (valueColumn) {
            PropertyInfo *info = infoAt(r, c);
            return info ? QVariant(info->text()) : QVariant();
        }
        const int i = c / 2;
        // Labels are checked apart from the infos, so a missing label leaves its cell blank beside
        // a working value.
        if (r < m_labels.size() && i < m_labels.at(r).size())
            return m_labels.at(r).at(i);
        return QVariant();
    }
    if (role == Qt::ForegroundRole) {
        // Labels stay black whatever the state of their value, as do cells without an info.
        PropertyInfo *info = valueColumn ? infoAt(r, c) : nullptr;
        if (info && !info->isValueOk())
            return QBrush(QColor(140, 60, 0), Qt::SolidPattern);
        return QBrush(Qt::black, Qt::SolidPattern);
    }
    return QVariant();
}
