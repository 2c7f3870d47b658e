#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class PropertyInfo;

// Rows of property infos, each value beside its label: column 2i holds label
// i of a row, column 2i + 1 the text of info i. Cells follow their infos.
class InformationTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    InformationTableModel(const QList<QList<PropertyInfo *>> &infos, const QList<QStringList> &labels,
                          QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    PropertyInfo *infoAt(int row, int column) const;

    QList<QList<PropertyInfo *>> m_infos;
    QList<QStringList> m_labels;
    int m_rowCount = 0;
    int m_columnCount = 0;
};
