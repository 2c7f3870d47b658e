#include "widgets/sliderpressfilter.h"

#include <QAbstractSlider>
#include <QMouseEvent>

#include <cmath>
#include <cstdlib>

namespace {

// Presses this close to the handle, in pixels, grab it.
constexpr int handleReach = 49;

} // namespace

SliderPressFilter::SliderPressFilter(QObject *parent)
    : QObject(parent)
{
}

void SliderPressFilter::setSlider(QAbstractSlider *slider)
{
    if (m_slider)
        m_slider->removeEventFilter(this);
    m_slider = slider;
    if (m_slider)
        m_slider->installEventFilter(this);
}

bool SliderPressFilter::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: a slider being destroyed still sends events, and looking
    // at it as a slider then is undefined.
    if (event->type() != QEvent::MouseButtonPress || !m_slider || watched != m_slider)
        return false;
    const int range = m_slider->maximum() - m_slider->minimum();
    const int height = m_slider->height();
    // Nothing to jump to on an empty range or a slider without height.
    if (range == 0 || height == 0)
        return false;

    const auto *press = static_cast<QMouseEvent *>(event);
    const int handle = int(double(m_slider->value() - m_slider->minimum()) / range * height);
    const int y = qRound(press->localPos().y());
    const int fromBottom = std::abs(y - height);
    const int distance = fromBottom - handle;
    if (distance >= -handleReach && distance <= handleReach)
        return false;
    m_slider->setValue(int(range * (double(fromBottom) / height) + m_slider->minimum()));
    return true;
}
