#pragma once

#include "widgets/keyboardpage.h"

#include <QButtonGroup>

class QAbstractButton;

// The number pad page of the on-screen keyboard: entry line, twelve character
// keys and Backspace, Cancel, Enter and "ABC". Reports every key as a record.
class NumericalKeyboard : public KeyboardPage
{
    Q_OBJECT

public:
    explicit NumericalKeyboard(QWidget *parent = nullptr);

private slots:
    void slotNumKeyClicked(QAbstractButton *button);
    void slotFuncKeyClicked(QAbstractButton *button);

private:
    QButtonGroup m_charKeys;
    QButtonGroup m_funcKeys;
    QWidget *m_leftContainer = nullptr;
    QWidget *m_rightContainer = nullptr;
};
