#include "widgets/panelcloseguard.h"

#include "widgets/touchsubject.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QTouchEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// How far from the finger a widget that is no button (a page, an echogram,
// the back of a list) is the place of that touch: a finger and a half.
constexpr int FingerReach = 3 * PanelCloseGuard::HalfFinger;

// The widget's area on the screen, as much of it as the widgets holding it show.
QRect shownArea(const QWidget *widget, const QRect &rect)
{
    QRect area(widget->mapToGlobal(rect.topLeft()), rect.size());
    for (const QWidget *up = widget->parentWidget(); up && !area.isEmpty(); up = up->parentWidget())
        area &= QRect(up->mapToGlobal(QPoint(0, 0)), up->size());
    return area;
}

// Whether the widget stands above the control, where both are: the one
// holding it comes later among its siblings than the one holding the control.
bool standsAbove(const QWidget *widget, const QWidget *control)
{
    for (const QWidget *mine = widget; mine->parentWidget(); mine = mine->parentWidget()) {
        const QWidget *common = mine->parentWidget();
        if (!common->isAncestorOf(control))
            continue;
        const QWidget *theirs = control;
        while (theirs->parentWidget() != common)
            theirs = theirs->parentWidget();
        return common->children().indexOf(const_cast<QWidget *>(mine))
               > common->children().indexOf(const_cast<QWidget *>(theirs));
    }
    // Another window: it may well have stood over the control.
    return true;
}

// How long after the lift a touch landed, on the touch panel's clock: it
// counts milliseconds in 32 bits, wrapping every 49.7 days, and a time taken
// before the lift is no time after it.
quint32 sinceLift(ulong time, ulong lift)
{
    return quint32(time - lift);
}

bool letsTouchesThrough(const QWidget *widget)
{
    for (const QWidget *up = widget; up; up = up->parentWidget()) {
        if (up->testAttribute(Qt::WA_TransparentForMouseEvents))
            return true;
    }
    return false;
}

} // namespace

PanelCloseGuard::PanelCloseGuard(QObject *parent)
    : QObject(parent)
{
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("panel_close_guard_timer"));
    m_timer->setSingleShot(true);
    // A coarse timer may come a twentieth of its period early.
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(m_guardMs);
    connect(m_timer, &QTimer::timeout, this, &PanelCloseGuard::guardTimeOut);
    m_settleTimer = new QTimer(this);
    m_settleTimer->setObjectName(QStringLiteral("panel_close_guard_settle_timer"));
    m_settleTimer->setSingleShot(true);
    m_settleTimer->setTimerType(Qt::PreciseTimer);
    m_settleTimer->setInterval(LateMs);
    connect(m_settleTimer, &QTimer::timeout, this, &PanelCloseGuard::settleTimeOut);
    m_clock.start();
    QCoreApplication::instance()->installEventFilter(this);
}

PanelCloseGuard::~PanelCloseGuard()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void PanelCloseGuard::setGuardPeriod(int ms)
{
    m_guardMs = ms;
    m_timer->setInterval(ms);
}

bool PanelCloseGuard::isGuarding() const
{
    return m_swallowing
           || std::any_of(m_touches.cbegin(), m_touches.cend(),
                          [](const Touch &touch) { return !touch.changes.isEmpty(); });
}

void PanelCloseGuard::noteChange(QWidget *widget, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A window minimised and shown again shows what it showed.
    if ((type == QEvent::Show || type == QEvent::Hide) && event->spontaneous())
        return;
    if (type == QEvent::DynamicPropertyChange && !TouchSubject::isChange(event))
        return;
    // What goes with its window, or changes unseen, is under no finger.
    if (!widget->window()->isVisible() || (type != QEvent::Hide && !widget->isVisible()))
        return;
    if (letsTouchesThrough(widget))
        return;
    QRegion changed(shownArea(widget, widget->rect()));
    if (type == QEvent::Move) {
        const auto *move = static_cast<QMoveEvent *>(event);
        changed += shownArea(widget, widget->rect().translated(move->oldPos() - move->pos()));
    } else if (type == QEvent::Resize) {
        const QSize old = static_cast<QResizeEvent *>(event)->oldSize();
        if (old.isValid())
            changed += shownArea(widget, QRect(QPoint(0, 0), old));
    }
    bool down = false;
    for (Touch &touch : m_touches) {
        Change &noted = touch.changes[widget];
        noted.widget = widget;
        noted.area += changed;
        touch.changed += changed;
        down = down || touch.down;
    }
    // Under a finger still down: the period counts from its lift.
    if ((down || m_fingersOnGlass) && !running())
        restartTimer();
}

bool PanelCloseGuard::running() const
{
    return m_timer->isActive() || m_settleTimer->isActive();
}

