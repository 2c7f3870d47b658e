#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QAbstractButton;
class QMouseEvent;
class QWidget;
class QWindow;

// A lift belongs to the control the finger pressed, and only while that
// control is still shown where it was pressed, as large, and standing for
// what it stood for then, never set anew meanwhile (TouchSubject: an ACK the
// alert it showed, Silence All the alerts sounding, a box's button the
// question it answered), and drawn as such when the finger landed. A
// control hidden under a held finger (its panel closed, its page turned,
// the control itself put away) has its press taken back at once, as Qt's
// kinetic scroller takes back a press when a drag begins: a release far off
// it, which clicks nothing; the rest of that touch, its lift included, then
// reaches no widget. A control moved, resized, covered by another or
// standing for something else before the lift, even if uncovered or back in
// place by then (a standby cover that came and went, a notice shown and
// withdrawn), is given that far release in place of the lift. A button
// whose press is taken back, by this guard or by the scroller, lets go as a
// finger slid off it does: released() with no click, while slidOff()
// holds, so that what it started (a hold, a repeat) ends. Anything else
// keeps Qt's own click semantics. Installed on the application, it holds
// for every control of every window.
class LiftGuard : public QObject
{
    Q_OBJECT

public:
    // Installs itself on the application.
    explicit LiftGuard(QObject *parent = nullptr);
    ~LiftGuard() override;

    // A control lets go as the finger slides off it too: released with the
    // finger still down, or as its press is taken back, it was slid off, no
    // lift and no tap.
    static bool slidOff();
    // A control on a list that scrolls under a dragging finger: its press
    // may yet turn into a drag, however long it rested, until it is lifted.
    static bool pressMayYetDrag(const QWidget *control);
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
    // A button lets go of a press taken back as of one slid off.
    void letGo(QWidget *control);
    static void sayReleased(QAbstractButton *button);
    void sendFarRelease(QWidget *receiver, const QMouseEvent *lift);
    bool filterWidgetEvent(QWidget *watched, QEvent *event);
    static QWidget *controlAt(QWindow *window, const QPoint &globalAt);

    QPointer<QWidget> m_control;
    // Where the control stood and where it was pressed, on the screen.
    QRect m_placed;
    QPoint m_pressedAt;
    // What it, or a panel holding it, stands for was set anew meanwhile, or
    // was not yet drawn as the finger landed.
    bool m_subjectChanged = false;
    // It was covered, moved or resized while the finger rested, even if
    // back as it was by the lift.
    bool m_disturbed = false;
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
    static bool s_lettingGo;
    quint64 m_touch = 0;
};
