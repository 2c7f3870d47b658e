#include "diagnostics/echoscopewidget.h"

EchoScopeWidget::EchoScopeWidget(QWidget *parent)
    : QWidget(parent)
{
}

void EchoScopeWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit scopeDisplayed(true);
}

void EchoScopeWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit scopeDisplayed(false);
}
