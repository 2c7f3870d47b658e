/*
 * Pins the colours of EchoColourPalettes, the set of four screen palettes and one for print, and
 * the interpolation rules of the single EchoColourPalette they build on. A palette holds colours
 * at positions from 0 to 1 and derives a table of 256 entries from them, one per sample value.
 * Entry 255 is set apart for the inactive colour, which setInactiveColor() writes over the
 * interpolated one; any later setStop() rebuilds the table and takes it away again.
 */
#include "echogram/echocolourpalette.h"
#include "echogram/echocolourpalettes.h"

#include <QtTest>

namespace {

QRgb rgb(int r, int g, int b)
{
    return qRgb(r, g, b);
}

} // namespace

class tst_echocolourpalettes : public QObject
{
    Q_OBJECT

private slots:
    void publishedEntries_data();
    void publishedEntries();
    void inactiveColourInEntry255();
    void outOfRangeIndexGivesBrown_data();
    void outOfRangeIndexGivesBrown();
    void backgroundBands();
    void coloursAloneHaveNoStopAtOne();
    void setStop();
    void stopList();
    void positionsOutsideRangeGiveFirstStop();
};

void tst_echocolourpalettes::publishedEntries_data()
{
    QTest::addColumn<int>("palette");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QRgb>("expected");

    // palette -1 stands for the print palette
    QTest::newRow("Orange 64") << 1 << 64 << rgb(50, 25, 0);
    QTest::newRow("Orange 128") << 1 << 128 << rgb(125, 60, 0);
    QTest::newRow("Yellow 192") << 2 << 192 << rgb(161, 193, 17);
    QTest::newRow("Grey 192") << 3 << 192 << rgb(112, 201, 220);
    QTest::newRow("print 64") << -1 << 64 << rgb(0, 120, 39);
    QTest::newRow("Brown 0") << 0 << 0 << rgb(40, 120, 252);
    QTest::newRow("Brown 254 is the last colour") << 0 << 254 << rgb(40, 0, 0);
}

void tst_echocolourpalettes::publishedEntries()
{
    QFETCH(int, palette);
    QFETCH(int, entry);
    QFETCH(QRgb, expected);

    const EchoColourPalettes palettes;
    const QVector<QRgb> table = palette < 0 ? palettes.getPrintColorTable() : palettes.getColorTable(palette);
    QCOMPARE(table.size(), 256);
    // Compared as QColor so that a failure prints readable components. The conversion from QRgb
    // drops alpha, hence the separate check that the entry is opaque.
    QCOMPARE(QColor(table.at(entry)), QColor(expected));
    QCOMPARE(qAlpha(table.at(entry)), 255);
}

void tst_echocolourpalettes::inactiveColourInEntry255()
{
    const EchoColourPalettes palettes;
    QCOMPARE(palettes.paletteCount(), 4);
    // In index order: only palette 0 has a blue of its own, the other three share the dark grey.
    const QList<QColor> inactive{{41, 110, 253}, {25, 25, 25}, {25, 25, 25}, {25, 25, 25}};
    for (int index = 0; index < palettes.paletteCount(); ++index) {
        QCOMPARE(palettes.getInactiveColor(index), inactive.at(index));
        QCOMPARE(palettes.getColorTable(index).at(255), inactive.at(index).rgb());
    }
    QCOMPARE(palettes.getPrintInactiveColor(), QColor(255, 255, 255));
    QCOMPARE(palettes.getPrintColorTable().at(255), qRgb(255, 255, 255));
}

void tst_echocolourpalettes::outOfRangeIndexGivesBrown_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    // The count is 4, so this is the first index past the end.
    QTest::newRow("4") << 4;
    QTest::newRow("100") << 100;
}

void tst_echocolourpalettes::outOfRangeIndexGivesBrown()
{
    QFETCH(int, index);
    const EchoColourPalettes palettes;
    // A bad index is answered with palette 0 and does not fail, so a caller cannot tell the two
    // apart by the result.
    QCOMPARE(palettes.getColorTable(index), palettes.getColorTable(0));
    QCOMPARE(palettes.getInactiveColor(index), QColor(41, 110, 253));
}

