#pragma once

#include <QString>

class QWidget;

// Expands the theme marker pairs of the forms' style sheets into one rule per
// palette on the dynamic property "ThemeColor", and turns "WindowsHover" into
// "hover". The main window runs it once over all its widgets.
namespace ThemeStyleSheets {

// The rewritten sheet; changed tells whether the widget's sheet must be replaced.
QString expandMarkers(const QString &styleSheet, bool *changed);

// Every widget below root, recursively; rewritten sheets are set, and the
// widget and all below it polished again.
void generate(QWidget *root);

// Marks a panel whose form writes its words, its buttons' words and their
// pressed frame in one fixed colour, so that they are drawn in the palette
// in force as the page around them is; a button that takes no tap keeps
// the form's own colours.
void markPanelWords(QWidget *panel);

} // namespace ThemeStyleSheets