void PanelCloseGuard::restartTimer()
{
    m_settleTimer->stop();
    m_timer->start();
    m_timerStarted.start();
}

void PanelCloseGuard::guardTimeOut()
{
    // A finger held on what changed: its bounce comes after its lift,
    // however long it is held, and the period counts from there.
    if (m_fingersOnGlass
        || std::any_of(m_touches.cbegin(), m_touches.cend(), [](const Touch &touch) { return touch.down; })) {
        restartTimer();
        return;
    }
    // Come to late, the program was busy: a bounce made meanwhile may still
    // wait its turn, and is judged by the panel's times first.
    if (m_timerStarted.elapsed() > m_timer->interval() + LateMs) {
        restartTimer();
        return;
    }
    // On time, the timer is still taken before the touches that wait: one
    // due as the program comes back from being busy comes first in that
    // turn. They come in within a short spell, judged by the panel's times.
    m_settleTimer->start();
    m_timerStarted.start();
}

void PanelCloseGuard::settleTimeOut()
{
    // Busy again meanwhile: touches may wait behind this timer too.
    if (m_timerStarted.elapsed() > m_settleTimer->interval() + LateMs) {
        restartTimer();
        return;
    }
    m_touches.clear();
    m_gone.clear();
}

void PanelCloseGuard::noteGone(QWidget *widget, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Nothing goes from a window the screen does not show yet.
    const QWindow *shown = widget->window()->windowHandle();
    if ((type == QEvent::Hide && event->spontaneous()) || widget->isWindow() || !shown || !shown->isExposed()
        || letsTouchesThrough(widget))
        return;
    // A page turned in its stack is no panel gone: what a page turning
    // under a finger takes is the touch's own to judge.
    if (widget->parentWidget() && qobject_cast<const QStackedLayout *>(widget->parentWidget()->layout()))
        return;
    QRegion area;
    if (type == QEvent::Hide) {
        // It went with the widget holding it, which says where.
        if (widget->parentWidget() && !widget->parentWidget()->isVisible())
            return;
        area = shownArea(widget, widget->rect());
    } else if (!widget->isVisible()) {
        return;
    } else if (type == QEvent::Move) {
        const auto *move = static_cast<QMoveEvent *>(event);
        area = shownArea(widget, widget->rect().translated(move->oldPos() - move->pos()));
    } else {
        const QSize old = static_cast<QResizeEvent *>(event)->oldSize();
        if (!old.isValid())
            return;
        area = QRegion(shownArea(widget, QRect(QPoint(0, 0), old))) - shownArea(widget, widget->rect());
    }
    if (area.isEmpty())
        return;
    const qint64 now = m_clock.elapsed();
    // A widget that goes on moving is one record, of where it was lately.
    const auto noted = m_gone.find(widget);
    if (noted != m_gone.end() && noted->widget == widget && now - noted->at <= m_guardMs)
        area += noted->area;
    Gone gone;
    gone.widget = widget;
    gone.area = area;
    gone.moved = type != QEvent::Hide;
    for (QWidget *mine = widget; mine->parentWidget(); mine = mine->parentWidget())
        gone.stood.append({mine->parentWidget(), mine->parentWidget()->children().indexOf(mine)});
    gone.at = now;
    reckonGone(gone);
    m_gone.insert(widget, gone);
    if (m_gone.size() > MaxGone) {
        const auto oldest = std::min_element(m_gone.begin(), m_gone.end(),
                                             [](const Gone &a, const Gone &b) { return a.at < b.at; });
        m_gone.erase(oldest);
    }
    // Kept for the guard period on the wall clock too, also through a busy spell.
    restartTimer();
}

// The touch panel's time as the widget went, reckoned from the touch handed
// out nearest to that moment: a busy program hands touches out late, and
// the one nearest errs least.
void PanelCloseGuard::reckonGone(Gone &gone) const
{
    if (m_lastTouchAt < 0)
        return;
    const qint64 over = qAbs(gone.at - m_lastTouchAt);
    if (gone.reckonedOver >= 0 && over >= gone.reckonedOver)
        return;
    gone.reckonedOver = over;
    gone.panelTime = m_lastTouchTime + ulong(gone.at - m_lastTouchAt);
}

void PanelCloseGuard::touchHandedOut(QEvent *event)
{
    m_lastTouchTime = static_cast<QInputEvent *>(event)->timestamp();
    m_lastTouchAt = m_clock.elapsed();
    for (Gone &gone : m_gone)
        reckonGone(gone);
}

// Whether what went stood above the control, where both were: among the
// widgets holding both, the one holding it stood later, as it went, than
// the one holding the control stands now.
bool PanelCloseGuard::stoodAbove(const Gone &gone, const QWidget *control)
{
    for (const auto &place : gone.stood) {
        const QWidget *common = place.first;
        if (!common || !common->isAncestorOf(control))
            continue;
        const QWidget *theirs = control;
        while (theirs->parentWidget() != common)
            theirs = theirs->parentWidget();
        return place.second > common->children().indexOf(const_cast<QWidget *>(theirs));
    }
    // Another window: it may well have stood over the control.
    return true;
}

