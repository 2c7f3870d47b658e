#pragma once

#include <QWidget>

namespace Ui {
class EviromentalTestScreen;
}

// The environmental-test page of the echo-sounder setup menu: test depth
// limits, LED indication, test settings and the NMEA port mirrors, all bound
// to the test-screen settings by the setup menu.
class EviromentalTestScreen : public QWidget
{
    Q_OBJECT

public:
    explicit EviromentalTestScreen(QWidget *parent = nullptr);
    ~EviromentalTestScreen() override;

private:
    Ui::EviromentalTestScreen *ui;
};
