/*
 * Checks DepthMarks, which turns a depth range into ticks on both edges of an echogram and QLabel
 * figures beside the right-hand ones. Live tests give it a QWidget, set a range, call
 * resizeDepthMarks and then read the lines and labels back or paint them into a QImage. Print
 * tests pass no widget, set the drawing rect by hand and count dark pixels on a white page. Most
 * expectations use an area of 628 x 500 with range 500, where one row is one unit of depth.
 */
#include "echogram/depthmarks.h"

#include "instrument/esotherlocalsettings.h"
#include "instrument/rangevaluefromenumcalculator.h"
#include "support/messagecapture.h"
#include "widgets/themecolorsingleton.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QtTest>

#include <memory>

namespace {

QStringList texts(const QList<QLabel *> &labels)
{
    QStringList result;
    for (const QLabel *label : labels)
        result.append(label->text());
    return result;
}

// How many pixels of a colour lie in a rectangle of the picture.
int countColour(const QImage &image, const QRect &area, const QColor &color)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y) == color ? 1 : 0;
    return count;
}

// Text and scaled lines may be antialiased, so for print anything darker than mid grey counts
// instead of an exact colour. QRect::bottom() and right() are inclusive, which is why the loops
// use <=.
int countDark(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return count;
}

} // namespace

class tst_depthmarks : public QObject
{
    Q_OBJECT

private slots:
    void labels_data();
    void labels();
    void labelsSitOnTheirTicks();
    void zeroSizedArea();
    void rangeOutsideTheTable_data();
    void rangeOutsideTheTable();
    void everyRangeOfTheListsHasLabels_data();
    void everyRangeOfTheListsHasLabels();
    void figuresStandClearOfCovers_data();
    void figuresStandClearOfCovers();
    void liveTicksInTheLineColour();
    void colourTakesTheThemeName();
    void printing();
    void printingWithoutScaleDrawsUnitOnly_data();
    void printingWithoutScaleDrawsUnitOnly();
};

void tst_depthmarks::labels_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<double>("range");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<QStringList>("labelTexts");

    // Neither depth 0 nor the range itself gets a figure, so 500 stops at 400. The trailing space
    // belongs to the label text and keeps the digits off the tick.
    QTest::newRow("500 on 628 x 500") << QSize(628, 500) << 500.0 << 30
                                      << QStringList{"100 ", "200 ", "300 ", "400 "};
    QTest::newRow("2: one decimal, every fifth") << QSize(628, 500) << 2.0 << 30
                                                 << QStringList{"0.5 ", "1.0 ", "1.5 "};
    QTest::newRow("10: one decimal") << QSize(628, 500) << 10.0 << 30
                                     << QStringList{"2.0 ", "4.0 ", "6.0 ", "8.0 "};
    // Which ticks carry a figure depends on the range: 15 has a figure at each third tick, so its
    // ticks lie 1 apart, while 160 has one at each fourth, which puts them 12.5 apart.
    QTest::newRow("15: no decimals, every third") << QSize(628, 500) << 15.0 << 30
                                                  << QStringList{"3 ", "6 ", "9 ", "12 "};
    QTest::newRow("160: every fourth") << QSize(628, 500) << 160.0 << 30 << QStringList{"50 ", "100 ", "150 "};
    QTest::newRow("19500") << QSize(628, 500) << 19500.0 << 30
                           << QStringList{"4000 ", "8000 ", "12000 ", "16000 "};
    QTest::newRow("6000, the last metre range") << QSize(628, 500) << 6000.0 << 30
                                                << QStringList{"1000 ", "2000 ", "3000 ", "4000 ", "5000 "};
    QTest::newRow("3300, the last history range in feet") << QSize(628, 500) << 3300.0 << 30
                                                          << QStringList{"600 ", "1200 ", "1800 ", "2400 ", "3000 "};
    QTest::newRow("500.5 uses the entry of 500") << QSize(628, 500) << 500.5 << 30
                                      << QStringList{"100 ", "200 ", "300 ", "400 "};
    // Halving both sides takes the font from 30 to 21, not to 15, while the choice of figures
    // stays the same.
    QTest::newRow("half size") << QSize(314, 250) << 500.0 << 21 << QStringList{"100 ", "200 ", "300 ", "400 "};
}

