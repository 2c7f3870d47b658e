#pragma once

#include <QWidget>

namespace Ui {
class SimulationControlWidget;
}
class ESDiagnosticsSetup;
class ESTestScreenSetup;

// The strip that steers the junction box's simulation: its speed and its
// logging to disk, each change sent as a single-property settings text.
class SimulationControlWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SimulationControlWidget(QWidget *parent = nullptr);
    ~SimulationControlWidget() override;

public slots:
    void on_btn_1x_clicked();
    void on_btn_50x_clicked();
    void on_btn_speedUp_clicked();
    void on_btn_slowDown_clicked();
    void on_btn_logOnOff_clicked();
    void updateSpeedText(double speed);
    void updateLoggingText(int logging);

private:
    void applySpeed(double speed);

    Ui::SimulationControlWidget *ui;
    ESDiagnosticsSetup *m_diagnosticsSetup;
    ESTestScreenSetup *m_testScreenSetup;
};
