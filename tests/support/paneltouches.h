#pragma once

class QWidget;

// Touches go through the widget's top-level window, as the panel's do, so
// that widgets which let touches through are honoured.
namespace PanelTouches {

// A tap on the middle of the widget.
void tap(QWidget *widget);

} // namespace PanelTouches
