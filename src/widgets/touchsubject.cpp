#include "widgets/touchsubject.h"

#include <QByteArray>
#include <QEvent>
#include <QWidget>

namespace {

const char SubjectProperty[] = "touchSubject";
const char ContentProperty[] = "touchContent";

} // namespace

namespace TouchSubject {

void set(QWidget *widget, const QVariant &subject)
{
    // Told only when it changes: the same subject set again is no change.
    if (widget && widget->property(SubjectProperty) != subject)
        widget->setProperty(SubjectProperty, subject);
}

void contentChanged(QWidget *widget)
{
    if (widget)
        widget->setProperty(ContentProperty, widget->property(ContentProperty).toULongLong() + 1);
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

} // namespace TouchSubject
