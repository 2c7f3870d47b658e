/*
 * Exercises the system map and the chooser through geometry, signals and grabbed pixels. The map
 * fills a static list of tiles, reached here through static calls, and empties it when destroyed,
 * so init() makes a map before each test. A chooser is built later by showChooser(), after the
 * test has set the selected index and the connection states it should start from. Touching a map
 * tile selects it, while touching a chooser tile just sends a signal and leaves the marking to
 * explicit select calls.
 */
#include "screens/basescreen.h"
#include "screens/systemmenuwidgetcontainer.h"
#include "screens/systemsetupwidget.h"
#include "screens/systemsetupwidgetcontainer.h"
#include "widgets/displaybutton.h"

#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The system map and the chooser on the setup start page, each over a fresh
// map of the eight demonstration systems, at the form's sizes and scale 1.
class tst_systemchooser : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mapPlacesTheTilesAroundTheDisplay();
    // Qt Test runs this function first and then calls the test of the same name once for each row
    // it adds.
    void tilePicturesFollowSelectionAndState_data();
    void tilePicturesFollowSelectionAndState();
    void touchedMapTileIsFramedAlone();
    void connectorColours_data();
    void connectorColours();
    void destroyedMapLeavesTheSharedList();
    void chooserShowsPairedAndRepeaters();
    void chooserTouchesOnlyReport();
    void chooserMarking_data();
    void chooserMarking();

private:
    void showMap();
    // The default is the size from which the expected chooser positions are worked out.
    void showChooser(const QSize &size = QSize(390, 381));
    // Goes through the static list, so it needs a living map and an index from 0 to 7.
    SystemSetupWidget *mapTile(int index) const { return SystemSetupWidgetContainer::getSystemWidgets().at(index); }

    std::unique_ptr<SystemSetupWidgetContainer> m_map;
    // Empty until a test calls showChooser(); the map tests leave it so.
    std::unique_ptr<SystemMenuWidgetContainer> m_chooser;
};

void tst_systemchooser::init()
{
    // The selected index is static state, so it is set before anything is built and set back in
    // cleanup().
    BaseScreen::setSelectedSystemIndex(QStringLiteral("0"));
    m_map = std::make_unique<SystemSetupWidgetContainer>();
    m_map->resize(541, 440);
}

void tst_systemchooser::cleanup()
{
    // The chooser was built over the map's systems, so it goes first.
    m_chooser.reset();
    m_map.reset();
    BaseScreen::setSelectedSystemIndex(QStringLiteral("0"));
}

void tst_systemchooser::showMap()
{
    m_map->show();
    // A failed check in a helper returns from the helper alone; the calling test carries on,
    // though it is already marked as failed.
    QVERIFY(QTest::qWaitForWindowExposed(m_map.get()));
}

void tst_systemchooser::showChooser(const QSize &size)
{
    m_chooser = std::make_unique<SystemMenuWidgetContainer>();
    m_chooser->resize(size);
    m_chooser->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chooser.get()));
    // Catches a window system or a minimum size that altered the request, since the expected
    // positions would then not apply.
    QCOMPARE(m_chooser->size(), size);
}