void tst_echocolourpalettes::backgroundBands()
{
    const EchoColourPalettes palettes;
    const QVector<QRgb> orange = palettes.getColorTable(1);
    // The lowest 43 values all show the background. Checking entry 43 as well pins the exact end
    // of the band; at the top, 212 and 213 do the same for the last colour, which fills 42 entries
    // up to 254.
    for (int k = 0; k <= 42; ++k)
        QCOMPARE(orange.at(k), qRgb(0, 0, 0));
    QVERIFY(orange.at(43) != qRgb(0, 0, 0));
    QVERIFY(orange.at(212) != qRgb(255, 128, 0));
    for (int k = 213; k <= 254; ++k)
        QCOMPARE(orange.at(k), qRgb(255, 128, 0));

    const QVector<QRgb> print = palettes.getPrintColorTable();
    for (int k = 0; k <= 31; ++k)
        QCOMPARE(print.at(k), qRgb(255, 255, 255));
    QVERIFY(print.at(32) != qRgb(255, 255, 255));
}

void tst_echocolourpalettes::coloursAloneHaveNoStopAtOne()
{
    // Two colours are spread at 0 and 1/2, not at 0 and 1.
    const EchoColourPalette palette(QList<QColor>{QColor(0, 0, 0), QColor(200, 100, 0)});
    // The second colour stands at 0.5: above it nothing is interpolated.
    QCOMPARE(palette.colorAt(0.25), QColor(100, 50, 0));
    QCOMPARE(palette.colorAt(0.5), QColor(200, 100, 0));
    QCOMPARE(palette.colorAt(1.0), QColor(200, 100, 0));
    // The default inactive colour is reported below but is not in the table: it gets there only
    // through setInactiveColor().
    QCOMPARE(palette.colorTable().at(255), qRgb(200, 100, 0));
    QCOMPARE(palette.colorForValue(64), QColor(100, 50, 0));
    QCOMPARE(palette.inactiveColor(), QColor(25, 25, 25));
}

void tst_echocolourpalettes::setStop()
{
    EchoColourPalette palette;
    QCOMPARE(palette.colorTable(), QVector<QRgb>(256, qRgb(0, 0, 0)));
    palette.setInactiveColor(QColor(25, 25, 25));
    // Taken after the inactive colour was set, so that entry 255 also gives away a rebuild caused
    // by a refused stop.
    const QVector<QRgb> before = palette.colorTable();

    QVERIFY(!palette.setStop(-0.1, Qt::red));
    QVERIFY(!palette.setStop(1.5, Qt::red));
    QCOMPARE(palette.colorTable(), before);
    QCOMPARE(palette.colorAt(1.0), QColor(0, 0, 0));

    QVERIFY(palette.setStop(1.0, QColor(255, 0, 0)));
    const QVector<QRgb> after = palette.colorTable();
    QCOMPARE(after.size(), 256);
    // The rebuilt table holds the interpolated top colour until the inactive colour is set again.
    QCOMPARE(after.at(255), qRgb(255, 0, 0));
    QCOMPARE(after.at(0), qRgb(0, 0, 0));
    // Half of 255 is 127.5, and the fraction is cut.
    QCOMPARE(palette.colorAt(0.5), QColor(127, 0, 0));
    // Hence the order to keep: all the stops first, the inactive colour last.
    palette.setInactiveColor(QColor(25, 25, 25));
    QCOMPARE(palette.colorTable().at(255), qRgb(25, 25, 25));
}

void tst_echocolourpalettes::stopList()
{
    const EchoColourPalette palette(QList<QPair<double, QColor>>{{0.0, QColor(0, 0, 255)},
                                                                 {2.0, QColor(9, 9, 9)},
                                                                 {1.0, QColor(0, 0, 55)},
                                                                 {1.0, QColor(255, 0, 255)}});
    // The pair at 0.0 replaced the black stop, the later pair at 1.0 the earlier one.
    QCOMPARE(palette.colorAt(0.0), QColor(0, 0, 255));
    QCOMPARE(palette.colorAt(1.0), QColor(255, 0, 255));
    QCOMPARE(palette.colorAt(0.5), QColor(127, 0, 255));
}

void tst_echocolourpalettes::positionsOutsideRangeGiveFirstStop()
{
    const EchoColourPalette palette(QList<QColor>{QColor(10, 20, 30), QColor(200, 100, 0)});
    QCOMPARE(palette.colorAt(-0.5), QColor(10, 20, 30));
    // Just above 1 the answer jumps back to the first stop instead of staying at the last colour,
    // so callers have to clamp a position themselves if they want the top colour.
    QCOMPARE(palette.colorAt(1.01), QColor(10, 20, 30));
}

QTEST_GUILESS_MAIN(tst_echocolourpalettes)
#include "tst_echocolourpalettes.moc"
