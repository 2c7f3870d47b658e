#include "screens/systemmenuwidgetcontainer.h"

SystemMenuWidgetContainer::SystemMenuWidgetContainer(QWidget *parent)
    : QWidget(parent)
{
}
