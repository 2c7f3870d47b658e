#include "screens/runtimewidget.h"

double RuntimeWidget::s_scaleX = 1.0;
double RuntimeWidget::s_scaleY = 1.0;
double RuntimeWidget::s_scale = 1.0;

RuntimeWidget::RuntimeWidget(QWidget *parent)
    : QWidget(parent)
{
}
