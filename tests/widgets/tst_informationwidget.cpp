/*
 * Checks the tables that show PropertyInfo values: the table widget, the table model and the
 * stacked sections. Most tests feed them PlainInfo objects, whose text is set by hand and whose
 * receivers can be counted, so a test sees both what a cell shows and whether the table is still
 * connected. The limit tests use RuntimePropertyInfo instead, where a change of an ESRuntime
 * property travels through the info to the cell. The tests own the infos; the tables only refer to
 * them. The runtime and the theme colour are shared by all tests, so a value set in one stays for
 * the next unless it is put back.
 */
#include "instrument/esdataclass.h"
#include "instrument/esruntime.h"
#include "presentation/propertydescription.h"
#include "presentation/runtimepropertyinfo.h"
#include "support/paneltouches.h"
#include "support/testworkdir.h"
#include "widgets/customcolordefinitions.h"
#include "widgets/informationtablemodel.h"
#include "widgets/informationwidget.h"
#include "widgets/sectionedinformationwidget.h"
#include "widgets/themecolorsingleton.h"
#include "widgets/themestylesheets.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// A setting's info whose text the test sets; it is no runtime value.
class PlainInfo : public PropertyInfo
{
    Q_OBJECT

public:
    // Both %1 marks take the name, so Gain gets the display name Gain_shown, whose underscore is
    // later shown as a space.
    explicit PlainInfo(const QString &name)
        : PropertyInfo(QStringLiteral("type=value name=%1 nameToDisplay=%1_shown").arg(name), nullptr)
    {
    }
    QString text() const override { return m_text; }
    void updateGUI() override {}
    // Emits even when the text is the same. Connected tables are called directly, so a test can
    // check the cell on its next line.
    void setText(const QString &text)
    {
        m_text = text;
        emit textChanged(text);
    }
    // receivers() is protected in QObject, so only a subclass can offer the count. Tests use it to
    // find connections that are missing, doubled or left behind.
    int textReceivers() const { return receivers(SIGNAL(textChanged(QString))); }
    int limitReceivers() const { return receivers(SIGNAL(valueOkChanged(bool))); }

public slots:
    void readValueFromSourceProperty(QVariant) override {}

private:
    QString m_text = QStringLiteral("first");
};

// The partly transparent background of a value cell whose runtime value is out of limits.
const QColor tint(180, 180, 85, 100);

QString description(const char *name)
{
    // The description of a runtime property is stored as class info in ESRuntime's meta-object. It
    // is fetched by property name and handed to RuntimePropertyInfo.
    return PropertyDescription::classInfoText(&ESRuntime::staticMetaObject, QString::fromLatin1(name));
}

// Gives null where the table has no item, as in the middle column.
QTableWidgetItem *cell(const InformationWidget &widget, int row, int column)
{
    return widget.table()->item(row, column);
}

} // namespace

// Information tables: one row per name, values followed only while shown,
// runtime values out of limits tinted, scaling from the base size, cells that
// no touch moves, and the table model and sectioned tables of the same family.
class tst_informationwidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void nameAddedTwiceGivesOneRow();
    void runtimeValueOutOfLimitsTintsItsValueCell();
    void hiddenTableFollowsNothingUntilShown();
    void themeChangeRecoloursEveryCell();
    void rowsAreRemovedWithTheirCells();
    void scalesFromItsBaseSize_data();
    void scalesFromItsBaseSize();
    void rowsTooWideAreWrittenSmaller();
    void destroyedTableLeavesNoConnections();
    void touchesLeaveEveryCellInPlace_data();
    void touchesLeaveEveryCellInPlace();
    void tableModelShowsLabelsAndValues();
    void sectionsStackBelowEachOther();

private:
    TestWorkDir m_workDir;
    ESRuntime *m_runtime = nullptr;
};

void tst_informationwidget::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_runtime = ESDataClass::getInstance()->getESRuntime();
}

void tst_informationwidget::cleanup()
{
    // Runs after each test, even a failed one, so the theme test cannot leave its yellow to the
    // others.
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
}

