#pragma once

#include <QColor>

// Laid by a panel over the page around what it shows: the page stays in
// sight and readable, plainly not what the finger works now, and never
// brighter than it was, under any palette or dimming.
inline QColor pageShade()
{
    return QColor(0, 0, 0, 100);
}
