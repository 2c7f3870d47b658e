#include "widgets/passwordwidget.h"

#include "widgets/qvirtualkeyboard.h"

PasswordWidget::PasswordWidget(QWidget *parent)
    : QWidget(parent)
    , m_keyboard(new QVirtualKeyboard(this))
{
}