void tst_informationwidget::nameAddedTwiceGivesOneRow()
{
    InformationWidget widget;
    PlainInfo gain(QStringLiteral("Gain"));
    PlainInfo sameName(QStringLiteral("Gain"));
    PlainInfo range(QStringLiteral("Range"));
    widget.addPropertyInfo(&gain);
    // The name decides, not the object: the same info again and a different info with the same
    // name both add no row, so four calls give two rows.
    widget.addPropertyInfo(&gain);
    widget.addPropertyInfo(&sameName);
    widget.addPropertyInfo(&range);
    QCOMPARE(widget.table()->rowCount(), 2);
    QCOMPARE(widget.table()->columnCount(), 3);
    QVERIFY(widget.hasPropertyInfo(QStringLiteral("Gain")));
    QVERIFY(!widget.hasPropertyInfo(QStringLiteral("Draft")));
    QCOMPARE(cell(widget, 0, 0)->text(), gain.displayedName());
    // The middle column is only a gap between name and value and holds no item.
    QVERIFY(!cell(widget, 0, 1));
    QCOMPARE(cell(widget, 0, 2)->text(), QStringLiteral("first"));
    QVERIFY(cell(widget, 0, 2)->textAlignment() & Qt::AlignLeft);
    QCOMPARE(widget.table()->accessibleDescription(), QStringLiteral("ExcludeFromCL"));
}

void tst_informationwidget::runtimeValueOutOfLimitsTintsItsValueCell()
{
    RuntimePropertyInfo supply(description("Cu24V"), m_runtime);
    m_runtime->setPropertyValid(QStringLiteral("Cu24V"), true);
    m_runtime->setProperty("Cu24V", 24.0);
    PlainInfo setting(QStringLiteral("Gain"));
    InformationWidget widget;
    widget.show();
    widget.addPropertyInfo(&supply);
    widget.addPropertyInfo(&setting);
    QCOMPARE(cell(widget, 0, 2)->text(), QStringLiteral("24.0 V"));
    QCOMPARE(cell(widget, 0, 2)->background().style(), Qt::NoBrush);

    // 29.1 is out of limits and tints the value cell alone; 24.5 further down is inside again and
    // must remove the tint.
    m_runtime->setProperty("Cu24V", 29.1);
    QCOMPARE(cell(widget, 0, 2)->text(), QStringLiteral("29.1 V"));
    QCOMPARE(cell(widget, 0, 2)->background().style(), Qt::SolidPattern);
    QCOMPARE(cell(widget, 0, 2)->background().color(), tint);
    QCOMPARE(cell(widget, 0, 0)->background().style(), Qt::NoBrush);

    m_runtime->setProperty("Cu24V", 24.5);
    QCOMPARE(cell(widget, 0, 2)->background().style(), Qt::NoBrush);

    // Only runtime values follow their limits.
    setting.setValueOk(false);
    QCOMPARE(cell(widget, 1, 2)->background().style(), Qt::NoBrush);
    QCOMPARE(setting.limitReceivers(), 0);

    // A value already out of limits when the table is shown is tinted at once.
    widget.hide();
    // A hidden table does not follow its infos, so the cell keeps its old background until show()
    // reads the state again.
    m_runtime->setProperty("Cu24V", 30.0);
    QCOMPARE(cell(widget, 0, 2)->background().style(), Qt::NoBrush);
    widget.show();
    QCOMPARE(cell(widget, 0, 2)->background().color(), tint);
}

void tst_informationwidget::hiddenTableFollowsNothingUntilShown()
{
    PlainInfo gain(QStringLiteral("Gain"));
    InformationWidget widget;
    widget.addPropertyInfo(&gain);
    // A row added to a hidden table takes the text once, but no connection is made, so the next
    // setText goes unseen.
    QCOMPARE(gain.textReceivers(), 0);
    gain.setText(QStringLiteral("second"));
    QCOMPARE(cell(widget, 0, 2)->text(), QStringLiteral("first"));

    // Showing twice with a hide between must leave one connection, not two, and must fetch the
    // text that changed while the table was hidden.
    widget.show();
    widget.hide();
    widget.show();
    QCOMPARE(cell(widget, 0, 2)->text(), QStringLiteral("second"));
    QCOMPARE(gain.textReceivers(), 1);
    gain.setText(QStringLiteral("third"));
    QCOMPARE(cell(widget, 0, 2)->text(), QStringLiteral("third"));

    // A second show event without a hide before it must not connect again, or each change would be
    // handled twice.
    QShowEvent again;
    QApplication::sendEvent(&widget, &again);
    QCOMPARE(gain.textReceivers(), 1);

    widget.hide();
    QCOMPARE(gain.textReceivers(), 0);
    gain.setText(QStringLiteral("fourth"));
    QCOMPARE(cell(widget, 0, 2)->text(), QStringLiteral("third"));

    // The display name is taken once.
    const QString shownName = gain.displayedName();
    QVERIFY(shownName.startsWith(QStringLiteral("Gain shown")));
    // The suffix changes the info's own display name, but the cell keeps the name it got when the
    // row was added, even after another show().
    gain.setNameSuffix(QStringLiteral("2"));
    QVERIFY(gain.displayedName() != shownName);
    widget.show();
    QCOMPARE(cell(widget, 0, 0)->text(), shownName);
}

