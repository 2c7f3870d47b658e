#pragma once

class QWidget;

// Turns every stacked widget above the widget to the page that holds it, as
// the menus would; whether the widget is then visible.
bool showPageOf(QWidget *widget);
