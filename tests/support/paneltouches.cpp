#include "support/paneltouches.h"

#include <QWindow>
#include <QtTest>

namespace PanelTouches {

void tap(QWidget *widget)
{
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(widget->window(), widget->rect().center()));
}

} // namespace PanelTouches
