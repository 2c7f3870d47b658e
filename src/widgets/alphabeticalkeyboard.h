#pragma once

#include "widgets/keyboardpage.h"

#include <QButtonGroup>

class QAbstractButton;
class QLabel;

// The letter page of the on-screen keyboard: entry line, 26 letter keys with
// a Shift that goes one-shot, caps lock and off, and the function keys.
class AlphabeticalKeyboard : public KeyboardPage
{
    Q_OBJECT

public:
    explicit AlphabeticalKeyboard(QWidget *parent = nullptr);

    QLabel *shiftIndicator() const { return m_shiftIndicator; }

private slots:
    void slotLetterKeyClicked(QAbstractButton *button);
    void slotFuncKeyClicked(QAbstractButton *button);
    void slotKeyPressed(QAbstractButton *);

private:
    void writeLetters();
    void setIndicatorColour(const QString &rgb);

    QButtonGroup m_letterKeys;
    QButtonGroup m_funcKeys;
    QWidget *m_container = nullptr;
    QLabel *m_shiftIndicator = nullptr;
    bool m_oneShotUpper = false;
    bool m_capsLock = false;
};
