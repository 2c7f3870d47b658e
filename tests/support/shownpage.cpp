#include "support/shownpage.h"

#include <QStackedWidget>

bool showPageOf(QWidget *widget)
{
    if (!widget)
        return false;
    for (QWidget *page = widget; page->parentWidget(); page = page->parentWidget()) {
        if (auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget()))
            stack->setCurrentWidget(page);
    }
    return widget->isVisible();
}
