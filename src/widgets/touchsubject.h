#pragma once

#include <QList>
#include <QVariant>

class QEvent;
class QWidget;

// What a control stands for to a touch: the alert an ACK row shows, the
// alerts Silence All would silence, the question a box's buttons answer. A
// touch is bound as it lands to the control under it and to what that
// control, and each panel holding it, stands for then, as drawn: set anew
// before the lift, even back to the same, the lift acts on nothing, and a
// bounce where it changed acts on nothing either. What is set anew while
// shown counts as drawn only once the control has been painted since: a
// finger that lands before that aimed at what the screen still showed.
namespace TouchSubject {

// The widget, and each control within it, stands for that from now on.
void set(QWidget *widget, const QVariant &subject);
// What the widget shows moved or changed in place (a list's rows scrolled,
// rebuilt or renamed): a bounce there acts on nothing. A lift on it is for
// the widget itself to judge (a list picks the row it landed on or none).
void contentChanged(QWidget *widget);
// Whether the event tells of a new subject or a content change.
bool isChange(const QEvent *event);
// Whether the event tells of a new subject.
bool isSubjectChange(const QEvent *event);
// Whether what the widget, and each widget holding it, stands for now is
// what the screen shows of it: no subject or content set anew on it while
// shown is still waiting to be painted.
bool drawnAsSet(const QWidget *widget);
// The widgets shown whose new subject or content is not painted yet.
QList<QWidget *> undrawn();

} // namespace TouchSubject
