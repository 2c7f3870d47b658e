#include "screens/runtimewidgetes.h"

RuntimeWidgetES::RuntimeWidgetES(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleDescription(QStringLiteral("ExcludeFromCL_G"));
}