void tst_systemchooser::mapPlacesTheTilesAroundTheDisplay()
{
    showMap();
    const QStringList names = {"ES SYS 1",  "WX7 SYS 2", "WX8 SYS 3", "ES SYS 4",
                               "ES SYS 5",  "WX8 SYS 6", "WX7 SYS 7", "WX8 SYS 8"};
    const QStringList types = {"ES", "WX7", "WX8", "ES", "ES", "WX8", "WX7", "WX8"};
    // Columns are 175 apart, a tile of 135 plus a gap of 40, and rows 136 apart, 96 plus 40. The
    // middle cell at (215, 176) is kept for the display, so index 4 goes to its right at (390,
    // 176).
    const QList<QPoint> places = {{40, 40},  {215, 40},  {390, 40},  {40, 176},
                                  {390, 176}, {40, 312}, {215, 312}, {390, 312}};
    QCOMPARE(SystemSetupWidgetContainer::systemCount(), 8);
    for (int i = 0; i < 8; ++i) {
        const SystemSetupWidget *tile = mapTile(i);
        QCOMPARE(tile->getNameText(), names.at(i));
        QCOMPARE(tile->accessibleName(), names.at(i));
        QCOMPARE(tile->getTypeText(), types.at(i));
        QCOMPARE(tile->getIdText(), QStringLiteral("1234"));
        QCOMPARE(tile->getConnectionState(), i == 0 ? Paired : Repeater);
        // A new map has no selected tile, even though the selected index is 0; the chooser, in
        // contrast, marks system 0 at once.
        QVERIFY(!tile->isSelected());
        QCOMPARE(tile->geometry(), QRect(places.at(i), QSize(135, 96)));
    }
    QCOMPARE(m_map->displayTile()->geometry(), QRect(215, 176, 135, 96));
}

void tst_systemchooser::tilePicturesFollowSelectionAndState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("selected paired") << int(Paired) << true << QStringLiteral("_selected_Paired");
    QTest::newRow("selected repeater") << int(Repeater) << true << QStringLiteral("_selected_Repeater");
    QTest::newRow("selected disconnected") << int(Disconnected) << true << QStringLiteral("_selected_Disconnected");
    // Without selection the state has no effect on the picture: paired and repeater tiles both use
    // the not-selected Disconnected one.
    QTest::newRow("paired not selected") << int(Paired) << false << QStringLiteral("_not_selected_Disconnected");
    QTest::newRow("repeater not selected") << int(Repeater) << false << QStringLiteral("_not_selected_Disconnected");
}

void tst_systemchooser::tilePicturesFollowSelectionAndState()
{
    QFETCH(int, state);
    QFETCH(bool, selected);
    QFETCH(QString, suffix);
    for (SystemSetupWidget *tile : SystemSetupWidgetContainer::getSystemWidgets()) {
        tile->setConnectionState(ConnectionState(state));
        tile->setSelected(selected);
        // The name, the suffix and the extension form the resource path, so ES SYS 1 when selected
        // and paired needs ":/Resources/ES SYS 1_selected_Paired.png".
        const QImage expected(QStringLiteral(":/Resources/") + tile->getNameText() + suffix + QStringLiteral(".png"));
        // A missing resource loads as a null image; stopping here names the absent file instead of
        // failing in the comparison.
        QVERIFY2(!expected.isNull(), qPrintable(tile->getNameText() + suffix));
        // Images that differ in pixel format can compare unequal with the same content, so the
        // expected one is converted to the tile's format.
        QCOMPARE(tile->tilePixmap().toImage(), expected.convertToFormat(tile->tilePixmap().toImage().format()));
    }
}

void tst_systemchooser::touchedMapTileIsFramedAlone()
{
    showMap();
    QSignalSpy picked(m_map.get(), &SystemSetupWidgetContainer::systemSelected);
    QTest::mouseClick(mapTile(2), Qt::LeftButton);
    // The second pick must also take the selection away from tile 2, which the loop below checks.
    QTest::mouseClick(mapTile(3), Qt::LeftButton);
    // A press taken back, as the kinetic scroller does when a drag begins,
    // is lifted far off the tile: no pick.
    QTest::mousePress(mapTile(4), Qt::LeftButton);
    QTest::mouseRelease(mapTile(4), Qt::LeftButton, Qt::NoModifier, QPoint(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX));
    // The withdrawn press on tile 4 adds no signal, so the last pick is still index 3.
    QCOMPARE(picked.count(), 2);
    QCOMPARE(picked.last().at(0).toInt(), 3);
    QCOMPARE(SystemSetupWidgetContainer::getSelectedSystemWidget(), mapTile(3));
    for (int i = 0; i < 8; ++i)
        QCOMPARE(mapTile(i)->isSelected(), i == 3);

    // The white frame is 10 wide; an unframed tile shows its picture there.
    const QImage image = m_map->grab().toImage();
    // Samples 3 pixels in from the left edge at half height, inside the 10-wide frame. Tile
    // positions are used directly as image positions, so the tiles must be direct children of the
    // map and the grab unscaled.
    const auto frameAt = [&image](const SystemSetupWidget *tile) {
        return image.pixelColor(tile->x() + 3, tile->y() + tile->height() / 2);
    };
    QCOMPARE(frameAt(mapTile(3)), QColor(Qt::white));
    QVERIFY(frameAt(mapTile(2)) != QColor(Qt::white));
    QVERIFY(frameAt(mapTile(0)) != QColor(Qt::white));
}

