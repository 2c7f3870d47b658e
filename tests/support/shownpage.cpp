#include "support/shownpage.h"

#include <QStackedWidget>

bool showPageOf(QWidget *widget)
{
    if (!widget)
        return false;
    // From the outermost stack in: a page shown may turn the stacks inside it
    // back to their first page as it comes.
    QList<QWidget *> pages;
    for (QWidget *page = widget; page->parentWidget(); page = page->parentWidget())
        pages.prepend(page);
    for (QWidget *page : pages) {
        if (auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget()))
            stack->setCurrentWidget(page);
    }
    return widget->isVisible();
}
