#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractButton;
class QMouseEvent;
class QWidget;
class QWindow;

// A lift belongs to the control the finger pressed, and only while that
// control is still shown where it was pressed. A control hidden under a held
// finger (its panel closed, its page turned, the control itself put away) has
// its press taken back at once, as Qt's kinetic scroller takes back a press
// when a drag begins: a release far off it, which clicks nothing; the rest of
// that touch, its lift included, then reaches no widget. A control moved or
// covered by another before the lift is given that far release in place of
// the lift. Anything else keeps Qt's own click semantics. Installed on the
// application, it holds for every control of every window.
class LiftGuard : public QObject
{
    Q_OBJECT

public:
    // Installs itself on the application.
    explicit LiftGuard(QObject *parent = nullptr);
    ~LiftGuard() override;

    // A control lets go as the finger slides off it too: released with the
    // finger still down, it was slid off, no lift and no tap.
    static bool slidOff();
    // Whether the button is held by the finger that pressed it, where it
    // still stands, neither moved nor covered since: all a hold running out
    // may act on, as its lift would. Held by no touch seen here: while down.
    static bool heldWherePressed(const QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pressed(QWidget *control, const QPoint &globalAt, Qt::MouseButton button);
    bool shownWherePressed() const;
    void takeBack();
    void sendFarRelease(QWidget *receiver, const QMouseEvent *lift);
    bool filterWidgetEvent(QWidget *watched, QEvent *event);
    static QWidget *controlAt(QWindow *window, const QPoint &globalAt);

    QPointer<QWidget> m_control;
    // Where the control stood and where it was pressed, on the screen.
    QPoint m_placedAt;
    QPoint m_pressedAt;
    Qt::MouseButton m_button = Qt::LeftButton;
    // A finger is down (as the window saw it, or the widget for a touch sent
    // to a widget alone).
    bool m_down = false;
    // Its press was taken back: the rest of the touch goes nowhere.
    bool m_takenBack = false;
    // The control was moved, covered or hidden when the finger lifted.
    bool m_liftRefused = false;
    // The touch now handed out came through a window.
    bool m_fromWindow = false;
    bool m_sending = false;
    quint64 m_touch = 0;
};
