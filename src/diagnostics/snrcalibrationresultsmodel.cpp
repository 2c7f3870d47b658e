/*
 * Serves up to four SNR calibration results, low and high frequency of two channels, as a Qt
 * table. setResult updates one of the records held in the model and puts a pointer to it into the
 * row map or takes it out; the row count, the cells and the vertical headers then read that map.
 */
#include "diagnostics/snrcalibrationresultsmodel.h"

#include <QBrush>
#include <QColor>

SnrCalibrationResultsModel::SnrCalibrationResultsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void SnrCalibrationResultsModel::setResult(int channel, bool low_freq, const QString &frequency_text,
                                           const QString &position_text, const QString &result_str)
{
    SnrCalibrationResultRow *record;
    if (channel == 1)
        record = low_freq ? &m_ch1Low : &m_ch1High;
    else
        record = low_freq ? &m_ch2Low : &m_ch2High;
    // A channel other than 1 counts as 2, as in the choice of record above, so channel 7 shares
    // the key and records of channel 2.
    const QPair<int, bool> key(channel == 1 ? 1 : 2, low_freq);

    // The reset encloses both the record and the map, since an update may add, remove or alter a
    // row.
    beginResetModel();
    record->update(frequency_text, position_text, result_str);
    // Code 4 is NA: such a record loses its row. Otherwise the insert replaces an equal key, so
    // repeats add no second row.
    if (record->statusCode == 4)
        m_rows.remove(key);
    else
        m_rows.insert(key, record);
    endResetModel();
}

void SnrCalibrationResultsModel::clearResults()
{
    beginResetModel();
    // Drops only the pointers; the records are members and keep their last values.
    m_rows.clear();
    endResetModel();
}

bool SnrCalibrationResultsModel::hasUnacceptableResult() const
{
    for (const SnrCalibrationResultRow *row : m_rows) {
        if (row->statusCode == 3)
            return true;
    }
    return false;
}

int SnrCalibrationResultsModel::rowCount(const QModelIndex &) const
{
    return m_rows.size();
}

int SnrCalibrationResultsModel::columnCount(const QModelIndex &) const
{
    return m_columnCount;
}

const SnrCalibrationResultRow *SnrCalibrationResultsModel::rowAt(int row) const
{
    // Catches the row of -1 that an invalid index has, before the iterator is moved.
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    return *(m_rows.cbegin() + row);
}

QVariant SnrCalibrationResultsModel::data(const QModelIndex &index, int role) const
{
    const SnrCalibrationResultRow *record = rowAt(index.row());
    if (!record)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return record->oldSnr;
        case 1:
            return record->newSnr;
        case 2:
            return record->statusText;
        case 3:
            return record->comment;
        default:
            return QVariant();
        }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::BackgroundRole: {
        // Fully transparent, and kept for Good and for columns other than the status.
        QColor colour(0, 0, 0, 0);
        if (index.column() == 2) {
            switch (record->statusCode) {
            case 1:
                colour = QColor(255, 255, 102, 35);
                break;
            case 2:
                colour = QColor(255, 128, 0, 75);
                break;
            case 3:
                colour = QColor(255, 0, 0, 90);
                break;
            default:
                break;
            }
        }
        return QBrush(colour);
    }
    default:
        return QVariant();
    }
}

QVariant SnrCalibrationResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal) {
        switch (section) {
        case 0:
            return QStringLiteral("Old SNR");
        case 1:
            return QStringLiteral("New SNR");
        case 2:
            return QStringLiteral("Status");
        case 3:
            return QStringLiteral("Comment");
        default:
            return QVariant();
        }
    }
    // For vertical headers the section is a row; position Fwd and frequency Low give Fwd/ Low.
    const SnrCalibrationResultRow *record = rowAt(section);
    if (!record)
        return QVariant();
    return record->positionText + QStringLiteral("/ ") + record->frequencyText;
}
