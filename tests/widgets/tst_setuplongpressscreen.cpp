/*
 * Drives a value chooser screen through its real child widgets, found by object name, and checks
 * what it signals and how it is laid out. The click tests build a Chooser, fill it with
 * setOptions, pick a row and press a button; signal spies and an order list then show what was
 * sent and in which sequence. The size test sets up a root layout first, because row and list
 * heights follow its scale. The drag test sends mouse events to the window and asks for row
 * positions again as the list scrolls. Qt Test runs a slot once per row of the slot with the same
 * name ending in _data.
 */
#include "widgets/customlayout.h"
#include "widgets/setuplongpressscreen.h"
#include "widgets/touchsubject.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A shown chooser with the lookups the tests share. The names passed to findChild have to match
// the object names in the screen's form, since findChild gives null for a name it does not find.
struct Chooser
{
    Chooser()
    {
        screen.show();
        // Clicks and row positions need a window that is really on screen. The result is stored
        // because a QVERIFY here would leave just the constructor; the tests check it as their
        // first step.
        exposed = QTest::qWaitForWindowExposed(&screen);
    }
    QListWidget *list() const { return screen.findChild<QListWidget *>(QStringLiteral("listWidget")); }
    QPushButton *button(const char *name) const { return screen.findChild<QPushButton *>(QLatin1String(name)); }
    QStringList listed() const
    {
        QStringList texts;
        for (int row = 0; row < list()->count(); ++row)
            texts << list()->item(row)->text();
        return texts;
    }
    void choose(int row) const
    {
        // Item views take mouse input on their viewport, and visualItemRect is in viewport
        // coordinates, so no mapping is needed. The row must be in the visible part, as the point
        // of a row scrolled out lies outside the viewport.
        QListWidget *l = list();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::NoModifier, l->visualItemRect(l->item(row)).center());
    }
    // Where a row lies in the window, as the touch panel reports a finger.
    QPoint onRow(int row) const
    {
        QListWidget *l = list();
        // The answer depends on how far the list is scrolled at the time of the call, so a
        // position kept from before a drag may no longer belong to that row.
        return l->viewport()->mapTo(&screen, l->visualItemRect(l->item(row)).center());
    }

    SetupLongPressScreen screen;
    bool exposed = false;
};

} // namespace

// The value chooser: what it lists, what it reports for OK, Cancel and Auto,
// and how the list fits the screen.
class tst_setuplongpressscreen : public QObject
{
    Q_OBJECT

private slots:
    void startsHiddenFromItsForm();
    void choiceIsReportedWithoutUnit_data();
    void choiceIsReportedWithoutUnit();
    void cancelAndAutoReportNoValue();
    void titles();
    void listFitsItsChoices_data();
    void listFitsItsChoices();
    void onlyATapPicks_data();
    void onlyATapPicks();
};

void tst_setuplongpressscreen::startsHiddenFromItsForm()
{
    SetupLongPressScreen screen;
    QVERIFY(!screen.isVisible());
    QCOMPARE(screen.objectName(), QStringLiteral("SetupLongPressScreen"));
    QListWidget *list = screen.findChild<QListWidget *>(QStringLiteral("listWidget"));
    // These rows exist before setOptions is called; setOptions replaces them rather than adding to
    // them, as the exact lists compared in choiceIsReportedWithoutUnit show.
    QCOMPARE(list->count(), 15);
    // The same 351 is the limit listFitsItsChoices expects for long lists at scale 1.
    QCOMPARE(list->maximumHeight(), 351);
    QVERIFY(!screen.findChild<QPushButton *>(QStringLiteral("ok_btn"))->isEnabled());
    QCOMPARE(screen.findChild<QLabel *>(QStringLiteral("title_label_2"))->text(), QStringLiteral("Select value:"));

    // The class name is a default object name; one given afterwards has to replace it.
    SetupLongPressScreen named;
    named.setObjectName(QStringLiteral("setup_long_press_menu"));
    QCOMPARE(named.objectName(), QStringLiteral("setup_long_press_menu"));
}

void tst_setuplongpressscreen::choiceIsReportedWithoutUnit_data()
{
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("reported");

    // The unit is joined to each choice with a space for display and taken off again for the
    // report: "200" is listed as "200 kHz" and reported as "200". With an empty unit no space is
    // added.
    QTest::newRow("kHz") << QStringList{"50", "200"} << "kHz" << QStringList{"50 kHz", "200 kHz"} << 1 << "200";
    QTest::newRow("no unit") << QStringList{"Off", "On"} << "" << QStringList{"Off", "On"} << 0 << "Off";
    // One added unit comes off, not every match: "5 m" is listed as "5 m m" and must come back as
    // "5 m", where repeated stripping would give "5".
    QTest::newRow("choice ends in unit") << QStringList{"5 m", "10 m"} << "m" << QStringList{"5 m m", "10 m m"} << 0
                                         << "5 m";
}