void tst_depthmarks::labels()
{
    QFETCH(QSize, area);
    QFETCH(double, range);
    QFETCH(int, fontSize);
    QFETCH(QStringList, labelTexts);

    // Declared before marks, so that at the end of the scope marks goes first, while the parent of
    // its labels still exists.
    QWidget drawing;
    drawing.resize(area);
    DepthMarks marks(&drawing);
    marks.setDepthRange(range);
    marks.setLabelsVisible(true);
    marks.resizeDepthMarks();

    QCOMPARE(marks.labelFontSize(), fontSize);
    QCOMPARE(texts(marks.rightLabels()), labelTexts);
    const QString sheet = QStringLiteral("QLabel{font-size:%1pt;}").arg(fontSize);
    for (QLabel *label : marks.rightLabels()) {
        QCOMPARE(label->parentWidget(), &drawing);
        QCOMPARE(label->styleSheet(), sheet);
        QCOMPARE(label->accessibleDescription(), QStringLiteral("ExcludeFromCL"));
        QCOMPARE(label->property("ThemeColor").toString(), QStringLiteral("Bright_Green"));
        // The drawing is not shown, so isVisible() would be false in any case; isHidden() tells
        // whether the label itself was shown or hidden.
        QVERIFY(!label->isHidden());
    }
}

void tst_depthmarks::labelsSitOnTheirTicks()
{
    QWidget drawing;
    drawing.resize(628, 500);
    DepthMarks marks(&drawing);
    marks.setDepthRange(500);
    marks.resizeDepthMarks();

    const QList<QLine> right = marks.rightLines();
    // Ticks every 50 from 0 to 500 inclusive make 11. Even indexes are major ticks, 13 pixels long
    // from x 615, and odd ones minor, 7 pixels long from x 621; the left edge mirrors them.
    QCOMPARE(right.size(), 11);
    QCOMPARE(right.first(), QLine(615, 0, 628, 0));
    QCOMPARE(right.at(1), QLine(621, 50, 628, 50));
    // The range's own tick lies one pixel below the rect.
    QCOMPARE(right.last(), QLine(615, 500, 628, 500));
    QCOMPARE(marks.leftLines().at(1), QLine(6, 50, 0, 50));
    QCOMPARE(marks.leftLines().at(2), QLine(12, 100, 0, 100));

    const QList<QLabel *> labels = marks.rightLabels();
    QCOMPARE(labels.size(), 4);
    for (int i = 0; i < labels.size(); ++i) {
        // Figures stand at every second tick and skip depth 0, so label 0 (100) belongs to tick 2
        // at row 100 and label 3 (400) to tick 8.
        const QLine tick = right.at(2 * (i + 1));
        // QRect::right() is the last column inside the label, so right() + 1 is the first free
        // one, and that is where the tick begins.
        QCOMPARE(labels.at(i)->geometry().right() + 1, tick.x1());
        QCOMPARE(labels.at(i)->y(), tick.y1() - labels.at(i)->height() / 2);
        // Created while labels were not to be shown.
        QVERIFY(labels.at(i)->isHidden());
    }

    // A change of range rebuilds the labels: the old ones are gone.
    QPointer<QLabel> old = labels.first();
    marks.setDepthRange(20);
    // The pointer is null without an event loop having run, so the labels are deleted on the spot.
    // Pointers taken from rightLabels() must not be kept across setDepthRange().
    QVERIFY(old.isNull());
    QCOMPARE(texts(marks.rightLabels()), (QStringList{"5 ", "10 ", "15 "}));
}

void tst_depthmarks::zeroSizedArea()
{
    QWidget drawing;
    drawing.resize(0, 0);
    DepthMarks marks(&drawing);
    marks.resizeDepthMarks();
    // An area of no size gives a font size of 1, the floor that keeps the style sheet at a usable
    // point size.
    QCOMPARE(marks.labelFontSize(), 1);
}

void tst_depthmarks::rangeOutsideTheTable_data()
{
    QTest::addColumn<double>("range");
    QTest::newRow("12.7") << 12.7;
    QTest::newRow("7000") << 7000.0;
    // 499.5 finds no entry although 500.5 finds that of 500: the fraction is cut, not rounded, so
    // 499.5 is looked up as 499.
    QTest::newRow("499.5") << 499.5;
}

