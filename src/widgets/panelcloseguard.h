#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QSet>

class QTimer;
class QWidget;

// A panel that closes under a finger uncovers whatever lies beneath it: the
// rest of that touch, and the bounce or second tap that follows it on a
// tired crew's panel, were meant for the panel and must reach nothing there.
// When a watched panel hides, or any widget hidden by itself takes the
// control last pressed with it (or a part of a window is handed over with
// guard()), a touch in the area the panel covered that comes within the
// guard period of the tap that closed it, as the touch panel timed them
// (or of the lift of a finger still down then), is swallowed together with
// its moves and lift: a bounce or a double tap, not a tap of its own. Only
// where that tap's finger was, on the control it touched or half a finger
// beside it: a tap on another control is the operator's own, as is any tap
// on what a panel leaves when it went without a finger on it. (The lift
// itself reaches nothing beneath: it belongs to the widget it was pressed
// on, and LiftGuard keeps it from that widget once hidden.) The first touch
// that is no bounce ends the guard, and so does the period on the clock,
// which also waits for a held finger's lift, however long it is held, and
// for touches that came while the program was too busy to take them. The
// window itself still sees every touch, so a lifted finger leaves no hover.
//
// A panel that opens under a finger already down is guarded the same way,
// whoever opened it (the alert list by itself, a question, a notice, a
// chooser on a long press): a watched panel shown, grown or moved over that
// finger takes nothing of the bounce of its lift, where it pressed or where
// it lifted, within the guard period of that lift. A panel that opens with
// no finger down takes taps at once.
class PanelCloseGuard : public QObject
{
    Q_OBJECT

public:
    // Installs itself on the application.
    explicit PanelCloseGuard(QObject *parent = nullptr);
    ~PanelCloseGuard() override;

    // The panel's area is guarded each time the panel is hidden, and each
    // time it comes over a finger that is down. Without being watched, any
    // widget hidden by itself while holding the control last pressed is
    // guarded so as well.
    void watch(QWidget *panel);
    // Every widget put into the layer from now on is watched: panels made
    // when they are needed, such as the reset dialog or the standby screen.
    void watchChildrenOf(QWidget *layer);
    // Guards a rectangle of the widget now, e.g. a list shrinking to a strip.
    void guard(QWidget *widget, const QRect &rect);

    // As long as a double tap may take, on the touch panel's clock; also the
    // interval of the timer that bounds the guard on the wall clock.
    int guardPeriod() const { return m_guardMs; }
    void setGuardPeriod(int ms);
    QTimer *guardTimer() const { return m_timer; }
    bool isGuarding() const;

    // Half a finger on a panel of 800 x 480: how far beside a control a
    // bounce or a second tap meant for it may land.
    static constexpr int HalfFinger = 20;
    // Where a press, move or lift of a touch or a mouse lands on the screen.
    static QPoint globalPosition(QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void panelHidden(QWidget *panel);
    void panelOpened(QWidget *panel);
    void startGuard(const QRegion &globalArea);
    void restartTimer();
    void endGuard();
    void guardTimeOut();
    void noteTime(QEvent *event);
    void noteFinger(QEvent *event, QWidget *receiver);
    bool tookTheFinger(QObject *watched) const;
    static bool isNewTouch(QEvent *event);
    static bool isLift(QEvent *event);
    bool isBounce(QEvent *event);
    bool filterTouch(QEvent *event);

    // Later than this, the timer finds touches may be waiting behind it.
    static constexpr int LateMs = 20;

    QTimer *m_timer = nullptr;
    // Wall time since the timer last started.
    QElapsedTimer m_timerStarted;
    int m_guardMs = 400;
    QRegion m_area;
    // All the panels gave up while guarded, wherever the finger was.
    QRegion m_panelArea;
    // Where the last touch was pressed and lifted, on the screen: the control
    // under the finger, half a finger round it.
    QRegion m_finger;
    // The control the last touch pressed.
    QPointer<QWidget> m_pressedControl;
    QSet<QObject *> m_panels;
    QPointer<QWidget> m_layer;

    // Input times as the events carry them; 0 for none yet.
    ulong m_lastInputTime = 0;
    ulong m_closeTime = 0;
    // The panel went, or came, under a finger still down: the guard counts
    // from its lift.
    bool m_liftPending = false;
    // The touch now down goes nowhere until it is lifted.
    bool m_swallowing = false;
    // The touch now down was judged as the window saw it.
    bool m_touchFromWindow = false;
    quint64 m_touch = 0;
};
