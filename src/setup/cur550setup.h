#pragma once

#include "app/commandrunner.h"

#include <QString>
#include <QWidget>

namespace Ui {
class CuR550Setup;
}
class BaseScreen;
class CustomDialog;
class QAbstractButton;
class QStackedWidget;
class QTimer;

// The setup of the display and control unit itself: a navigation page and
// its general display, remote dimming and network pages, with the dimming
// editor, the alarm SFI mirror and the touch-screen calibration.
class CuR550Setup : public QWidget
{
    Q_OBJECT

public:
    explicit CuR550Setup(QWidget *parent = nullptr);
    ~CuR550Setup() override;

    QStackedWidget *getStackedWidget() const;

    // The programs run by the calibration and the reboot; absolute paths, no shell.
    QString calibrationProgram() const { return m_calibrationProgram; }
    void setCalibrationProgram(const QString &program) { m_calibrationProgram = program; }
    QString rebootProgram() const { return m_rebootProgram; }
    void setRebootProgram(const QString &program) { m_rebootProgram = program; }
    int calibrationTimeoutMs() const { return m_calibrationTimeoutMs; }
    void setCalibrationTimeoutMs(int ms) { m_calibrationTimeoutMs = ms; }
    // The pause between hiding the window and starting the calibration.
    QTimer *calibrationStartTimer() const { return m_calibrationStartTimer; }
    bool calibrationRunning() const { return m_calibrationTicket != 0; }

private slots:
    void on_AlarmSFI_alternative_btn_clicked();
    void navigationButtonClicked(QAbstractButton *button);
    void navigateBackToNavigationPage();
    void showEchoColorButtons_ForSelectedDimmingSetupPreset(QString preset);
    void showCalibrationDialog(int v);
    void destroyConnectionsToCalibrationDialog();
    void calibrateTouchScreen();
    void startCalibration();
    void calibrationFinished();
    void rebootSystem();
    void destroyConnectionsToRebootDialog();
    void nmeaLoopTestChanged(int v);
    void changeDimmingValueLabelText(QString dim);
    void commandFinished(quint64 ticket, const CommandResult &result);

private:
    void fillInformationTables();
    void adaptToProduct();
    void fitDimmingScrollContents();
    BaseScreen *mainWindow() const;
    CustomDialog *dialog() const;
    void resetCalibrationRequest();

    Ui::CuR550Setup *ui;
    QString m_calibrationProgram = QStringLiteral("/usr/bin/ts_calibrate");
    QString m_rebootProgram = QStringLiteral("/sbin/reboot");
    int m_calibrationTimeoutMs = 300000;
    QTimer *m_calibrationStartTimer = nullptr;
    quint64 m_calibrationTicket = 0;
    CommandResult m_calibrationResult;
};