void tst_depthmarks::rangeOutsideTheTable()
{
    QFETCH(double, range);
    QWidget drawing;
    drawing.resize(628, 500);
    // Installed before marks is built, so that the check below covers the messages of the
    // constructor too.
    MessageCapture capture;
    DepthMarks marks(&drawing);
    QVERIFY(!capture.contains(QStringLiteral("Range: ")));
    marks.setDepthRange(range);
    marks.resizeDepthMarks();

    // Both setDepthRange() and resizeDepthMarks() rebuild the scale, and each reports the unknown
    // range once.
    QCOMPARE(capture.count(QStringLiteral("Bug in depthmarks, wrong depth range!")), 2);
    QVERIFY(marks.rightLines().isEmpty());
    QVERIFY(marks.leftLines().isEmpty());
    QVERIFY(marks.rightLabels().isEmpty());

    QImage picture(628, 500, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    marks.drawMarkLines(&painter);
    painter.end();
    // Drawing with an empty scale has to be harmless: all 314000 pixels stay black.
    QCOMPARE(countColour(picture, picture.rect(), Qt::black), 628 * 500);
}

void tst_depthmarks::everyRangeOfTheListsHasLabels_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("unit");

    const QMetaObject &history = ESOtherLocalSettings::staticMetaObject;
    // The list of history ranges is text stored as class info in the settings class, so this test
    // follows changes made there without a copy of its own.
    const QString historyRange =
        QString::fromLatin1(history.classInfo(history.indexOfClassInfo("HistoryRange")).value());
    for (int unit = 0; unit <= 2; ++unit) {
        const char *name = unit == 0 ? "metres" : unit == 1 ? "feet" : "fathoms";
        // An empty description stands for the shared calculator of getInstance(); the history rows
        // build their own one from the text.
        QTest::addRow("echogram range in %s", name) << QString() << unit;
        QTest::addRow("history range in %s", name) << historyRange << unit;
    }
}

// Whatever range the operator or the junction box chooses, its depths are
// labelled, each figure whole within the echogram and clear of its neighbours:
// the deepest of them (500 at 510 fathoms) stands against the lower edge.
void tst_depthmarks::everyRangeOfTheListsHasLabels()
{
    QFETCH(QString, description);
    QFETCH(int, unit);
    std::unique_ptr<RangeValueFromEnumCalculator> history;
    if (!description.isEmpty())
        history = std::make_unique<RangeValueFromEnumCalculator>(description);
    const RangeValueFromEnumCalculator *ranges = history ? history.get() : RangeValueFromEnumCalculator::getInstance();
    QWidget drawing;
    drawing.resize(628, 500);
    // One object goes through all the ranges of a unit, so each step also tests the rebuild from
    // the range before it.
    DepthMarks marks(&drawing);
    MessageCapture capture;
    // Guards against an empty or nearly empty list, with which the loop below would pass without
    // testing anything.
    QVERIFY(ranges->rangeCount(unit) > 5);
    for (int index = 0; index < ranges->rangeCount(unit); ++index) {
        const double range = ranges->getRangeValue(index, unit);
        marks.setDepthRange(range);
        marks.resizeDepthMarks();
        QVERIFY2(marks.rightLabels().size() >= 2, qPrintable(QString::number(range)));
        QVERIFY2(marks.rightLines().size() >= 11 && marks.rightLines().size() <= 24, qPrintable(QString::number(range)));
        const QList<QLabel *> labels = marks.rightLabels();
        for (int i = 0; i < labels.size(); ++i) {
            const QString figure = QString::number(range) + QStringLiteral(": ") + labels.at(i)->text();
            QVERIFY2(drawing.rect().contains(labels.at(i)->geometry()), qPrintable(figure));
            if (i > 0)
                QVERIFY2(labels.at(i)->y() >= labels.at(i - 1)->geometry().bottom(), qPrintable(figure));
        }
    }
    // A single range without an entry in the table would leave its message here.
    QCOMPARE(capture.messages(), QStringList());
}

