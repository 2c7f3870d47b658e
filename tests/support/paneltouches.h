#pragma once

#include <QEvent>
#include <QMetaType>

class QAbstractItemView;
class QPoint;
class QTableWidget;
class QWidget;
class QWindow;

// What an operator's finger can do to a table on the touch panel.
enum class TableTouch { FirstRow, MiddleRow, LastRow, Drag, Key };
Q_DECLARE_METATYPE(TableTouch)

// Touches go through the widget's top-level window, as the panel's do, so
// that widgets which let touches through are honoured. A tap or a press on a
// row lands once the screen shows what the widget stands for, as the
// operator's finger does; timed touches land when they are told to.
namespace PanelTouches {

// A tap on the middle of the widget.
void tap(QWidget *widget);

// A finger's tap on the middle of the widget: a touch pressed and lifted,
// which the window also takes as a mouse press and release there, so the
// widget is entered as under a pointer.
void fingerTap(QWidget *widget);

// A press, or a lift with no button left, at a point of the window at the
// time the touch panel gives it, as the panel reports a finger.
void timedTouch(QWindow *window, const QPoint &at, QEvent::Type type, ulong time);

// The rows of a _data() table with a "touch" column: every kind of touch.
void addTableTouchRows();

// The touch on the shown table; then the event loop runs past the views'
// delayed scrolling after a press.
void touchTable(QTableWidget *table, TableTouch touch);

// A finger on a row of the shown list: pressed, held for heldMs (a slow or
// gloved press; 0 for a quick tap) and lifted there without moving.
void pressRow(QAbstractItemView *view, int row, int heldMs);

// A finger that rests on a row of the shown list for restMs, long enough
// for a kinetic list to hand its press on, then drags the rows up by two
// rows' height at a finger's pace and lifts.
void dragFromRow(QAbstractItemView *view, int row, int restMs);

} // namespace PanelTouches
