#pragma once

#include "widgets/customcolordefinitions.h"
#include "widgets/keyeventinfo.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QWidget>

namespace Ui {
class BaseScreen;
}
class AlarmWidget;
class BrightnessSliderWrapper;
class CommunicationInformationTable;
class CustomDialog;
class DimmingController;
class EchoScopeWidget;
class FigureClearance;
class ESHistoryScreen;
class KeyBoardScreen;
class PanelCloseGuard;
class PasswordWidget;
class QPushButton;
#include <QStackedWidget>
class QTimer;
class RuntimeScreens;
class SetupLongPressScreen;
class SetupScreens;
class SystemResetDialog;

// The display's one top-level window: top bar, setup and runtime sides, the
// full-window overlays, brightness with its dimming overlay, and standby.
class BaseScreen : public QWidget
{
    Q_OBJECT

public:
    BaseScreen(QObject *alerts, DimmingController *dimmingController, QWidget *parent = nullptr);
    ~BaseScreen() override;

    CustomDialog *getCustomDialog() const;
    RuntimeScreens *getRuntimeScreens() const;
    SetupScreens *getSetupScreens() const;
    SetupLongPressScreen *getSetupLongPressMenu() const;
    CommunicationInformationTable *getCommunicationInformationTable() const;
    EchoScopeWidget *getEchoScopeWidget() const;
    ESHistoryScreen *getHistoryScreen() const;
    KeyBoardScreen *getKeyBoardScreen() const { return m_keyboardScreen; }
    PasswordWidget *getPasswordWidget() const { return m_passwordWidget; }
    AlarmWidget *getAlarmWidget() const { return m_alarmWidget; }
    BrightnessSliderWrapper *getBrightnessSliderWrapper() const { return m_brightnessSlider; }
    PanelCloseGuard *getPanelCloseGuard() const { return m_panelCloseGuard; }
    // Where the full-window panels live: a dialog opened here stays under the
    // password panel, the message box and the dimming overlay raised after it.
    QWidget *panelLayer() const;
    // A keyboard, the password panel or a chooser is open, not under the
    // standby cover: what the operator taps next is for it.
    bool isEntryOpen() const;
    // The panels of an entry the operator may leave open: the keyboards,
    // the choosers and the menus. The system options come and go besides.
    QList<QWidget *> entryPanels() const;

    void initializeScreens();
    void setInnerMenuEntered(bool entered) { m_innerMenuEntered = entered; }
    void showWarningMessage(const QString &text);
    void hideWarningMessage();
    void setNoCommunication(bool noCommunication);
    void showSimulationControl();
    void moveUnitButton(const QPoint &position);

    static QString getSelectedSystemType();
    static void setSelectedSystemType(const QString &type);
    static QString getSelectedSystemIndex();
    static void setSelectedSystemIndex(const QString &index);

    void applyBrightness(int value, bool ignoreAlarmMinimum);
    void setBrightness(int value, bool keepAlarmMinimum);
    double getBrightness() const;
    void raiseBrightnessToAlarmLevel();
    void setStandbyMode(bool on);
    bool isInStandby() const { return m_standby; }

    void generateThemeStyleSheets();
    void configButtonShortPress();

