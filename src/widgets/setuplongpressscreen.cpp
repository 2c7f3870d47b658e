#include "widgets/setuplongpressscreen.h"

SetupLongPressScreen::SetupLongPressScreen(QWidget *parent)
    : QWidget(parent)
{
}
