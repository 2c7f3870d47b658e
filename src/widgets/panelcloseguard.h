#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QVector>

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
// was too busy to take them.
//
// A finger may be on its way to a panel that goes by itself (a list closing
// as its alerts clear, a notice withdrawn, a panel the junction box hides):
// a touch landing within the guard period after it went, as the touch
// panel's clock read then, where it stood, on what it uncovered, is
// swallowed as a bounce is; so is one landing on a control of a panel that
// moved by itself to the finger. What goes as a touch is handed out is that
// touch's doing, and a page turned in its stack is no panel gone. The
// operator's own touch ends what went before it landed. A touch that lands
// on what was set anew and not yet painted counts that as come after it.
//
// (The lift itself reaches nothing that came: it belongs to the control
// pressed, and LiftGuard keeps it from that control once moved, covered,
// hidden or standing for something else.) The window still sees every
// touch, so a lifted finger leaves no hover.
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

    // What went from the screen by itself (hidden, moved or shrunk away, not
    // by a touch being handed out): a finger on its way to it lands, within
    // the guard period, on what it uncovered.
    struct Gone
    {
        QPointer<QWidget> widget;
        QRegion area;
        // Moved or shrunk away, else hidden.
        bool moved = false;
        // Where it stood among the widgets holding it as it went: each
        // holder, and the place in it of the one holding what went.
        QVector<QPair<QPointer<QWidget>, int>> stood;
        // When it went, on the wall clock, and as the touch panel's clock
        // read then, reckoned from the touch handed out nearest to it.
        qint64 at = 0;
        ulong panelTime = 0;
        qint64 reckonedOver = -1;
    };

    void noteChange(QWidget *widget, QEvent *event);
    void noteGone(QWidget *widget, QEvent *event);
    void reckonGone(Gone &gone) const;
    bool landsWhereSomethingWent(QEvent *event) const;
    static bool stoodAbove(const Gone &gone, const QWidget *control);
    void touchHandedOut(QEvent *event);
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

    // Widgets gone by themselves within a period: more than a screen shows.
    static constexpr int MaxGone = 64;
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
    QHash<const QWidget *, Gone> m_gone;
    // The wall clock the guard keeps, and the touch panel's time of the
    // last touch handed out with the wall time it came.
    QElapsedTimer m_clock;
    ulong m_lastTouchTime = 0;
    qint64 m_lastTouchAt = -1;
    // A touch is being handed out: what changes now is its doing.
    bool m_handingOut = false;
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
