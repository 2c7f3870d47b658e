#pragma once

#include <QString>

class QWidget;

// Expands the theme marker pairs of the forms' style sheets into one rule per
// palette on the dynamic property "ThemeColor", and turns "WindowsHover" into
// "hover". The main window runs it once over all its widgets.
namespace ThemeStyleSheets {

// The rewritten sheet; changed tells whether the widget's sheet must be replaced.
QString expandMarkers(const QString &styleSheet, bool *changed);

// Every widget below root, recursively; rewritten sheets are set and re-polished.
void generate(QWidget *root);

} // namespace ThemeStyleSheets