// Whether the touch lands, within the guard period after it went, where
// something went by itself, on a control that came from under it or in its
// place: the finger was on its way to what went.
bool PanelCloseGuard::landsWhereSomethingWent(QEvent *event) const
{
    const QPoint at = globalPosition(event);
    const ulong time = static_cast<QInputEvent *>(event)->timestamp();
    QWidget *control = QApplication::widgetAt(at);
    if (!control)
        return false;
    return std::any_of(m_gone.cbegin(), m_gone.cend(), [&](const Gone &gone) {
        if (!gone.area.contains(at))
            return false;
        // Reckoned from no touch, the program's clock says when it went.
        const qint32 since = gone.reckonedOver < 0 ? qint32(m_clock.elapsed() - gone.at)
                                                   : qint32(quint32(time) - quint32(gone.panelTime));
        if (since < 0 || since > m_guardMs)
            return false;
        const QWidget *widget = gone.widget;
        if (!widget)
            return true;
        // Moved: a control of its own that came to the finger is no longer
        // the one it was on its way to.
        if (gone.moved && widget->isVisible() && qobject_cast<QAbstractButton *>(control)
            && (widget == control || widget->isAncestorOf(control)))
            return true;
        return widget != control && !widget->isAncestorOf(control) && !control->isAncestorOf(widget)
               && stoodAbove(gone, control);
    });
}

