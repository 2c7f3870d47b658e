#pragma once

#include <QWidget>

// The system map of the system setup page; it places its tiles itself.
class SystemSetupWidgetContainer : public QWidget
{
    Q_OBJECT

public:
    explicit SystemSetupWidgetContainer(QWidget *parent = nullptr);
};
