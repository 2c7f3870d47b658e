#pragma once

#include <QString>
#include <QWidget>

namespace Ui {
class DemoSystemSelect;
}
class SimulationDataManager;

// Chooses which product of the family to demonstrate and starts its demo
// script; without a choice it plays back (or records) simulation data.
class DemoSystemSelect : public QWidget
{
    Q_OBJECT
public:
    explicit DemoSystemSelect(QWidget *parent = nullptr);
    ~DemoSystemSelect() override;

public slots:
    void pushButton_clicked_slot();

private slots:
    void on_pushButton_clicked();
    void on_checkBox_toggled(bool checked);
    void on_wx81SelectedButton_clicked();
    void on_kvd410SelectedButton_clicked();
    void on_kvd420SelectedButton_clicked();
    void on_pv5300SelectedButton_clicked();
    void on_pd64SelectedButton_clicked();
    void on_rqt_wx7_compact_SelectedButton_clicked();
    void on_rqt_wx7_full_SelectedButton_clicked();

private:
    void choose(const QString &systemId, const QString &qtVersion);

    QString m_systemId;
    QString m_qtVersion;
    SimulationDataManager *m_simulationManager;
    Ui::DemoSystemSelect *ui;
};
