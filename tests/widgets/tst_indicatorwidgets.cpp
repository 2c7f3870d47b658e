/*
 * Checks four display widgets through what they show: text runs, sizes, signals and pixels. The
 * label tests cover italic markup, a size that follows a sizing text, and the plate, letter and
 * outline colours. The LED test sends its bit mask through the shared ESDataClass instance and not
 * to the widget, so it also covers the link between the two. Inner labels are looked up by object
 * name, so renaming one inside a widget breaks the tests that use it.
 */
#include "instrument/escommunicationinformation.h"
#include "instrument/esdataclass.h"
#include "support/testworkdir.h"
#include "widgets/auxstatesdisplayingwidget.h"
#include "widgets/displaybutton.h"
#include "widgets/outlinedtextlabel.h"
#include "widgets/pixmapcomparisonwidget.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

Q_DECLARE_METATYPE(QList<bool>)

namespace {

QImage imageOf(const QPixmap &pixmap)
{
    // Both sides of a comparison are brought to one pixel format, because QImage treats images of
    // different formats as unequal even when they look the same. A null pixmap gives a null image.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// The outlined read-out label, the auxiliary pin LEDs, the display tile and
// the picture comparison.
class tst_indicatorwidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void italicRuns_data();
    void italicRuns();
    void sizingTextFixesTheSize();
    void paintsPlateAndOutlinedLetters();
    void auxStatesLightTheirLeds_data();
    void auxStatesLightTheirLeds();
    void displayButtonClicksOnEveryRelease();
    void pixmapComparisonFillsItsLabels();

private:
    TestWorkDir m_workDir;
};

void tst_indicatorwidgets::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip the test functions.
    QVERIFY(m_workDir.isValid());
}

void tst_indicatorwidgets::italicRuns_data()
{
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QList<bool>>("italic");

    QTest::newRow("middle") << "a <i>b</i> c" << "a b c" << QStringList{"a ", "b", " c"} << QList<bool>{false, true, false};
    QTest::newRow("whole") << "<i>12.5 m</i>" << "12.5 m" << QStringList{"12.5 m"} << QList<bool>{true};
    QTest::newRow("none") << "12.5 m" << "12.5 m" << QStringList{"12.5 m"} << QList<bool>{false};
    // Without a closing mark the italic run goes on to the end of the text.
    QTest::newRow("unclosed") << "a <i>b c" << "a b c" << QStringList{"a ", "b c"} << QList<bool>{false, true};
    // A closing mark with no opening one is dropped and does not split the run.
    QTest::newRow("stray close") << "a</i> b" << "a b" << QStringList{"a b"} << QList<bool>{false};
    // An empty text gives no runs at all, not one empty run.
    QTest::newRow("empty") << "" << "" << QStringList{} << QList<bool>{};
}

void tst_indicatorwidgets::italicRuns()
{
    QFETCH(QString, marked);
    QFETCH(QString, plain);
    QFETCH(QStringList, runs);
    QFETCH(QList<bool>, italic);

    OutlinedTextLabel label;
    label.setText(marked);
    QCOMPARE(label.text(), plain);
    QStringList texts;
    QList<bool> flags;
    for (const OutlinedTextLabel::Run &run : label.runs()) {
        texts << run.text;
        flags << run.italic;
    }
    QCOMPARE(texts, runs);
    QCOMPARE(flags, italic);
}

void tst_indicatorwidgets::sizingTextFixesTheSize()
{
    OutlinedTextLabel label;
    // Until a sizing text is given there is no box, which shows as an invalid size.
    QCOMPARE(label.sizingBox(), QSize(-1, -1));
    QFont font;
    font.setPixelSize(30);
    label.setTextFont(font);
    QSignalSpy adjusted(&label, &OutlinedTextLabel::sizeAdjusted);

    // The label takes the box of this text plus 10 pixels each way as its size and reports that
    // with one sizeAdjusted signal.
    label.setSizingText(QStringLiteral("888.8 m"));
    QCOMPARE(adjusted.count(), 1);
    const QSize box = label.sizingBox();
    QVERIFY(box.width() > 0 && box.height() > 0);
    QCOMPARE(label.sizeHint(), box + QSize(10, 10));
    QCOMPARE(label.size(), label.sizeHint());

    // Neither the same text nor an empty one changes the box, so no second signal comes.
    label.setSizingText(QStringLiteral("888.8 m"));
    label.setSizingText(QString());
    QCOMPARE(adjusted.count(), 1);
    // A shorter shown text leaves the size alone, so the label does not jump as its value changes.
    label.setText(QStringLiteral("1 m"));
    QCOMPARE(label.size(), box + QSize(10, 10));

    label.setSizingText(QStringLiteral("88888.8 m"));
    QCOMPARE(adjusted.count(), 2);
    QVERIFY(label.sizingBox().width() > box.width());
}

