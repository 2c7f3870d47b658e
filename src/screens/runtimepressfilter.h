#pragma once

#include <QObject>

class RuntimeScreens;

// Turns a touch on the runtime page into showing the side and bottom
// information; the first touch on a hidden echogram only brings it back.
class RuntimePressFilter : public QObject
{
    Q_OBJECT

public:
    explicit RuntimePressFilter(RuntimeScreens *parent);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RuntimeScreens *m_screens;
};
