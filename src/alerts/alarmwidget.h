#pragma once

#include <QPointer>
#include <QWidget>

class ES_Alerts;

// The alert list pop-up over the main window.
class AlarmWidget : public QWidget
{
    Q_OBJECT

public:
    AlarmWidget(ES_Alerts *alerts, QWidget *parent, QWidget *brightnessWidget);

    void updateSizes();
    void setAlarm();

signals:
    void changeDisplayDimming(bool alarm_active);
    void navigateToDiagnosticSetup();

private:
    ES_Alerts *m_alerts;
    QPointer<QWidget> m_brightnessWidget;
};
