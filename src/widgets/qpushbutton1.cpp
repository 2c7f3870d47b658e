/*
 * Holds one inset percentage for the whole program; a change shows at the next insetRect() call,
 * as nothing is repainted here.
 */
#include "widgets/qpushbutton1.h"

#include <QWidget>

namespace {
float s_insetPercentage = 5.0f;
}

QPushButton1::QPushButton1(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
}

void setKeyInsetPercentage(float percentage)
{
    s_insetPercentage = percentage;
}

float keyInsetPercentage()
{
    return s_insetPercentage;
}

QRect insetRect(const QWidget *widget)
{
    const QRect r = widget->rect();
    // Truncated to whole pixels: 5 percent of 50 gives 2.
    const int dx = static_cast<int>(r.width() * s_insetPercentage / 100.0f);
    const int dy = static_cast<int>(r.height() * s_insetPercentage / 100.0f);
    return r.adjusted(dx, dy, -dx, -dy);
}
