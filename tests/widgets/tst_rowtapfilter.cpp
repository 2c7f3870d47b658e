#include "widgets/customlayout.h"
#include "widgets/rowtapfilter.h"

#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A list of rows, kinetic as every list of the screens is, in a window of
// its own; row 1 picked before.
struct Fixture
{
    explicit Fixture(int rows)
    {
        window.resize(300, 300);
        list = new QListWidget(&window);
        list->setGeometry(20, 20, 200, 240);
        for (int row = 0; row < rows; ++row) {
            auto *item = new QListWidgetItem(QStringLiteral("Setup_%1").arg(row, 2, 10, QLatin1Char('0')), list);
            item->setSizeHint(QSize(180, 55));
        }
        new RowTapFilter(list);
        CustomLayout::enableKineticScrolling(list);
        list->setCurrentRow(1);
        window.show();
    }
    QWindow *handle() const { return window.windowHandle(); }
    QPoint onRow(int row) const
    {
        return list->viewport()->mapTo(&window, list->visualItemRect(list->item(row)).center());
    }
    // Pressed on the row, slid on along the way in steps of a finger's pace,
    // lifted at its end.
    void touch(int row, const QList<QPoint> &way, int heldMs)
    {
        QTest::mousePress(handle(), Qt::LeftButton, Qt::NoModifier, onRow(row));
        QPoint at = onRow(row);
        for (const QPoint &to : way) {
            const QPoint from = at;
            for (int part = 1; part <= 8; ++part)
                QTest::mouseMove(handle(), from + (to - from) * part / 8, 10);
            at = to;
        }
        // A slow or gloved finger: the hold is the touch itself.
        if (heldMs > 0)
            QTest::qWait(heldMs);
        QTest::mouseRelease(handle(), Qt::LeftButton, Qt::NoModifier, at, 10);
    }

    QWidget window;
    QListWidget *list = nullptr;
};

enum class Way { Tap, Drag, DragBack };

// What becomes of the rows under a finger resting on one.
enum class RowsChange { Rebuilt, RowPutInAbove, RowTakenOutAbove, Scrolled, Renamed };

} // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(RowsChange)

// What a finger does to the rows of a kinetic list: the row pressed and
// lifted on is the row picked, however long it was held; a drag scrolls and
// picks nothing.
class tst_rowtapfilter : public QObject
{
    Q_OBJECT

private slots:
    void rowPressedIsRowPicked_data();
    void rowPressedIsRowPicked();
    void rowsChangedUnderTheFingerPickNothing_data();
    void rowsChangedUnderTheFingerPickNothing();
};

void tst_rowtapfilter::rowPressedIsRowPicked_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<Way>("way");
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<int>("picked");
    QTest::newRow("quick tap") << 10 << Way::Tap << 0 << 3;
    QTest::newRow("held 0.6 s, past the scroller's press delay") << 10 << Way::Tap << 600 << 3;
    QTest::newRow("held 1.5 s") << 10 << Way::Tap << 1500 << 3;
    QTest::newRow("held 0.6 s on a list of three that does not scroll") << 3 << Way::Tap << 600 << 2;
    QTest::newRow("drag") << 10 << Way::Drag << 0 << 1;
    QTest::newRow("drag, then held before the lift") << 10 << Way::Drag << 600 << 1;
    QTest::newRow("drag back to the row pressed") << 10 << Way::DragBack << 0 << 1;
}

void tst_rowtapfilter::rowPressedIsRowPicked()
{
    QFETCH(int, rows);
    QFETCH(Way, way);
    QFETCH(int, heldMs);
    QFETCH(int, picked);

    Fixture f(rows);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QSignalSpy clicked(f.list, &QListWidget::clicked);
    const int pressed = rows > 3 ? 3 : 2;
    const QPoint up = f.onRow(pressed) - QPoint(0, 150);
    switch (way) {
    case Way::Tap:
        f.touch(pressed, {}, heldMs);
        break;
    case Way::Drag:
        f.touch(pressed, {up}, heldMs);
        break;
    case Way::DragBack:
        f.touch(pressed, {up, f.onRow(pressed)}, heldMs);
        break;
    }
    QCOMPARE(f.list->currentRow(), picked);
    QCOMPARE(f.list->selectedItems().size(), 1);
    QCOMPARE(f.list->selectedItems().first()->text(), f.list->item(picked)->text());
    QCOMPARE(clicked.count(), way == Way::Tap ? 1 : 0);
    if (way == Way::Drag)
        QTRY_VERIFY(f.list->verticalScrollBar()->value() > 0);
}

void tst_rowtapfilter::rowsChangedUnderTheFingerPickNothing_data()
{
    QTest::addColumn<RowsChange>("change");
    QTest::newRow("rebuilt with other values") << RowsChange::Rebuilt;
    QTest::newRow("a row put in above") << RowsChange::RowPutInAbove;
    QTest::newRow("a row taken out above") << RowsChange::RowTakenOutAbove;
    QTest::newRow("scrolled by itself") << RowsChange::Scrolled;
    QTest::newRow("the row pressed renamed") << RowsChange::Renamed;
}

// The rows change under a finger that has just landed on one, before the
// kinetic list hands its press on: the lift picks nothing, least of all the
// row that came under the finger.
void tst_rowtapfilter::rowsChangedUnderTheFingerPickNothing()
{
    QFETCH(RowsChange, change);

    Fixture f(10);
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QSignalSpy clicked(f.list, &QListWidget::clicked);
    const QPoint at = f.onRow(3);
    QTest::mousePress(f.handle(), Qt::LeftButton, Qt::NoModifier, at);
    switch (change) {
    case RowsChange::Rebuilt:
        f.list->clear();
        for (int row = 0; row < 10; ++row)
            new QListWidgetItem(QStringLiteral("Setup_%1").arg(row + 10), f.list);
        break;
    case RowsChange::RowPutInAbove:
        f.list->insertItem(0, QStringLiteral("Setup_new"));
        f.list->item(0)->setSizeHint(QSize(180, 55));
        break;
    case RowsChange::RowTakenOutAbove:
        delete f.list->takeItem(0);
        break;
    case RowsChange::Scrolled:
        f.list->verticalScrollBar()->setValue(55);
        break;
    case RowsChange::Renamed:
        f.list->item(3)->setText(QStringLiteral("Setup_13"));
        break;
    }
    QTest::qWait(600);
    QTest::mouseRelease(f.handle(), Qt::LeftButton, Qt::NoModifier, at, 10);
    QCOMPARE(clicked.count(), 0);
    if (change != RowsChange::Rebuilt)
        QCOMPARE(f.list->currentItem()->text(), QStringLiteral("Setup_01"));
    else
        QVERIFY(f.list->selectedItems().isEmpty());
}

QTEST_MAIN(tst_rowtapfilter)
#include "tst_rowtapfilter.moc"
