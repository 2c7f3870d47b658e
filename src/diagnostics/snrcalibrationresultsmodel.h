#pragma once

#include "diagnostics/snrcalibrationresultrow.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QPair>

// SNR calibration results per channel and frequency: at most four rows, in the
// order channel 1 high, channel 1 low, channel 2 high, channel 2 low, each
// present only while its result has a status.
class SnrCalibrationResultsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit SnrCalibrationResultsModel(QObject *parent = nullptr);

    void setResult(int channel, bool low_freq, const QString &frequency_text, const QString &position_text,
                   const QString &result_str);
    void clearResults();
    bool hasUnacceptableResult() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const SnrCalibrationResultRow *rowAt(int row) const;

    const int m_columnCount = 4;
    // Key (channel, low frequency): false sorts first, so high before low.
    QMap<QPair<int, bool>, SnrCalibrationResultRow *> m_rows;
    SnrCalibrationResultRow m_ch1Low;
    SnrCalibrationResultRow m_ch1High;
    SnrCalibrationResultRow m_ch2Low;
    SnrCalibrationResultRow m_ch2High;
};