void tst_depthmarks::figuresStandClearOfCovers_data()
{
    QTest::addColumn<double>("range");
    QTest::addColumn<QRect>("cover");
    QTest::addColumn<QStringList>("shown");

    // The bottom bars of a runtime page over the lower edge of its echogram.
    const QRect bars(6, 378, 516, 63);
    // On 447 rows the tick of 500 is at int(447 * 500 / 510) = 438, inside the rows 378 to 440 of
    // the bars. The bars end at column 521, though, and this short figure fits between them and
    // the tick.
    QTest::newRow("500 at 510 lies beside the bars") << 510.0 << bars
                                                      << QStringList{"100 ", "200 ", "300 ", "400 ", "500 "};
    // The tick is at int(447 * 3000 / 3250) = 412 and the cover begins at row 415, so a small
    // shift upwards clears it.
    QTest::newRow("3000 at 3250 moves above a low cover") << 3250.0 << QRect(6, 415, 516, 32)
                                                           << QStringList{"1000 ", "2000 ", "3000 "};
    // Above the bars it would stand far from its depth.
    QTest::newRow("3000 at 3250 under the bars") << 3250.0 << bars << QStringList{"1000 ", "2000 "};
}

// A figure stands clear of what covers the echogram, at most half its height
// from its tick; one that cannot is not shown rather than shown cut or far
// from its depth. Without covers the figures come back to their ticks.
void tst_depthmarks::figuresStandClearOfCovers()
{
    QFETCH(double, range);
    QFETCH(QRect, cover);
    QFETCH(QStringList, shown);

    QWidget drawing;
    drawing.resize(628, 447);
    DepthMarks marks(&drawing);
    marks.setLabelsVisible(true);
    marks.setDepthRange(range);
    marks.resizeDepthMarks();
    // Set after the labels exist, so the call itself has to move or hide them; no resize follows.
    marks.setLabelKeepOut({cover});

    QStringList visible;
    for (QLabel *label : marks.rightLabels()) {
        if (label->isHidden())
            continue;
        visible << label->text();
        QVERIFY2(!label->geometry().intersects(cover), qPrintable(label->text()));
        QVERIFY2(drawing.rect().contains(label->geometry()), qPrintable(label->text()));
        const int tick = int(447 * label->text().toDouble() / range);
        // The extra pixel allows for the rounding of the centre and of the tick row.
        QVERIFY2(qAbs(label->geometry().center().y() - tick) <= label->height() / 2 + 1, qPrintable(label->text()));
    }
    QCOMPARE(visible, shown);

    marks.setLabelKeepOut({});
    for (QLabel *label : marks.rightLabels())
        QVERIFY2(!label->isHidden(), qPrintable(label->text()));
}

