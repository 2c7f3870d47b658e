/*
 * Brings slider moves, button steps and brightness changes reported by the main window together in
 * sliderValueChanged, which writes the value to the BaseScreen, updates the percent label and
 * restarts the idle count. A held button repeats through a single-shot timer with a growing step.
 * The idle timer keeps the preset letters in step with the brightness and finally hides the
 * slider. Two constructor flags choose the mode: an always-visible wrapper has no idle timer, and
 * one that reports hiding only emits sliderHidden and leaves the dimming settings to its owner.
 */
#include "setup/brightnesssliderwrapper.h"

#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/localdimmingsetup.h"
#include "instrument/localdimmingsetupcontainer.h"
#include "instrument/remotedimmingsetup.h"
#include "screens/basescreen.h"
#include "widgets/sliderpressfilter.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int repeatDelayMs = 400;
constexpr int repeatIntervalMs = 70;
constexpr int largestStep = 5;
// Eight ticks of 300 ms hide the slider 2.4 seconds after the last change.
constexpr int noActivityPeriodMs = 300;
constexpr int noActivityTickLimit = 8;
constexpr int highestRecordedPercentage = 99;

} // namespace

BrightnessSliderWrapper::BrightnessSliderWrapper(QSlider *slider, QPushButton *increaseButton,
                                                 QPushButton *decreaseButton, QLabel *valueLabel,
                                                 bool alwaysVisible, QWidget *parent, bool reportHidingOnly)
    : QWidget(parent)
    , m_slider(slider)
    , m_increaseButton(increaseButton)
    , m_decreaseButton(decreaseButton)
    , m_valueLabel(valueLabel)
    , m_alwaysVisible(alwaysVisible)
    , m_reportHidingOnly(reportHidingOnly)
{
    m_pressFilter = new SliderPressFilter(this);
    m_pressFilter->setSlider(m_slider);

    m_repeatTimer = new QTimer(this);
    m_repeatTimer->setObjectName(QStringLiteral("repeat_timer"));
    // Each step has to start the timer again, so the repeat ends by itself once no button is down.
    m_repeatTimer->setSingleShot(true);
    m_repeatTimer->setInterval(repeatDelayMs);
    connect(m_repeatTimer, &QTimer::timeout, this, &BrightnessSliderWrapper::increaseBrightnessStep);

    // The timer stays null for an always-visible slider, hence the null check in
    // restartNoActivityCount.
    if (!m_alwaysVisible) {
        m_noActivityTimer = new QTimer(this);
        m_noActivityTimer->setObjectName(QStringLiteral("no_activity_timer"));
        m_noActivityTimer->setInterval(noActivityPeriodMs);
        connect(m_noActivityTimer, &QTimer::timeout, this, &BrightnessSliderWrapper::noActivityTimout);
    }
    if (m_increaseButton) {
        connect(m_increaseButton, &QPushButton::pressed, this, &BrightnessSliderWrapper::increaseButtonPressed);
        connect(m_increaseButton, &QPushButton::released, this, &BrightnessSliderWrapper::resetBrightnessStep);
    }
    if (m_decreaseButton) {
        connect(m_decreaseButton, &QPushButton::pressed, this, &BrightnessSliderWrapper::decreaseButtonPressed);
        connect(m_decreaseButton, &QPushButton::released, this, &BrightnessSliderWrapper::resetBrightnessStep);
    }
    if (m_slider)
        connect(m_slider, &QSlider::valueChanged, this, &BrightnessSliderWrapper::sliderValueChanged);
}

int BrightnessSliderWrapper::displayedPercentage(int brightness)
{
    // 128 gives 50, and 255 gives 99.6, which rounds to 100.
    return int(std::lround(brightness / 2.56));
}

int BrightnessSliderWrapper::recordedPercentage(int brightness)
{
    // Within 0 to 255 the cap matters for 255 alone, since 254 already rounds to 99.
    return std::min(displayedPercentage(brightness), highestRecordedPercentage);
}

BaseScreen *BrightnessSliderWrapper::mainWindow() const
{
    // Null when there is no parent or its window is not a BaseScreen; callers must check.
    QWidget *owner = parentWidget();
    return owner ? qobject_cast<BaseScreen *>(owner->window()) : nullptr;
}

