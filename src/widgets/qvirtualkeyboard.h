#pragma once

#include "widgets/keyeventinfo.h"

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class AlphabeticalKeyboard;
class NumericalKeyboard;
class QLabel;
class QStackedLayout;
class QTimer;

// The on-screen keyboard: a letter page and a number page, each with its own
// entry line. Forwards every key through keyPressed, hides on Cancel and
// cancels by itself after a quiet spell. A finger already on its way to a key
// when the keyboard vanishes by itself must not act on what lies beneath: for
// a guard time after that, taps anywhere are swallowed. The time counts from
// the close alone, so a hand that keeps tapping cannot keep the page deaf.
// A panel that stands above the keyboard's place (the alert list that opens
// as the keyboard closes) lay over no key: it takes its taps at once, and
// once such a tap has closed it, the guard is over.
class QVirtualKeyboard : public QWidget
{
    Q_OBJECT

public:
    explicit QVirtualKeyboard(QWidget *parent = nullptr);

    virtual QSize referenceSize() const;
    // "Alphabetical", "Numerical" or empty.
    QString currentLayout() const;
    QString text() const;
    void setKeysEnabled(bool enabled);
    // For a password both entry lines hide what is typed.
    void setEchoMode(QLineEdit::EchoMode mode);

    AlphabeticalKeyboard *alphabeticalKeyboard() const { return m_alphabetical; }
    NumericalKeyboard *numericalKeyboard() const { return m_numerical; }
    QTimer *idleTimer() const { return m_idleTimer; }
    QTimer *tapGuardTimer() const { return m_tapGuardTimer; }
    // How long taps are swallowed after the close by itself.
    int tapGuardPeriod() const { return m_tapGuardMs; }
    void setTapGuardPeriod(int ms);

signals:
    void keyPressed(KeyEventInfo event_info);
    // The quiet spell ran out: the Cancel that follows is nobody's key.
    void idleTimedOut();

public slots:
    // Closes as its Cancel key does.
    void cancel();
    void slotSetText(QString text);
    void slotSwitchLayout();
    void setLayout(QString layoutType);
    void disableLayoutSwitch();
    void enableLayoutSwitch();

private slots:
    void slotKeyPressed(KeyEventInfo event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void idleTimeOut();
    // Swallows taps anywhere for the time given.
    void guardTaps(int ms);
    void endTapGuard();
    // Stacked above the keyboard, where no key lay beneath it.
    bool standsAbove(const QWidget *widget) const;

    QLabel *m_background = nullptr;
    QStackedLayout *m_stack = nullptr;
    AlphabeticalKeyboard *m_alphabetical = nullptr;
    NumericalKeyboard *m_numerical = nullptr;
    QTimer *m_idleTimer = nullptr;
    QTimer *m_tapGuardTimer = nullptr;
    bool m_layoutSwitchEnabled = true;
    bool m_guarding = false;
    // A press swallowed by the guard: its release and moves go too, however
    // long the finger stays down.
    bool m_pressSwallowed = false;
    // A press on what stands above the keyboard: its moves and lift go on.
    bool m_pressPassed = false;
    // The widget the last such press landed on.
    QPointer<QWidget> m_passedTo;
    int m_idleMs = 15000;
    int m_tapGuardMs = 1500;
};
