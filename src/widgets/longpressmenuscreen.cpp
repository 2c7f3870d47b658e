#include "widgets/longpressmenuscreen.h"

LongPressMenuScreen::LongPressMenuScreen(QWidget *parent)
    : QWidget(parent)
{
}
