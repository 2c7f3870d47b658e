#pragma once

#include <QString>
#include <QWidget>

// The full-window chooser of a setting's value after a long press.
class SetupLongPressScreen : public QWidget
{
    Q_OBJECT

public:
    explicit SetupLongPressScreen(QWidget *parent = nullptr);

signals:
    void valueChanged(QString value);
    void turnOnAutoFunctions();
    void closed();
};
