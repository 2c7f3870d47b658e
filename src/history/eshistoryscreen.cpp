#include "history/eshistoryscreen.h"

ESHistoryScreen::ESHistoryScreen(QWidget *parent)
    : QWidget(parent)
{
}
