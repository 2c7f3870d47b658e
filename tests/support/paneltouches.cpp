#include "support/paneltouches.h"

#include "widgets/touchsubject.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

// An operator taps what the screen shows: what the widget stands for, set
// anew, is painted before the finger lands on it.
void waitUntilShown(const QWidget *widget)
{
    QTest::qWaitFor([widget] { return TouchSubject::drawnAsSet(widget); }, 5000);
}

// The last row of which some part is drawn.
int lastShownRow(const QTableWidget *table)
{
    int row = table->rowCount() - 1;
    while (row > 0 && !table->visualRect(table->model()->index(row, 0)).intersects(table->viewport()->rect()))
        --row;
    return row;
}

// In window coordinates: the visible part of the row's value cell, or of its
// name cell when the value lies wholly outside the view.
QPoint rowPoint(const QTableWidget *table, int row)
{
    const QRect shown = table->viewport()->rect();
    QRect cell = table->visualRect(table->model()->index(row, 2)) & shown;
    if (cell.isEmpty())
        cell = table->visualRect(table->model()->index(row, 0)) & shown;
    return table->viewport()->mapTo(table->window(), cell.center());
}

// In window coordinates: the middle of the row.
QPoint onRow(const QAbstractItemView *view, int row)
{
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    return view->viewport()->mapTo(view->window(), cell.center());
}

} // namespace

namespace PanelTouches {

void addTableTouchRows()
{
    QTest::addColumn<TableTouch>("touch");
    QTest::newRow("tap on the first row") << TableTouch::FirstRow;
    QTest::newRow("tap on the middle row") << TableTouch::MiddleRow;
    QTest::newRow("tap on the last row") << TableTouch::LastRow;
    QTest::newRow("drag") << TableTouch::Drag;
    QTest::newRow("key after a tap") << TableTouch::Key;
}

void tap(QWidget *widget)
{
    waitUntilShown(widget);
    QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      widget->mapTo(widget->window(), widget->rect().center()));
}

void fingerTap(QWidget *widget)
{
    static QTouchDevice *const panel = QTest::createTouchDevice();
    QWindow *window = widget->window()->windowHandle();
    const QPoint point = widget->mapTo(widget->window(), widget->rect().center());
    waitUntilShown(widget);
    QTest::touchEvent(window, panel).press(0, point, window);
    QTest::touchEvent(window, panel).release(0, point, window);
}

void timedTouch(QWindow *window, const QPoint &at, QEvent::Type type, ulong time)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    qt_handleMouseEvent(window, at, window->mapToGlobal(at), buttons, Qt::LeftButton, type, Qt::NoModifier, time);
    QCoreApplication::processEvents();
}

void pressRow(QAbstractItemView *view, int row, int heldMs)
{
    QWindow *window = view->window()->windowHandle();
    const QPoint at = onRow(view, row);
    waitUntilShown(view->viewport());
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    // The hold is the touch itself, not a wait for something.
    if (heldMs > 0)
        QTest::qWait(heldMs);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at, 10);
}

void dragFromRow(QAbstractItemView *view, int row, int restMs)
{
    QWindow *window = view->window()->windowHandle();
    const QPoint from = onRow(view, row);
    const QPoint by(0, -2 * view->visualRect(view->model()->index(row, 0)).height());
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    if (restMs > 0)
        QTest::qWait(restMs);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(window, from + by * step / 10, 15);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from + by, 15);
}

void touchTable(QTableWidget *table, TableTouch touch)
{
    QWindow *window = table->window()->windowHandle();
    const int middle = table->rowCount() / 2;
    waitUntilShown(table->viewport());
    switch (touch) {
    case TableTouch::FirstRow:
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, rowPoint(table, 0));
        break;
    case TableTouch::MiddleRow:
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, rowPoint(table, middle));
        break;
    case TableTouch::LastRow:
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, rowPoint(table, lastShownRow(table)));
        break;
    case TableTouch::Drag: {
        // A finger pulling the list up and to the left, as if to pan it.
        const QPoint from = rowPoint(table, middle);
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, from - QPoint(8 * step, 6 * step), 10);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, from - QPoint(80, 60), 10);
        break;
    }
    case TableTouch::Key:
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, rowPoint(table, 0));
        QTest::keyClick(window, Qt::Key_End);
        QTest::keyClick(window, Qt::Key_Right);
        break;
    }
    // Timers fire in the order they are due: once one started after the
    // touch and due later than the views' delayed scrolling has fired, that
    // scrolling has had its turn, however late a busy machine came to it.
    QObject guard;
    bool passed = false;
    QTimer::singleShot(QApplication::doubleClickInterval() + 300, Qt::PreciseTimer, &guard,
                       [&passed] { passed = true; });
    QVERIFY2(QTest::qWaitFor([&passed] { return passed; }, 60000), "the views' delayed scrolling was never due");
}

} // namespace PanelTouches