void tst_depthmarks::liveTicksInTheLineColour()
{
    QWidget drawing;
    drawing.resize(628, 500);
    DepthMarks marks(&drawing);
    marks.setDepthRange(500);
    marks.resizeDepthMarks();

    QImage picture(628, 500, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    marks.showDepthMarks(&painter);
    painter.end();

    // The line colour of a new DepthMarks, as setColor() is not called here.
    const QColor green(82, 255, 96);
    // Major tick at 100: 13 pixels long at both edges, 2 pixels thick.
    QCOMPARE(picture.pixelColor(620, 100), green);
    QCOMPARE(picture.pixelColor(612, 100), QColor(Qt::black));
    QCOMPARE(picture.pixelColor(3, 100), green);
    // Minor tick at 50: only 7 pixels long.
    QCOMPARE(picture.pixelColor(624, 50), green);
    QCOMPARE(picture.pixelColor(618, 50), QColor(Qt::black));
    QCOMPARE(picture.pixelColor(314, 100), QColor(Qt::black));
    // Rows 95 to 104 hold the major tick alone, the nearest minor ones being 50 rows away: 13
    // columns by 2 rows make at least 26 pixels.
    QVERIFY(countColour(picture, QRect(600, 95, 28, 10), green) >= 2 * 13);
}

void tst_depthmarks::colourTakesTheThemeName()
{
    QWidget drawing;
    drawing.resize(628, 500);
    DepthMarks marks(&drawing);
    marks.setDepthRange(500);
    marks.resizeDepthMarks();

    // setColor() gets only a QColor and takes the name from this singleton, so the current colour
    // has to be set first. The pair here does not match on purpose, which shows that line colour
    // and name come from different places.
    ThemeColorSingleton::getInstance()->setCurrentColor(Pale_Yellow);
    marks.setColor(QColor(1, 2, 3));
    QCOMPARE(marks.lineColor(), QColor(1, 2, 3));
    QCOMPARE(marks.themeColorName(), QStringLiteral("Pale_Yellow"));
    for (QLabel *label : marks.rightLabels())
        QCOMPARE(label->property("ThemeColor").toString(), QStringLiteral("Pale_Yellow"));
    // Labels made later carry it as well.
    marks.setDepthRange(50);
    QCOMPARE(marks.rightLabels().first()->property("ThemeColor").toString(), QStringLiteral("Pale_Yellow"));
    // The singleton is shared by the whole process, so Pale_Yellow must not stay behind for the
    // tests that follow.
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
}

void tst_depthmarks::printing()
{
    // Without a widget there is no size to read, so the rect has to be set by hand before
    // printing.
    DepthMarks marks(nullptr);
    marks.setDrawingRect(QRect(0, 0, 628, 500));
    QImage page(800, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setPen(Qt::red);
    marks.drawLinesAndLabelsForPrinting(&painter, 500, 0, 600, 250, 20, QStringLiteral("m"));
    // The caller's pen has to survive the call, whatever pens the scale itself uses.
    QCOMPARE(painter.pen().color(), QColor(Qt::red));
    painter.end();

    // The scale is squeezed onto the strip's 250 rows: the major tick of 100 m
    // at row 50 reaches 12 pixels right of the strip, the minor one of 150 m at
    // row 75 only 6.
    QVERIFY(countDark(page, QRect(608, 49, 3, 3)) > 0);
    QVERIFY(countDark(page, QRect(602, 74, 3, 3)) > 0);
    QCOMPARE(countDark(page, QRect(608, 74, 3, 3)), 0);
    // Rows 60 to 64 lie between the ticks at 50 and 75, so right of the strip nothing may be dark
    // there.
    QCOMPARE(countDark(page, QRect(602, 60, 12, 5)), 0);
    // Dashed depth lines across the strip, and the axis line at the strip's edge.
    QVERIFY(countDark(page, QRect(0, 50, 600, 1)) > 100);
    QVERIFY(countDark(page, QRect(0, 50, 600, 1)) < 500);
    QVERIFY(countDark(page, QRect(599, 10, 3, 200)) >= 200);
    // Labels and unit right of the scale.
    QVERIFY(countDark(page, QRect(615, 30, 40, 40)) > 0);
    QVERIFY(countDark(page, QRect(615, 250, 40, 40)) > 0);
    // Printed figures are painted straight onto the page; no label widgets are made for them.
    QCOMPARE(marks.rightLabels().size(), 0);
}

void tst_depthmarks::printingWithoutScaleDrawsUnitOnly_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("range not in the table") << 7000 << QRect(0, 0, 628, 500);
    // With a height of 0 there is nothing to scale from, so even a range that is in the table
    // gives no ticks.
    QTest::newRow("rect of no height") << 500 << QRect(0, 0, 628, 0);
}

void tst_depthmarks::printingWithoutScaleDrawsUnitOnly()
{
    QFETCH(int, range);
    QFETCH(QRect, rect);

    DepthMarks marks(nullptr);
    marks.setDrawingRect(rect);
    QImage page(800, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    marks.drawLinesAndLabelsForPrinting(&painter, range, 0, 600, 250, 20, QStringLiteral("ft"));
    painter.end();

    // The whole width above row 250 stays white: no ticks, dashes, axis or figures. The unit
    // stands below the strip, where the full print has it too.
    QCOMPARE(countDark(page, QRect(0, 0, 800, 250)), 0);
    QVERIFY(countDark(page, QRect(615, 250, 40, 40)) > 0);
}

// Labels and painted text need a QApplication, which the guiless main does not create.
QTEST_MAIN(tst_depthmarks)
#include "tst_depthmarks.moc"
