#include "widgets/touchsubject.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

const char SubjectProperty[] = "touchSubject";
const char ContentProperty[] = "touchContent";

// Widgets whose subject or content was set anew while shown, until they are
// painted: each is painted in the window's next update, together with
// everything else that changed with it.
class DrawnWatch : public QObject
{
public:
    static DrawnWatch *instance()
    {
        static QPointer<DrawnWatch> watch;
        if (!watch && QCoreApplication::instance()) {
            watch = new DrawnWatch(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watch);
        }
        return watch;
    }

    void setAnew(QWidget *widget)
    {
        // Unseen, or just come and not painted yet, it is drawn as it comes.
        if (!widget->isVisible() || listed(m_fresh, widget))
            return;
        if (!std::any_of(m_waiting.cbegin(), m_waiting.cend(),
                         [widget](const QPointer<QWidget> &waiting) { return waiting == widget; }))
            m_waiting.append(widget);
        widget->update();
    }

    bool waits(const QWidget *widget) const { return listed(m_waiting, widget); }

    QList<QWidget *> waiting() const
    {
        QList<QWidget *> widgets;
        for (const QPointer<QWidget> &widget : m_waiting) {
            if (widget && widget->isVisible())
                widgets << widget;
        }
        return widgets;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return QObject::eventFilter(watched, event);
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::Show:
            // A widget that never comes to be painted (no room, off its
            // panel) is not kept for long.
            if (!listed(m_fresh, widget))
                m_fresh.append(widget);
            if (m_fresh.size() > MaxFresh)
                m_fresh.removeFirst();
            break;
        case QEvent::Hide:
            m_fresh.removeAll(widget);
            break;
        case QEvent::Paint:
            // A widget fully covered by its children is painted through them.
            unlist(m_waiting, widget);
            unlist(m_fresh, widget);
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    using QObject::QObject;

    // The widget is listed, or one holding it.
    static bool listed(const QList<QPointer<QWidget>> &list, const QWidget *widget)
    {
        return std::any_of(list.cbegin(), list.cend(), [widget](const QPointer<QWidget> &listed) {
            return listed && (listed == widget || listed->isAncestorOf(widget));
        });
    }

    static void unlist(QList<QPointer<QWidget>> &list, const QWidget *painted)
    {
        if (list.isEmpty())
            return;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [painted](const QPointer<QWidget> &listed) {
                                      return !listed || listed == painted || listed->isAncestorOf(painted);
                                  }),
                   list.end());
    }

    static constexpr int MaxFresh = 256;

    QList<QPointer<QWidget>> m_waiting;
    // Shown and not painted since: what it stands for comes with it.
    QList<QPointer<QWidget>> m_fresh;
};

void setAnew(QWidget *widget)
{
    if (DrawnWatch *watch = DrawnWatch::instance())
        watch->setAnew(widget);
}

} // namespace

namespace TouchSubject {

void set(QWidget *widget, const QVariant &subject)
{
    // Told only when it changes: the same subject set again is no change.
    if (widget && widget->property(SubjectProperty) != subject) {
        widget->setProperty(SubjectProperty, subject);
        setAnew(widget);
    }
}

void contentChanged(QWidget *widget)
{
    if (!widget)
        return;
    widget->setProperty(ContentProperty, widget->property(ContentProperty).toULongLong() + 1);
    setAnew(widget);
}

bool isChange(const QEvent *event)
{
    if (event->type() != QEvent::DynamicPropertyChange)
        return false;
    const QByteArray name = static_cast<const QDynamicPropertyChangeEvent *>(event)->propertyName();
    return name == SubjectProperty || name == ContentProperty;
}

bool isSubjectChange(const QEvent *event)
{
    return event->type() == QEvent::DynamicPropertyChange
           && static_cast<const QDynamicPropertyChangeEvent *>(event)->propertyName() == SubjectProperty;
}

bool drawnAsSet(const QWidget *widget)
{
    const DrawnWatch *watch = DrawnWatch::instance();
    return !widget || !watch || !watch->waits(widget);
}

QList<QWidget *> undrawn()
{
    const DrawnWatch *watch = DrawnWatch::instance();
    return watch ? watch->waiting() : QList<QWidget *>();
}

} // namespace TouchSubject
