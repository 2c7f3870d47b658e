#include "widgets/unitbuttonmovefilter.h"

#include "screens/runtimescreens.h"
#include "screens/runtimewidget.h"
#include "widgets/customlayout.h"

#include <QEvent>
#include <QWidget>

UnitButtonMoveFilter::UnitButtonMoveFilter(QWidget *button, int offset, QObject *parent)
    : QObject(parent)
    , m_button(button)
    , m_runtimeScreens(button ? qobject_cast<RuntimeScreens *>(button->parentWidget()) : nullptr)
    , m_offset(offset)
    , m_x(button ? button->x() : 0)
    , m_y(button ? button->y() : 0)
{
}

bool UnitButtonMoveFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Move)
        return QObject::eventFilter(watched, event);
    if (!m_button)
        return true;

    const double sx = CustomLayout::scaleX() * RuntimeWidget::getScaleX();
    const double sy = CustomLayout::scaleY() * RuntimeWidget::getScaleY();
    // Without the runtime pages there is no side panel to leave room for.
    const bool sideShown = !m_runtimeScreens || m_runtimeScreens->isSideInfoShown();
    const int x = sideShown ? m_x : m_x + m_offset;
    // The move this causes comes back here and lands on the same place, which ends it.
    m_button->move(static_cast<int>(x * sx), static_cast<int>(m_y * sy));
    return true;
}