    // Timers, so that tests drive time instead of waiting.
    QTimer *clockTimer() const { return m_clockTimer; }
    QTimer *configHoldTimer() const { return m_configHoldTimer; }
    QTimer *inactivityTimer() const { return m_inactivityTimer; }
    QTimer *unitButtonTimer() const { return m_unitButtonTimer; }
    QTimer *standbyHoldTimer() const { return m_standbyHoldTimer; }
    QPushButton *standbyButton() const { return m_standbyButton; }

signals:
    void screenChanged(QString screen_name);
    void widgetInfoChanged(QString info, double data);
    void buzzerTouchBeep();
    void aboutToClose();
    void brightnessManuallyChangedToAlarmLevel(int brightness);
    void systemWakeUpSignal();
    void configButtonClicked();
    void brightnessChanged(int brightness);

public slots:
    void raiseBrightnessWidget();
    void repaintClockLabel();
    void unitChanged(QString value);
    void navigateRuntimeScreen(QString value);

private slots:
    void on_config_button_pressed();
    void on_config_button_released();
    void adjustBrightnessToAlarmState(bool alarm_active);
    void enableUnitButton();
    void on_unit_button_pressed();
    void on_unit_button_released();
    void echoScopeVisibilityChanged(bool is_visible);
    void setSnrCalibrationStatus(int v);
    void goToMainSetupScreen();
    void goToRuntimeScreen();
    void goToSetupMenu(int index);
    void goToHigherLevelSetupScreen();
    void goDirectlyToRuntimeScreen();
    // Left untouched, the unit goes back to the live page, and gives up any
    // entry left open as its Cancel would, on the live page too.
    void returnToTheLivePage();
    void goToDiagnosticSetupScreen();
    void on_stacked_basescreen_currentChanged(int index);
    void standbyButtonPressed();
    void standbyButtonReleased();
    // Held for the hold time: the operator wakes the system.
    void standbyButtonHeld();
    void reloadUpAndDownArrowIcons(const QColor &colour);

protected slots:
    void slotEnteredInnerMenu(QStackedWidget *stack);
    void navigateDirect(QString path);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int selectedSystemTypeIndex() const;
    void writeDepthReferences(const QList<int> &values);
    QList<int> currentDepthReferences() const;
    void leaveStandby();
    void cancelEntries();
    // Shown, under the standby cover too.
    bool isEntryLeftOpen() const;
    void keepTheReturnTime();
    // The press lands on the bare ground around an entry left open, which
    // takes it and does nothing with it.
    bool landsBesideAnEntry(const QEvent *event) const;
    QList<SystemResetDialog *> shownSystemOptions() const;
    // What comes by itself over the pages keeps clear of the depth figures
    // shown, the lines naming them and their unit, and on the setup side of
    // the depth in the top bar.
    void keepClearOfFigures();
    // The version warning, while it is to be said: shown whole where it
    // keeps clear of the figures, a notice, 'NO COMMUNICATION', the open
    // alert list and the calibration wizard, else, and while an entry is
    // open or the standby cover stands, waiting hidden.
    void placeWarningMessage();
    bool passedToTheStandbyCover(QObject *obj, QEvent *event);

    Ui::BaseScreen *ui;
    bool m_clockColonShown = true;
    int m_brightness = 128;
    int m_standbyBrightness = 13;
    int m_alarmMinimumBrightness = 20;
    int m_lastOverlayAlpha = 0;
    QTimer *m_clockTimer = nullptr;
    QTime m_clockTime;
    QString m_clockSuffix;
    KeyBoardScreen *m_keyboardScreen = nullptr;
    QPointer<QStackedWidget> m_innerMenuStack;
    AlarmWidget *m_alarmWidget = nullptr;
    FigureClearance *m_noCommunicationClearance = nullptr;
    FigureClearance *m_warningClearance = nullptr;
    bool m_warningWanted = false;
    PasswordWidget *m_passwordWidget = nullptr;
    PanelCloseGuard *m_panelCloseGuard = nullptr;
    DimmingController *m_dimmingController = nullptr;
    bool m_alarmActive = false;
    QPushButton *m_standbyButton = nullptr;
    QTimer *m_standbyHoldTimer = nullptr;
    bool m_standby = false;
    // The touch now down landed on a notice over the cover and is the cover's.
    bool m_coverTouch = false;
    BrightnessSliderWrapper *m_brightnessSlider = nullptr;
    bool m_innerMenuEntered = false;
    bool m_echoScopeShown = false;
    bool m_screensInitialised = false;
    bool m_simulationControlShown = false;
    QTimer *m_configHoldTimer = nullptr;
    QTimer *m_inactivityTimer = nullptr;
    // An entry is being given up by the unit: no key of it is a touch.
    bool m_cancellingEntries = false;
    QTimer *m_unitButtonTimer = nullptr;
    // The depth unit shown as the unit button was pressed.
    int m_unitPressed = -1;
    QList<int> m_savedDepthReferences;
    bool m_calibrationRunning = false;
    bool m_depthReferencesRestorable = true;
};