bool PanelCloseGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::DynamicPropertyChange:
        if (!m_touches.isEmpty() && watched->isWidgetType())
            noteChange(static_cast<QWidget *>(watched), event);
        if (!m_handingOut && watched->isWidgetType()
            && (event->type() == QEvent::Hide || event->type() == QEvent::Move || event->type() == QEvent::Resize))
            noteGone(static_cast<QWidget *>(watched), event);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        // What changes while a touch is handed out is its doing, not by itself.
        if (!m_handingOut) {
            m_handingOut = true;
            QMetaObject::invokeMethod(this, [this] { m_handingOut = false; }, Qt::QueuedConnection);
        }
        // A release handed to a widget with the finger still down takes its
        // press back (the kinetic scroller's as a drag begins, or as the
        // control went): no lift.
        if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()
            && QGuiApplication::mouseButtons() != Qt::NoButton)
            break;
        if (watched->isWidgetType()) {
            // A touch sent to a widget alone, as a test may send it, is
            // placed by that widget.
            if (!m_touchFromWindow) {
                if (isNewTouch(event))
                    touchLanded(event, static_cast<QWidget *>(watched));
                else if (isLift(event))
                    touchLifted(event, static_cast<QWidget *>(watched));
            }
            // Taken from the widgets only: the window still sees the lift.
            return filterTouch(event);
        }
        // The window sees each touch once, first and with the panel's own
        // time; a widget inside a scrolling view may be handed a copy of the
        // press later, without it.
        if (isNewTouch(event)) {
            ++m_touch;
            m_touchFromWindow = true;
            if (event->type() == QEvent::TouchBegin) {
                m_fingersOnGlass = true;
                const auto *touch = static_cast<QTouchEvent *>(event);
                m_firstFinger = touch->touchPoints().isEmpty() ? -1 : touch->touchPoints().first().id();
            }
            touchLanded(event, nullptr);
            touchHandedOut(event);
        } else if (event->type() == QEvent::MouseMove
                   && static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton) {
            // Not a move made up ahead of a press, at its time and place.
            touchHandedOut(event);
        } else if (event->type() == QEvent::TouchUpdate) {
            fingersMoved(static_cast<QTouchEvent *>(event));
            touchHandedOut(event);
        } else if (isLift(event)) {
            touchHandedOut(event);
            touchLifted(event, nullptr);
            if (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel)
                m_fingersOnGlass = false;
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

// The control under the finger, as the touch lands or lifts, half a finger
// round it: a button anywhere on it, any other widget round the finger.
QRegion PanelCloseGuard::fingerArea(const QPoint &at, QWidget *receiver)
{
    QWidget *control = receiver ? receiver : QApplication::widgetAt(at);
    const QRect point(at, QSize(1, 1));
    QRect touched = control ? shownArea(control, control->rect()).united(point) : point;
    if (!qobject_cast<QAbstractButton *>(control))
        touched &= point.adjusted(-FingerReach, -FingerReach, FingerReach, FingerReach);
    return QRegion(touched.adjusted(-HalfFinger, -HalfFinger, HalfFinger, HalfFinger));
}

void PanelCloseGuard::touchLanded(QEvent *event, QWidget *receiver)
{
    // The press made of a touch already judged.
    if (!m_touches.isEmpty() && m_touches.constLast().down && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->source() != Qt::MouseEventNotSynthesized)
        return;
    // A touch sent to a widget alone, as a test may send it, lands on it
    // whatever went from over it.
    m_swallowing = isBounce(event, receiver) || (!receiver && landsWhereSomethingWent(event));
    const ulong time = static_cast<QInputEvent *>(event)->timestamp();
    if (!m_swallowing) {
        // The operator's own touch ends what came before it, and what went
        // before it landed.
        m_touches.clear();
        m_gone.clear();
    } else {
        // What can take no bounce any more goes.
        m_touches.erase(std::remove_if(m_touches.begin(), m_touches.end(),
                                       [this, time](const Touch &touch) {
                                           return sinceLift(time, touch.liftTime) > quint32(m_guardMs);
                                       }),
                        m_touches.end());
    }
    // What changes under it counts from now.
    Touch touch;
    touch.finger = fingerArea(globalPosition(event), receiver);
    // What was set anew and not yet painted came under it after it landed:
    // the finger aimed at what the screen still showed.
    if (!receiver) {
        const QList<QWidget *> undrawn = TouchSubject::undrawn();
        for (QWidget *widget : undrawn) {
            if (letsTouchesThrough(widget))
                continue;
            const QRect area = shownArea(widget, widget->rect());
            touch.changes.insert(widget, {widget, QRegion(area)});
            touch.changed += area;
        }
    }
    m_touches.append(touch);
    if (m_touches.size() > MaxHeldTouches)
        m_touches.removeFirst();
    m_timer->stop();
    m_settleTimer->stop();
}

void PanelCloseGuard::fingersMoved(QTouchEvent *event)
{
    if (!m_fingersOnGlass || m_touches.isEmpty())
        return;
    // Only the first finger is taken as the touch; each other one on the
    // glass with it bounces where it rests as well.
    Touch &touch = m_touches.last();
    const QList<QTouchEvent::TouchPoint> points = event->touchPoints();
    for (const QTouchEvent::TouchPoint &point : points) {
        if (point.id() != m_firstFinger
            && (point.state() == Qt::TouchPointPressed || point.state() == Qt::TouchPointMoved))
            touch.finger += fingerArea(point.screenPos().toPoint(), nullptr);
    }
}

void PanelCloseGuard::touchLifted(QEvent *event, QWidget *receiver)
{
    if (m_touches.isEmpty())
        return;
    if (!m_touches.constLast().down) {
        // The first finger lifted before the others: the touch ends, and
        // its period counts, as the last one lifts.
        if (m_fingersOnGlass && !receiver
            && (event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel)) {
            Touch &touch = m_touches.last();
            touch.liftTime = static_cast<QInputEvent *>(event)->timestamp();
            touch.timed = true;
            for (const QTouchEvent::TouchPoint &point : static_cast<QTouchEvent *>(event)->touchPoints())
                touch.finger += fingerArea(point.screenPos().toPoint(), nullptr);
            restartTimer();
        }
        return;
    }
    Touch &touch = m_touches.last();
    touch.down = false;
    touch.liftTime = static_cast<QInputEvent *>(event)->timestamp();
    touch.timed = !receiver || touch.liftTime != 0;
    // A finger slid before its lift bounces where it lifted as well.
    touch.finger += fingerArea(globalPosition(event), receiver);
    restartTimer();
}

bool PanelCloseGuard::isBounce(QEvent *event, QWidget *receiver) const
{
    const QPoint at = globalPosition(event);
    const ulong time = static_cast<QInputEvent *>(event)->timestamp();
    QWidget *control = receiver ? receiver : QApplication::widgetAt(at);
    // Without a time for the lift nothing is a bounce of it.
    return std::any_of(m_touches.cbegin(), m_touches.cend(), [&](const Touch &touch) {
        return !touch.down && touch.timed && sinceLift(time, touch.liftTime) <= quint32(m_guardMs)
               && touch.finger.contains(at) && touch.changed.contains(at) && cameSince(touch, at, control);
    });
}

// Whether the control, now under the finger there, came since the touch
// landed: it, or a widget holding it, changed there, or a widget that stood
// above it there went or moved away.
bool PanelCloseGuard::cameSince(const Touch &touch, const QPoint &at, QWidget *control)
{
    if (!control)
        return false;
    for (const Change &change : touch.changes) {
        if (!change.area.contains(at))
            continue;
        const QWidget *widget = change.widget;
        // Gone altogether: it may have stood over the control.
        if (!widget || widget == control || widget->isAncestorOf(control) || control->isAncestorOf(widget)
            || standsAbove(widget, control))
            return true;
    }
    return false;
}

bool PanelCloseGuard::filterTouch(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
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