void tst_setuplongpressscreen::choiceIsReportedWithoutUnit()
{
    QFETCH(QStringList, choices);
    QFETCH(QString, unit);
    QFETCH(QStringList, listed);
    QFETCH(int, row);
    QFETCH(QString, reported);

    Chooser chooser;
    QVERIFY(chooser.exposed);
    QSignalSpy values(&chooser.screen, &SetupLongPressScreen::valueChanged);
    QSignalSpy closed(&chooser.screen, &SetupLongPressScreen::closed);
    QSignalSpy autoOn(&chooser.screen, &SetupLongPressScreen::turnOnAutoFunctions);
    // Separate spies count signals but cannot tell which of two came first, so both lambdas append
    // to one list. They are connected before the click in order to see both signals.
    QStringList order;
    connect(&chooser.screen, &SetupLongPressScreen::valueChanged, [&order] { order << "value"; });
    connect(&chooser.screen, &SetupLongPressScreen::closed, [&order] { order << "closed"; });

    chooser.screen.setOptions(choices, unit);
    QCOMPARE(chooser.listed(), listed);
    QVERIFY(!chooser.button("ok_btn")->isEnabled());
    chooser.choose(row);
    QVERIFY(chooser.button("ok_btn")->isEnabled());
    QTest::mouseClick(chooser.button("ok_btn"), Qt::LeftButton);

    QCOMPARE(values.count(), 1);
    QCOMPARE(values.at(0).at(0).toString(), reported);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(autoOn.count(), 0);
    QCOMPARE(order, (QStringList{"value", "closed"}));
    // Confirming also resets the screen: it hides, drops its rows and disables Ok, so an earlier
    // choice cannot be confirmed again at the next use.
    QVERIFY(!chooser.screen.isVisible());
    QCOMPARE(chooser.list()->count(), 0);
    QVERIFY(!chooser.button("ok_btn")->isEnabled());
}

void tst_setuplongpressscreen::cancelAndAutoReportNoValue()
{
    Chooser chooser;
    QVERIFY(chooser.exposed);
    QSignalSpy values(&chooser.screen, &SetupLongPressScreen::valueChanged);
    QStringList order;
    connect(&chooser.screen, &SetupLongPressScreen::closed, [&order] { order << "closed"; });
    connect(&chooser.screen, &SetupLongPressScreen::turnOnAutoFunctions, [&order] { order << "auto"; });

    chooser.screen.setOptions({"1", "2"}, QString());
    // A row is chosen in both rounds, so a value is there to be sent, and the zero count of
    // valueChanged at the end means something.
    chooser.choose(0);
    QTest::mouseClick(chooser.button("cancel_btn_2"), Qt::LeftButton);
    QCOMPARE(order, QStringList{"closed"});
    QVERIFY(!chooser.screen.isVisible());
    QCOMPARE(chooser.list()->count(), 0);
    QVERIFY(!chooser.button("ok_btn")->isEnabled());

    order.clear();
    chooser.screen.setOptions({"1", "2"}, QString());
    chooser.screen.setAutoButtonVisible(true);
    // Cancel hid the screen and emptied the list, so the second round fills it and shows it again
    // before clicking.
    chooser.screen.show();
    chooser.choose(1);
    QTest::mouseClick(chooser.button("auto_btn"), Qt::LeftButton);
    QCOMPARE(order, (QStringList{"auto", "closed"}));
    QCOMPARE(values.count(), 0);
    QVERIFY(!chooser.screen.isVisible());
    QVERIFY(!chooser.button("ok_btn")->isEnabled());

    chooser.screen.setAutoButtonVisible(false);
    // A child of a hidden window is not visible whatever its own setting, so the screen must be
    // shown for the next check to prove that the button itself is hidden.
    chooser.screen.show();
    QVERIFY(!chooser.button("auto_btn")->isVisible());
}

void tst_setuplongpressscreen::titles()
{
    SetupLongPressScreen screen;
    QLabel *title = screen.findChild<QLabel *>(QStringLiteral("title_label_2"));
    // setPropertyName puts the name into a fixed sentence, while setTitle replaces the whole text.
    screen.setPropertyName(QStringLiteral("Frequency"));
    QCOMPARE(title->text(), QStringLiteral("Select value for Frequency:"));
    screen.setTitle(QStringLiteral("Vessel type"));
    QCOMPARE(title->text(), QStringLiteral("Vessel type"));
}

