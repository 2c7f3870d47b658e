#include "alerts/alarmwidget.h"

AlarmWidget::AlarmWidget(ES_Alerts *alerts, QWidget *parent, QWidget *brightnessWidget)
    : QWidget(parent)
    , m_alerts(alerts)
    , m_brightnessWidget(brightnessWidget)
{
}

void AlarmWidget::updateSizes()
{
}

void AlarmWidget::setAlarm()
{
}
