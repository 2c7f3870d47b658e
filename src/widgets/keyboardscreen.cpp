#include "widgets/keyboardscreen.h"

#include "widgets/qvirtualkeyboard.h"

#include <QLabel>

KeyBoardScreen::KeyBoardScreen(QWidget *parent)
    : QWidget(parent)
    , m_propertyLabel(new QLabel(this))
    , m_keyboard(new QVirtualKeyboard(this))
{
}

void KeyBoardScreen::setPropertyName(const QString &name)
{
    m_propertyLabel->setText(name);
}