void tst_informationwidget::themeChangeRecoloursEveryCell()
{
    PlainInfo gain(QStringLiteral("Gain"));
    InformationWidget widget;
    widget.addPropertyInfo(&gain);
    QCOMPARE(cell(widget, 0, 0)->foreground().color(), CustomColorDefinitions::getColor(Green));
    // The widget is never shown in this test, so the colour change must reach hidden tables too,
    // unlike changes of text.
    ThemeColorSingleton::getInstance()->setCurrentColor(Pale_Yellow);
    QCOMPARE(cell(widget, 0, 0)->foreground().color(), QColor(175, 160, 0));
    QCOMPARE(cell(widget, 0, 2)->foreground().color(), QColor(175, 160, 0));
}

void tst_informationwidget::rowsAreRemovedWithTheirCells()
{
    PlainInfo a(QStringLiteral("A")), b(QStringLiteral("B")), c(QStringLiteral("C"));
    b.setText(QStringLiteral("b value"));
    c.setText(QStringLiteral("c value"));
    InformationWidget widget;
    widget.show();
    for (PlainInfo *info : {&a, &b, &c})
        widget.addPropertyInfo(info);

    // The rows below move up, so B is now in row 0, and the removed info is disconnected at once
    // although the table stays visible.
    widget.removePropertyInfo(&a);
    QCOMPARE(widget.table()->rowCount(), 2);
    QCOMPARE(cell(widget, 0, 2)->text(), QStringLiteral("b value"));
    QCOMPARE(a.textReceivers(), 0);
    QVERIFY(!widget.hasPropertyInfo(QStringLiteral("A")));

    // A name that is not in the table is ignored: two rows remain, and only the removal of C
    // brings the count to one.
    widget.removePropertyInfoByName(QStringLiteral("nothing"));
    widget.removePropertyInfoByName(QStringLiteral("C"));
    QCOMPARE(widget.table()->rowCount(), 1);
    QCOMPARE(cell(widget, 0, 2)->text(), QStringLiteral("b value"));

    widget.addPropertyInfo(&a);
    widget.clear();
    QCOMPARE(widget.table()->rowCount(), 0);
    QCOMPARE(b.textReceivers(), 0);
    QVERIFY(!widget.hasPropertyInfo(QStringLiteral("B")));
    // clear() must forget the names as well as the rows, or B would count as already present and
    // get no row.
    widget.addPropertyInfo(&b);
    QCOMPARE(widget.table()->rowCount(), 1);
}

void tst_informationwidget::scalesFromItsBaseSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("font");
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("row");
    QTest::newRow("base size") << QSize(300, 200) << 19 << 24 << 28;
    // Twice the base size doubles each measure: font 19 to 38, gap 24 to 48, row 28 to 56.
    QTest::newRow("double") << QSize(600, 400) << 38 << 48 << 56;
}

void tst_informationwidget::scalesFromItsBaseSize()
{
    QFETCH(QSize, size);
    QFETCH(int, font);
    QFETCH(int, gap);
    QFETCH(int, row);

    InformationWidget widget;
    widget.setBaseSize(300, 200);
    widget.resize(size);
    widget.show();
    QCOMPARE(widget.table()->size(), size);
    QCOMPARE(widget.table()->font().pixelSize(), font);
    QCOMPARE(widget.table()->font().family(), QStringLiteral("Courier New"));
    QCOMPARE(widget.table()->horizontalHeader()->defaultSectionSize(), gap);
    QCOMPARE(widget.table()->verticalHeader()->defaultSectionSize(), row);
}

