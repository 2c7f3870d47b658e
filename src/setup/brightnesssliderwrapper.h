#pragma once

#include <QPointer>
#include <QWidget>

class BaseScreen;
#include <QLabel>
#include <QPushButton>
#include <QSlider>
class QTimer;

// Touch control of the display brightness over a slider, two buttons and a
// percent label that the owning screen keeps in its own form. Applies every
// value to the main window and hides the slider after a pause of touches.
class BrightnessSliderWrapper : public QWidget
{
    Q_OBJECT

public:
    BrightnessSliderWrapper(QSlider *slider, QPushButton *increaseButton, QPushButton *decreaseButton,
                            QLabel *valueLabel, bool alwaysVisible, QWidget *parent, bool reportHidingOnly);

    void setSliderValue(int value, bool forceApply, bool keepAlarmMinimum);
    void showSlider();

    QTimer *noActivityTimer() const { return m_noActivityTimer; }

signals:
    void valueChanged(int value);
    void sliderHidden();

public slots:
    void hideBrightnessSlider();

private slots:
    void sliderValueChanged(int value);
    void noActivityTimout();

private:
    BaseScreen *mainWindow() const;
    void restartNoActivityCount();

    QPointer<QSlider> m_slider;
    QPointer<QPushButton> m_increaseButton;
    QPointer<QPushButton> m_decreaseButton;
    QPointer<QLabel> m_valueLabel;
    bool m_alwaysVisible;
    bool m_reportHidingOnly;
    QTimer *m_noActivityTimer = nullptr;
    int m_noActivityTicks = 0;
    bool m_forceApply = false;
    bool m_keepAlarmMinimum = true;
};