int BrightnessSliderWrapper::currentBrightness() const
{
    // The window's value comes first, because a slider with a narrower range cannot show all of
    // it.
    const BaseScreen *screen = mainWindow();
    return screen ? int(screen->getBrightness()) : (m_slider ? m_slider->value() : 0);
}

void BrightnessSliderWrapper::stepBrightness(int direction)
{
    if (!m_slider)
        return;
    int brightness = currentBrightness();
    if (direction > 0 && brightness < m_slider->maximum())
        brightness = std::min(brightness + m_brightnessStep, m_slider->maximum());
    else if (direction < 0 && brightness > m_slider->minimum())
        brightness = std::max(brightness - m_brightnessStep, m_slider->minimum());
    // The window's brightness can lie outside the slider's range. With a slider starting at 20 and
    // a window value of 5, a step up of 1 gives 6, which is lifted to 20 here.
    if (direction > 0)
        brightness = std::max(brightness, m_slider->minimum());
    else
        brightness = std::min(brightness, m_slider->maximum());

    // The wait is 400 ms after the press and 70 ms between later repeats, once
    // increaseBrightnessStep has shortened the interval.
    m_repeatTimer->start();
    for (QWidget *widget : {static_cast<QWidget *>(m_slider), static_cast<QWidget *>(m_valueLabel)}) {
        if (widget) {
            widget->show();
            widget->raise();
        }
    }
    setSliderValue(brightness, false, true);
    if (!m_alwaysVisible)
        restartNoActivityCount();
}

void BrightnessSliderWrapper::increaseButtonPressed()
{
    stepBrightness(1);
}

void BrightnessSliderWrapper::decreaseButtonPressed()
{
    stepBrightness(-1);
}

// Runs at each repeat of a held button. Holding increase from 100 gives 101 at once, then 103,
// 106, 110 and 115, and from there 5 more per repeat up to the slider's maximum.
void BrightnessSliderWrapper::increaseBrightnessStep()
{
    m_repeatTimer->setInterval(repeatIntervalMs);
    if (m_brightnessStep < largestStep)
        ++m_brightnessStep;
    if (m_increaseButton && m_increaseButton->isDown())
        increaseButtonPressed();
    else if (m_decreaseButton && m_decreaseButton->isDown())
        decreaseButtonPressed();
}

void BrightnessSliderWrapper::resetBrightnessStep()
{
    m_brightnessStep = 1;
    m_repeatTimer->stop();
    // Without the long delay restored, the next press would start repeating after 70 ms.
    m_repeatTimer->setInterval(repeatDelayMs);
    if (!m_reportHidingOnly && !m_alwaysVisible)
        updateColorSchemeToMatchBrightness(currentBrightness());
}

void BrightnessSliderWrapper::setSliderValue(int value, bool forceApply, bool keepAlarmMinimum)
{
    // Both flags are stored first, because the slider's signal runs sliderValueChanged before
    // setValue returns.
    m_forceApply = forceApply;
    m_keepAlarmMinimum = keepAlarmMinimum;
    if (!m_slider)
        return;
    // QSlider emits valueChanged only for a real change, so an equal value is passed on by hand;
    // otherwise a forced apply would be lost.
    if (m_slider->value() == value)
        sliderValueChanged(value);
    else
        m_slider->setValue(value);
}

void BrightnessSliderWrapper::sliderValueChanged(int value)
{
    BaseScreen *screen = mainWindow();
    // An unchanged brightness is not written again unless forced, and a value that came from the
    // window is not sent back to it.
    if (screen && !m_showingFollowedValue && (value != int(screen->getBrightness()) || m_forceApply)) {
        screen->setBrightness(value, m_alwaysVisible ? m_keepAlarmMinimum : false);
        m_forceApply = false;
    }
    if (m_valueLabel)
        m_valueLabel->setText(QString::number(displayedPercentage(value)) + QLatin1Char('%'));
    if (!m_alwaysVisible) {
        if (m_followBrightnessChanges)
            showSlider();
        restartNoActivityCount();
    }
    emit valueChanged(value);
}

