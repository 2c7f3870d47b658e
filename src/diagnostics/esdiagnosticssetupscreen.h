#pragma once

#include <QPointer>
#include <QWidget>

namespace Ui {
class ESDiagnosticsSetupScreen;
}

class CustomDialog;
class EchoScopeWidget;
class ESTestScreenSetup;
class QAbstractButton;
class QPushButton;

// The diagnostics page of the echo-sounder setup menu: simulation, sensor,
// pinging, auto-function and advanced settings on five pages, with the supply
// voltages, the echo scope and results overlays, the SNR calibration start and
// the noise self-test. The value buttons are bound by the setup menu.
class ESDiagnosticsSetupScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ESDiagnosticsSetupScreen(QWidget *parent = nullptr);
    ~ESDiagnosticsSetupScreen() override;

    EchoScopeWidget *getEchoScopeWidget() const { return m_echoScope; }
    void setCustomDialog(CustomDialog *dialog);

public slots:
    void navigation_button_clicked(QAbstractButton *button);
    void goBackFromScopeScreen();
    void on_es_st_TransducerPartNumber_btn_clicked();
    void on_page_scope_btn_clicked();
    void selfTestStateChanged(int v);
    void endSelfTest();
    void showSelfTestQuestionDialog();
    void startSelfTest();
    void destroyConnectionsToSelfTestQuestionDialog();
    void startSnrCalibration();
    void showTestAndCalibResults();
    void showNoiseTestResults();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillVoltageReadout();
    void disableSensorValueButtons();
    void connectNoiseSelfTest();
    void connectPingingRules();
    void applyAutoFunctions(int v);
    void applyPingingSequence(int v);
    void applySinglePing(int v);
    void applyPingingFrequency(int v);

    Ui::ESDiagnosticsSetupScreen *ui;
    EchoScopeWidget *m_echoScope = nullptr;
    QPointer<CustomDialog> m_dialog;
    ESTestScreenSetup *m_testScreenSetup = nullptr;
};
