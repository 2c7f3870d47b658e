#include "setup/colorthemescreen.h"

ColorThemeScreen::ColorThemeScreen(QWidget *parent)
    : QWidget(parent)
{
}