void BrightnessSliderWrapper::showSlider()
{
    for (QWidget *widget : {static_cast<QWidget *>(m_slider), static_cast<QWidget *>(m_valueLabel)}) {
        if (widget) {
            widget->show();
            widget->raise();
        }
    }
    if (!m_alwaysVisible)
        restartNoActivityCount();
}

void BrightnessSliderWrapper::hideBrightnessSlider()
{
    if (m_slider)
        m_slider->hide();
    if (m_valueLabel)
        m_valueLabel->hide();
}

void BrightnessSliderWrapper::restartNoActivityCount()
{
    // Starting a running QTimer restarts its period, so the full pause counts from the latest
    // change.
    m_noActivityTicks = 0;
    if (m_noActivityTimer)
        m_noActivityTimer->start();
}

void BrightnessSliderWrapper::noActivityTimout()
{
    ++m_noActivityTicks;
    // The first tick, at 300 ms, comes before the 400 ms repeat delay ends. The letters therefore
    // wait while a button is down, and its release updates them.
    const bool buttonDown = (m_increaseButton && m_increaseButton->isDown())
        || (m_decreaseButton && m_decreaseButton->isDown());
    if (!m_reportHidingOnly && !buttonDown)
        updateColorSchemeToMatchBrightness(currentBrightness());
    if (m_noActivityTicks < noActivityTickLimit)
        return;
    hideBrightnessSlider();
    if (m_reportHidingOnly)
        emit sliderHidden();
    else
        updateSetupValue();
    m_noActivityTicks = 0;
    m_noActivityTimer->stop();
}

void BrightnessSliderWrapper::updateColorSchemeToMatchBrightness(int brightness)
{
    ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
    const LocalDimmingSetupContainer *presets = local->getDimmingSetupContainer();
    QString letter;
    // The presets' brightnesses are inclusive upper limits, tested from the darkest up. With Off
    // at 10, Night at 60 and Twilight at 140, a brightness of 60 gives N, 61 and 140 give K, and
    // 141 gives D.
    if (presets->getOffDimmingSetup()->getBrightness() >= brightness)
        letter = QStringLiteral("O");
    else if (presets->getNightDimmingSetup()->getBrightness() >= brightness)
        letter = QStringLiteral("N");
    else if (brightness > presets->getTwilightDimmingSetup()->getBrightness())
        letter = QStringLiteral("D");
    else
        letter = QStringLiteral("K");
    RemoteDimmingSetup *dimming = local->getDimmingSetup();
    if (dimming->getDimmingPreset() != letter)
        dimming->setDimmingPreset(letter);
    if (dimming->getColorPalette() != letter)
        dimming->setColorPalette(letter);
}

void BrightnessSliderWrapper::updateSetupValue()
{
    const int percentage = recordedPercentage(currentBrightness());
    RemoteDimmingSetup *dimming = ESDataClass::getInstance()->getESLocalSetup()->getDimmingSetup();
    if (dimming->getCurrentBrightnessPercentage() != percentage)
        dimming->setCurrentBrightnessPercentage(percentage);
}

void BrightnessSliderWrapper::setFollowBrightnessChanges(bool on)
{
    m_followBrightnessChanges = on;
    BaseScreen *screen = mainWindow();
    if (on) {
        // The stored handle prevents a second connection. Without a main window only the flag is
        // set, and a later call with true makes the connection.
        if (screen && !m_followConnection)
            m_followConnection = connect(screen, &BaseScreen::brightnessChanged, this,
                                         &BrightnessSliderWrapper::showUpdatedSlider);
    } else if (m_followConnection) {
        disconnect(m_followConnection);
        m_followConnection = QMetaObject::Connection();
    }
}

void BrightnessSliderWrapper::showUpdatedSlider(int slider_value)
{
    if (!parentWidget() || !parentWidget()->isVisible() || !m_slider)
        return;
    // The value came from the main window: a slider that cannot reach it
    // shows its nearest end but must not write that back.
    m_showingFollowedValue = true;
    // With a slider starting at 20, a window value of 5 puts the slider at 20 and the label at 8%,
    // while the window stays at 5.
    m_slider->setValue(slider_value);
    m_showingFollowedValue = false;
}