void tst_indicatorwidgets::paintsPlateAndOutlinedLetters()
{
    OutlinedTextLabel label;
    QFont font;
    // Large bold letters have strokes wide enough to hold pixels of the exact text colour.
    font.setPixelSize(40);
    font.setBold(true);
    label.setTextFont(font);
    label.setSizingText(QStringLiteral("MMMM"));
    label.setText(QStringLiteral("MMMM"));
    label.setTextColor(QColor(0, 255, 0));
    label.setOutlineColor(QColor(255, 0, 0));
    label.setOutlineWidth(0);
    label.setExtraColor(QColor(0, 0, 255));
    QImage image = label.grab().toImage();
    // The plate fills around the letters; the letters are filled in the text colour.
    QCOMPARE(image.pixelColor(6, label.height() / 2), QColor(0, 0, 255));
    bool textColourSeen = false;
    bool outlineColourSeen = false;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            textColourSeen |= c == QColor(0, 255, 0);
            // The plate is blue and the letters green, so strong red can come only from the
            // outline. The loose limits also catch outline pixels blended with their surroundings.
            outlineColourSeen |= c.red() > 200 && c.green() < 50;
        }
    }
    QVERIFY(textColourSeen);
    // A zero outline width draws the edges in the text colour.
    QVERIFY(!outlineColourSeen);

    label.setOutlineWidth(3);
    image = label.grab().toImage();
    outlineColourSeen = false;
    // One pixel of exact red is enough, so the search stops after the first column that has one.
    for (int x = 0; x < image.width() && !outlineColourSeen; ++x)
        for (int y = 0; y < image.height(); ++y)
            outlineColourSeen |= image.pixelColor(x, y) == QColor(255, 0, 0);
    QVERIFY(outlineColourSeen);
}

void tst_indicatorwidgets::auxStatesLightTheirLeds_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QList<bool>>("lit");
    // Bit 0 belongs to the first LED: 5 = 1 + 4 lights the first and the third.
    QTest::newRow("5") << 5 << QList<bool>{true, false, true, false};
    // Bit 4 has no LED, so 16 lights nothing.
    QTest::newRow("16") << 16 << QList<bool>{false, false, false, false};
    QTest::newRow("15") << 15 << QList<bool>{true, true, true, true};
    // 24 = 16 + 8: the 16 is ignored and bit 3 lights the fourth LED.
    QTest::newRow("24") << 24 << QList<bool>{false, false, false, true};
}

void tst_indicatorwidgets::auxStatesLightTheirLeds()
{
    QFETCH(int, mask);
    QFETCH(QList<bool>, lit);

    AuxStatesDisplayingWidget widget;
    const char *leds[] = {"auxOutput1Status", "auxOutput2Status", "auxOutput3RelayStatus", "auxInput4Status"};
    const QImage on = imageOf(widget.onPixmap());
    const QImage off = imageOf(widget.offPixmap());
    QVERIFY(!on.isNull() && !off.isNull() && on != off);
    // Before a mask has arrived, all four LEDs show the lit picture.
    for (const char *led : leds)
        QCOMPARE(imageOf(widget.findChild<QLabel *>(QLatin1String(led))->pixmap(Qt::ReturnByValue)), on);
    QCOMPARE(widget.findChild<QLabel *>(QStringLiteral("label_5"))->text(), QStringLiteral("Aux Output 3 Relay"));

    // Received through the comms-information settings.
    ESDataClass::getInstance()->communicationInformation->setAuxStates(mask);
    // No event loop runs after setAuxStates, so the LEDs must have changed during that call.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(imageOf(widget.findChild<QLabel *>(QLatin1String(leds[i]))->pixmap(Qt::ReturnByValue)),
                 lit.at(i) ? on : off);
}

void tst_indicatorwidgets::displayButtonClicksOnEveryRelease()
{
    DisplayButton button(nullptr, QSize(200, 120));
    QCOMPARE(button.size(), QSize(200, 120));
    QCOMPARE(button.baseSize(), QSize(200, 120));
    QCOMPARE(button.name(), QStringLiteral("CU-R550"));
    QSignalSpy clicked(&button, &DisplayButton::clicked);
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    button.setSelected(true);
    // The point lies outside the 200 x 120 button and no press came before it, yet the release
    // alone must give the second click signal.
    QTest::mouseRelease(&button, Qt::LeftButton, Qt::NoModifier, QPoint(500, 500));
    QCOMPARE(clicked.count(), 2);

    const QImage selected = button.grab().toImage();
    button.changeSelected();
    QVERIFY(!button.isSelected());
    const QImage notSelected = button.grab().toImage();
    QVERIFY(selected != notSelected);
    // Two more toggles must end in the same state, which shows that changeSelected flips the state
    // and does not just clear it.
    button.changeSelected();
    button.changeSelected();
    QVERIFY(!button.isSelected());
    // The frame is drawn over the picture.
    QCOMPARE(notSelected.pixelColor(0, 60), QColor(200, 200, 200));
}

void tst_indicatorwidgets::pixmapComparisonFillsItsLabels()
{
    PixmapComparisonWidget widget;
    QCOMPARE(widget.findChild<QLabel *>(QStringLiteral("lbl_pixmap_left"))->text(), QStringLiteral("NOT AVAILABLE"));
    widget.setLeftTitle(QStringLiteral("Before"));
    widget.setRightTitle(QStringLiteral("After"));
    QPixmap red(10, 10);
    red.fill(Qt::red);
    // Only the right side gets a picture, so the left one can be seen to stay empty.
    widget.setRightPixmap(red);
    QCOMPARE(widget.findChild<QLabel *>(QStringLiteral("lbl_title_left"))->text(), QStringLiteral("Before"));
    QCOMPARE(widget.findChild<QLabel *>(QStringLiteral("lbl_title_right"))->text(), QStringLiteral("After"));
    QCOMPARE(imageOf(widget.findChild<QLabel *>(QStringLiteral("lbl_pixmap_right"))->pixmap(Qt::ReturnByValue)),
             imageOf(red));
    QVERIFY(widget.findChild<QLabel *>(QStringLiteral("lbl_pixmap_left"))->pixmap(Qt::ReturnByValue).isNull());
}

QTEST_MAIN(tst_indicatorwidgets)
#include "tst_indicatorwidgets.moc"
