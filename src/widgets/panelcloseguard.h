#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRegion>

class QTimer;
class QTouchEvent;
class QWidget;

// A bounce, or the second tap of a double tap on a tired crew's panel, is
// part of the touch before it: it acts on nothing that came, moved or
// changed under that touch's place since that touch landed, whoever changed
// it, whether the finger was still down or had just lifted. From each touch
// that lands to the end of the guard period after its lift, every change on
// the screen is noted where it lies: a widget shown or hidden (a panel
// opening or closing, a page turned, a control appearing), moved or resized
// (a list moving with its page, or shrinking to its strip), or standing for
// something new (TouchSubject: an ACK row showing another alert, a box
// asking another question, a list's rows rebuilt or scrolled). A widget
// that lets touches through changes nothing a touch acts on.
//
// A touch that lands within the guard period after that lift, as the touch
// panel timed them, where that touch's finger was (on the control it touched
// or half a finger beside it, where it landed or where it lifted), on a
// control that came there since (itself or a panel holding it changed
// there, or a widget that stood above it there went or moved) is swallowed
// with its moves and its lift. What changes beneath a control that stays
// changes nothing it acts on (a page turning under its arrows). Swallowed
// touches never prolong the guard of the touch before them, so a hand that
// keeps tapping cannot keep the screen deaf; each is a touch of its own for
// what comes under it after it landed, so its own bounce takes nothing of a
// panel that opened under it while it rested. Any other touch is the operator's own, also a quick one
// on what changed away from the finger, and the first of those ends the
// guard; so does the period on the clock, which waits for a held finger's
// lift however long it is held, and for touches that came while the program
// was too busy to take them. (The lift itself reaches nothing that came:
// it belongs to the control pressed, and LiftGuard keeps it from that
// control once moved, covered, hidden or standing for something else.) The
// window still sees every touch, so a lifted finger leaves no hover.
class PanelCloseGuard : public QObject
{
    Q_OBJECT

public:
    // Installs itself on the application.
    explicit PanelCloseGuard(QObject *parent = nullptr);
    ~PanelCloseGuard() override;

    // As long as a double tap may take, on the touch panel's clock; also the
    // interval of the timer that bounds the guard on the wall clock.
    int guardPeriod() const { return m_guardMs; }
    void setGuardPeriod(int ms);
    QTimer *guardTimer() const { return m_timer; }
    // The short spell after the period on the clock in which touches made
    // within it, that waited behind the timer, are still judged as bounces.
    QTimer *settleTimer() const { return m_settleTimer; }
    // Whether something changed where a bounce of the last touch may land.
    bool isGuarding() const;
    // The touches held: the last and the bounces swallowed since, however
    // fast touches come and whatever times the touch panel gives them.
    int heldTouches() const { return m_touches.size(); }
    // More than a finger can make within a period: a flood (water on the
    // glass, a panel whose clock stands still) is held to this many.
    static constexpr int MaxHeldTouches = 16;

    // Half a finger on a panel of 800 x 480: how far beside a control a
    // bounce or a second tap meant for it may land.
    static constexpr int HalfFinger = 20;
    // Where a press, move or lift of a touch or a mouse lands on the screen.
    static QPoint globalPosition(QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A touch, from its landing to the end of the guard period after its
    // lift: where its finger was, and what came, went, moved or changed on
    // the screen since it landed, each widget's area and all of them.
    struct Change
    {
        QPointer<QWidget> widget;
        QRegion area;
    };
    struct Touch
    {
        QRegion finger;
        QHash<const QWidget *, Change> changes;
        QRegion changed;
        bool down = true;
        // The lift, as the touch panel timed it.
        ulong liftTime = 0;
        // The panel gave the lift its time: the window's always, its clock
        // reading 0 just after it wraps; a touch sent to a widget alone may
        // come without one (0).
        bool timed = false;
    };

    void noteChange(QWidget *widget, QEvent *event);
    void restartTimer();
    void guardTimeOut();
    void settleTimeOut();
    bool running() const;
    void touchLanded(QEvent *event, QWidget *receiver);
    void fingersMoved(QTouchEvent *event);
    void touchLifted(QEvent *event, QWidget *receiver);
    bool isBounce(QEvent *event, QWidget *receiver) const;
    static bool cameSince(const Touch &touch, const QPoint &at, QWidget *control);
    static bool isNewTouch(QEvent *event);
    static bool isLift(QEvent *event);
    static QRegion fingerArea(const QPoint &at, QWidget *receiver);
    bool filterTouch(QEvent *event);

    // Later than this, the timer finds touches may be waiting behind it.
    static constexpr int LateMs = 20;

    QTimer *m_timer = nullptr;
    QTimer *m_settleTimer = nullptr;
    // Wall time since the timer last started.
    QElapsedTimer m_timerStarted;
    int m_guardMs = 400;
    // The operator's last touch, then each bounce swallowed since: a bounce
    // of a bounce, where something came under that one, is swallowed too.
    QList<Touch> m_touches;
    // The touch now down goes nowhere until it is lifted.
    bool m_swallowing = false;
    // The touch now down was judged as the window saw it.
    bool m_touchFromWindow = false;
    // Fingers of the touch panel's touch rest on the glass, also after the
    // first, taken as the touch, lifted.
    bool m_fingersOnGlass = false;
    int m_firstFinger = -1;
    quint64 m_touch = 0;
};