void tst_setuplongpressscreen::listFitsItsChoices_data()
{
    QTest::addColumn<int>("choices");
    // The scale is the smaller ratio to 800 x 480: 1024 / 800 is 1.28 and 600 / 480 is 1.25, so
    // the second window gives 1.25. A row is then 55 * 1.25 = 68.75, cut to 68.
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<int>("listHeight");

    QTest::newRow("two at scale 1") << 2 << QSize(800, 480) << 55 << 122;
    QTest::newRow("six at scale 1") << 6 << QSize(800, 480) << 55 << 350;
    // Six rows at 350 stay just under the limit of 351. Seven rows need 7 * 55 = 385 for the rows
    // alone, so from here on the limit decides and the list has to scroll.
    QTest::newRow("seven at scale 1") << 7 << QSize(800, 480) << 55 << 351;
    QTest::newRow("twenty at scale 1") << 20 << QSize(800, 480) << 55 << 351;
    // 1.25: trunc(trunc(2 * 55 * 1.25) + 6 * 1.25 + 6) = 150.
    QTest::newRow("two at 1.25") << 2 << QSize(1024, 600) << 68 << 150;
    // The limit scales as well: 351 * 1.25 = 438.75, cut to 438.
    QTest::newRow("seven at 1.25") << 7 << QSize(1024, 600) << 68 << 438;
}

void tst_setuplongpressscreen::listFitsItsChoices()
{
    QFETCH(int, choices);
    QFETCH(QSize, window);
    QFETCH(int, rowHeight);
    QFETCH(int, listHeight);

    // The screen scale comes from the root layout's size.
    CustomLayout root(nullptr, 800, 480);
    // The root needs its final size, and must be on screen, before the chooser works out its
    // heights from the scale.
    root.resize(window);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));

    SetupLongPressScreen screen;
    QStringList options;
    for (int i = 0; i < choices; ++i)
        options << QString::number(i);
    screen.setOptions(options, QString());
    // Going through a size that no data row uses makes the following resize a real change, even if
    // the screen already had the window's size.
    screen.resize(801, 481);
    screen.resize(window);
    QListWidget *list = screen.findChild<QListWidget *>(QStringLiteral("listWidget"));
    QCOMPARE(list->item(0)->sizeHint().height(), rowHeight);
    QCOMPARE(list->height(), listHeight);
    // Puts the scale back to 1 for the tests that run after this one.
    root.resize(800, 480);
}

void tst_setuplongpressscreen::onlyATapPicks_data()
{
    // The finger's way from press to lift, in rows, through the window.
    QTest::addColumn<QList<int>>("way");
    // The row expected to be selected after the lift, or -1 for none. In the way itself, -1 stands
    // for a point off the list.
    QTest::addColumn<int>("picked");
    QTest::newRow("tap") << QList<int>{1} << 1;
    QTest::newRow("drag from one row to the next") << QList<int>{1, 2} << -1;
    // Press and lift are at the same place here, so comparing those two points is not enough to
    // recognise a drag; the movement in between has to count.
    QTest::newRow("drag over the rows and back to the row pressed") << QList<int>{1, 3, 1} << -1;
    QTest::newRow("drag off the list") << QList<int>{2, -1} << -1;
    QTest::newRow("drag up, the rows following") << QList<int>{5, 1} << -1;
}

// A finger dragged over the choices, to scroll them or changing its mind,
// leaves Ok with nothing to take; only a tap on a row picks it.
void tst_setuplongpressscreen::onlyATapPicks()
{
    QFETCH(QList<int>, way);
    QFETCH(int, picked);

    Chooser chooser;
    QVERIFY(chooser.exposed);
    chooser.screen.setOptions({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, QStringLiteral("m"));
    // The finger lands on the choices as the screen shows them.
    QTRY_VERIFY(TouchSubject::drawnAsSet(chooser.list()->viewport()));
    // Events sent to the window, not to the list, are routed to the widget under the finger by Qt
    // itself.
    QWindow *window = chooser.screen.windowHandle();
    const auto at = [&chooser](int row) { return row < 0 ? QPoint(2, 2) : chooser.onRow(row); };
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(way.first()));
    for (int step = 1; step < way.size(); ++step) {
        const QPoint from = at(way.at(step - 1));
        const QPoint to = at(way.at(step));
        // Eight small moves look like a finger sliding, where one jump would not; at part 8 the
        // point is exactly the target.
        for (int part = 1; part <= 8; ++part)
            QTest::mouseMove(window, from + (to - from) * part / 8, 5);
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(way.last()), 5);

    QSignalSpy values(&chooser.screen, &SetupLongPressScreen::valueChanged);
    // This holds for the way 5 to 1 alone: pulling the content up must have scrolled the list,
    // which shows that the drag was taken as scrolling and not just ignored.
    if (way.first() > way.last() && way.last() >= 0)
        QVERIFY(chooser.list()->verticalScrollBar()->value() > 0);
    QCOMPARE(chooser.button("ok_btn")->isEnabled(), picked >= 0);
    QCOMPARE(chooser.list()->selectedItems().size(), picked >= 0 ? 1 : 0);
    if (picked < 0)
        return;
    QTest::mouseClick(chooser.button("ok_btn"), Qt::LeftButton);
    QCOMPARE(values.count(), 1);
    // The row is listed with the unit "m", but the bare number is reported.
    QCOMPARE(values.at(0).at(0).toString(), QString::number(picked));
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included after the
// declaration.
QTEST_MAIN(tst_setuplongpressscreen)
#include "tst_setuplongpressscreen.moc"
