#include "widgets/longpressmenuscreen.h"

LongPressMenuScreen::LongPressMenuScreen(QWidget *parent)
    : QWidget(parent)
{
}

void LongPressMenuScreen::showOptions(const QString &, const QString &)
{
    show();
    raise();
}
