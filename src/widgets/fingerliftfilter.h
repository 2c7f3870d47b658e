#pragma once

#include <QObject>

class QEvent;

// On a touch panel the pointer stays where the finger lifted, and the widget
// under it would keep its hover look until the next touch elsewhere. Once a
// press ends, the window is told that the pointer has left it. Installed on
// the application, it watches every window's mouse releases.
class FingerLiftFilter : public QObject
{
    Q_OBJECT

public:
    explicit FingerLiftFilter(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