void tst_systemchooser::connectorColours_data()
{
    QTest::addColumn<int>("tile");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    // Tile 0 above left joins at y 156 between x 108 and 225; tile 3 on the
    // left at y 224 between x 175 and 215; tile 2 above right at y 156.
    const QColor none;
    // Each scan stays inside its line: 115 to 220 out of 108 to 225, and further down 178 to 212
    // out of 175 to 215. Rows without a line pass a default QColor, which is invalid and tells the
    // test to expect bare background.
    QTest::newRow("selected paired yellow") << 0 << int(Paired) << true << QColor(249, 249, 116) << QPoint(115, 156)
                                            << QPoint(220, 156);
    QTest::newRow("paired gray") << 0 << int(Paired) << false << QColor(Qt::gray) << QPoint(115, 156)
                                 << QPoint(220, 156);
    QTest::newRow("selected repeater blue") << 3 << int(Repeater) << true << QColor(97, 154, 219)
                                            << QPoint(178, 224) << QPoint(212, 224);
    QTest::newRow("repeater gray") << 3 << int(Repeater) << false << QColor(Qt::gray) << QPoint(178, 224)
                                   << QPoint(212, 224);
    // A disconnected system has no line whether it is selected or not; the next row covers the
    // unselected case.
    QTest::newRow("selected disconnected none") << 2 << int(Disconnected) << true << none << QPoint(345, 156)
                                                << QPoint(450, 156);
    QTest::newRow("disconnected none") << 3 << int(Disconnected) << false << none << QPoint(178, 224)
                                       << QPoint(212, 224);
}

void tst_systemchooser::connectorColours()
{
    QFETCH(int, tile);
    QFETCH(int, state);
    QFETCH(bool, selected);
    QFETCH(QColor, colour);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    showMap();
    SystemSetupWidgetContainer::setConnectionStateAt(tile, ConnectionState(state));
    // An index of -1 stands for no selected tile.
    m_map->selectTileAt(selected ? tile : -1);

    const QImage image = m_map->grab().toImage();
    // Taken at (539, 438), clear of the last tile, which ends at x 524 and y 407.
    const QColor background = image.pixelColor(m_map->width() - 2, m_map->height() - 2);
    int coloured = 0;
    int foreign = 0;
    for (int x = from.x(); x <= to.x(); ++x) {
        const QColor pixel = image.pixelColor(x, from.y());
        // An invalid colour equals no pixel, so in the rows without a line it is the foreign count
        // that would reveal one.
        if (pixel == colour)
            ++coloured;
        else if (pixel != background)
            ++foreign;
    }
    if (colour.isValid()) {
        // One exact match is enough, so blended pixels along the line do no harm.
        QVERIFY2(coloured > 0, qPrintable(colour.name()));
    } else {
        QCOMPARE(coloured, 0);
        QCOMPARE(foreign, 0);
    }
}

void tst_systemchooser::destroyedMapLeavesTheSharedList()
{
    QCOMPARE(SystemSetupWidgetContainer::systemCount(), 8);
    m_map.reset();
    QCOMPARE(SystemSetupWidgetContainer::systemCount(), 0);
    // With the list gone the selected tile must read as null, not as a pointer to a deleted
    // widget.
    QVERIFY(!SystemSetupWidgetContainer::getSelectedSystemWidget());
}

