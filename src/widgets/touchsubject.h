#pragma once

#include <QVariant>

class QEvent;
class QWidget;

// What a control stands for to a touch: the alert an ACK row shows, the
// question a box's buttons answer. A touch is bound as it lands to the
// control under it and to what that control, and each panel holding it,
// stands for then; set anew before the lift, even back to the same, the
// lift acts on nothing, and a bounce where it changed acts on nothing either.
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

} // namespace TouchSubject
