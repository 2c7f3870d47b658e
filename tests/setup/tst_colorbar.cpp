/*
 * Paints a ColorBar into an image and reads single pixels back, with no window shown. One test
 * leaves the colour table empty, one stretches a ramp whose colours encode their own index, and
 * one uses a real palette. The pixel positions rest on a frame two pixels wide, so the inside runs
 * from x = 2 to width - 3.
 */
#include "setup/colorbar.h"

#include "echogram/echocolourpalettes.h"
#include "support/testworkdir.h"

#include <QImage>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QRgb frameColour = qRgb(80, 80, 80);
const QRgb backgroundColour = qRgb(255, 0, 255);

// Index i in red rising, blue falling, so a pixel tells which index painted it.
QVector<QRgb> rampTable()
{
    QVector<QRgb> table;
    for (int i = 0; i < 255; ++i)
        table.append(qRgb(i, 0, 255 - i));
    // Index 255 is outside the bar's 255 pixel indexes and must never show.
    table.append(qRgb(0, 255, 0));
    return table;
}

QImage paintedBar(ColorBar &bar)
{
    // RGB32 has no alpha channel, so pixel() returns full opacity and compares equal to a qRgb()
    // value.
    return bar.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestColorBar : public QObject
{
    Q_OBJECT

private slots:
    void emptyTablePaintsOnlyTheFrame();
    void tableIsStretchedWeakestLeft_data();
    void tableIsStretchedWeakestLeft();
    void screenPaletteFillsTheInside();
};

void TestColorBar::emptyTablePaintsOnlyTheFrame()
{
    ColorBar bar;
    QPalette palette = bar.palette();
    palette.setColor(QPalette::Window, QColor(backgroundColour));
    bar.setPalette(palette);
    bar.resize(361, 20);
    QVERIFY(bar.colorsVector().isEmpty());

    const QImage image = paintedBar(bar);
    for (const QPoint &edge : {QPoint(1, 1), QPoint(180, 1), QPoint(359, 10), QPoint(180, 18), QPoint(1, 10)})
        QCOMPARE(image.pixel(edge), frameColour);
    for (int x = 3; x < 358; x += 20)
        QCOMPARE(image.pixel(x, 10), backgroundColour);
}

void TestColorBar::tableIsStretchedWeakestLeft_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addRow("runtime setup bar") << QSize(361, 20);
    // The inside is 116 pixels for 255 colours, so the bar has to skip about every second index.
    QTest::addRow("narrower than the table") << QSize(120, 12);
}

void TestColorBar::tableIsStretchedWeakestLeft()
{
    QFETCH(QSize, size);
    TestWorkDir workDir;
    ColorBar bar;
    bar.resize(size);
    bar.setColorsVector(rampTable());
    QCOMPARE(bar.colorsVector().size(), 256);

    const QImage image = paintedBar(bar);
    image.save(workDir.filePath(QStringLiteral("colorbar.png")));
    const int row = size.height() / 2;
    const int first = 2;
    const int last = size.width() - 3;
    // The ends get a tolerance because a narrow bar steps more than two indexes per pixel and
    // needn't land exactly on 0 and 254.
    QVERIFY2(qRed(image.pixel(first, row)) <= 3, qPrintable(QString::number(qRed(image.pixel(first, row)))));
    QVERIFY2(qRed(image.pixel(last, row)) >= 250, qPrintable(QString::number(qRed(image.pixel(last, row)))));

    // Starting at -1 lets a first red of 0 pass; equal neighbours are allowed because a wide bar
    // repeats colours.
    int previousRed = -1;
    for (int x = first; x <= last; ++x) {
        const QRgb pixel = image.pixel(x, row);
        QVERIFY2(qGreen(pixel) == 0, "the colour of index 255 was painted");
        QVERIFY(qRed(pixel) >= previousRed);
        previousRed = qRed(pixel);
    }
    QCOMPARE(image.pixel(first, 0), frameColour);
}

void TestColorBar::screenPaletteFillsTheInside()
{
    const EchoColourPalettes palettes;
    const QVector<QRgb> brown = palettes.getColorTable(0);
    ColorBar bar;
    bar.resize(361, 20);
    bar.setColorsVector(brown);

    const QImage image = paintedBar(bar);
    // The table may lack the alpha byte that an RGB32 pixel reports, so it's set before comparing.
    QCOMPARE(image.pixel(2, 10), brown.at(0) | 0xff000000u);
    QCOMPARE(image.pixel(358, 10), brown.at(254) | 0xff000000u);
    QCOMPARE(image.pixel(180, 0), frameColour);
}

QTEST_MAIN(TestColorBar)
#include "tst_colorbar.moc"