void tst_systemchooser::chooserShowsPairedAndRepeaters()
{
    // Done before the chooser is built, so that it lays out its rows without system 5.
    SystemSetupWidgetContainer::setConnectionStateAt(5, Disconnected);
    showChooser();
    // The disconnected system still counts and keeps its index; it merely gets no place on screen.
    QCOMPARE(m_chooser->systemCount(), 8);

    const SystemSetupWidget *paired = m_chooser->getSystemAt(0);
    QCOMPARE(paired->accessibleName(), QStringLiteral("ES SYS 1"));
    QCOMPARE(paired->parentWidget(), m_chooser.get());
    QCOMPARE(paired->geometry(), QRect(0, 41, 136, 95));
    QVERIFY(paired->isVisible());
    QVERIFY(paired->isSelected());
    QCOMPARE(m_chooser->displayTile()->geometry(), QRect(0, 190, 136, 95));
    // With no name given, findChild() returns the first QLabel it meets, so this relies on the
    // paired label coming first.
    const QLabel *pairedLabel = m_chooser->findChild<QLabel *>();
    QCOMPARE(pairedLabel->text(), QStringLiteral("Paired:"));
    QCOMPARE(pairedLabel->geometry(), QRect(0, 0, 136, 38));

    QScrollArea *area = m_chooser->scrollArea();
    QCOMPARE(area->geometry(), QRect(204, 41, 163, 297));
    QCOMPARE(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Six repeaters left at a pitch of 95 + 3.81.
    QCOMPARE(area->widget()->size(), QSize(136, 592));
    // Entry i - 1 belongs to system i. Rows are multiples of 98.81 cut to whole pixels: 2 x 98.81
    // = 197.62 gives 197. The 0 in fifth place is a filler for the disconnected system 5, and
    // system 6 moves up into row 4 at 395.
    const QList<int> repeaterRows = {0, 98, 197, 296, 0, 395, 494};
    for (int i = 1; i < 8; ++i) {
        const SystemSetupWidget *copy = m_chooser->getSystemAt(i);
        QVERIFY(!copy->isSelected());
        if (i == 5) {
            // A disconnected system is left without a parent, so it appears neither beside the
            // display nor in the scroll area.
            QVERIFY(!copy->parentWidget());
            QVERIFY(!copy->isVisible());
            continue;
        }
        QCOMPARE(copy->parentWidget(), area->widget());
        QCOMPARE(copy->geometry(), QRect(0, repeaterRows.at(i - 1), 136, 95));
        QVERIFY(copy->isVisibleTo(m_chooser.get()));
    }

    // The connector runs from the top of the display up to the paired tile.
    const QImage image = m_chooser->grab().toImage();
    // The tiles are 136 wide, so their centre is x 68. The paired tile ends at 41 + 95 = 136 and
    // the display starts at 190, which puts y 163 halfway along the line.
    QCOMPARE(image.pixelColor(68, 163), QColor(Qt::gray));
    QCOMPARE(m_chooser->connectorEnd(), QPoint(68, 136));
}

void tst_systemchooser::chooserTouchesOnlyReport()
{
    showChooser();
    QSignalSpy systems(m_chooser.get(), &SystemMenuWidgetContainer::systemSelected);
    QSignalSpy display(m_chooser.get(), &SystemMenuWidgetContainer::displaySelected);
    m_chooser->scrollArea()->ensureWidgetVisible(m_chooser->getSystemAt(3));
    QTest::mouseClick(m_chooser->getSystemAt(3), Qt::LeftButton);
    QCOMPARE(systems.count(), 1);
    // The signal carries the name and the index; the index counts from 0, so ES SYS 4 comes with
    // 3.
    QCOMPARE(systems.at(0).at(0).toString(), QStringLiteral("ES SYS 4"));
    QCOMPARE(systems.at(0).at(1).toInt(), 3);
    QTest::mouseClick(m_chooser->displayTile(), Qt::LeftButton);
    QCOMPARE(display.count(), 1);

    // Neither touch moved the mark. Whoever receives the signals has to call a select method for
    // that.
    QCOMPARE(m_chooser->getSelectedSystemIndex(), 0);
    QVERIFY(m_chooser->getSystemAt(0)->isSelected());
    QVERIFY(!m_chooser->getSystemAt(3)->isSelected());
    QVERIFY(!m_chooser->displayTile()->isSelected());

    m_chooser->selectDisplayTile();
    // Goes back to system 0, the last one marked; the touch on system 3 was not remembered.
    m_chooser->reselectPreviousSystem();
    QVERIFY(m_chooser->getSystemAt(0)->isSelected());
    QVERIFY(!m_chooser->displayTile()->isSelected());
}

void tst_systemchooser::chooserMarking_data()
{
    QTest::addColumn<QString>("shownIndex");
    QTest::addColumn<int>("disconnect");
    QTest::addColumn<int>("chooserHeight");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<QPoint>("connectorEnd");
    // The line ends at the left edge of the scroll area, x 204, about halfway down the first row,
    // which spans y 41 to 136.
    QTest::newRow("repeater in view") << "1" << -1 << 381 << true << QPoint(204, 89);
    // Row 6 lies below the scroll area's bottom at 338: the line stops there.
    QTest::newRow("repeater scrolled out") << "7" << -1 << 381 << true << QPoint(180, 348);
    // Index 8 is one past the last system, so nothing is marked and the connector end stays at the
    // default point.
    QTest::newRow("beyond the list") << "8" << -1 << 381 << false << QPoint();
    // A disconnected system can still be the marked one; it just gets no connector.
    QTest::newRow("disconnected") << "2" << 2 << 381 << true << QPoint();
}

void tst_systemchooser::chooserMarking()
{
    QFETCH(QString, shownIndex);
    QFETCH(int, disconnect);
    QFETCH(int, chooserHeight);
    QFETCH(bool, marked);
    QFETCH(QPoint, connectorEnd);
    // Must come before showChooser(), because the chooser takes its first mark from this index.
    BaseScreen::setSelectedSystemIndex(shownIndex);
    // Rows that disconnect nothing pass -1, which has to leave the states as they are.
    SystemSetupWidgetContainer::setConnectionStateAt(disconnect, Disconnected);
    showChooser(QSize(390, chooserHeight));

    if (marked) {
        QCOMPARE(m_chooser->getSelectedSystemIndex(), shownIndex.toInt());
        QVERIFY(m_chooser->getSelectedSystem()->isSelected());
    } else {
        QVERIFY(!m_chooser->getSelectedSystem());
        // Without a marked system the pointer getter returns null but the index getter throws a C
        // string, so callers need a different check for each. QFAIL returns from the test when
        // nothing is thrown.
        try {
            m_chooser->getSelectedSystemIndex();
            QFAIL("no exception");
        } catch (const char *text) {
            QCOMPARE(QString::fromLatin1(text), QStringLiteral("No system selected!"));
        }
    }
    // Forces a paint, so that the connector end is read after the chooser has been drawn with its
    // present mark.
    m_chooser->grab();
    QCOMPARE(m_chooser->connectorEnd(), connectorEnd);

    // Marking follows the setup root's choice, not the touch.
    m_chooser->selectSystemByIndex(4);
    QCOMPARE(m_chooser->getSelectedSystemIndex(), 4);
    // Exactly one tile may be marked afterwards, including in the row that began with no mark at
    // all.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(m_chooser->getSystemAt(i)->isSelected(), i == 4);
}

QTEST_MAIN(tst_systemchooser)
#include "tst_systemchooser.moc"
