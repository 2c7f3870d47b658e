/*
 * Watches mouse presses on the runtime page's buttons and echogram areas and decides whether a
 * press goes on to its target or is used up here.
 */
#include "screens/runtimepressfilter.h"

#include "screens/runtimescreens.h"
#include "screens/runtimewidgetes.h"

#include <QEvent>

RuntimePressFilter::RuntimePressFilter(RuntimeScreens *parent)
    : QObject(parent)
    , m_screens(parent)
{
}

bool RuntimePressFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const QString name = watched->objectName();
    if (name == QLatin1String("unit_button") || name == QLatin1String("transducer_select_button"))
        return false;
    // Read before the next call, which sets the flag tested here.
    const bool consume = !m_screens->isSideInfoShown() && qobject_cast<RuntimeWidgetES *>(watched);
    m_screens->showBottomAndSideInfo();
    return consume;
}
