#pragma once

#include <QStringList>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

// Measures the texts a crew reads in a shown window at its size: every label,
// button, outlined read-out and view cell is to lie whole within the room its
// widget gives it (by the font metrics of the widget's own font; wrapped
// labels by their height for their width), a text on a button's face (its
// own, or one it is laid over) clear of the face's frame across, and none of
// its letters is to be hidden by a widget laid over it or by the edge of what
// holds it (by the pixels: what the widget paints of its letters by itself,
// against the window). A thin line drawn across a text (a button's frame)
// hides no letter; a tint laid over it (a default button's wash) neither.
namespace TextSweep {

// Widgets no crew ever sees, left out of a sweep.
using Unseen = std::function<bool(QWidget *)>;

// Every text shown now within root: the whole window when root is the
// window, else root and its children (a panel over the window). Widgets in a
// scroll area are scrolled into view first, as a crew would scroll them.
// Each cut is a line beginning with the state.
QStringList cuts(QWidget *root, const QString &state, const Unseen &unseen = Unseen());

// The label's text, or the given text on the button, against its room; an
// empty text when it fits.
QString labelCut(QLabel *label);
QString buttonCut(QPushButton *button, const QString &text);

// Pixels of what lies beneath a panel that show through it.
int showingThrough(QWidget *panel);

// Whether a widget in a scroll area lies mostly beyond the end of its
// column's contents, where no scrolling brings it.
bool beyondItsColumn(QWidget *widget);

// Each cut on a line of its own in the test log (a failure message is cut
// short itself); whether there were none.
bool noneCut(QStringList cuts);

} // namespace TextSweep
