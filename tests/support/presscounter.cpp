/*
 * An event filter on the target counts presses, including the double click Qt sends in place of a
 * second press, and lets events pass.
 */
#include "support/presscounter.h"

#include <QEvent>

PressCounter::PressCounter(QObject *target)
{
    target->installEventFilter(this);
}

bool PressCounter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        ++m_presses;
    return QObject::eventFilter(watched, event);
}
