#include "widgets/liftguard.h"

#include "widgets/touchsubject.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScroller>
#include <QWidget>
#include <QWindow>

namespace {

// The guard last installed: it sees every touch.
LiftGuard *installedGuard = nullptr;

} // namespace

LiftGuard::LiftGuard(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
    installedGuard = this;
}

LiftGuard::~LiftGuard()
{
    QCoreApplication::instance()->removeEventFilter(this);
    if (installedGuard == this)
        installedGuard = nullptr;
}

bool LiftGuard::heldWherePressed(const QAbstractButton *button)
{
    if (!button || !button->isDown())
        return false;
    const LiftGuard *guard = installedGuard;
    if (!guard || !guard->m_down || !guard->m_control
        || (guard->m_control != button && !button->isAncestorOf(guard->m_control)))
        return true;
    return !guard->m_takenBack && guard->shownWherePressed();
}

bool LiftGuard::s_lettingGo = false;

bool LiftGuard::slidOff()
{
    return s_lettingGo || (QGuiApplication::mouseButtons() & Qt::LeftButton);
}

bool LiftGuard::pressMayYetDrag(const QWidget *control)
{
    for (const QWidget *up = control; up; up = up->parentWidget()) {
        if (QScroller::hasScroller(const_cast<QWidget *>(up)))
            return true;
    }
    return false;
}

bool LiftGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Hide:
        if (m_down && !m_takenBack && watched == m_control)
            takeBack();
        break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
        // Covered or moved under the resting finger, even if uncovered or
        // moved back before the lift: what the finger pressed went from
        // under it meanwhile.
        if (m_down && m_control && !m_takenBack && !m_disturbed && watched->isWidgetType()
            && !shownWherePressed())
            m_disturbed = true;
        break;
    case QEvent::DynamicPropertyChange:
        // Set anew, even back to what it was: what the finger pressed went
        // from under it, and what stands there now came anew.
        if (m_down && m_control && TouchSubject::isSubjectChange(event) && watched->isWidgetType()
            && (watched == m_control || static_cast<QWidget *>(watched)->isAncestorOf(m_control)))
            m_subjectChanged = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        if (m_sending)
            break;
        if (watched->isWidgetType())
            return filterWidgetEvent(static_cast<QWidget *>(watched), event);
        auto *window = qobject_cast<QWindow *>(watched);
        if (!window)
            break;
        // The window sees each touch first, before any widget does.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->buttons() == mouse->button()) {
            ++m_touch;
            m_fromWindow = true;
            pressed(controlAt(window, mouse->globalPos()), mouse->globalPos(), mouse->button());
        } else if (event->type() == QEvent::MouseButtonRelease && mouse->buttons() == Qt::NoButton && m_down) {
            // Judged before the lift is handed out: the click it makes may
            // itself close what the control stands on.
            m_down = false;
            m_liftRefused = !m_takenBack && !shownWherePressed();
            const quint64 touch = m_touch;
            QMetaObject::invokeMethod(
                this,
                [this, touch] {
                    if (touch == m_touch)
                        m_fromWindow = false;
                },
                Qt::QueuedConnection);
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool LiftGuard::filterWidgetEvent(QWidget *watched, QEvent *event)
{
    const auto *mouse = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A touch sent to a widget alone, as a test may send it, is placed
        // by that widget.
        if (!m_fromWindow && !m_down && event->type() == QEvent::MouseButtonPress
            && mouse->buttons() == mouse->button()) {
            ++m_touch;
            pressed(watched, mouse->globalPos(), mouse->button());
            return false;
        }
        return m_takenBack;
    case QEvent::MouseMove:
        return m_takenBack && mouse->buttons() != Qt::NoButton;
    case QEvent::MouseButtonRelease:
        if (mouse->buttons() != Qt::NoButton)
            return m_takenBack;
        if (!m_fromWindow) {
            if (!m_down)
                return false;
            m_down = false;
            m_liftRefused = !m_takenBack && !shownWherePressed();
        } else if (m_down) {
            // Released with the finger still down: a press taken back by
            // another, as the kinetic scroller does when a drag begins.
            letGo(watched);
            return false;
        }
        if (m_takenBack)
            return true;
        if (m_liftRefused) {
            letGo(watched);
            sendFarRelease(watched, mouse);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void LiftGuard::pressed(QWidget *control, const QPoint &globalAt, Qt::MouseButton button)
{
    m_control = control;
    m_placed = control ? QRect(control->mapToGlobal(QPoint(0, 0)), control->size()) : QRect();
    // Landed on a control whose new subject the screen did not show yet:
    // the finger aimed at what was drawn there, which stands no more.
    m_subjectChanged = control && m_fromWindow && !TouchSubject::drawnAsSet(control);
    m_disturbed = false;
    m_pressedAt = globalAt;
    m_button = button;
    m_down = control != nullptr;
    m_takenBack = false;
    m_liftRefused = false;
}

bool LiftGuard::shownWherePressed() const
{
    if (!m_control || !m_control->isVisible())
        return false;
    if (m_disturbed || m_subjectChanged
        || QRect(m_control->mapToGlobal(QPoint(0, 0)), m_control->size()) != m_placed)
        return false;
    // A touch sent to a widget alone lands on it whatever lies over it.
    if (!m_fromWindow)
        return true;
    // Nothing come over it where the finger is.
    QWidget *window = m_control->window();
    QWidget *now = window->childAt(window->mapFromGlobal(m_pressedAt));
    if (!now)
        now = window;
    return now == m_control || m_control->isAncestorOf(now);
}

void LiftGuard::takeBack()
{
    m_takenBack = true;
    // Up at once: no hold it started (a long press) goes on meanwhile.
    auto *button = qobject_cast<QAbstractButton *>(m_control.data());
    const bool held = button && button->isDown();
    if (held)
        button->setDown(false);
    // Once the hiding has run its course: the control may be on its way out.
    const QPointer<QWidget> control = m_control;
    const quint64 touch = m_touch;
    QMetaObject::invokeMethod(
        this,
        [this, control, touch, held] {
            // A new touch on that same control has a press of its own.
            if (!control || (touch != m_touch && m_control == control))
                return;
            if (held)
                sayReleased(static_cast<QAbstractButton *>(control.data()));
            sendFarRelease(control, nullptr);
        },
        Qt::QueuedConnection);
}

void LiftGuard::letGo(QWidget *control)
{
    auto *button = qobject_cast<QAbstractButton *>(control);
    if (!button || !button->isDown())
        return;
    button->setDown(false);
    sayReleased(button);
}

void LiftGuard::sayReleased(QAbstractButton *button)
{
    s_lettingGo = true;
    emit button->released();
    s_lettingGo = false;
}

void LiftGuard::sendFarRelease(QWidget *receiver, const QMouseEvent *lift)
{
    // Where no widget is: the control drops its press and clicks nothing.
    const QPoint far(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX);
    QMouseEvent release(QEvent::MouseButtonRelease, far, far, far, m_button, Qt::NoButton,
                        lift ? lift->modifiers() : Qt::NoModifier, Qt::MouseEventSynthesizedByApplication);
    if (lift)
        release.setTimestamp(lift->timestamp());
    m_sending = true;
    QCoreApplication::sendEvent(receiver, &release);
    m_sending = false;
}

QWidget *LiftGuard::controlAt(QWindow *window, const QPoint &globalAt)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *top : windows) {
        if (top->windowHandle() != window)
            continue;
        QWidget *child = top->childAt(top->mapFromGlobal(globalAt));
        return child ? child : top;
    }
    return nullptr;
}
