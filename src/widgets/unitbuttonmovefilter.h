#pragma once

#include <QObject>
#include <QPointer>

class QWidget;
class RuntimeScreens;

// Keeps a runtime-page button at its design place scaled to the screen,
// shifted right by an offset while the side information is hidden.
class UnitButtonMoveFilter : public QObject
{
    Q_OBJECT

public:
    // Construct while the button still has its design geometry and sits on the runtime pages.
    UnitButtonMoveFilter(QWidget *button, int offset, QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_button;
    QPointer<RuntimeScreens> m_runtimeScreens;
    int m_offset;
    int m_x;
    int m_y;
};
