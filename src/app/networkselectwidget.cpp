#include "app/networkselectwidget.h"

NetworkSelectWidget::NetworkSelectWidget(QWidget *parent)
    : QWidget(parent)
{
    hide();
}