// The alert setup page's table, as wide as the page leaves it beside the
// column of setting buttons: an identifier of the longest form beside a long
// name is written smaller, every row alike, and ends clear of the table's
// edge; a short one again takes the full size back.
void tst_informationwidget::rowsTooWideAreWrittenSmaller()
{
    InformationWidget widget;
    widget.setBaseSize(481, 371);
    widget.resize(510, 437);
    PlainInfo shallow(QStringLiteral("Alarm_Shallow_Keel"));
    shallow.setText(QStringLiteral("0.5 m"));
    PlainInfo clock(QStringLiteral("Alert_Power_Failure"));
    clock.setText(QStringLiteral("OFF"));
    widget.addPropertyInfo(&shallow);
    widget.addPropertyInfo(&clock);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTableWidget *table = widget.table();
    // The full size follows the height: 437 * 19 / 371 = 22.4, cut to 22. Multiplying first
    // matters, since 437 / 371 in whole numbers is 1 and would give 19.
    const int full = 437 * 19 / 371;
    QCOMPARE(table->font().pixelSize(), full);

    clock.setText(QStringLiteral("A(CATB,3031)"));
    // The font is already smaller when setText returns; no resize or new show is needed.
    QVERIFY(table->font().pixelSize() < full);
    // This check runs the event loop until it holds or times out, which gives the column widths
    // time to settle. The 3 pixels are the clearance at the table's edge.
    QTRY_VERIFY2(table->horizontalHeader()->length() <= table->width() - 3,
                 qPrintable(QStringLiteral("%1 px of rows in %2")
                                .arg(table->horizontalHeader()->length())
                                .arg(table->width())));
    QCOMPARE(table->font().family(), QStringLiteral("Courier New"));

    clock.setText(QStringLiteral("OFF"));
    QCOMPARE(table->font().pixelSize(), full);
}

void tst_informationwidget::destroyedTableLeavesNoConnections()
{
    PlainInfo gain(QStringLiteral("Gain"));
    m_runtime->setProperty("Cu24V", 24.0);
    RuntimePropertyInfo supply(description("Cu24V"), m_runtime);
    {
        // The table is a child of page and is destroyed with it at the end of this block, while
        // both infos live on.
        QWidget page;
        auto *widget = new InformationWidget(&page);
        widget->addPropertyInfo(&gain);
        widget->addPropertyInfo(&supply);
        page.show();
        QCOMPARE(gain.textReceivers(), 1);
    }
    QCOMPARE(gain.textReceivers(), 0);
    // Had a connection been left, these changes would still call code meant for the destroyed
    // table. The last one puts the shared runtime back to 24.0.
    gain.setText(QStringLiteral("after"));
    m_runtime->setProperty("Cu24V", 29.0);
    m_runtime->setProperty("Cu24V", 24.0);
}

void tst_informationwidget::touchesLeaveEveryCellInPlace_data()
{
    // Each data row carries a TableTouch value, which the test hands back to
    // PanelTouches::touchTable.
    PanelTouches::addTableTouchRows();
}

void tst_informationwidget::touchesLeaveEveryCellInPlace()
{
    QFETCH(TableTouch, touch);

    // A QObject can be neither copied nor moved, so the vector holds pointers. It is declared
    // before the widget, so the infos are destroyed after the table that refers to them.
    std::vector<std::unique_ptr<PlainInfo>> infos;
    InformationWidget widget;
    widget.setBaseSize(300, 200);
    widget.resize(300, 200);
    for (int i = 0; i < 9; ++i) {
        infos.push_back(std::make_unique<PlainInfo>(QStringLiteral("Alert%1").arg(i)));
        // Longer than the table holds even written at its smallest.
        infos.back()->setText(
            QStringLiteral("%1.0 m below the keel, as the junction box reports it for the keel").arg(i));
        widget.addPropertyInfo(infos.back().get());
    }
    widget.show();
    // The window must be on screen before its picture is taken and touches are sent to it.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QTableWidget *table = widget.table();
    // Rows and columns run past the table's edges, so there is room to scroll both ways.
    QVERIFY(table->horizontalHeader()->length() > table->viewport()->width());
    QVERIFY(table->verticalHeader()->length() > table->viewport()->height());
    const QImage before = widget.grab().toImage();

    PanelTouches::touchTable(table, touch);
    // The whole picture is compared, so a cell that was selected, highlighted or moved fails the
    // test even if both scroll bars still stand at 0.
    QVERIFY(widget.grab().toImage() == before);
    QCOMPARE(table->horizontalScrollBar()->value(), 0);
    QCOMPARE(table->verticalScrollBar()->value(), 0);
    QVERIFY(!table->currentIndex().isValid());
}

