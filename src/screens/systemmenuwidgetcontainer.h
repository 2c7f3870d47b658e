#pragma once

#include <QWidget>

// The system chooser of the setup start page; it places its tiles itself.
class SystemMenuWidgetContainer : public QWidget
{
    Q_OBJECT

public:
    explicit SystemMenuWidgetContainer(QWidget *parent = nullptr);
};
