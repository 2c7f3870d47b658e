#include "widgets/runtimescreenbutton.h"

RuntimeScreenButton::RuntimeScreenButton(QWidget *parent)
    : QWidget(parent)
{
}
