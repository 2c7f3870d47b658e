#include "setup/brightnesssliderwrapper.h"

#include "screens/basescreen.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <cmath>

namespace {

constexpr int noActivityPeriodMs = 300;
constexpr int noActivityTickLimit = 8;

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
    if (!m_alwaysVisible) {
        m_noActivityTimer = new QTimer(this);
        m_noActivityTimer->setObjectName(QStringLiteral("no_activity_timer"));
        m_noActivityTimer->setInterval(noActivityPeriodMs);
        connect(m_noActivityTimer, &QTimer::timeout, this, &BrightnessSliderWrapper::noActivityTimout);
    }
    if (m_slider)
        connect(m_slider, &QSlider::valueChanged, this, &BrightnessSliderWrapper::sliderValueChanged);
}

BaseScreen *BrightnessSliderWrapper::mainWindow() const
{
    QWidget *owner = parentWidget();
    return owner ? qobject_cast<BaseScreen *>(owner->window()) : nullptr;
}

void BrightnessSliderWrapper::setSliderValue(int value, bool forceApply, bool keepAlarmMinimum)
{
    m_forceApply = forceApply;
    m_keepAlarmMinimum = keepAlarmMinimum;
    if (!m_slider)
        return;
    if (m_slider->value() == value)
        sliderValueChanged(value);
    else
        m_slider->setValue(value);
}

void BrightnessSliderWrapper::sliderValueChanged(int value)
{
    BaseScreen *screen = mainWindow();
    if (screen && (value != int(screen->getBrightness()) || m_forceApply)) {
        screen->setBrightness(value, m_alwaysVisible ? m_keepAlarmMinimum : false);
        m_forceApply = false;
    }
    if (m_valueLabel)
        m_valueLabel->setText(QString::number(std::lround(value / 2.56)) + QLatin1Char('%'));
    if (!m_alwaysVisible)
        restartNoActivityCount();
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
    m_noActivityTicks = 0;
    m_noActivityTimer->start();
}

void BrightnessSliderWrapper::noActivityTimout()
{
    if (++m_noActivityTicks < noActivityTickLimit)
        return;
    hideBrightnessSlider();
    if (m_reportHidingOnly)
        emit sliderHidden();
    m_noActivityTicks = 0;
    m_noActivityTimer->stop();
}