void tst_informationwidget::tableModelShowsLabelsAndValues()
{
    PlainInfo gain(QStringLiteral("Gain"));
    PlainInfo range(QStringLiteral("Range"));
    range.setText(QStringLiteral("100 m"));
    // Each info fills two columns, its label and its value, so two infos per row give four
    // columns. The null info still shows its label, Empty, but has no value.
    InformationTableModel model({{&gain, nullptr}, {&range, &gain}}, {{"Gain", "Empty"}, {"Range", "Gain again"}});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Gain"));
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("first"));
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("Empty"));
    QVERIFY(!model.data(model.index(0, 3)).isValid());
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("100 m"));
    QVERIFY(!model.data(model.index(1, 1), Qt::ToolTipRole).isValid());

    QCOMPARE(model.data(model.index(1, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    // Out of limits, only the value cell changes its text colour; the label beside it stays black.
    range.setValueOk(false);
    QCOMPARE(model.data(model.index(1, 1), Qt::ForegroundRole).value<QBrush>().color(), QColor(140, 60, 0));
    QCOMPARE(model.data(model.index(1, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));

    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    gain.setText(QStringLiteral("second"));
    // gain stands in both rows, so one change of text gives two signals. The value of info i is in
    // column 2 * i + 1, which puts the second info of row 1 at column 3.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.at(0).at(0).toModelIndex(), model.index(0, 1));
    QCOMPARE(changes.at(1).at(0).toModelIndex(), model.index(1, 3));
    QCOMPARE(changes.at(0).at(2).value<QVector<int>>(), QVector<int>{Qt::DisplayRole});
    range.setValueOk(true);
    QCOMPARE(changes.at(2).at(0).toModelIndex(), model.index(1, 1));
    // A change of limits names only the foreground role, just as a change of text names only the
    // display role, so a view can tell which of the two it has to read again.
    QCOMPARE(changes.at(2).at(2).value<QVector<int>>(), QVector<int>{Qt::ForegroundRole});

    // A model without rows must report 0 columns.
    InformationTableModel empty({}, {});
    QCOMPARE(empty.columnCount(), 0);
}

void tst_informationwidget::sectionsStackBelowEachOther()
{
    PlainInfo gain(QStringLiteral("Gain"));
    InformationTableModel first({{&gain}, {&gain}, {&gain}}, {{"a"}, {"b"}, {"c"}});
    InformationTableModel second({{&gain}}, {{"d"}});
    SectionedInformationWidget widget;
    widget.resize(400, 300);
    widget.addSection(QStringLiteral("First"), &first);
    widget.addSection(QStringLiteral("Second"), &second);
    const auto sections = widget.sections();
    QCOMPARE(sections.size(), 2);
    QCOMPARE(sections.at(0).first->geometry(), QRect(0, 0, 400, 20));
    // The title is 20 high and the table starts 5 below it, at 25. Three rows of 28 make its
    // height of 84, so the table is as high as its rows and does not fill the widget's 300.
    QCOMPARE(sections.at(0).second->geometry(), QRect(0, 25, 400, 84));
    // The second section starts 5 below the first table, at 25 + 84 + 5 = 114, and its own table
    // 25 further down, at 139.
    QCOMPARE(sections.at(1).first->y(), 25 + 84 + 5);
    QCOMPARE(sections.at(1).second->y(), 25 + 84 + 5 + 25);
    QCOMPARE(sections.at(1).second->height(), 28);
    // Its title follows the palette: the theme markers, written out once it is polished.
    const QString markers = QStringLiteral("/*selector=*=s*//*theme1:color*/");
    // Both sides go through expandMarkers, so the test compares the resulting rules and not the
    // markers as written.
    QCOMPARE(ThemeStyleSheets::expandMarkers(sections.at(1).first->styleSheet(), nullptr),
             ThemeStyleSheets::expandMarkers(markers, nullptr));
    QCOMPARE(sections.at(1).first->font().pixelSize(), 14);

    // The titles and tables must be gone when the call returns, since no event loop runs before
    // the check. The models belong to the caller and survive: first still has its three rows.
    widget.clearSections();
    QVERIFY(widget.sections().isEmpty());
    QVERIFY(widget.findChildren<QTableView *>().isEmpty());
    QCOMPARE(first.rowCount(), 3);
}

// PlainInfo and the test class are declared with Q_OBJECT in this source file, so the moc output
// has to be included below for their signals and slots to be defined.
QTEST_MAIN(tst_informationwidget)
#include "tst_informationwidget.moc"
