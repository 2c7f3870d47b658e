#pragma once

#include "widgets/keyeventinfo.h"

#include <QLineEdit>
#include <QWidget>

class AlphabeticalKeyboard;
class NumericalKeyboard;
class QLabel;
class QStackedLayout;
class QTimer;

// The on-screen keyboard: a letter page and a number page, each with its own
// entry line. Forwards every key through keyPressed, hides on Cancel and
// cancels by itself after a quiet spell.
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

signals:
    void keyPressed(KeyEventInfo event_info);

public slots:
    void slotSetText(QString text);
    void slotSwitchLayout();
    void setLayout(QString layoutType);
    void disableLayoutSwitch();
    void enableLayoutSwitch();

private slots:
    void slotKeyPressed(KeyEventInfo event);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_background = nullptr;
    QStackedLayout *m_stack = nullptr;
    AlphabeticalKeyboard *m_alphabetical = nullptr;
    NumericalKeyboard *m_numerical = nullptr;
    QTimer *m_idleTimer = nullptr;
    bool m_layoutSwitchEnabled = true;
    int m_idleMs = 15000;
};
