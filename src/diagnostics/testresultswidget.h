#pragma once

#include <QWidget>

namespace Ui {
class TestResultsWidget;
}

class NoiseTestResultsModel;
class SnrCalibrationResultsModel;

// The diagnostics panel of stored results: the noise self-test figures above,
// switchable between external and internal noise, and the saved SNR
// calibration results below. Both tables follow the settings by themselves.
class TestResultsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit TestResultsWidget(QWidget *parent = nullptr);
    ~TestResultsWidget() override;

public slots:
    void updateSnrResults(int channel, bool low_freq, QString result_str);

private slots:
    void on_close_btn_clicked();
    void on_noise_type_btn_clicked();

private:
    Ui::TestResultsWidget *ui;
    SnrCalibrationResultsModel *m_snrResultsModel = nullptr;
    NoiseTestResultsModel *m_noiseResultsModel = nullptr;
};
