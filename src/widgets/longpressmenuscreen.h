#pragma once

#include <QString>
#include <QWidget>

// The full-window menu of a runtime value after a long press.
class LongPressMenuScreen : public QWidget
{
    Q_OBJECT

public:
    explicit LongPressMenuScreen(QWidget *parent = nullptr);

signals:
    void signalRemoteChange(QString details);
    void informationChanged(QString information);
};
