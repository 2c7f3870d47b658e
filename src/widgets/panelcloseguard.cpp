#include "widgets/panelcloseguard.h"

#include <QApplication>
#include <QChildEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QTouchEvent>
#include <QWidget>

PanelCloseGuard::PanelCloseGuard(QObject *parent)
    : QObject(parent)
{
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("panel_close_guard_timer"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(m_guardMs);
    connect(m_timer, &QTimer::timeout, this, &PanelCloseGuard::guardTimeOut);
    QCoreApplication::instance()->installEventFilter(this);
}

PanelCloseGuard::~PanelCloseGuard()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void PanelCloseGuard::watch(QWidget *panel)
{
    if (!panel || m_panels.contains(panel))
        return;
    m_panels.insert(panel);
    connect(panel, &QObject::destroyed, this, [this](QObject *gone) { m_panels.remove(gone); });
}

void PanelCloseGuard::watchChildrenOf(QWidget *layer)
{
    m_layer = layer;
}

void PanelCloseGuard::setGuardPeriod(int ms)
{
    m_guardMs = ms;
    m_timer->setInterval(ms);
}

bool PanelCloseGuard::isGuarding() const
{
    return m_timer->isActive() || m_swallowing;
}

void PanelCloseGuard::guard(QWidget *widget, const QRect &rect)
{
    if (!widget || !widget->window()->isVisible())
        return;
    startGuard(QRegion(rect.translated(widget->mapToGlobal(QPoint(0, 0)))));
}

void PanelCloseGuard::panelHidden(QWidget *panel)
{
    // Only a panel hidden by itself: one that goes with its window is no
    // panel closing under a finger.
    if (!panel->isHidden() || !panel->window()->isVisible())
        return;
    startGuard(QRegion(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size())));
}

void PanelCloseGuard::panelOpened(QWidget *panel)
{
    // A finger that lands on it later is the operator's own touch.
    if (QGuiApplication::mouseButtons() == Qt::NoButton || !panel->isVisible())
        return;
    // A finger on the panel itself has nothing opened under it.
    if (m_pressedControl && (panel == m_pressedControl || panel->isAncestorOf(m_pressedControl)))
        return;
    startGuard(QRegion(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size())));
}

void PanelCloseGuard::startGuard(const QRegion &globalArea)
{
    // What lies beneath, away from the finger, is no place a bounce lands.
    const QRegion area = globalArea.intersected(m_finger);
    m_area = m_timer->isActive() ? m_area.united(area) : area;
    m_panelArea = m_timer->isActive() ? m_panelArea.united(globalArea) : globalArea;
    // Counted from the tap that closed the panel, as the touch panel timed
    // it; a finger still down counts from its lift. Swallowed taps never
    // prolong it, so a hand that keeps tapping cannot keep the screen deaf.
    m_closeTime = m_lastInputTime;
    m_liftPending = QGuiApplication::mouseButtons() != Qt::NoButton;
    restartTimer();
}

void PanelCloseGuard::restartTimer()
{
    m_timer->start();
    m_timerStarted.start();
}

void PanelCloseGuard::endGuard()
{
    m_timer->stop();
    m_liftPending = false;
    m_area = QRegion();
    m_panelArea = QRegion();
}

void PanelCloseGuard::guardTimeOut()
{
    // A finger held on the panel that went: its bounce comes after its lift,
    // however long it is held, and the period counts from there.
    if (m_liftPending) {
        restartTimer();
        return;
    }
    // Come to late, the program was busy: a bounce made meanwhile may still
    // wait its turn, and is judged by the panel's times first.
    if (m_timerStarted.elapsed() > m_timer->interval() + LateMs) {
        restartTimer();
        return;
    }
    m_area = QRegion();
    m_panelArea = QRegion();
}

