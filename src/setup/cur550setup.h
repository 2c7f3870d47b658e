#pragma once

#include <QWidget>

namespace Ui {
class CuR550Setup;
}
class QStackedWidget;

// The setup of the display and control unit itself: a navigation page and
// its setting pages in one inner stack.
class CuR550Setup : public QWidget
{
    Q_OBJECT

public:
    explicit CuR550Setup(QWidget *parent = nullptr);
    ~CuR550Setup() override;

    QStackedWidget *getStackedWidget() const;

private:
    Ui::CuR550Setup *ui;
};
