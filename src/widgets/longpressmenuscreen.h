#pragma once

#include <QString>
#include <QWidget>

// The full-window menu of a runtime value after a long press.
class LongPressMenuScreen : public QWidget
{
    Q_OBJECT

public:
    explicit LongPressMenuScreen(QWidget *parent = nullptr);

    // Offers the options of a longPress description for the named value.
    void showOptions(const QString &longPress, const QString &name);

signals:
    void signalRemoteChange(QString details);
    void informationChanged(QString information);
};