bool PanelCloseGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Hide:
        if (m_panels.contains(watched) || tookTheFinger(watched))
            panelHidden(static_cast<QWidget *>(watched));
        break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        if (m_panels.contains(watched))
            panelOpened(static_cast<QWidget *>(watched));
        break;
    case QEvent::ChildAdded:
        if (m_layer && watched == m_layer) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child->isWidgetType())
                watch(static_cast<QWidget *>(child));
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // A release handed to a widget with the finger still down takes its
        // press back (the kinetic scroller's as a drag begins, or as the
        // control went): no lift.
        if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()
            && QGuiApplication::mouseButtons() != Qt::NoButton)
            break;
        // The window sees each touch first; a touch sent to a widget alone,
        // as a test may send it, is placed by that widget.
        if (!watched->isWidgetType())
            noteFinger(event, nullptr);
        else if (!m_touchFromWindow)
            noteFinger(event, static_cast<QWidget *>(watched));
        noteTime(event);
        // Taken from the widgets only: the window still sees the lift.
        if (watched->isWidgetType())
            return filterTouch(event);
        // The window sees each touch once, first and with the panel's own
        // time; a widget inside a scrolling view may be handed a copy of the
        // press later, without it.
        if (isNewTouch(event)) {
            ++m_touch;
            m_touchFromWindow = true;
            m_swallowing = isBounce(event);
        } else if (isLift(event)) {
            // Once the lift has been handed out, whatever it reached: a lift
            // no widget took must not leave the touch swallowed.
            const quint64 touch = m_touch;
            QMetaObject::invokeMethod(
                this,
                [this, touch] {
                    if (touch != m_touch)
                        return;
                    m_swallowing = false;
                    m_touchFromWindow = false;
                },
                Qt::QueuedConnection);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool PanelCloseGuard::isNewTouch(QEvent *event)
{
    if (event->type() == QEvent::TouchBegin)
        return true;
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    return mouse->buttons() == mouse->button();
}

bool PanelCloseGuard::isLift(QEvent *event)
{
    if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel)
        return true;
    return event->type() == QEvent::MouseButtonRelease
           && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton;
}

QPoint PanelCloseGuard::globalPosition(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        const auto *touch = static_cast<QTouchEvent *>(event);
        return touch->touchPoints().isEmpty() ? QPoint() : touch->touchPoints().first().screenPos().toPoint();
    }
    default:
        return static_cast<QMouseEvent *>(event)->globalPos();
    }
}

// The control under the finger as the touch begins and as it ends (a finger
// may slide from one key to another), while the panel still lies there.
void PanelCloseGuard::noteFinger(QEvent *event, QWidget *receiver)
{
    const bool press = isNewTouch(event);
    if (!press && !isLift(event))
        return;
    const QPoint at = globalPosition(event);
    QWidget *control = receiver ? receiver : QApplication::widgetAt(at);
    QRect touched = control ? QRect(control->mapToGlobal(QPoint(0, 0)), control->size()) : QRect(at, QSize(1, 1));
    touched = touched.united(QRect(at, QSize(1, 1))).adjusted(-HalfFinger, -HalfFinger, HalfFinger, HalfFinger);
    if (press) {
        m_finger = touched;
        m_pressedControl = control;
        return;
    }
    m_finger += touched;
    // The panel went under this finger: its bounce lands where it is lifted.
    if (m_liftPending && m_timer->isActive())
        m_area += m_panelArea.intersected(touched);
}

// Any widget that goes with the control last pressed on it is a panel that
// closed under that finger, whoever made it: a panel not watched by name, a
// page turned, a step of a wizard.
bool PanelCloseGuard::tookTheFinger(QObject *watched) const
{
    if (!watched->isWidgetType() || !m_pressedControl)
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    return widget == m_pressedControl || widget->isAncestorOf(m_pressedControl);
}

bool PanelCloseGuard::isBounce(QEvent *event)
{
    if (!m_timer->isActive())
        return false;
    const QPoint at = globalPosition(event);
    const ulong time = static_cast<QInputEvent *>(event)->timestamp();
    // Without a time for the close (no touch seen yet) nothing is a bounce.
    const bool bounce = !m_liftPending && m_closeTime != 0 && time >= m_closeTime
                        && time - m_closeTime <= ulong(m_guardMs) && m_area.contains(at);
    // The first touch that is no bounce is the operator's own: the guard
    // ends with it.
    if (!bounce)
        endGuard();
    return bounce;
}

void PanelCloseGuard::noteTime(QEvent *event)
{
    const ulong time = static_cast<QInputEvent *>(event)->timestamp();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        if (time != 0)
            m_lastInputTime = time;
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton)
            break;
        Q_FALLTHROUGH();
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        if (m_liftPending) {
            m_liftPending = false;
            m_closeTime = time;
            restartTimer();
        }
        if (time != 0)
            m_lastInputTime = time;
        break;
    default:
        break;
    }
}

bool PanelCloseGuard::filterTouch(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        if (m_swallowing || m_touchFromWindow)
            return m_swallowing;
        // Sent to the widget alone, as a test may do.
        m_swallowing = isNewTouch(event) && isBounce(event);
        return m_swallowing;
    case QEvent::MouseMove:
    case QEvent::TouchUpdate:
        return m_swallowing;
    case QEvent::MouseButtonRelease:
        // Another button still down keeps the touch going.
        if (static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton)
            return m_swallowing;
        Q_FALLTHROUGH();
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        const bool swallowed = m_swallowing;
        m_swallowing = false;
        m_touchFromWindow = false;
        return swallowed;
    }
    default:
        return false;
    }
}
