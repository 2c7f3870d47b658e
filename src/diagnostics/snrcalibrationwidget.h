#pragma once

#include <QPointer>
#include <QWidget>

namespace Ui {
class SnrCalibrationWidget;
}

class ESTransducerSelectSetup;
class SnrCalibrationResultsModel;
class SnrCalibrationSetup;

// Overlay that follows an SNR calibration on the junction box: one page per
// reported state, the operator's inputs bound to the settings, and buttons that
// send the calibration commands. It never changes page by itself.
class SnrCalibrationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SnrCalibrationWidget(QWidget *parent = nullptr);
    ~SnrCalibrationWidget() override;

    void setSnrCalibrationSetup(SnrCalibrationSetup *setup);
    void setTransducerSetups(ESTransducerSelectSetup *transducer_selection);
    SnrCalibrationSetup *snrCalibrationSetup() const { return m_setup; }
    ESTransducerSelectSetup *transducerSetups() const { return m_transducerSelection; }

public slots:
    void setCalibrationStatus(int v);
    void startCalibration();
    void restartCalibration();
    void cancelCalibration();
    void acceptCalibration();
    void goToManualDepthEntry();
    void updateNextButtonEnabled();
    void updateResult(int channel, bool low_freq, QString result_str);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sendCommand(const QString &name);
    // Touches and paints only where the step shown draws: its panel and icon.
    void fitMaskToStep();

    Ui::SnrCalibrationWidget *ui;
    QPointer<SnrCalibrationSetup> m_setup;
    QPointer<ESTransducerSelectSetup> m_transducerSelection;
    SnrCalibrationResultsModel *m_resultsModel = nullptr;
};
