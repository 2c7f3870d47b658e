#pragma once

#include <QPointer>
#include <QWidget>

class BaseScreen;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;
class SliderPressFilter;

// Touch control of the display brightness over a slider, two buttons and a
// percent label that the owning screen keeps in its own form. Applies every
// value to the main window, hides the slider after a pause of touches, keeps
// the dimming preset letters in step and records the percentage in force.
class BrightnessSliderWrapper : public QWidget
{
    Q_OBJECT

public:
    BrightnessSliderWrapper(QSlider *slider, QPushButton *increaseButton, QPushButton *decreaseButton,
                            QLabel *valueLabel, bool alwaysVisible, QWidget *parent, bool reportHidingOnly);

    // Raw brightness 0..255 as the percent the label shows (255 reads 100).
    static int displayedPercentage(int brightness);
    // The same, within the 0..99 of the recorded percentage setting; every
    // comparison with that setting goes through it.
    static int recordedPercentage(int brightness);

    void setSliderValue(int value, bool forceApply, bool keepAlarmMinimum);
    // The main window's brightness as the operator set it, 0 to 255.
    int currentBrightness() const;
    void showSlider();
    void setFollowBrightnessChanges(bool on);
    bool followsBrightnessChanges() const { return m_followBrightnessChanges; }

    // Timers, so that tests drive time instead of waiting.
    QTimer *noActivityTimer() const { return m_noActivityTimer; }
    QTimer *repeatTimer() const { return m_repeatTimer; }
    int brightnessStep() const { return m_brightnessStep; }
    SliderPressFilter *pressFilter() const { return m_pressFilter; }

signals:
    void valueChanged(int value);
    void sliderHidden();

public slots:
    void updateSetupValue();
    void hideBrightnessSlider();

private slots:
    void increaseButtonPressed();
    void decreaseButtonPressed();
    void sliderValueChanged(int value);
    void increaseBrightnessStep();
    void resetBrightnessStep();
    void updateColorSchemeToMatchBrightness(int brightness);
    void noActivityTimout();
    void showUpdatedSlider(int slider_value);

private:
    BaseScreen *mainWindow() const;
    void stepBrightness(int direction);
    void restartNoActivityCount();

    QPointer<QSlider> m_slider;
    QPointer<QPushButton> m_increaseButton;
    QPointer<QPushButton> m_decreaseButton;
    QPointer<QLabel> m_valueLabel;
    bool m_alwaysVisible;
    bool m_reportHidingOnly;
    SliderPressFilter *m_pressFilter = nullptr;
    QTimer *m_repeatTimer = nullptr;
    int m_brightnessStep = 1;
    QTimer *m_noActivityTimer = nullptr;
    int m_noActivityTicks = 0;
    bool m_followBrightnessChanges = false;
    bool m_showingFollowedValue = false;
    bool m_forceApply = false;
    bool m_keepAlarmMinimum = true;
    QMetaObject::Connection m_followConnection;
};
